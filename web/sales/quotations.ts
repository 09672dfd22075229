// Quotations: how long their prices hold, the status shown for them, and their conversion into
// a new invoice draft at the quoted rates or at today's.

import { draftDeleteStatement } from "../data/document-lifecycle-repository";
import { DocumentRepository } from "../data/document-repository";
import { addDays, businessDate, timestamp, today } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { type LineInput, type PricedLine, priceLine } from "../engine/pricing";
import type { MetalRates } from "../model/metal-rates";
import { type SalesDocument, makeDocumentId } from "../model/sales-document";
import { totalsLike } from "./document-tax";
import { errorText } from "../model/error-text";
import { currencyOrDefault } from "../engine/money";

export const QUOTE_VALIDITY_DAYS = 14;

/** Today's rates when the shop keeps none: US dollars per gram, for dollar quotations only. */
export const QUOTE_FALLBACK_RATES: Readonly<MetalRates> = Object.freeze({
  unit: "g",
  currency: "USD",
  lastUpdated: "1970-01-01T00:00:00.000Z",
  rates: Object.freeze({
    "24K": 85,
    "22K": 78,
    "21K": 74,
    "18K": 64,
    "14K": 50,
    "10K": 35,
    "9K": 32,
    "925_SILVER": 1.1,
    "999_SILVER": 1.2,
    PT950: 35,
    PT900: 33,
  }),
}) as MetalRates;

export type QuoteDisplayStatus = "draft" | "sent" | "accepted" | "declined" | "converted" | "expired";

/** The last day a new quotation's prices hold: `days` days after today on the shop's calendar. */
export function quoteValidUntil(days: number = QUOTE_VALIDITY_DAYS, now: Date = new Date()): string {
  return addDays(businessDate(now), days);
}

export function quoteValidityNote(date: string): string {
  return `Prices are valid until ${date}. Metal prices may change after this date.`;
}

/** The status shown: still valid on its last day, "expired" (never stored) from the day after. */
export function quoteStatusOf(
  quote: Pick<SalesDocument, "status" | "quoteStatus" | "validUntil">,
  day: string = today(),
): QuoteDisplayStatus {
  if (quote.status === "draft") return "draft";
  if (
    quote.quoteStatus === "converted" ||
    quote.quoteStatus === "accepted" ||
    quote.quoteStatus === "declined"
  )
    return quote.quoteStatus;
  if (quote.validUntil && day > quote.validUntil) return "expired";
  return quote.quoteStatus || "sent";
}

/**
 * The rates a conversion at today's rates uses: the shop's when it keeps any, else the dollar
 * table for a dollar quotation; a quotation in another currency keeps its quoted rates.
 */
export function conversionRates(
  currentRates: MetalRates | null | undefined,
  quoteCurrency: string | undefined,
): MetalRates | null {
  if (currentRates?.rates && Object.keys(currentRates.rates).length > 0) return currentRates;
  return currencyOrDefault(quoteCurrency) === "USD" ? QUOTE_FALLBACK_RATES : null;
}

export interface ConvertOptions {
  now?: string | Date;
  useTodayRates?: boolean;
  currentRates?: MetalRates | null;
}

/** Today's rate for a line, or its quoted one: fixed-price and overridden lines, and purities without a rate, keep it. */
function rateFor(line: PricedLine, rates: MetalRates | null): number {
  if (!rates || line.rateOverridden || line.pricingMode === "fixed") return line.ratePerGram;
  const today = (rates.rates as Record<string, number | undefined>)[line.purity];
  return typeof today === "number" && Number.isFinite(today) && today > 0 ? today : line.ratePerGram;
}

