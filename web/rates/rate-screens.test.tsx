// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { DEFAULT_OWNER_USER, setCurrentUser } from "../model/permissions";
import { MemoryDriver } from "../data/memory-driver";
import { RateSnapshotRepository } from "../data/rate-snapshot-repository";
import { runMigrations } from "../data/schema/run-migrations";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import {
  startRateServicesServer,
  TYPICAL_ANSWERS,
  type RateServicesServer,
} from "../../tests/harness/rate-services-server";
import { fetchLiveRates, type LiveRatesResult } from "./live-rates";
import type { MetalRates } from "../model/metal-rates";
import { MetalRateBoardDialog } from "./MetalRateBoardDialog";
import { BANNER_DISMISSED_KEY } from "./rate-prompts";
import { RatesOutdatedDialog } from "./RatesOutdatedDialog";
import { RatesStaleBanner } from "./RatesStaleBanner";
import type { LiveRatesFetcher } from "./shop-rates";

let server: RateServicesServer;
let driver: MemoryDriver;

beforeAll(async () => {
  server = await startRateServicesServer();
});
afterAll(() => server.close());

beforeEach(async () => {
  server.reset();
  driver = await MemoryDriver.open();
  await runMigrations(driver);
});
afterEach(() => {
  cleanup();
  driver.close();
  setCurrentUser(DEFAULT_OWNER_USER);
  window.localStorage.clear();
  vi.restoreAllMocks();
});

const fetchFromServer: LiveRatesFetcher = (code, symbol) =>
  fetchLiveRates(code, symbol, { endpoints: server.endpoints, driver });
const history = () => new RateSnapshotRepository(driver).listHistory(10);

const TOLA_TABLE: MetalRates = {
  unit: "tola",
  currency: "₹",
  lastUpdated: "2025-02-27T08:15:42.000Z",
  rates: { "24K": 7000, "999_SILVER": 98 },
};

const toasts = () => screen.queryAllByRole("status").map((toast) => toast.textContent);
const rateInput = (label: string) => screen.getByRole("textbox", { name: label }) as HTMLInputElement;

function renderBoard(props: Partial<Parameters<typeof MetalRateBoardDialog>[0]> = {}) {
  const onSave = vi.fn();
  const onClose = vi.fn();
  render(
    <ToastProvider>
      <MetalRateBoardDialog
        isOpen
        onClose={onClose}
        rates={TOLA_TABLE}
        onSave={onSave}
        currency="INR"
        currencySymbol="₹"
        fetchRates={fetchFromServer}
        loadHistory={history}
        {...props}
      />
    </ToastProvider>,
  );
  return { onSave, onClose };
}

