// Bills for tests, the print test page and the print benchmark: documents priced and totalled by
// the engine as the invoice studio makes them, turned into print models.

import { getPack } from "../engine/packs";
import { type LineInput, priceLine } from "../engine/pricing";
import { buildTaxInput } from "../engine/tax-input";
import { computeTotals } from "../engine/totals";
import type { SalesDocument } from "../model/sales-document";
import { type PrintModel, buildPrintModel } from "./print-model";

export interface SampleBillSpec {
  lineCount?: number;
  supplyType?: "intra" | "inter";
  number?: string;
  customerName?: string;
  customerEmail?: string;
  paperSize?: "a4" | "letter";
}

/** The n-th piece of a sample bill; names are distinct so a printout can be searched for each. */
export function samplePieceName(n: number): string {
  return `Gold Bangle ${String(n).padStart(3, "0")}`;
}

function sampleLine(n: number): LineInput {
  return {
    name: samplePieceName(n),
    purity: "22K",
    metalType: "gold",
    hsCode: "7113.19",
    grossGrams: 10 + (n % 5),
    stoneDeductionGrams: 0.5,
    ratePerGram: 6000,
    makingMethod: "flat",
    makingRate: 1500 + n,
    hallmarkId: `HU${String(n).padStart(4, "0")}`,
  };
}

export function sampleSalesDocument(spec: SampleBillSpec = {}): SalesDocument {
  const currency = "INR";
  const pack = getPack("IN");
  const count = spec.lineCount ?? 3;
  const lines = Array.from({ length: count }, (_, i) => priceLine(sampleLine(i + 1), { currency }));
  const supplyType = spec.supplyType ?? "intra";
  const engineResult = computeTotals({
    lines,
    currency,
    tradeInCredit: 0,
    ...buildTaxInput(pack, supplyType),
  });
  return {
    id: "doc_sample",
    docType: "invoice",
    status: "issued",
    number: spec.number ?? "INV/2026-27/0042",
    issueDate: "2026-04-15",
    currency,
    lines,
    tradeIns: [],
    engineResult,
    customerSnapshot: {
      name: spec.customerName ?? "Asha Rao",
      phone: "+91 98200 00000",
      ...(spec.customerEmail ? { email: spec.customerEmail } : {}),
      address: { line1: "12 MG Road", city: "Pune", region: "27", postalCode: "411001" },
    },
    businessSnapshot: {
      packCode: "IN",
      name: "Lakshmi Jewellers",
      taxId: "27AAAAA0000A1Z5",
      secondaryTaxId: "AAAAA0000A",
      phone: "+91 22 2200 0000",
      address: { line1: "1 Zaveri Bazaar", city: "Mumbai", region: "27" },
      upiId: "shop@okaxis",
      bankName: "HDFC Bank",
      accountNumber: "50100012345",
      ifscOrSwift: "HDFC0000123",
    },
    gstMeta: { supplyType },
    documentTitle: "TAX INVOICE",
    documentKind: "TAX INVOICE",
  } as SalesDocument;
}

/** A print model of a sample bill, built as every printed bill is. */
export function sampleBill(spec: SampleBillSpec = {}): PrintModel {
  return buildPrintModel(sampleSalesDocument(spec), {}, { paperSize: spec.paperSize ?? "a4" });
}