/** The line priced afresh: its tax treatment, tax code and fixed wastage kept; its item discount not. */
function convertedLine(line: PricedLine, rate: number, currency: string, nowMs: number): PricedLine {
  const input: LineInput = {
    id: makeDocumentId("copyLine", nowMs),
    stockItemId: line.stockItemId,
    name: line.name,
    category: line.category,
    metalType: line.metalType,
    purity: line.purity,
    hsCode: line.hsCode,
    hallmarkId: line.hallmarkId,
    certificate: line.certificate,
    qty: line.qty,
    grossGrams: line.grossGrams,
    stoneDeductionGrams: line.stoneDeductionGrams,
    displayUnit: line.displayUnit,
    ratePerGram: rate,
    makingMethod: line.makingMethod,
    makingRate: line.makingRate,
    wastagePercent: line.wastagePercent,
    stones: (line.stones ?? []).map((stone) => ({ ...stone })),
    pricingMode: line.pricingMode,
    fixedPrice: line.fixedPrice,
    purchaseCost: line.purchaseCost,
    taxTreatment: line.taxTreatment,
    taxCodeId: line.taxCodeId,
  };
  const fixedWastage = line.wastagePercent ? undefined : line.wastageAmount;
  const priced = priceLine(
    fixedWastage !== undefined && fixedWastage > 0 ? { ...input, wastageAmount: fixedWastage } : input,
    { currency },
  );
  // Undefined keys would be stored as nothing anyway; leave them out of the record.
  return Object.fromEntries(Object.entries(priced).filter(([, value]) => value !== undefined)) as PricedLine;
}

/** A new invoice draft from a quotation, not stored. */
export function convertQuoteToInvoice(quote: SalesDocument, options: ConvertOptions = {}): SalesDocument {
  const nowDate = options.now === undefined ? new Date() : new Date(options.now);
  const now = timestamp(nowDate);
  const currency = currencyOrDefault(quote.currency);
  const rates = options.useTodayRates ? conversionRates(options.currentRates, currency) : null;
  const lines = quote.lines.map((line) =>
    convertedLine(line, rateFor(line, rates), currency, nowDate.getTime()),
  );
  const invoiceDiscount = quote.invoiceDiscount ?? 0;
  const label = quote.number || quote.id;
  const draft: SalesDocument = {
    id: makeDocumentId("copy", nowDate.getTime()),
    docType: "invoice",
    status: "draft",
    number: null,
    seriesId: "INVOICE",
    issueDate: businessDate(nowDate),
    currency,
    priceMode: quote.priceMode,
    invoiceDiscount,
    lines,
    tradeIns: [],
    engineResult: totalsLike({ ...quote, currency }, lines, invoiceDiscount),
    notes: quote.notes ? `Converted from Quote ${label}. ${quote.notes}` : `Converted from Quote ${label}.`,
    relatedId: quote.id,
    createdBy: "owner",
    createdAt: now,
    updatedAt: now,
  };
  if (quote.customerId) draft.customerId = quote.customerId;
  if (quote.customerSnapshot) draft.customerSnapshot = structuredClone(quote.customerSnapshot);
  if (quote.businessSnapshot) draft.businessSnapshot = structuredClone(quote.businessSnapshot);
  return draft;
}

/** A conversion step that failed, named for the person who asked for it. */
export class ConversionError extends Error {
  override readonly name = "ConversionError";
  constructor(
    message: string,
    readonly step: "price" | "save" | "mark",
  ) {
    super(message);
  }
}

/**
 * The conversion dialog's work: the new draft priced, saved and the quotation marked converted.
 * A failure names its step; a draft saved before a later step failed is taken away again, so no
 * half-made draft is left behind.
 */
export async function convertAndSaveQuote(
  quote: SalesDocument,
  options: ConvertOptions & { userId?: string },
  driver?: DbDriver,
): Promise<SalesDocument> {
  const db = await getActiveDriver(driver);
  const documents = new DocumentRepository(db);
  let draft: SalesDocument;
  try {
    draft = convertQuoteToInvoice(quote, options);
  } catch (error) {
    throw new ConversionError(`Could not price the invoice draft: ${errorText(error)}`, "price");
  }
  try {
    await documents.saveDraft(draft);
  } catch (error) {
    throw new ConversionError(`Could not save the invoice draft: ${errorText(error)}`, "save");
  }
  try {
    await documents.updatePipelineStatus(
      quote.id,
      "converted",
      `Converted to sales invoice ${draft.number || draft.id}`,
      options.userId,
    );
  } catch (error) {
    const { sql, params } = draftDeleteStatement(draft.id);
    await db.exec(sql, params).catch(() => undefined);
    throw new ConversionError(
      `Could not mark quotation ${quote.number || quote.id} as converted: ${errorText(error)}`,
      "mark",
    );
  }
  return draft;
}