describe("MetalRateBoardDialog", () => {
  it("shows the table per tola and saves an unchanged figure back per gram to 4 decimals", async () => {
    const { onSave, onClose } = renderBoard();
    const board = screen.getByRole("dialog", { name: "Daily Metal Rate Board" });
    expect(
      within(board).getByText(
        "Set current benchmark rates per tola. All line items auto-compute from these rates.",
      ),
    ).toBeTruthy();
    expect(rateInput("24K Fine Gold (999) rate per tola").value).toBe("81646.63");
    expect(rateInput("22K Gold (916) rate per tola").value).toBe("");
    expect(within(board).getAllByText("₹7,000.00/g")).toHaveLength(1);
    expect(within(board).getByText("Last updated: 2025-02-27 08:15")).toBeTruthy();

    fireEvent.click(screen.getByRole("button", { name: "Save rates" }));
    const saved = onSave.mock.calls[0][0] as MetalRates;
    expect(saved.rates["24K"]).toBe(7000.0003);
    expect(saved.rates["22K"]).toBe(0);
    expect(saved).toMatchObject({ unit: "tola", currency: "₹" });
    expect(onClose).toHaveBeenCalled();
  });

  it("derives the gold purities from a 24K figure of 100", () => {
    renderBoard({ rates: { ...TOLA_TABLE, unit: "g", rates: { "999_SILVER": 98 } } });
    fireEvent.change(rateInput("24K Fine Gold (999) rate per g"), { target: { value: "100" } });
    fireEvent.click(screen.getByRole("button", { name: "Derive from 24K" }));
    const shown = [
      "22K Gold (916)",
      "21K Gold (875)",
      "18K Gold (750 Fine)",
      "14K Gold (585)",
      "10K Gold (417)",
      "9K Gold (375)",
    ].map((label) => rateInput(`${label} rate per g`).value);
    expect(shown).toEqual(["91.66", "87.5", "75", "58.5", "41.7", "37.5"]);
    expect(rateInput("999 Fine Silver rate per g").value).toBe("98");
  });

  it("fills every input from a live fetch, which records its own API snapshot", async () => {
    server.answerRates(TYPICAL_ANSWERS);
    const { onSave } = renderBoard({ rates: { ...TOLA_TABLE, unit: "g" } });
    fireEvent.click(screen.getByRole("button", { name: "Fetch Live Rates Online" }));
    await waitFor(() => expect(toasts()).toEqual(["Live market rates fetched successfully."]));
    expect(rateInput("24K Fine Gold (999) rate per g").value).toBe("6404.43");
    expect(rateInput("22K Gold (916) rate per g").value).toBe("5870.73");
    expect((await history()).map((snapshot) => snapshot.source)).toEqual(["API"]);
    expect(onSave).not.toHaveBeenCalled();
  });

  it("keeps the inputs and says so when the live fetch fails", async () => {
    server.answerRates({ ...TYPICAL_ANSWERS, gold: { status: 503 } });
    renderBoard();
    fireEvent.click(screen.getByRole("button", { name: "Fetch Live Rates Online" }));
    await waitFor(() =>
      expect(toasts()).toEqual([
        "Could not connect to live market rates provider. Please check internet connection.",
      ]),
    );
    expect(rateInput("24K Fine Gold (999) rate per tola").value).toBe("81646.63");
  });

  it("lists recent snapshots and restores one into the inputs without saving", async () => {
    await new RateSnapshotRepository(driver).record({ ...TOLA_TABLE, rates: { "24K": 6000 } }, "MANUAL");
    await driver.exec(
      "INSERT INTO rate_snapshots (id, fetched_at, rates_json, source) VALUES ('broken', '2020-01-01T00:00:00Z', '{x', 'IMPORT');",
    );
    const { onSave } = renderBoard();
    const toggle = await screen.findByRole("button", { name: "History (2)" });
    fireEvent.click(toggle);
    const panel = screen.getByRole("region", { name: "Recent Rate Snapshots" });
    const restores = within(panel).getAllByRole("button", { name: "Restore" });
    fireEvent.click(restores[1]);
    expect(rateInput("24K Fine Gold (999) rate per tola").value).toBe("81646.63");
    fireEvent.click(restores[0]);
    expect(rateInput("24K Fine Gold (999) rate per tola").value).toBe("69982.82");
    expect(rateInput("999 Fine Silver rate per tola").value).toBe("");
    expect(onSave).not.toHaveBeenCalled();
  });

  it("says when no snapshot is recorded yet", async () => {
    renderBoard({ loadHistory: () => Promise.reject(new Error("no database")) });
    fireEvent.click(screen.getByRole("button", { name: "History (0)" }));
    expect(await screen.findByText("No snapshots recorded yet.")).toBeTruthy();
  });

  it("refuses to save for a cashier, who may not change the metal rates", () => {
    setCurrentUser({ ...DEFAULT_OWNER_USER, id: "user_cashier", name: "Ravi", role: "cashier" });
    const { onSave, onClose } = renderBoard();
    fireEvent.click(screen.getByRole("button", { name: "Save rates" }));
    expect(onSave).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    expect(toasts()).toEqual(["Not allowed: Ravi (cashier) may not change the metal rates."]);
  });
});

