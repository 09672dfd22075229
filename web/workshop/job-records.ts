// The records the three editors build from what was typed: a custom order, a repair ticket and a
// layaway agreement, each a draft with its first history entry, ready to be issued at once. The
// checks come first and say what is missing; a record is built only from a form that passed them.

import { addDays, businessDate } from "../engine/dates";
import { computeTotals } from "../engine/totals";
import { priceLine, type PricedLine } from "../engine/pricing";
import { fromMinor } from "../engine/money";
import type { CustomerSnapshot, SalesDocument } from "../model/sales-document";
import { makeDocumentId } from "../model/sales-document";
import { FIXED_WORKSHOP_LINE } from "./invoice-drafts";
import { buildInstalmentSchedule, type InstalmentFrequency } from "./instalments";
import { instalmentCountRefusal, percentRefusal } from "./job-money";

export interface ClientFields {
  name: string;
  phone: string;
  email: string;
}

export interface OrderForm extends ClientFields {
  brief: string;
  photos: string[];
  metal: string;
  purity: string;
  dimensions: string;
  engraving: string;
  stones: string;
  budgetMin: number;
  budgetMax: number;
  quotedPrice: number;
  depositPercent: number;
  promisedDate: string;
  assignedTo: string;
}

export interface RepairForm extends ClientFields {
  itemDescription: string;
  conditionNotes: string;
  photos: string[];
  shopStockId: string;
  workRequested: string[];
  otherWorkText: string;
  insuredValue: number;
  estimatedCost: number;
  customerAuthorisedMax: number;
  promisedDate: string;
  assignedTo: string;
}

/** A stock piece as the layaway holds it. */
export interface HeldPiece {
  id: string;
  tag: string;
  name: string;
  category: string | null;
  metal_type: string | null;
  purity: string | null;
  hs_code: string | null;
  gross_grams: number | null;
  stone_deduction_grams: number | null;
  display_unit: string | null;
  fixed_price_minor: number | null;
}

export interface LayawayForm extends ClientFields {
  pieces: HeldPiece[];
  numberOfInstalments: number | null;
  frequency: InstalmentFrequency;
  firstDueDate: string;
  depositPercent: number;
  cancellationFeePercent: number;
  cancellationPolicy: string;
}

export const REPAIR_WORK_TYPES = [
  "Resize",
  "Polish",
  "Clasp repair",
  "Stone setting",
  "Re-plating",
  "Chain repair",
  "Engraving",
  "Other",
] as const;

export const ORDER_PURITIES: readonly { value: string; label: string }[] = [
  { value: "24K", label: "24K Fine Gold" },
  { value: "22K", label: "22K Gold (916)" },
  { value: "18K", label: "18K Gold (750)" },
  { value: "14K", label: "14K Gold (585)" },
  { value: "PT950", label: "Platinum 950" },
  { value: "925_SILVER", label: "925 Sterling Silver" },
];

export const ORDER_METALS = ["Gold", "Platinum", "Silver"] as const;

export const DEFAULT_LAYAWAY_POLICY =
  "If the layaway is cancelled, payments made will be refunded less a 10% restocking & administration fee.";

const emptyClient = (): ClientFields => ({ name: "", phone: "", email: "" });

export function defaultOrderForm(today: string): OrderForm {
  return {
    ...emptyClient(),
    brief: "",
    photos: [],
    metal: "Gold",
    purity: "18K",
    dimensions: "",
    engraving: "",
    stones: "",
    budgetMin: 0,
    budgetMax: 0,
    quotedPrice: 0,
    depositPercent: 50,
    promisedDate: addDays(today, 14),
    assignedTo: "",
  };
}

export function defaultRepairForm(today: string): RepairForm {
  return {
    ...emptyClient(),
    itemDescription: "",
    conditionNotes: "",
    photos: [],
    shopStockId: "",
    workRequested: ["Polish"],
    otherWorkText: "",
    insuredValue: 0,
    estimatedCost: 50,
    customerAuthorisedMax: 100,
    promisedDate: addDays(today, 7),
    assignedTo: "",
  };
}

