import { describe, expect, it } from "vitest";
import { priceLine } from "../engine/pricing";
import type { SalesDocument } from "../model/sales-document";
import { pricedDraft } from "../sales/test-documents";
import {
  type InvoiceDraftAction,
  type InvoiceDraftState,
  createInvoiceDraft,
  invoiceDraftReducer,
  piecesToRelease,
  sameBillApartFromSaving,
  savedText,
} from "./invoice-draft";

const line = (id: string, name: string, stockItemId?: string) =>
  priceLine({ id, name, fixedPrice: 1000, pricingMode: "fixed", ...(stockItemId ? { stockItemId } : {}) });

function draftWith(names: [string, string?][], clean = true): InvoiceDraftState {
  const state = createInvoiceDraft({ items: names.map(([name, stock], i) => line(`l${i}`, name, stock)) });
  return clean ? state : { ...state, isDirty: true };
}

describe("a new draft", () => {
  it("has a fresh id, the home state, today's date, no pieces and is clean", () => {
    const now = new Date(2026, 2, 5, 10, 0);
    const state = createInvoiceDraft({}, now);
    expect(state.draftId).toMatch(new RegExp(`^draft_${now.getTime()}_[0-9a-z]{5}$`));
    expect(state).toMatchObject({ customerState: "27", issueDate: "2026-03-05", items: [], isDirty: false });
    expect(createInvoiceDraft().draftId).not.toBe(createInvoiceDraft().draftId);
  });

  it("takes the seed's values, its empty ones defaulted", () => {
    const state = createInvoiceDraft({ customerState: "", notes: "Gift", invoiceDiscount: 50 });
    expect(state).toMatchObject({ customerState: "27", notes: "Gift", discountValue: 50, isDirty: false });
  });
});

describe("invoiceDraftReducer", () => {
  const ring = draftWith([["Ring"], ["Chain"]]);

  it.each<[string, InvoiceDraftAction, Partial<InvoiceDraftState>]>([
    ["sets the notes", { type: "SET_NOTES", payload: "Engrave" }, { notes: "Engrave", isDirty: true }],
    ["clears the due date", { type: "SET_DUE_DATE", payload: undefined }, { isDirty: true }],
    [
      "stores a negative discount as 0",
      { type: "SET_DISCOUNT", payload: -5 },
      { discountValue: 0, invoiceDiscount: 0 },
    ],
    [
      "stores a NaN discount value as 0",
      { type: "SET_DISCOUNT_VALUE", payload: Number.NaN },
      { discountValue: 0 },
    ],
    ["stores an infinite discount as 0", { type: "SET_DISCOUNT", payload: Infinity }, { discountValue: 0 }],
    [
      "marks saved and clean",
      { type: "MARK_SAVED", payload: "Saved 10:41" },
      { lastSavedAt: "Saved 10:41", isDirty: false },
    ],
    [
      "empties the trade-ins",
      { type: "SET_TRADE_INS", payload: [] },
      { tradeIns: [], oldGoldExchange: null },
    ],
  ])("%s", (_name, action, expected) => {
    expect(invoiceDraftReducer(ring, action)).toMatchObject(expected);
  });

  it("takes the first of two trade-ins as the single exchange", () => {
    const entries = [{ description: "A" }, { description: "B" }];
    expect(invoiceDraftReducer(ring, { type: "SET_TRADE_INS", payload: entries }).oldGoldExchange).toBe(
      entries[0],
    );
  });

  it.each<[string, InvoiceDraftAction]>([
    ["move up from the first line", { type: "MOVE_ITEM", payload: { fromIndex: 0, toIndex: -1 } }],
    ["move down from the last line", { type: "MOVE_ITEM", payload: { fromIndex: 1, toIndex: 2 } }],
    ["duplicate a line that is not there", { type: "DUPLICATE_ITEM", payload: 5 }],
    ["an unknown action", { type: "NOPE" } as unknown as InvoiceDraftAction],
  ])("returns the same state, still clean, for %s", (_name, action) => {
    expect(invoiceDraftReducer(ring, action)).toBe(ring);
  });

  it.each<[string, InvoiceDraftAction]>([
    ["update", { type: "UPDATE_ITEM", payload: { index: 9, item: line("x", "X") } }],
    ["delete", { type: "DELETE_ITEM", payload: 9 }],
  ])("an out-of-range %s changes no line but marks the draft dirty", (_name, action) => {
    const next = invoiceDraftReducer(ring, action);
    expect(next.items).toEqual(ring.items);
    expect(next.isDirty).toBe(true);
  });

  it("moves, inserts and deletes lines in place", () => {
    const moved = invoiceDraftReducer(ring, { type: "MOVE_ITEM", payload: { fromIndex: 0, toIndex: 1 } });
    expect(moved.items.map((l) => l.name)).toEqual(["Chain", "Ring"]);
    const deleted = invoiceDraftReducer(ring, { type: "DELETE_ITEM", payload: 0 });
    const undone = invoiceDraftReducer(deleted, {
      type: "INSERT_ITEM",
      payload: { index: 0, item: ring.items[0] },
    });
    expect(undone.items).toEqual(ring.items);
  });

  it.each([
    ["Ring", "Ring (Copy)"],
    ["", "Piece (Copy)"],
  ])("duplicates %j as %j right after it, with a new id and no stock piece", (name, copyName) => {
    const state = draftWith([[name, "TAG-1"], ["Other"]]);
    const next = invoiceDraftReducer(state, { type: "DUPLICATE_ITEM", payload: 0 });
    expect(next.items.map((l) => l.name)).toEqual([name, copyName, "Other"]);
    expect(next.items[1].id).not.toBe(state.items[0].id);
    expect(next.items[1].id).toMatch(/^line_\d+_[0-9a-z]{5}$/);
    expect(next.items[1].stockItemId).toBeUndefined();
    expect(next.items[1].lineBase).toBe(state.items[0].lineBase);
  });

  it("keeps the earlier ship-to when the new customer has none", () => {
    const shipped = invoiceDraftReducer(ring, { type: "SET_SHIPPING_ADDRESS", payload: "Warehouse 4" });
    const next = invoiceDraftReducer(shipped, {
      type: "SET_CUSTOMER",
      payload: { name: "Ana", phone: "", address: "", taxId: "", gstin: "" },
    });
    expect(next.shippingAddress).toBe("Warehouse 4");
  });

  it("resets to a clean bill with a new id", () => {
    const next = invoiceDraftReducer(ring, { type: "RESET_BILL" });
    expect(next).toMatchObject({ items: [], isDirty: false });
    expect(next.draftId).not.toBe(ring.draftId);
  });
});

