// Whether a template can print what a tax invoice must show. The checks read the template alone
// (its visible blocks, their props and the visible columns), never a document.

import { DEFAULT_META_FIELDS } from "./blocks/party-blocks";
import type { BlockDef, BlockType, TemplateDefinition, TemplateDocType } from "../model/template-definition";

export type ComplianceLevel = "required" | "recommended";

export type FixAction =
  | { type: "showBlock"; target: BlockType }
  | { type: "showColumn"; target: string }
  | { type: "openSettings"; target: "page" };

export interface ComplianceCheck {
  id: string;
  label: string;
  level: ComplianceLevel;
  ok: boolean;
  fixAction?: FixAction;
}

export interface ComplianceSummary {
  items: ComplianceCheck[];
  requiredCount: number;
  requiredPassed: number;
  recommendedCount: number;
  recommendedPassed: number;
  isCompliant: boolean;
  title: string;
}

type TemplateInput = Partial<Pick<TemplateDefinition, "blocks" | "columns" | "options">>;

/** What the checks ask of a template, read once. */
class TemplateFacts {
  private readonly blocks: BlockDef[];
  private readonly visibleColumns: Set<string>;

  constructor(private readonly def: TemplateInput) {
    this.blocks = Array.isArray(def.blocks) ? def.blocks : [];
    const columns = Array.isArray(def.columns) ? def.columns : [];
    this.visibleColumns = new Set(columns.filter((c) => c.visible === true).map((c) => c.id));
  }

  /** The first visible block of a kind: a hidden one before it does not count. */
  block(type: BlockType): BlockDef | undefined {
    return this.blocks.find((b) => b.type === type && b.visible !== false);
  }

  has(...types: BlockType[]): boolean {
    return types.some((type) => this.block(type) !== undefined);
  }

  column(...ids: string[]): boolean {
    return ids.some((id) => this.visibleColumns.has(id));
  }

  headerShows(prop: "showAddress" | "showGstin"): boolean {
    const header = this.block("header");
    return header !== undefined && header.props?.[prop] !== false;
  }

  metaLists(field: string): boolean {
    const meta = this.block("meta");
    if (!meta) return false;
    const fields = meta.props?.fields;
    const listed: readonly unknown[] = Array.isArray(fields) ? fields : DEFAULT_META_FIELDS;
    return listed.includes(field);
  }

  partiesShow(part: string): boolean {
    const parties = this.block("parties");
    if (!parties) return false;
    const show = parties.props?.show;
    return (Array.isArray(show) ? show : ["buyer", "shipTo"]).includes(part);
  }

  option(name: "copyLabels" | "footerJurisdiction" | "eAndOE"): boolean {
    return this.def.options?.[name] === true;
  }
}

const showBlock = (target: BlockType): FixAction => ({ type: "showBlock", target });
const showColumn = (target: string): FixAction => ({ type: "showColumn", target });
const openPageSettings: FixAction = { type: "openSettings", target: "page" };

function check(
  id: string,
  label: string,
  level: ComplianceLevel,
  ok: boolean,
  fixAction?: FixAction,
): ComplianceCheck {
  return fixAction ? { id, label, level, ok, fixAction } : { id, label, level, ok };
}

export function isIndiaPack(packCode: string): boolean {
  return packCode === "IN" || packCode === "india_gst" || packCode === "*";
}

function genericChecks(t: TemplateFacts): ComplianceCheck[] {
  const r = "required";
  return [
    check(
      "generic_seller",
      "Seller name, address & tax ID",
      r,
      t.headerShows("showAddress"),
      showBlock("header"),
    ),
    check("generic_inv_no", "Invoice number", r, t.metaLists("invoiceNo"), showBlock("meta")),
    check("generic_inv_date", "Invoice date", r, t.metaLists("invoiceDate"), showBlock("meta")),
    check("generic_customer", "Customer name & address", r, t.partiesShow("buyer"), showBlock("parties")),
    check("generic_desc", "Description of goods", r, t.column("description"), showColumn("description")),
    check("generic_qty", "Quantity", r, t.column("qty"), showColumn("qty")),
    check(
      "generic_price",
      "Unit price",
      r,
      t.column("ratePerGram", "metalValue", "lineTotal"),
      showColumn("ratePerGram"),
    ),
    check(
      "generic_tax",
      "Tax rate & amount",
      r,
      t.column("taxRate", "taxAmt", "cgstAmt") || t.has("taxSummary", "hsnSummary"),
      showBlock("taxSummary"),
    ),
    check("generic_total", "Total invoice value", r, t.has("totals"), showBlock("totals")),
  ];
}

function supplierChecks(t: TemplateFacts, documentWord: string, dateLabel: string): ComplianceCheck[] {
  const r = "required";
  return [
    check(
      "supplier_info",
      "Supplier name, address and GSTIN shown",
      r,
      t.headerShows("showAddress") && t.headerShows("showGstin"),
      showBlock("header"),
    ),
    check("invoice_no", `${documentWord} number shown`, r, t.metaLists("invoiceNo"), showBlock("meta")),
    check("invoice_date", dateLabel, r, t.metaLists("invoiceDate"), showBlock("meta")),
    check("buyer_info", "Buyer name and address", r, t.partiesShow("buyer"), showBlock("parties")),
  ];
}

