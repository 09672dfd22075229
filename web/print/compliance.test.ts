import { describe, expect, it } from "vitest";
import { classicGstTemplate, getBuiltinTemplate } from "./builtin-templates";
import { type ComplianceCheck, summarizeTemplateCompliance, validateTemplate } from "./compliance";
import type { BlockDef, TemplateDefinition } from "../model/template-definition";

const row = (c: ComplianceCheck) =>
  [c.id, c.label, c.level, c.fixAction ? `${c.fixAction.type}:${c.fixAction.target}` : "none"].join(" | ");

describe("the three check sets", () => {
  it("outside India: nine required checks", () => {
    expect(validateTemplate(classicGstTemplate, "AE").map(row)).toEqual([
      "generic_seller | Seller name, address & tax ID | required | showBlock:header",
      "generic_inv_no | Invoice number | required | showBlock:meta",
      "generic_inv_date | Invoice date | required | showBlock:meta",
      "generic_customer | Customer name & address | required | showBlock:parties",
      "generic_desc | Description of goods | required | showColumn:description",
      "generic_qty | Quantity | required | showColumn:qty",
      "generic_price | Unit price | required | showColumn:ratePerGram",
      "generic_tax | Tax rate & amount | required | showBlock:taxSummary",
      "generic_total | Total invoice value | required | showBlock:totals",
    ]);
  });

  it("India bill of supply: ten required and one recommended", () => {
    expect(validateTemplate(classicGstTemplate, "IN", "bill_of_supply").map(row)).toEqual([
      "supplier_info | Supplier name, address and GSTIN shown | required | showBlock:header",
      "invoice_no | Bill of supply number shown | required | showBlock:meta",
      "invoice_date | Date of issue shown | required | showBlock:meta",
      "buyer_info | Buyer name and address | required | showBlock:parties",
      "item_description | Description of goods | required | showColumn:description",
      "hsn_code | HSN code | required | showColumn:hsn",
      "item_quantity | Quantity | required | showColumn:qty",
      "total_value | Total value of supply | required | showBlock:totals",
      "signature | Signature of supplier or authorised signatory | required | showBlock:signature",
      "composition_declaration | Declaration present for composition dealer | required | showBlock:declaration",
      "amount_in_words | Amount in words | recommended | showBlock:amountInWords",
    ]);
  });

  it("India tax invoice: fourteen required and six recommended", () => {
    expect(validateTemplate(classicGstTemplate).map(row)).toEqual([
      "supplier_info | Supplier name, address and GSTIN shown | required | showBlock:header",
      "invoice_no | Invoice number shown | required | showBlock:meta",
      "invoice_date | Invoice date shown | required | showBlock:meta",
      "buyer_info | Buyer name and address | required | showBlock:parties",
      "buyer_gstin_state | Buyer GSTIN or unregistered state with code | required | showBlock:parties",
      "item_description | Description of goods | required | showColumn:description",
      "hsn_code | HSN code | required | showColumn:hsn",
      "item_quantity | Quantity | required | showColumn:qty",
      "taxable_value | Taxable value | required | showColumn:taxable",
      "tax_rate_amount | Tax rate and amount per component | required | showBlock:hsnSummary",
      "total_value | Total invoice value | required | showBlock:totals",
      "place_of_supply | Place of supply | required | showBlock:meta",
      "reverse_charge | Reverse charge indicator | required | showBlock:meta",
      "signature | Signature of supplier or authorised signatory | required | showBlock:signature",
      "amount_in_words | Amount in words | recommended | showBlock:amountInWords",
      "delivery_address | Delivery address when different | recommended | showBlock:parties",
      "copy_labels | Copy labels (Original/Duplicate/Triplicate) | recommended | openSettings:page",
      "invoice_series | Invoice number length and characters valid | recommended | none",
      "einvoice | E-invoice block present | recommended | showBlock:einvoice",
      "jurisdiction_eoe | Jurisdiction / E&OE line | recommended | openSettings:page",
    ]);
  });
});

