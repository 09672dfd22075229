// The bill being edited in the invoice studio: who it is for, its dates, its pieces, its trade-ins
// and discount, and whether it changed since the last save. It changes only through the pure
// `invoiceDraftReducer`; the stock pieces a change lets go of are worked out apart
// (`piecesToRelease`) and released by the screen's dispatch wrapper, because React may run a
// reducer twice and a release must happen once.

import { businessDate } from "../engine/dates";
import { randomBase36 } from "../model/record-ids";
import type { PricedLine } from "../engine/pricing";
import { type Address, type SalesDocument, type TradeInEntry, makeDocumentId } from "../model/sales-document";
import { clampedNumber } from "./studio-numbers";

/** The shop's home state until the document or the user says otherwise. */
export const DEFAULT_CUSTOMER_STATE = "27";

export interface DraftCustomer {
  /** The customer table's id when the buyer was picked or saved; absent for a typed buyer. */
  id?: string;
  name: string;
  phone: string;
  email?: string;
  address: Address;
  taxId: string;
  /** Older spelling of the tax id, filled only by a seed. */
  gstin: string;
  shippingAddress?: Address | null;
}

export type DiscountType = "amount" | "percent";

export interface InvoiceDraftState {
  draftId: string;
  customer: DraftCustomer;
  shippingAddress: Address | null;
  customerState: string;
  issueDate: string;
  dueDate?: string;
  referenceNo: string;
  notes: string;
  items: PricedLine[];
  tradeIns: TradeInEntry[];
  oldGoldExchange: TradeInEntry | null;
  invoiceDiscount: number;
  discountType: DiscountType;
  discountValue: number;
  lastSavedAt: string | null;
  isDirty: boolean;
}

export type InvoiceDraftAction =
  | { type: "SET_CUSTOMER"; payload: DraftCustomer }
  | { type: "SET_SHIPPING_ADDRESS"; payload: Address | null }
  | { type: "SET_CUSTOMER_STATE"; payload: string }
  | { type: "SET_ISSUE_DATE"; payload: string }
  | { type: "SET_DUE_DATE"; payload: string | undefined }
  | { type: "SET_REFERENCE"; payload: string }
  | { type: "SET_NOTES"; payload: string }
  | { type: "SET_ITEMS"; payload: PricedLine[] }
  | { type: "ADD_ITEM"; payload: PricedLine }
  | { type: "UPDATE_ITEM"; payload: { index: number; item: PricedLine } }
  | { type: "DELETE_ITEM"; payload: number }
  | { type: "INSERT_ITEM"; payload: { index: number; item: PricedLine } }
  | { type: "MOVE_ITEM"; payload: { fromIndex: number; toIndex: number } }
  | { type: "DUPLICATE_ITEM"; payload: number }
  | { type: "SET_OLD_GOLD"; payload: TradeInEntry | null }
  | { type: "SET_TRADE_INS"; payload: TradeInEntry[] }
  | { type: "SET_DISCOUNT"; payload: number }
  | { type: "SET_DISCOUNT_TYPE"; payload: DiscountType }
  | { type: "SET_DISCOUNT_VALUE"; payload: number }
  | { type: "MARK_SAVED"; payload: string }
  | { type: "LOAD_DRAFT"; payload: SalesDocument }
  | { type: "RESET_BILL" };

export type DraftSeed = Partial<InvoiceDraftState>;

export function emptyCustomer(): DraftCustomer {
  return { name: "", phone: "", address: "", taxId: "", gstin: "" };
}

