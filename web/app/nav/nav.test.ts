import { describe, expect, it } from "vitest";
import { customerRow, invoiceRow, moveSelection, QUICK_ACTIONS, stockRow } from "./palette-rows";
import { LatestSearch, searchRecords, type PaletteSearchSource } from "./palette-search";
import { readSidebarCollapsed, writeSidebarCollapsed } from "./sidebar-prefs";
import { spotRateText } from "./spot-rate";

describe("spotRateText", () => {
  it.each([
    [{ unit: "g", rates: { "24K": 80 } }, "USD", "$80.00 / g"],
    [{ unit: "oz_t", rates: { "24K": 80 } }, "USD", "$2,488.28 / oz t"],
    [{ unit: "tola", rates: { "24K": 7000 } }, "INR", "₹81,646.63 / tola"],
    [{ unit: "g", rates: {} }, "EUR", "€0.00 / g"],
    [{ rates: { "24K": 1 } }, undefined, "$1.00 / g"],
    [{ unit: "g", rates: { "24K": 1 } }, "₹", "$1.00 / g"],
    [{ unit: "grain", rates: { "24K": 1 } }, "USD", "$1.00 / grain"],
    [{ unit: "g", rates: { "24K": Number.NaN } }, "USD", "$0.00 / g"],
  ])("%j in %s reads %s", (rates, currency, expected) => {
    expect(spotRateText(rates, currency)).toBe(expected);
  });
});

describe("sidebar collapsed preference", () => {
  const storeWith = (value: string | null) => ({ getItem: () => value });
  it.each([
    ["true", true],
    ["false", false],
    ["TRUE", false],
    ["1", false],
    [null, false],
  ])("stored %j reads as collapsed %j", (stored, expected) => {
    expect(readSidebarCollapsed(storeWith(stored))).toBe(expected);
  });

  it("survives storage that fails both ways", () => {
    const failing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
    };
    expect(readSidebarCollapsed(failing)).toBe(false);
    expect(() => writeSidebarCollapsed(failing, true)).not.toThrow();
    const written: string[] = [];
    writeSidebarCollapsed({ setItem: (_k, v) => written.push(v) }, true);
    writeSidebarCollapsed({ setItem: (_k, v) => written.push(v) }, false);
    expect(written).toEqual(["true", "false"]);
  });
});

describe("palette rows", () => {
  it("offers the ten quick actions in order", () => {
    expect(QUICK_ACTIONS.map((row) => row.title)).toEqual([
      "Create New Invoice",
      "Create New Quotation",
      "Orders & Repairs Pipeline",
      "Stock Inventory",
      "Customer Directory",
      "Sales & Invoices Ledger",
      "Update Daily Spot Rates",
      "Create Appraisal",
      "Bill Designer",
      "Boutique Settings",
    ]);
    expect(QUICK_ACTIONS[0].badge).toBe("Ctrl+N");
  });

  it.each([
    [
      { id: "d1", number: "INV-2026-0001", customer_name: "Asha Rao", date: "2026-01-02", status: "PAID" },
      { title: "Invoice #INV-2026-0001", subtitle: "Asha Rao • 2026-01-02", badge: "PAID" },
    ],
    [
      { id: "d2", number: null, customer_name: null, date: "2026-01-03", status: "DRAFT" },
      { title: "Invoice #Draft", subtitle: "Walk-in • 2026-01-03", badge: "DRAFT" },
    ],
  ])("a document row %#", (doc, expected) => {
    expect(invoiceRow(doc)).toMatchObject({
      ...expected,
      target: { type: "record", route: "sales", id: doc.id },
    });
  });

  it.each([
    [
      { phone: "+91 98450 12345", email: "asha@example.com", has_id: true },
      "+91 98450 12345 • asha@example.com",
      "ID Verified",
    ],
    [{ phone: "+91 98450 12345", email: null, has_id: false }, "+91 98450 12345", undefined],
    [{ phone: null, email: "asha@example.com", has_id: 0 }, "asha@example.com", undefined],
    [{ phone: null, email: null }, "", undefined],
  ])("a customer row with %j", (fields, subtitle, badge) => {
    const row = customerRow({ id: "c1", name: "Asha Rao", ...fields });
    expect(row).toMatchObject({ title: "Asha Rao", subtitle, target: { route: "customers", id: "c1" } });
    expect(row.badge).toBe(badge);
  });

  it.each([
    [{ location: "Case 3" }, "22K gold • 5.25 g • Case 3"],
    [{ location: null }, "22K gold • 5.25 g • In Store"],
    [{ location: "" }, "22K gold • 5.25 g • In Store"],
  ])("a stock row with %j", (fields, subtitle) => {
    const piece = {
      id: "s1",
      tag: "TAG-00001",
      name: "Temple Bangle",
      purity: "22K",
      metal_type: "gold",
      net_grams: 5.25,
      status: "in_stock",
      ...fields,
    };
    expect(stockRow(piece)).toMatchObject({
      title: "TAG-00001: Temple Bangle",
      subtitle,
      badge: "in_stock",
      target: { route: "stock" },
    });
  });

  it.each([
    [0, 3, -1, 2],
    [2, 3, 1, 0],
    [1, 3, 1, 2],
    [0, 0, 1, 0],
  ] as const)("from %i of %i rows, step %i selects %i", (index, count, step, expected) => {
    expect(moveSelection(index, count, step)).toBe(expected);
  });
});

describe("palette search", () => {
  it("asks the three lists in order with the text and a limit of four, and keeps four of each", async () => {
    const calls: string[] = [];
    const many = <T>(make: (i: number) => T) => Array.from({ length: 6 }, (_, i) => make(i));
    const source: PaletteSearchSource = {
      documents: async (search, limit) => {
        calls.push(`documents ${search} ${limit}`);
        return many((i) => ({ id: `d${i}`, number: `N${i}`, status: "PAID" }));
      },
      customers: async (search, limit) => {
        calls.push(`customers ${search} ${limit}`);
        return [{ id: "c1", name: "Asha" }];
      },
      stockPieces: async (search, limit) => {
        calls.push(`stock ${search} ${limit}`);
        return [];
      },
    };
    const rows = await searchRecords(source, "asha");
    expect(calls).toEqual(["documents asha 4", "customers asha 4", "stock asha 4"]);
    expect(rows.map((row) => row.kind)).toEqual(["invoice", "invoice", "invoice", "invoice", "customer"]);
  });

  it("only the latest search is current", () => {
    const searches = new LatestSearch();
    const slow = searches.begin();
    const quick = searches.begin();
    expect(searches.isCurrent(slow)).toBe(false);
    expect(searches.isCurrent(quick)).toBe(true);
    searches.cancel();
    expect(searches.isCurrent(quick)).toBe(false);
  });
});