describe("built-in templates", () => {
  const failing = (def: TemplateDefinition) =>
    summarizeTemplateCompliance(def)
      .items.filter((c) => !c.ok)
      .map((c) => c.label);

  it("classic-gst passes 14/14 required and 5/6 recommended", () => {
    const summary = summarizeTemplateCompliance(classicGstTemplate);
    expect(summary).toMatchObject({
      requiredCount: 14,
      requiredPassed: 14,
      recommendedCount: 6,
      recommendedPassed: 5,
      isCompliant: true,
      title: "GST check",
    });
    expect(failing(classicGstTemplate)).toEqual(["E-invoice block present"]);
  });

  it("modern-minimal passes 13/14, failing the reverse charge indicator", () => {
    const summary = summarizeTemplateCompliance(getBuiltinTemplate("modern-minimal"));
    expect([summary.requiredPassed, summary.requiredCount, summary.isCompliant]).toEqual([13, 14, false]);
    expect(failing(getBuiltinTemplate("modern-minimal"))).toContain("Reverse charge indicator");
  });

  it("an empty template outside India fails all nine", () => {
    const summary = summarizeTemplateCompliance({}, "US");
    expect([summary.requiredCount, summary.requiredPassed, summary.title]).toEqual([
      9,
      0,
      "Tax invoice check",
    ]);
  });
});

describe("edge cases", () => {
  const block = (type: BlockDef["type"], props: Record<string, unknown> = {}, visible = true): BlockDef => ({
    id: `${type}_${visible ? "v" : "h"}`,
    type,
    visible,
    locked: false,
    keepTogether: false,
    style: {},
    props,
  });
  const withBlocks = (...blocks: BlockDef[]) => ({ blocks, columns: [] });
  const ok = (def: Partial<TemplateDefinition>, id: string, pack = "IN") =>
    validateTemplate(def, pack).find((c) => c.id === id)?.ok;

  it.each([
    ["meta without fields passes the number", withBlocks(block("meta")), "invoice_no", true],
    ["meta without fields passes reverse charge", withBlocks(block("meta")), "reverse_charge", true],
    [
      "meta with an empty field list fails the number",
      withBlocks(block("meta", { fields: [] })),
      "invoice_no",
      false,
    ],
    [
      "meta with an empty field list fails the place",
      withBlocks(block("meta", { fields: [] })),
      "place_of_supply",
      false,
    ],
    [
      "a hidden header before a visible one",
      withBlocks(block("header", { showAddress: false }, false), block("header")),
      "supplier_info",
      true,
    ],
    [
      "a header without the tax id in India",
      withBlocks(block("header", { showGstin: false })),
      "supplier_info",
      false,
    ],
    ["an HSN summary alone gives HSN", withBlocks(block("hsnSummary")), "hsn_code", true],
    ["an HSN summary alone gives taxable value", withBlocks(block("hsnSummary")), "taxable_value", true],
    ["an HSN summary alone gives tax rates", withBlocks(block("hsnSummary")), "tax_rate_amount", true],
    [
      "seller-only parties fail the buyer",
      withBlocks(block("parties", { show: ["seller"] })),
      "buyer_info",
      false,
    ],
    [
      "seller-only parties fail the buyer's state",
      withBlocks(block("parties", { show: ["seller"] })),
      "buyer_gstin_state",
      false,
    ],
    [
      "seller-only parties fail the delivery address",
      withBlocks(block("parties", { show: ["seller"] })),
      "delivery_address",
      false,
    ],
    [
      "parties without show pass the delivery address",
      withBlocks(block("parties")),
      "delivery_address",
      true,
    ],
    ["the invoice series always passes", withBlocks(), "invoice_series", true],
  ])("%s", (_name, def, id, expected) => {
    expect(ok(def, id)).toBe(expected);
  });

  it("a header without the tax id still passes the seller check elsewhere", () => {
    expect(ok(withBlocks(block("header", { showGstin: false })), "generic_seller", "GB")).toBe(true);
  });

  it.each([
    ["AE", "invoice", 9],
    ["AE", "bill_of_supply", 9],
    ["*", "invoice", 20],
    ["india_gst", "bill_of_supply", 11],
  ])("pack %s, %s: %i checks", (pack, docType, count) => {
    expect(validateTemplate(classicGstTemplate, pack, docType)).toHaveLength(count);
  });

  it("is compliant when only recommended checks fail", () => {
    expect(summarizeTemplateCompliance(classicGstTemplate).isCompliant).toBe(true);
  });
});