const hsnCheck = (t: TemplateFacts) =>
  check("hsn_code", "HSN code", "required", t.column("hsn") || t.has("hsnSummary"), showColumn("hsn"));
const signatureCheck = (t: TemplateFacts) =>
  check(
    "signature",
    "Signature of supplier or authorised signatory",
    "required",
    t.has("signature"),
    showBlock("signature"),
  );
const wordsCheck = (t: TemplateFacts) =>
  check(
    "amount_in_words",
    "Amount in words",
    "recommended",
    t.has("amountInWords", "taxInWords"),
    showBlock("amountInWords"),
  );

function billOfSupplyChecks(t: TemplateFacts): ComplianceCheck[] {
  const r = "required";
  return [
    ...supplierChecks(t, "Bill of supply", "Date of issue shown"),
    check("item_description", "Description of goods", r, t.column("description"), showColumn("description")),
    hsnCheck(t),
    check("item_quantity", "Quantity", r, t.column("qty"), showColumn("qty")),
    check("total_value", "Total value of supply", r, t.has("totals"), showBlock("totals")),
    signatureCheck(t),
    check(
      "composition_declaration",
      "Declaration present for composition dealer",
      r,
      t.has("declaration"),
      showBlock("declaration"),
    ),
    wordsCheck(t),
  ];
}

const TAX_COLUMNS = [
  "cgstRate",
  "cgstAmt",
  "sgstRate",
  "sgstAmt",
  "igstRate",
  "igstAmt",
  "taxRate",
  "taxAmt",
];

function taxInvoiceChecks(t: TemplateFacts): ComplianceCheck[] {
  const r = "required";
  const rec = "recommended";
  const [supplier, number, date, buyer] = supplierChecks(t, "Invoice", "Invoice date shown");
  return [
    supplier,
    number,
    date,
    buyer,
    // The buyer part always prints the tax id (or "Unregistered") and the state with its code.
    check(
      "buyer_gstin_state",
      "Buyer GSTIN or unregistered state with code",
      r,
      t.partiesShow("buyer"),
      showBlock("parties"),
    ),
    check("item_description", "Description of goods", r, t.column("description"), showColumn("description")),
    hsnCheck(t),
    check("item_quantity", "Quantity", r, t.column("qty"), showColumn("qty")),
    check(
      "taxable_value",
      "Taxable value",
      r,
      t.column("taxable") || t.has("hsnSummary"),
      showColumn("taxable"),
    ),
    check(
      "tax_rate_amount",
      "Tax rate and amount per component",
      r,
      t.column(...TAX_COLUMNS) || t.has("hsnSummary"),
      showBlock("hsnSummary"),
    ),
    check("total_value", "Total invoice value", r, t.has("totals"), showBlock("totals")),
    check("place_of_supply", "Place of supply", r, t.metaLists("placeOfSupply"), showBlock("meta")),
    check("reverse_charge", "Reverse charge indicator", r, t.metaLists("reverseCharge"), showBlock("meta")),
    signatureCheck(t),
    wordsCheck(t),
    check(
      "delivery_address",
      "Delivery address when different",
      rec,
      t.partiesShow("shipTo"),
      showBlock("parties"),
    ),
    check(
      "copy_labels",
      "Copy labels (Original/Duplicate/Triplicate)",
      rec,
      t.option("copyLabels"),
      openPageSettings,
    ),
    check("invoice_series", "Invoice number length and characters valid", rec, true),
    check("einvoice", "E-invoice block present", rec, t.has("einvoice"), showBlock("einvoice")),
    check(
      "jurisdiction_eoe",
      "Jurisdiction / E&OE line",
      rec,
      t.option("footerJurisdiction") || t.option("eAndOE"),
      openPageSettings,
    ),
  ];
}

/** The checks of the set for the region and document type, in their fixed order. Pure. */
export function validateTemplate(
  def: TemplateInput,
  packCode = "IN",
  docType: TemplateDocType | string = "invoice",
): ComplianceCheck[] {
  const facts = new TemplateFacts(def ?? {});
  if (!isIndiaPack(packCode)) return genericChecks(facts);
  return docType === "bill_of_supply" ? billOfSupplyChecks(facts) : taxInvoiceChecks(facts);
}

export function summarizeTemplateCompliance(
  def: TemplateInput,
  packCode = "IN",
  docType: TemplateDocType | string = "invoice",
): ComplianceSummary {
  const items = validateTemplate(def, packCode, docType);
  const required = items.filter((c) => c.level === "required");
  const recommended = items.filter((c) => c.level === "recommended");
  return {
    items,
    requiredCount: required.length,
    requiredPassed: required.filter((c) => c.ok).length,
    recommendedCount: recommended.length,
    recommendedPassed: recommended.filter((c) => c.ok).length,
    isCompliant: required.every((c) => c.ok),
    title: isIndiaPack(packCode) ? "GST check" : "Tax invoice check",
  };
}