export function defaultLayawayForm(today: string): LayawayForm {
  return {
    ...emptyClient(),
    pieces: [],
    numberOfInstalments: 3,
    frequency: "monthly",
    firstDueDate: addDays(today, 30),
    depositPercent: 20,
    cancellationFeePercent: 10,
    cancellationPolicy: DEFAULT_LAYAWAY_POLICY,
  };
}

export function orderFormRefusal(form: OrderForm): string | null {
  if (!form.name.trim()) return "Please enter customer name.";
  if (!form.brief.trim()) return "Please enter order design brief.";
  return percentRefusal(form.depositPercent);
}

export function repairFormRefusal(form: RepairForm): string | null {
  if (!form.name.trim()) return "Please enter customer name.";
  if (!form.itemDescription.trim()) return "Please enter item description.";
  if (form.workRequested.length === 0) return "Please select at least one work requested option.";
  if (!form.promisedDate) return "Please enter the promised date.";
  return null;
}

export function layawayTotal(pieces: readonly Pick<HeldPiece, "fixed_price_minor">[]): number {
  return fromMinor(pieces.reduce((sum, piece) => sum + (piece.fixed_price_minor ?? 0), 0));
}

export function layawayFormRefusal(form: LayawayForm): string | null {
  if (!form.name.trim()) return "Please enter customer name.";
  if (form.pieces.length === 0) return "Please select at least one piece from stock.";
  if (layawayTotal(form.pieces) <= 0) return "Total layaway price must be greater than zero.";
  return (
    instalmentCountRefusal(form.numberOfInstalments) ??
    percentRefusal(form.depositPercent) ??
    percentRefusal(form.cancellationFeePercent)
  );
}

function clientSnapshot(form: ClientFields): CustomerSnapshot {
  const snapshot: CustomerSnapshot = { name: form.name.trim() };
  if (form.phone.trim()) snapshot.phone = form.phone.trim();
  if (form.email.trim()) snapshot.email = form.email.trim();
  return snapshot;
}

const trimmedOrAbsent = (text: string) => (text.trim() ? text.trim() : undefined);

/** The keys all three kinds share, around their lines. */
function jobRecord(
  kind: "order" | "repair" | "layaway",
  id: string,
  lines: PricedLine[],
  client: ClientFields,
  currency: string,
  firstStatus: { status: string; note: string },
  now: Date,
): SalesDocument {
  const at = now.toISOString();
  return {
    id,
    docType: kind,
    status: "draft",
    number: null,
    seriesId: kind.toUpperCase(),
    issueDate: businessDate(now),
    currency,
    priceMode: "exclusive",
    lines,
    tradeIns: [],
    invoiceDiscount: 0,
    engineResult: computeTotals({ lines, currency, priceMode: "exclusive" }),
    pipelineStatus: firstStatus.status,
    statusHistory: [{ status: firstStatus.status, at, by: "owner", note: firstStatus.note }],
    customerSnapshot: clientSnapshot(client),
    createdBy: "owner",
    createdAt: at,
    updatedAt: at,
  };
}

function withoutAbsent<T extends object>(record: T): T {
  for (const key of Object.keys(record) as (keyof T)[]) {
    if (record[key] === undefined) delete record[key];
  }
  return record;
}

export function buildCustomOrder(form: OrderForm, currency: string, now: Date = new Date()): SalesDocument {
  const ms = now.getTime();
  const line = priceLine(
    {
      ...FIXED_WORKSHOP_LINE,
      id: `line_ord_${ms}`,
      name: form.brief.slice(0, 60),
      metalType: form.metal.toLowerCase() || "gold",
      purity: form.purity || "18K",
      fixedPrice: form.quotedPrice,
    },
    { currency },
  );
  const record = jobRecord(
    "order",
    makeDocumentId("order", ms),
    [line],
    form,
    currency,
    { status: "enquiry", note: "Order commission intake created" },
    now,
  );
  return withoutAbsent({
    ...record,
    dueDate: form.promisedDate || undefined,
    orderBrief: form.brief,
    orderPhotos: form.photos.slice(0, 6),
    orderSpecs: withoutAbsent({
      metal: form.metal,
      purity: form.purity,
      dimensions: trimmedOrAbsent(form.dimensions),
      stones: trimmedOrAbsent(form.stones),
      engraving: trimmedOrAbsent(form.engraving),
    }),
    budgetMin: form.budgetMin || undefined,
    budgetMax: form.budgetMax || undefined,
    depositPercentRequired: form.depositPercent,
    promisedDate: form.promisedDate || undefined,
    assignedTo: trimmedOrAbsent(form.assignedTo),
  });
}

