// Prices and totals bills through the engine and prints the time per bill.
// Run by hand: npx tsx bench/engine-bench.ts
import { performance } from "node:perf_hooks";
import { buildHsnSummary } from "../web/engine/gst";
import { getPack } from "../web/engine/packs";
import { type LineInput, type PricedLine, priceLine } from "../web/engine/pricing";
import { PURITY_CODES } from "../web/engine/purities";
import { buildTaxInput } from "../web/engine/tax-input";
import { computeTotals } from "../web/engine/totals";

const PACK = getPack("IN");
const TAX_INPUT = buildTaxInput(PACK, "intra");

/** A deterministic spread of realistic lines: weights, rates, making methods, stones, discounts. */
function lineInput(i: number): LineInput {
  const making = ["per_unit", "flat", "percent"][i % 3];
  return {
    id: `line_${i}`,
    purity: PURITY_CODES[i % PURITY_CODES.length],
    qty: 1 + (i % 3),
    grossGrams: 2 + ((i * 7.3137) % 40),
    stoneDeductionGrams: (i % 5) * 0.125,
    displayUnit: i % 4 === 0 ? "tola" : "g",
    ratePerGram: 6000 + ((i * 13.37) % 900),
    makingMethod: making,
    makingRate: making === "percent" ? 12 : making === "flat" ? 1500 : 350,
    wastagePercent: i % 2 === 0 ? 8 : undefined,
    stones: i % 3 === 0 ? [{ price: 2500.5 }, { price: 1200.25 }] : [],
    itemDiscount: i % 7 === 0 ? 250 : 0,
    taxCodeId: i % 11 === 0 ? "JOBWORK_5" : undefined,
    taxTreatment: i % 17 === 0 ? "exempt" : "standard",
  };
}

function priceAndTotal(inputs: readonly LineInput[]) {
  const lines: PricedLine[] = inputs.map((input) => priceLine(input, { currency: "INR" }));
  const totals = computeTotals({
    ...TAX_INPUT,
    lines,
    currency: "INR",
    invoiceDiscount: 1000,
    tradeInCredit: 25000,
  });
  return { lines, totals };
}

function report(label: string, bills: number, elapsedMs: number): void {
  const perBill = elapsedMs / bills;
  const unit = perBill >= 1 ? `${perBill.toFixed(3)} ms` : `${(perBill * 1000).toFixed(1)} µs`;
  console.log(
    `${label.padEnd(44)} ${bills.toString().padStart(6)} bills  ${elapsedMs.toFixed(1).padStart(9)} ms  ${unit} per bill`,
  );
}

function time(label: string, bills: number, run: () => unknown): void {
  run(); // warm-up
  const start = performance.now();
  for (let i = 0; i < bills; i += 1) run();
  report(label, bills, performance.now() - start);
}

const bigBill = Array.from({ length: 200 }, (_, i) => lineInput(i));
time("200-line bill: price + totals", 200, () => priceAndTotal(bigBill));

const { lines, totals } = priceAndTotal(bigBill);
time("200-line bill: HSN summary", 200, () =>
  buildHsnSummary({
    currency: "INR",
    gstMeta: { supplyType: "intra" },
    lines: totals.lines,
    engineResult: totals,
  }),
);
console.log(
  `  (200-line bill grand total ${totals.grandTotal}, ${lines.length} lines, tax ${totals.taxTotal})`,
);

// A day's worth of ordinary bills many times over: 1 to 8 lines each.
const batch = Array.from({ length: 10_000 }, (_, b) =>
  Array.from({ length: 1 + (b % 8) }, (_, i) => lineInput(b * 8 + i)),
);
let checksum = 0;
const start = performance.now();
for (const bill of batch) checksum += priceAndTotal(bill).totals.grandTotal;
report("10,000-bill batch (1-8 lines): price + totals", batch.length, performance.now() - start);
console.log(`  (batch checksum ${checksum.toFixed(2)})`);
