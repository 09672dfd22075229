// @vitest-environment jsdom
// The start-up's offers as the root shows them: the earlier version's data, the sample data's
// removal and the draft left open, on a real in-memory database and the page's own storage.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { seedDemoData } from "../data/demo-data-repository";
import type { DbDriver } from "../data/driver";
import { LEGACY_KEYS } from "../data/legacy-import-repository";
import { MemoryDriver } from "../data/memory-driver";
import { insertDocument, migratedMemoryDriver } from "../data/test-fixtures";
import type { DocumentTotals } from "../engine/totals";
import type { SalesDocument } from "../model/sales-document";
import { DemoBanner } from "./Banners";
import { ConfirmProvider } from "../shell/feedback/ConfirmProvider";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { PreviousDataPrompt } from "./PreviousDataPrompt";
import type { AppRoute } from "./routes";
import { useDemoRemoval } from "./use-demo-removal";
import { usePreviousDataPrompt } from "./use-previous-data-prompt";
import { DRAFT_OFFER_MS, useStudioLaunch } from "./use-studio-launch";

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
});
afterEach(() => {
  cleanup();
  driver.close();
  window.localStorage.clear();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const toasts = () => screen.queryAllByRole("status").map((toast) => toast.textContent);
const count = async (sql: string) => (await driver.query<{ n: number }>(sql))[0]?.n ?? -1;

function withProviders(ui: React.ReactNode) {
  return render(
    <ToastProvider>
      <ConfirmProvider>{ui}</ConfirmProvider>
    </ToastProvider>,
  );
}

/** Two invoices of the earlier version for one customer (same phone), one paid in part. */
function storeLegacyInvoices(extra: Record<string, unknown> = {}) {
  const customer = { name: "Asha Rao", phone: "+91 98450 12345", email: "", address: "" };
  window.localStorage.setItem(
    "orvelline_invoices_v2",
    JSON.stringify([
      {
        id: "inv_a",
        invoiceNumber: "INV-0009",
        issueDate: "2026-03-02",
        customer,
        finalNetPayable: 500,
        amountPaid: 500,
        balanceDue: 0,
        items: [],
        ...extra,
      },
      {
        id: "inv_b",
        invoiceNumber: "INV-0010",
        issueDate: "2026-03-04",
        customer,
        finalNetPayable: 800,
        amountPaid: 300,
        balanceDue: 500,
        items: [],
      },
    ]),
  );
}

function PreviousDataHarness({ onImported, source }: { onImported: () => Promise<void>; source: DbDriver }) {
  const prompt = usePreviousDataPrompt({ onImported, driverSource: async () => source });
  return (
    <>
      <button type="button" onClick={prompt.offer}>
        Start
      </button>
      <PreviousDataPrompt
        isOpen={prompt.isOpen}
        importing={prompt.importing}
        onImport={() => void prompt.importPreviousData()}
        onSkip={prompt.skipPreviousData}
      />
    </>
  );
}

function offerPreviousData(source: DbDriver = driver) {
  const onImported = vi.fn(async () => {});
  withProviders(<PreviousDataHarness onImported={onImported} source={source} />);
  fireEvent.click(screen.getByRole("button", { name: "Start" }));
  return { onImported, dialog: screen.getByRole("dialog", { name: "Import Previous Version Data" }) };
}

describe("the previous-data prompt", () => {
  it("asks in the shop's words and imports on request: rows, reload, counts", async () => {
    storeLegacyInvoices();
    const { onImported, dialog } = offerPreviousData();
    expect(
      within(dialog).getByText("We found data from the earlier version of Orvelline. Import it now?"),
    ).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Skip" }).className).toContain("bg-transparent");

    fireEvent.click(within(dialog).getByRole("button", { name: "Import my data" }));
    await waitFor(() => expect(toasts()).toEqual(["Imported 2 invoices, 1 customers, 0 catalog items."]));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(onImported).toHaveBeenCalledOnce();
    expect(await count("SELECT COUNT(*) AS n FROM documents;")).toBe(2);
    expect(await count("SELECT COUNT(*) AS n FROM customers WHERE name = 'Asha Rao';")).toBe(1);
    expect(window.localStorage.getItem("orvelline_invoices_v2")).toBeNull();
    expect(window.localStorage.getItem("orvelline_invoices_v2_imported_backup")).toContain("INV-0009");
  });

  it("keeps the prompt open and the keys in place when the import fails", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    // A bill of the database already carries the number of a legacy invoice.
    await insertDocument(driver, { id: "other", number: "INV-0009", is_locked: 1 });
    storeLegacyInvoices();
    const { onImported, dialog } = offerPreviousData();
    fireEvent.click(within(dialog).getByRole("button", { name: "Import my data" }));
    await waitFor(() => expect(toasts()).toEqual(["Failed to import previous version data."]));
    expect(screen.getByRole("dialog", { name: "Import Previous Version Data" })).toBeTruthy();
    expect(within(dialog).getByRole("button", { name: "Import my data" }).hasAttribute("disabled")).toBe(
      false,
    );
    expect(onImported).not.toHaveBeenCalled();
    expect(logged).toHaveBeenCalledWith("Failed to import legacy data:", expect.any(Error));
    expect(await count("SELECT COUNT(*) AS n FROM documents;")).toBe(1);
    expect(window.localStorage.getItem("orvelline_invoices_v2")).toContain("INV-0009");
  });

  it.each([
    ["Skip", (dialog: HTMLElement) => fireEvent.click(within(dialog).getByRole("button", { name: "Skip" }))],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    [
      "the close button",
      (dialog: HTMLElement) => fireEvent.click(within(dialog).getByRole("button", { name: "Close" })),
    ],
  ])("%s archives every legacy key and imports nothing", async (_way, close) => {
    storeLegacyInvoices();
    window.localStorage.setItem("orvelline_rates", "");
    const { onImported, dialog } = offerPreviousData();
    close(dialog);
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(LEGACY_KEYS.filter((key) => window.localStorage.getItem(key) !== null)).toEqual([]);
    expect(window.localStorage.getItem("orvelline_rates_imported_backup")).toBe("");
    expect(onImported).not.toHaveBeenCalled();
    expect(await count("SELECT COUNT(*) AS n FROM documents;")).toBe(0);
  });
});

function DemoHarness({ source, onRemoved }: { source: DbDriver; onRemoved: () => Promise<void> }) {
  const remove = useDemoRemoval({ onRemoved, driverSource: async () => source });
  return <DemoBanner onRemove={() => void remove()} />;
}

function showDemoBanner(source: DbDriver = driver) {
  const onRemoved = vi.fn(async () => {});
  withProviders(<DemoHarness source={source} onRemoved={onRemoved} />);
  expect(screen.getByRole("note").textContent).toContain("Demo mode active — sample data is visible.");
  expect(screen.getByRole("note").classList.contains("no-print")).toBe(true);
  fireEvent.click(screen.getByRole("button", { name: "[Remove demo data]" }));
  return { onRemoved, question: screen.getByRole("dialog", { name: "Remove demo data?" }) };
}

const demoRows = () =>
  count(`SELECT (SELECT COUNT(*) FROM documents WHERE is_demo = 1) + (SELECT COUNT(*) FROM customers WHERE is_demo = 1)
    + (SELECT COUNT(*) FROM catalog_items WHERE is_demo = 1) AS n;`);

describe("removing the sample data", () => {
  beforeEach(() => seedDemoData(driver, "INR"));

  it("asks with a red button and removes nothing on Cancel", async () => {
    const { onRemoved, question } = showDemoBanner();
    expect(
      within(question).getByText(
        "Remove demo data? This will delete all sample customers, items and invoices. Your real data will not be affected.",
      ),
    ).toBeTruthy();
    expect(within(question).getByRole("button", { name: "Remove sample data" }).className).toContain(
      "bg-danger",
    );
    await act(async () => fireEvent.click(within(question).getByRole("button", { name: "Cancel" })));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(onRemoved).not.toHaveBeenCalled();
    expect(await demoRows()).toBe(23);
  });

  it("removes the sample rows, reloads and says so", async () => {
    const { onRemoved, question } = showDemoBanner();
    fireEvent.click(within(question).getByRole("button", { name: "Remove sample data" }));
    await waitFor(() => expect(toasts()).toEqual(["Sample demo data removed."]));
    expect(onRemoved).toHaveBeenCalledOnce();
    expect(await demoRows()).toBe(0);
  });

  it("says what it had to keep when the shop issued a sample invoice", async () => {
    await driver.exec("UPDATE documents SET is_locked = 1, status = 'ISSUED' WHERE id = 'demo_inv_01';");
    const { question } = showDemoBanner();
    fireEvent.click(within(question).getByRole("button", { name: "Remove sample data" }));
    await waitFor(() =>
      expect(toasts()).toEqual([
        "Sample demo data removed.",
        "Kept 1 issued sample invoice and 1 sample customer: issued bills are never deleted.",
      ]),
    );
  });

  it("says the removal failed when the database refuses it", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const unmigrated = await MemoryDriver.open();
    try {
      const { onRemoved, question } = showDemoBanner(unmigrated);
      fireEvent.click(within(question).getByRole("button", { name: "Remove sample data" }));
      await waitFor(() => expect(toasts()).toEqual(["Failed to remove demo data."]));
      expect(onRemoved).not.toHaveBeenCalled();
      expect(logged).toHaveBeenCalledWith("Failed to remove demo data:", expect.any(Error));
    } finally {
      unmigrated.close();
    }
  });
});