describe("LOAD_DRAFT", () => {
  const stored = (changes: Partial<SalesDocument>): SalesDocument => ({
    ...pricedDraft({ lines: [line("l1", "Ring")] }),
    ...changes,
  });

  it("maps the stored document, with its saved time in local time", () => {
    const updatedAt = "2026-03-05T09:41:27.000Z";
    const document = stored({
      id: "draft_9",
      updatedAt,
      invoiceDiscount: 200,
      customerId: "cust_1",
      customerSnapshot: { name: "Ana", region: "29", shippingAddress: "Dock 2", address: "Pune" },
    });
    const state = invoiceDraftReducer(createInvoiceDraft(), { type: "LOAD_DRAFT", payload: document });
    expect(state).toMatchObject({
      draftId: "draft_9",
      customer: { id: "cust_1", name: "Ana", address: "Pune" },
      customerState: "29",
      shippingAddress: "Dock 2",
      discountType: "amount",
      discountValue: 200,
      referenceNo: "",
      lastSavedAt: savedText(new Date(updatedAt)),
      isDirty: false,
    });
    expect(state.items).toHaveLength(1);
  });

  it.each<[string, Partial<SalesDocument>, Partial<InvoiceDraftState>]>([
    [
      "an address record loads as empty text",
      { customerSnapshot: { name: "A", address: { city: "Pune" } } },
      { customer: expect.objectContaining({ address: "" }) as never },
    ],
    ["no saved time reads recently", { updatedAt: undefined }, { lastSavedAt: "Saved recently" }],
    [
      "no snapshot gives an empty buyer in state 27",
      { customerSnapshot: undefined },
      { customerState: "27" },
    ],
  ])("%s", (_name, changes, expected) => {
    const state = invoiceDraftReducer(createInvoiceDraft(), { type: "LOAD_DRAFT", payload: stored(changes) });
    expect(state).toMatchObject(expected);
  });
});

describe("piecesToRelease", () => {
  it.each<[string, [string, string?][], InvoiceDraftAction, string[]]>([
    ["a deleted stock line", [["Ring", "TAG-1"], ["Chain"]], { type: "DELETE_ITEM", payload: 0 }, ["TAG-1"]],
    [
      "a deleted line whose piece another line still names",
      [
        ["Ring", "TAG-1"],
        ["Ring", "TAG-1"],
      ],
      { type: "DELETE_ITEM", payload: 0 },
      [],
    ],
    ["a deleted line without a piece", [["Ring"]], { type: "DELETE_ITEM", payload: 0 }, []],
    ["an index outside the list", [["Ring", "TAG-1"]], { type: "DELETE_ITEM", payload: 3 }, []],
    [
      "a reset bill with two pieces",
      [
        ["Ring", "TAG-1"],
        ["Chain", "TAG-2"],
        ["Copy", "TAG-1"],
      ],
      { type: "RESET_BILL" },
      ["TAG-1", "TAG-2"],
    ],
    ["any other action", [["Ring", "TAG-1"]], { type: "SET_ITEMS", payload: [] }, []],
  ])("%s", (_name, lines, action, expected) => {
    expect(piecesToRelease(draftWith(lines), action)).toEqual(expected);
  });
});

describe("sameBillApartFromSaving", () => {
  const bill = draftWith([["Ring"]], false);
  it.each<[string, InvoiceDraftAction, boolean]>([
    ["a save only marks when", { type: "MARK_SAVED", payload: "Saved 10:42" }, true],
    ["a key in the notes changes the bill", { type: "SET_NOTES", payload: "Gift wrap" }, false],
    ["a piece deleted changes the bill", { type: "DELETE_ITEM", payload: 0 }, false],
    ["a discount changes the bill", { type: "SET_DISCOUNT_VALUE", payload: 5 }, false],
    ["a new bill is another bill", { type: "RESET_BILL" }, false],
  ])("%s", (_, action, same) => {
    expect(sameBillApartFromSaving(bill, invoiceDraftReducer(bill, action))).toBe(same);
  });

  it("holds for a saved bill whose notes were typed and then saved again", () => {
    const typed = invoiceDraftReducer(bill, { type: "SET_NOTES", payload: "Gift wrap" });
    const saved = invoiceDraftReducer(typed, { type: "MARK_SAVED", payload: "Saved 10:43" });
    expect(sameBillApartFromSaving(typed, saved)).toBe(true);
    expect(sameBillApartFromSaving(bill, saved)).toBe(false);
  });
});