describe("RatesOutdatedDialog", () => {
  function renderPrompt(fetchRates: LiveRatesFetcher) {
    const props = { onClose: vi.fn(), onRatesUpdated: vi.fn(), onOpenManualEditor: vi.fn() };
    render(
      <ToastProvider>
        <RatesOutdatedDialog
          isOpen
          cachedRates={{ ...TOLA_TABLE, rates: { "24K": 7850, "22K": 7195 } }}
          currency="INR"
          currencySymbol="₹"
          fetchRates={fetchRates}
          {...props}
        />
      </ToastProvider>,
    );
    return props;
  }

  it("shows the saved figures per gram and refreshes them from the services", async () => {
    server.answerRates(TYPICAL_ANSWERS);
    const { onRatesUpdated, onClose } = renderPrompt(fetchFromServer);
    const prompt = screen.getByRole("dialog", { name: "Market Rates May Be Outdated" });
    expect(within(prompt).getByText("₹7850.00 /g")).toBeTruthy();
    expect(within(prompt).getByText("₹7195.00 /g")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Fetch Latest Rates Online" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect((onRatesUpdated.mock.calls[0][0] as MetalRates).rates["24K"]).toBe(6404.43);
    expect(toasts()).toEqual(["Market rates successfully refreshed from live exchange."]);
  });

  it("keeps a failed attempt's message in the prompt until the next attempt", async () => {
    let answer: LiveRatesResult = { success: false, error: "Gold API returned 503" };
    const fetchRates = vi.fn(async () => answer);
    const { onRatesUpdated } = renderPrompt(fetchRates);
    fireEvent.click(screen.getByRole("button", { name: "Fetch Latest Rates Online" }));
    expect((await screen.findByRole("alert")).textContent).toContain("Connection Failed");
    expect(onRatesUpdated).not.toHaveBeenCalled();

    let finish = () => {};
    answer = { success: false, error: "again" };
    fetchRates.mockImplementationOnce(() => new Promise((resolve) => (finish = () => resolve(answer))));
    fireEvent.click(screen.getByRole("button", { name: "Fetch Latest Rates Online" }));
    expect(screen.queryByRole("alert")).toBeNull();
    await act(async () => finish());
    expect(screen.getByRole("alert")).toBeTruthy();
  });

  it("hands over to the board for manual rates", () => {
    const { onClose, onOpenManualEditor } = renderPrompt(vi.fn());
    fireEvent.click(screen.getByRole("button", { name: "Enter Rates Manually" }));
    expect(onClose).toHaveBeenCalled();
    expect(onOpenManualEditor).toHaveBeenCalled();
  });
});

describe("RatesStaleBanner", () => {
  const yesterday = () => new Date(Date.now() - 24 * 3_600_000).toISOString();

  it("is hidden for rates set today", () => {
    render(
      <RatesStaleBanner
        rates={{ ...TOLA_TABLE, lastUpdated: new Date().toISOString() }}
        onOpenRateEditor={() => {}}
      />,
    );
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("offers the board for older rates, and once dismissed stays away for the day", () => {
    const onOpenRateEditor = vi.fn();
    const rates = { ...TOLA_TABLE, lastUpdated: yesterday() };
    render(<RatesStaleBanner rates={rates} onOpenRateEditor={onOpenRateEditor} />);
    expect(screen.getByRole("status").textContent).toContain("Metal rates were last updated ");
    fireEvent.click(screen.getByRole("button", { name: "Update" }));
    expect(onOpenRateEditor).toHaveBeenCalled();

    fireEvent.click(screen.getByRole("button", { name: "Dismiss for today" }));
    expect(screen.queryByRole("status")).toBeNull();
    const dismissedOn = window.localStorage.getItem(BANNER_DISMISSED_KEY);
    expect(dismissedOn).toMatch(/^\d{4}-\d{2}-\d{2}$/);

    cleanup();
    render(<RatesStaleBanner rates={rates} onOpenRateEditor={onOpenRateEditor} />);
    expect(screen.queryByRole("status")).toBeNull();
  });

  it("hides itself for the day even when the dismissal cannot be stored", () => {
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new Error("The quota has been exceeded.");
    });
    render(<RatesStaleBanner rates={{ ...TOLA_TABLE, lastUpdated: "" }} onOpenRateEditor={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Dismiss for today" }));
    expect(screen.queryByRole("status")).toBeNull();
  });
});
