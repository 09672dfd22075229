// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CommandPalette } from "./CommandPalette";
import type { PaletteCustomer } from "./palette-rows";
import type { PaletteSearchSource } from "./palette-search";
import { Sidebar } from "./Sidebar";
import { SIDEBAR_COLLAPSED_KEY } from "./sidebar-prefs";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  window.localStorage.clear();
});

describe("Sidebar", () => {
  const renderSidebar = (props: Partial<Parameters<typeof Sidebar>[0]> = {}) =>
    render(
      <Sidebar
        currentRoute="dashboard"
        onRouteChange={() => {}}
        profile={{ name: "Maison Aurum", currency: "USD" }}
        rates={{ unit: "oz_t", rates: { "24K": 80 } }}
        onOpenRateEditor={() => {}}
        onLockTerminal={() => {}}
        {...props}
      />,
    );

  it("marks Sales active while the Invoice Studio is open", () => {
    renderSidebar({ currentRoute: "create" });
    expect(screen.getByRole("button", { name: "Sales" }).getAttribute("aria-current")).toBe("page");
    expect(screen.getByRole("button", { name: "Dashboard" }).getAttribute("aria-current")).toBeNull();
  });

  it("greys a destination the user may not open, with its tooltip", () => {
    const onRouteChange = vi.fn();
    renderSidebar({ onRouteChange, isRouteAllowed: (route) => route !== "templates" });
    const designer = screen.getByRole("button", { name: "Bill Designer" }) as HTMLButtonElement;
    expect(designer.disabled).toBe(true);
    expect(designer.title).toBe("Bill Designer (owners and managers only)");
    fireEvent.click(screen.getByRole("button", { name: "Reports" }));
    expect(onRouteChange).toHaveBeenCalledWith("reports");
  });

  it("shows the 24K rate per display unit and the signed-in user", () => {
    renderSidebar({ currentUser: { name: "meera", role: "cashier" } });
    expect(screen.getByText("$2,488.28 / oz t")).toBeTruthy();
    expect(screen.getByText("M")).toBeTruthy();
  });

  it("remembers the collapsed state across restarts", () => {
    const first = renderSidebar();
    fireEvent.click(screen.getByRole("button", { name: "Collapse sidebar" }));
    expect(window.localStorage.getItem(SIDEBAR_COLLAPSED_KEY)).toBe("true");
    expect(screen.queryByText("Maison Aurum")).toBeNull();
    first.unmount();
    renderSidebar();
    fireEvent.click(screen.getByRole("button", { name: "Expand sidebar" }));
    expect(window.localStorage.getItem(SIDEBAR_COLLAPSED_KEY)).toBe("false");
    expect(screen.getByText("Maison Aurum")).toBeTruthy();
  });
});

