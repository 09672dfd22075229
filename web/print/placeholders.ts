// Placeholders let a template's own texts name the document's facts: "For {{business.name}}".
// Values are plain text from the print model, never markup.

import type { PrintModel } from "./print-model";

/** A value is cut to this many characters, so a long field cannot swamp a line of the bill. */
export const PLACEHOLDER_VALUE_LIMIT = 300;

const PLACEHOLDER = /\{\{\s*([A-Za-z0-9_.\-\s]+?)\s*\}\}/g;

export type PlaceholderSegment = { kind: "text"; text: string } | { kind: "missing"; key: string };

function firstEmphasisedTotal(model: PrintModel): string {
  return model.totalsRows.find((row) => row.emphasis)?.amountText ?? "";
}

function customFieldValue(model: PrintModel, label: string): string | undefined {
  const wanted = label.toLowerCase();
  return model.gst?.customFields.find((field) => field.label.toLowerCase() === wanted)?.value;
}

function bankUpi(model: PrintModel): string | undefined {
  if (model.bankBlock?.upiId) return model.bankBlock.upiId;
  return model.upiBlock.uri ? "UPI" : undefined;
}

/** The value a key stands for; undefined when the key is unknown or the model has no value for it. */
export function placeholderValue(key: string, model: PrintModel): string | undefined {
  const business = model.businessBlock;
  const customer = model.customerBlock;
  if (key.startsWith("custom.")) return customFieldValue(model, key.slice("custom.".length));
  switch (key) {
    case "business.name":
      return business.name;
    case "business.gstin":
      return business.taxId?.value;
    case "business.pan":
      return business.pan;
    case "business.phone":
      return business.phone;
    case "business.email":
      return business.email;
    case "business.city":
      return business.addressLines[1] ?? business.addressLines[0] ?? "";
    case "invoice.number":
      return model.number;
    case "invoice.date":
      return model.dates.issueDate;
    case "invoice.total":
      return firstEmphasisedTotal(model);
    case "customer.name":
      return customer.name;
    case "customer.gstin":
      return customer.taxId?.value;
    case "bank.upi":
      return bankUpi(model);
    case "gst.placeOfSupply":
      return model.gst?.placeOfSupplyText;
    default:
      return undefined;
  }
}

/** The text cut into literal pieces and placeholders; found values become literal pieces. */
export function placeholderSegments(text: string | undefined, model: PrintModel): PlaceholderSegment[] {
  if (!text) return [];
  const segments: PlaceholderSegment[] = [];
  let last = 0;
  for (const match of text.matchAll(PLACEHOLDER)) {
    if (match.index > last) segments.push({ kind: "text", text: text.slice(last, match.index) });
    const key = match[1].trim();
    const value = placeholderValue(key, model);
    if (value === undefined) segments.push({ kind: "missing", key });
    else segments.push({ kind: "text", text: value.slice(0, PLACEHOLDER_VALUE_LIMIT) });
    last = match.index + match[0].length;
  }
  if (last < text.length) segments.push({ kind: "text", text: text.slice(last) });
  return segments;
}

/** The text as it prints: missing values print nothing. */
export function resolvePlaceholderText(text: string | undefined, model: PrintModel): string {
  return placeholderSegments(text, model)
    .map((segment) => (segment.kind === "text" ? segment.text : ""))
    .join("");
}