const DRAFT: SalesDocument = {
  id: "draft_1",
  docType: "invoice",
  status: "draft",
  issueDate: "2026-05-05",
  currency: "INR",
  lines: [],
  tradeIns: [],
  engineResult: {} as DocumentTotals,
};

function StudioHarness({ held }: { held: boolean }) {
  const [route, setRoute] = useState<AppRoute>("dashboard");
  const studio = useStudioLaunch(setRoute, held);
  return (
    <>
      <p>
        {route} with {studio.initialDocument?.id ?? "a new invoice"}
      </p>
      <button type="button" onClick={() => studio.offerDraft(DRAFT)}>
        Found
      </button>
      <button type="button" onClick={studio.openNewInvoice}>
        New
      </button>
    </>
  );
}

describe("the draft left open", () => {
  it("is offered for 8 seconds; Resume opens the studio on it and a new invoice clears it", async () => {
    vi.useFakeTimers();
    withProviders(<StudioHarness held={false} />);
    fireEvent.click(screen.getByRole("button", { name: "Found" }));
    expect(toasts()).toEqual(["Draft from 2026-05-05 found.Resume"]);
    act(() => vi.advanceTimersByTime(DRAFT_OFFER_MS - 1));
    expect(toasts()).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(toasts()).toEqual([]);

    fireEvent.click(screen.getByRole("button", { name: "Found" }));
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    expect(screen.getByText("create with draft_1")).toBeTruthy();
    expect(toasts()).toEqual([]);
    fireEvent.click(screen.getByRole("button", { name: "New" }));
    expect(screen.getByText("create with a new invoice")).toBeTruthy();
  });

  it("waits while the terminal is locked and is offered once it opens", () => {
    const { rerender } = withProviders(<StudioHarness held />);
    fireEvent.click(screen.getByRole("button", { name: "Found" }));
    expect(toasts()).toEqual([]);
    rerender(
      <ToastProvider>
        <ConfirmProvider>
          <StudioHarness held={false} />
        </ConfirmProvider>
      </ToastProvider>,
    );
    expect(toasts()).toEqual(["Draft from 2026-05-05 found.Resume"]);
  });
});
