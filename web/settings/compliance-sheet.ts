// The compliance notes the settings screen exports: the pack's tax model, the codes and
// jurisdictions as shown on screen, and the pack's terms, as one plain-text sheet.

import type { CountryPack, Jurisdiction } from "../engine/packs";
import type { HeldTaxCode } from "./tax-codes";

export interface TaxOptions {
  roundingMethod: string;
  cashAlertThreshold: number;
  tradeInReducesTaxableBase: boolean;
}

export interface ComplianceSheetInput {
  pack: CountryPack;
  taxCodes: readonly HeldTaxCode[];
  jurisdictions: readonly Jurisdiction[];
  options: TaxOptions;
  now: Date;
}

const RULE = "=".repeat(72);

function componentsText(code: HeldTaxCode): string {
  return code.components.map((component) => `${component.name} ${component.rate}%`).join(", ");
}

/** The sheet's text; `null` lines are left out, the empty ones are part of the format. */
export function complianceSheet({
  pack,
  taxCodes,
  jurisdictions,
  options,
  now,
}: ComplianceSheetInput): string {
  const { tax } = pack;
  const lines: (string | null)[] = [
    RULE,
    "ORVELINE POS COMPLIANCE & STATUTORY SPECIFICATION SHEET",
    `Country Pack: [${pack.code}] ${pack.name}`,
    `Generated On: ${now.toISOString()}`,
    RULE,
    "",
    "1. STATUTORY TAX MODEL",
    `Tax Name: ${tax.name}`,
    `Pricing Mode: ${tax.priceMode.toUpperCase()}`,
    `Tax ID Label: ${tax.idLabel} (Pattern: ${tax.idPattern || "None"})`,
    pack.fields.secondaryTaxId ? `Secondary ID: ${pack.fields.secondaryTaxId.label}` : null,
    `Rounding Method: ${options.roundingMethod}`,
    options.cashAlertThreshold > 0
      ? `Cash Transaction Alert Threshold: ${pack.currency} ${options.cashAlertThreshold}`
      : "Cash Transaction Alert Threshold: None / Disabled",
    `Trade-in Reduces Taxable Base: ${options.tradeInReducesTaxableBase ? "Yes" : "No"}`,
    "",
    "2. CONFIGURED TAX CODES & RATES",
    ...taxCodes.map(
      (code) => `* ${code.id} (${code.label}) [${code.treatment || "standard"}]: ${componentsText(code)}`,
    ),
    "",
    "3. LOCAL JURISDICTIONS",
    ...jurisdictions.map((place) => `* ${place.name} (${place.code}): ${place.components[0]?.rate ?? 0}%`),
    "",
    "4. STATUTORY TERMS & CONDITIONS",
    pack.terms || null,
    "",
    RULE,
    "End of Compliance Specification",
  ];
  return lines.filter((line): line is string => line !== null).join("\n");
}

/** "Orvelline_Compliance_<pack>_<UTC date>.txt". */
export function complianceSheetFileName(pack: CountryPack, now: Date): string {
  return `Orvelline_Compliance_${pack.code}_${now.toISOString().slice(0, 10)}.txt`;
}
