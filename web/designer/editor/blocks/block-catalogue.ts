// The blocks the "Add" tab offers. The blocks every bill is built around (header, title, meta,
// parties, items, tax summary, totals, footer) come with a template, not from here. A "once" kind
// prints one fact of the bill, so a second block of it would only print that fact twice.

import type { BlockDef, BlockProps, BlockStyle, BlockType } from "../../../model/template-definition";
import { newBlockId } from "./block-ids";

export interface CatalogueEntry {
  kind: BlockType;
  name: string;
  description: string;
  repeatable: boolean;
  defaultProps: BlockProps;
  defaultStyle: BlockStyle;
}

export const DEFAULT_INVOCATION_TEXT = "|| Shree Ganeshaya Namah ||";

const entry = (
  kind: BlockType,
  name: string,
  description: string,
  repeatable: boolean,
  defaultProps: BlockProps,
  defaultStyle: BlockStyle = {},
): CatalogueEntry => ({ kind, name, description, repeatable, defaultProps, defaultStyle });

export const BLOCK_CATALOGUE: readonly CatalogueEntry[] = [
  entry(
    "customText",
    "Custom Text / Notice",
    "Add a customized announcement, promo line, or shop greeting.",
    true,
    { text: "Thank you for your patronage!" },
    { align: "center", fontScale: 1 },
  ),
  entry(
    "notes",
    "Notes to Customer",
    "Special remarks, custom orders, or warranty notes.",
    true,
    { text: "" },
    { align: "left", fontScale: 0.95 },
  ),
  entry(
    "customFields",
    "Custom Metadata Fields",
    "Print key-value attributes such as Sales Executive or Order Ref.",
    true,
    { layout: "grid2" },
  ),
  entry(
    "divider",
    "Horizontal Divider",
    "A clean decorative or structural line between sections.",
    true,
    { style: "line" },
    { marginTopMm: 2 },
  ),
  entry(
    "spacer",
    "Vertical Spacer",
    "Add purposeful breathing space between elements.",
    true,
    { heightMm: 8 },
    { heightMm: 8 },
  ),
  entry(
    "invocation",
    "Auspicious Invocation",
    "Traditional opening mantra (e.g. || Shree Ganeshaya Namah ||).",
    false,
    { text: DEFAULT_INVOCATION_TEXT },
    { align: "center", fontScale: 0.9 },
  ),
  entry(
    "einvoice",
    "E-Invoice QR & IRN Box",
    "Government 64-character IRN and signed verification QR.",
    false,
    { showQr: true, showIrn: true },
  ),
  entry("bankUpi", "Bank & UPI QR Code", "Direct shop bank account transfer and dynamic UPI QR.", false, {
    showBank: true,
    showUpiQr: true,
  }),
  entry(
    "payment",
    "Payment Status & History",
    "Show payment badges (Paid / Balance) and transaction log.",
    false,
    { showStatus: true, showHistory: true },
  ),
  entry(
    "oldGold",
    "Old Gold Scrap Exchange",
    "Customer trade-in valuation table with purity and melt weight.",
    false,
    { compact: false },
  ),
  entry(
    "hsnSummary",
    "HSN / SAC Summary Table",
    "Detailed GST component tax breakdown by HSN chapter code.",
    false,
    { compact: false },
  ),
  entry("amountInWords", "Amount in Words", "Grand total bill amount spelled out in English words.", false, {
    variant: "normal",
  }),
  entry("taxInWords", "Tax in Words", "Total GST tax liability spelled out in English words.", false, {
    variant: "normal",
  }),
  entry("terms", "Terms & Conditions", "Legal terms, return policies, and hallmarking guidelines.", false, {
    title: "Terms & Conditions",
    text: "1. Exchange within 7 days.\n2. Gold certified hallmarked.",
  }),
  entry(
    "declaration",
    "Legal Declaration",
    "Composition dealer or tax invoice statutory declaration.",
    false,
    { text: "We declare that this invoice shows the actual price of goods described." },
  ),
  entry(
    "signature",
    "Signatory Block",
    "Authorised shop sign-off and optional customer receiver box.",
    false,
    { title: "Authorised Signatory", showReceiverBox: false },
  ),
];

/** A "once" kind may be added only while the template has no block of it, visible or hidden. */
export function canAddFromCatalogue(entry: CatalogueEntry, blocks: readonly BlockDef[]): boolean {
  return entry.repeatable || !blocks.some((block) => block.type === entry.kind);
}

/** The block "Add" makes: visible, unlocked, with copies of the entry's defaults. */
export function blockFromCatalogue(
  entry: CatalogueEntry,
  blocks: readonly BlockDef[],
  nowMs: number,
): BlockDef {
  return {
    id: newBlockId(
      entry.kind,
      blocks.map((block) => block.id),
      nowMs,
    ),
    type: entry.kind,
    visible: true,
    locked: false,
    keepTogether: false,
    style: structuredClone(entry.defaultStyle),
    props: structuredClone(entry.defaultProps),
  };
}