describe("CommandPalette", () => {
  beforeEach(() => vi.useFakeTimers());

  /** A source whose customer answers arrive when the test releases them. */
  function controlledSource() {
    const waiting = new Map<string, (rows: PaletteCustomer[]) => void>();
    const source: PaletteSearchSource = {
      documents: async () => [],
      customers: (search) => new Promise((resolve) => waiting.set(search, resolve)),
      stockPieces: async () => [],
    };
    const release = async (search: string, rows: PaletteCustomer[]) => {
      await act(async () => waiting.get(search)?.(rows));
    };
    return { source, release };
  }

  const renderPalette = (props: Partial<Parameters<typeof CommandPalette>[0]> = {}) => {
    const handlers = { onClose: vi.fn(), onNavigate: vi.fn(), onOpenRates: vi.fn(), onNewInvoice: vi.fn() };
    render(<CommandPalette isOpen {...handlers} {...props} />);
    return {
      ...handlers,
      field: screen.getByPlaceholderText("Search invoices, clients, stock tags, or actions..."),
    };
  };
  const titles = () =>
    screen.queryAllByRole("option").map((row) => row.querySelector("span span span")?.textContent);
  const type = async (field: HTMLElement, text: string) => {
    fireEvent.change(field, { target: { value: text } });
    await act(async () => vi.advanceTimersByTime(120));
  };

  it("drops an answer that arrives after a newer search's answer", async () => {
    const { source, release } = controlledSource();
    const { field } = renderPalette({ searchSource: source });
    await type(field, "as");
    await type(field, "asha");
    await release("asha", [{ id: "c2", name: "Asha Rao" }]);
    expect(titles()).toEqual(["Asha Rao"]);
    await release("as", [{ id: "c1", name: "Aslam Khan" }]);
    expect(titles()).toEqual(["Asha Rao"]);
  });

  it("shows the quick actions again at once when the text is emptied, even with a search under way", async () => {
    const { source, release } = controlledSource();
    const { field } = renderPalette({ searchSource: source });
    await type(field, "asha");
    expect(screen.getByText("Searching catalog and records...")).toBeTruthy();
    fireEvent.change(field, { target: { value: "  " } });
    expect(titles()).toHaveLength(10);
    await release("asha", [{ id: "c2", name: "Asha Rao" }]);
    expect(titles()).toHaveLength(10);
  });

  it("waits 120 ms after the last change before searching", async () => {
    const customers = vi.fn(async () => [] as PaletteCustomer[]);
    const { field } = renderPalette({
      searchSource: { documents: async () => [], customers, stockPieces: async () => [] },
    });
    fireEvent.change(field, { target: { value: "as" } });
    await act(async () => vi.advanceTimersByTime(100));
    fireEvent.change(field, { target: { value: "ash" } });
    await act(async () => vi.advanceTimersByTime(100));
    expect(customers).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(20));
    expect(customers).toHaveBeenCalledExactlyOnceWith("ash", 4);
    expect(screen.getByText('No matches found for "ash".')).toBeTruthy();
  });

  it("keeps the rows shown before when a search fails", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    let fail = false;
    const source: PaletteSearchSource = {
      documents: async () => {
        if (fail) throw new Error("database is locked");
        return [];
      },
      customers: async () => [{ id: "c1", name: "Asha Rao" }],
      stockPieces: async () => [],
    };
    const { field } = renderPalette({ searchSource: source });
    await type(field, "asha");
    fail = true;
    await type(field, "asha r");
    expect(titles()).toEqual(["Asha Rao"]);
    expect(console.error).toHaveBeenCalledWith("Search palette failed:", expect.any(Error));
    expect(screen.queryByText("Searching catalog and records...")).toBeNull();
  });

  it("moves with the arrows, wrapping at both ends, and Enter runs the row and closes", () => {
    const handlers = renderPalette();
    fireEvent.keyDown(handlers.field, { key: "ArrowUp" });
    expect(screen.getAllByRole("option")[9].getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(handlers.field, { key: "ArrowDown" });
    fireEvent.keyDown(handlers.field, { key: "ArrowDown" });
    fireEvent.keyDown(handlers.field, { key: "Enter" });
    // The second action is the quotation, which falls back to a new invoice without its own handler.
    expect(handlers.onNewInvoice).toHaveBeenCalledOnce();
    expect(handlers.onClose).toHaveBeenCalledOnce();
  });

  it("a found record opens its screen", async () => {
    const source: PaletteSearchSource = {
      documents: async () => [],
      customers: async () => [],
      stockPieces: async () => [
        {
          id: "s1",
          tag: "TAG-00001",
          name: "Temple Bangle",
          purity: "22K",
          metal_type: "gold",
          net_grams: 5,
        },
      ],
    };
    const handlers = renderPalette({ searchSource: source });
    await type(handlers.field, "bangle");
    fireEvent.click(screen.getByRole("option"));
    expect(handlers.onNavigate).toHaveBeenCalledWith("stock", "s1");
    expect(handlers.onClose).toHaveBeenCalled();
  });
});
