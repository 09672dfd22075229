// The rows of a printed bill's item table, totals and tax summary: built by the line builder,
// carried by the print model, split across pages by the paginator.

export interface PrintRow {
  index: number;
  name: string;
  subline?: string;
  hsCode?: string;
  hallmarkId?: string;
  certificate?: string;
  weightText?: string;
  grossWeightText?: string;
  netWeightText?: string;
  qty: number;
  rateText?: string;
  makingText?: string;
  wastageText?: string;
  stoneText?: string;
  metalValueText?: string;
  amountText: string;
  taxableText?: string;
  lineTotalText?: string;
  /** The document's own line, for blocks that need a field the row does not carry. */
  originalItem: unknown;
  uqc: string;
  cgstRate: number;
  cgstAmt: number;
  sgstRate: number;
  sgstAmt: number;
  igstRate: number;
  igstAmt: number;
  taxRate: number;
  taxAmt: number;
}

export interface PrintTotalsRow {
  label: string;
  amountText: string;
  emphasis?: true;
}

export interface PrintTaxRow {
  label: string;
  rateText?: string;
  amountText: string;
}