/** "Saved " and the local time as HH:MM, the text the header shows after a save. */
export function savedText(at: Date): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `Saved ${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

function filled<T>(value: T | null | undefined | "" | 0): value is T {
  return value !== undefined && value !== null && value !== "" && value !== 0;
}

/** A new bill; every field the seed lacks or holds empty takes its default. Always clean. */
export function createInvoiceDraft(seed: DraftSeed = {}, now: Date = new Date()): InvoiceDraftState {
  const customer = seed.customer ?? emptyCustomer();
  const tradeIns = seed.tradeIns?.length ? seed.tradeIns : [];
  const discountValue = clampedNumber(
    filled(seed.discountValue) ? seed.discountValue : (seed.invoiceDiscount ?? 0),
  );
  return {
    draftId: seed.draftId || makeDocumentId("draft", now.getTime()),
    customer,
    shippingAddress: seed.shippingAddress ?? customer.shippingAddress ?? null,
    customerState: seed.customerState || DEFAULT_CUSTOMER_STATE,
    issueDate: seed.issueDate || businessDate(now),
    ...(seed.dueDate ? { dueDate: seed.dueDate } : {}),
    referenceNo: seed.referenceNo ?? "",
    notes: seed.notes ?? "",
    items: seed.items?.length ? seed.items : [],
    tradeIns,
    oldGoldExchange: seed.oldGoldExchange ?? tradeIns[0] ?? null,
    invoiceDiscount: clampedNumber(seed.invoiceDiscount ?? 0),
    discountType: seed.discountType === "percent" ? "percent" : "amount",
    discountValue,
    lastSavedAt: seed.lastSavedAt ?? null,
    isDirty: false,
  };
}

/** The draft of a stored document: its id, buyer, pieces, trade-ins and discount. */
export function draftFromDocument(document: SalesDocument): InvoiceDraftState {
  const snapshot = document.customerSnapshot;
  const customer: DraftCustomer = snapshot
    ? {
        name: snapshot.name ?? "",
        phone: snapshot.phone ?? "",
        email: snapshot.email ?? "",
        address: typeof snapshot.address === "string" ? snapshot.address : "",
        taxId: snapshot.taxId ?? "",
        gstin: "",
        ...(document.customerId ? { id: document.customerId } : {}),
      }
    : emptyCustomer();
  const tradeIns = document.tradeIns ?? [];
  const discount = clampedNumber(document.invoiceDiscount ?? 0);
  const updated = document.updatedAt ? new Date(document.updatedAt) : null;
  return {
    draftId: document.id,
    customer,
    // The ship-to chosen in the customer editor travels in the snapshot.
    shippingAddress: snapshot?.shippingAddress ?? null,
    customerState: snapshot?.region || DEFAULT_CUSTOMER_STATE,
    issueDate: document.issueDate ?? businessDate(),
    ...(document.dueDate ? { dueDate: document.dueDate } : {}),
    referenceNo: "",
    notes: document.notes ?? "",
    items: document.lines ?? [],
    tradeIns,
    oldGoldExchange: tradeIns[0] ?? null,
    invoiceDiscount: discount,
    discountType: "amount",
    discountValue: discount,
    // Local time, as a live save shows it.
    lastSavedAt: updated && !Number.isNaN(updated.getTime()) ? savedText(updated) : "Saved recently",
    isDirty: false,
  };
}

function copyName(line: PricedLine): string {
  return `${line.name || "Piece"} (Copy)`;
}

function inRange(list: readonly unknown[], index: number): boolean {
  return Number.isInteger(index) && index >= 0 && index < list.length;
}

function itemsAction(state: InvoiceDraftState, action: InvoiceDraftAction): PricedLine[] | null {
  const items = state.items;
  switch (action.type) {
    case "SET_ITEMS":
      return action.payload;
    case "ADD_ITEM":
      return [...items, action.payload];
    case "UPDATE_ITEM": {
      const { index, item } = action.payload;
      return inRange(items, index) ? items.map((line, i) => (i === index ? item : line)) : items;
    }
    case "DELETE_ITEM":
      return inRange(items, action.payload) ? items.filter((_, i) => i !== action.payload) : items;
    case "INSERT_ITEM": {
      const index = Math.min(Math.max(0, Math.trunc(action.payload.index)), items.length);
      return [...items.slice(0, index), action.payload.item, ...items.slice(index)];
    }
    default:
      return null;
  }
}

/** The next draft after an action; pure, so it may run twice. Unknown actions change nothing. */
export function invoiceDraftReducer(state: InvoiceDraftState, action: InvoiceDraftAction): InvoiceDraftState {
  const dirty = (changes: Partial<InvoiceDraftState>): InvoiceDraftState => ({
    ...state,
    ...changes,
    isDirty: true,
  });
  const items = itemsAction(state, action);
  if (items !== null) return dirty({ items });
  switch (action.type) {
    case "SET_CUSTOMER":
      return dirty({
        customer: action.payload,
        ...(action.payload.shippingAddress ? { shippingAddress: action.payload.shippingAddress } : {}),
      });
    case "SET_SHIPPING_ADDRESS":
      return dirty({ shippingAddress: action.payload });
    case "SET_CUSTOMER_STATE":
      return dirty({ customerState: action.payload });
    case "SET_ISSUE_DATE":
      return dirty({ issueDate: action.payload });
    case "SET_DUE_DATE": {
      const { dueDate: _dropped, ...rest } = state;
      return action.payload ? dirty({ dueDate: action.payload }) : { ...rest, isDirty: true };
    }
    case "SET_REFERENCE":
      return dirty({ referenceNo: action.payload });
    case "SET_NOTES":
      return dirty({ notes: action.payload });
    case "MOVE_ITEM": {
      const { fromIndex, toIndex } = action.payload;
      if (!inRange(state.items, fromIndex) || !inRange(state.items, toIndex)) return state;
      const moved = [...state.items];
      const [line] = moved.splice(fromIndex, 1);
      moved.splice(toIndex, 0, line);
      return dirty({ items: moved });
    }
    case "DUPLICATE_ITEM": {
      const index = action.payload;
      if (!inRange(state.items, index)) return state;
      const source = state.items[index];
      // The copy is a new piece of the same make, never the same stock piece: one piece sells once.
      const { stockItemId: _linked, ...rest } = source;
      const copy: PricedLine = {
        ...rest,
        id: `line_${Date.now()}_${randomBase36(5)}`,
        name: copyName(source),
      };
      return dirty({ items: [...state.items.slice(0, index + 1), copy, ...state.items.slice(index + 1)] });
    }
    case "SET_OLD_GOLD":
      return dirty({ oldGoldExchange: action.payload });
    case "SET_TRADE_INS":
      return dirty({ tradeIns: action.payload, oldGoldExchange: action.payload[0] ?? null });
    case "SET_DISCOUNT": {
      const amount = clampedNumber(action.payload);
      return dirty({ invoiceDiscount: amount, discountValue: amount });
    }
    case "SET_DISCOUNT_TYPE":
      return dirty({ discountType: action.payload === "percent" ? "percent" : "amount" });
    case "SET_DISCOUNT_VALUE":
      return dirty({ discountValue: clampedNumber(action.payload) });
    case "MARK_SAVED":
      return { ...state, lastSavedAt: action.payload, isDirty: false };
    case "LOAD_DRAFT":
      return draftFromDocument(action.payload);
    case "RESET_BILL":
      return createInvoiceDraft();
    default:
      return state;
  }
}

/**
 * The stock pieces an action lets go of: those named by the lines it removes (a deleted line, or
 * every line on reset) that no remaining line still names. Only DELETE_ITEM and RESET_BILL
 * release; the release itself acts only on a piece still reserved for this draft.
 */
export function piecesToRelease(state: InvoiceDraftState, action: InvoiceDraftAction): string[] {
  let removed: PricedLine[];
  let remaining: PricedLine[];
  if (action.type === "DELETE_ITEM") {
    if (!inRange(state.items, action.payload)) return [];
    removed = [state.items[action.payload]];
    remaining = state.items.filter((_, i) => i !== action.payload);
  } else if (action.type === "RESET_BILL") {
    removed = state.items;
    remaining = [];
  } else {
    return [];
  }
  const stillNamed = new Set(remaining.map((line) => line.stockItemId).filter(Boolean));
  const released = removed
    .map((line) => line.stockItemId)
    .filter((id): id is string => typeof id === "string" && id !== "" && !stillNamed.has(id));
  return [...new Set(released)];
}

/** What only records the draft's saving; the bill built from the draft never reads it. */
const SAVING_MARKS: ReadonlySet<keyof InvoiceDraftState> = new Set(["lastSavedAt", "isDirty"]);

/**
 * True when `next` holds the same bill as `before` and differs at most in when it was saved:
 * every other field is the very same value. A save then leaves the drawn bill as it is.
 */
export function sameBillApartFromSaving(before: InvoiceDraftState, next: InvoiceDraftState): boolean {
  const fields = new Set([...Object.keys(before), ...Object.keys(next)]) as Set<keyof InvoiceDraftState>;
  for (const field of fields) {
    if (!SAVING_MARKS.has(field) && !Object.is(before[field], next[field])) return false;
  }
  return true;
}