/** A repair's tag: "TAG-" and a random number from 1000 to 9999. */
export function newRepairTag(random: () => number = Math.random): string {
  return `TAG-${1000 + Math.floor(random() * 9000)}`;
}

export function buildRepairTicket(
  form: RepairForm,
  currency: string,
  now: Date = new Date(),
  tag: string = newRepairTag(),
): SalesDocument {
  const ms = now.getTime();
  const line = priceLine(
    {
      ...FIXED_WORKSHOP_LINE,
      id: `line_rp_${ms}`,
      name: `Repair: ${form.itemDescription}`,
      fixedPrice: form.estimatedCost,
    },
    { currency },
  );
  const record = jobRecord(
    "repair",
    makeDocumentId("repair", ms),
    [line],
    form,
    currency,
    { status: "received", note: "Item received into repair intake ledger" },
    now,
  );
  return withoutAbsent({
    ...record,
    repairStatus: "received",
    dueDate: form.promisedDate,
    repairTagNo: tag,
    itemDescription: form.itemDescription,
    photosBefore: form.photos.slice(0, 4),
    conditionNotes: form.conditionNotes,
    workRequested: [...form.workRequested],
    otherWorkText: form.workRequested.includes("Other") ? trimmedOrAbsent(form.otherWorkText) : undefined,
    insuredValue: form.insuredValue || undefined,
    estimatedCost: form.estimatedCost,
    finalCost: form.estimatedCost,
    customerAuthorisedMax: form.customerAuthorisedMax || undefined,
    promisedDate: form.promisedDate,
    assignedTo: trimmedOrAbsent(form.assignedTo),
    shopStockId: form.shopStockId || undefined,
  });
}

export function buildLayawayAgreement(
  form: LayawayForm,
  currency: string,
  now: Date = new Date(),
): SalesDocument {
  const ms = now.getTime();
  const lines = form.pieces.map((piece, index) =>
    priceLine(
      {
        ...FIXED_WORKSHOP_LINE,
        id: `line_ly_${ms}_${index}`,
        stockItemId: piece.id,
        name: `${piece.tag}: ${piece.name}`,
        category: piece.category || "Bespoke",
        metalType: piece.metal_type?.toLowerCase() || "gold",
        purity: piece.purity || "18K",
        hsCode: piece.hs_code || "7113.19",
        grossGrams: piece.gross_grams ?? 0,
        stoneDeductionGrams: piece.stone_deduction_grams ?? 0,
        displayUnit: piece.display_unit || "g",
        fixedPrice: fromMinor(piece.fixed_price_minor ?? 0),
      },
      { currency },
    ),
  );
  const schedule = buildInstalmentSchedule(
    layawayTotal(form.pieces),
    form.numberOfInstalments || 1,
    form.frequency,
    form.firstDueDate,
  );
  const record = jobRecord(
    "layaway",
    makeDocumentId("layaway", ms),
    lines,
    form,
    currency,
    { status: "active", note: "Layaway agreement created" },
    now,
  );
  return {
    ...record,
    stockItemIds: form.pieces.map((piece) => piece.id),
    depositPercent: form.depositPercent,
    instalmentPlan: {
      numberOfInstalments: form.numberOfInstalments || 1,
      frequency: form.frequency,
      firstDueDate: form.firstDueDate,
      schedule,
      cancellationPolicy: form.cancellationPolicy,
      cancellationFeePercent: form.cancellationFeePercent,
    },
    dueDate: schedule[schedule.length - 1].dueDate,
  };
}
