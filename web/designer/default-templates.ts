// The shop's choice of template per document kind (setting `templateDefaults`) and the automatic
// B2B/retail choice (setting `templateRules`), read defensively: the settings may have been
// written by an earlier version or by hand, and a bad entry must not reach the printer.

import { isPlainObject } from "./template-values";
import {
  TEMPLATE_DOC_TYPES,
  type TemplateDefinition,
  type TemplateDocType,
} from "../model/template-definition";
import { DEFAULT_TEMPLATE_IDS } from "../print/builtin-templates";
import { isIndiaPack, validateTemplate } from "../print/compliance";
import { TAX_INVOICE_KINDS } from "./gallery/gallery-rules";

export type TemplateDefaults = Record<TemplateDocType, string>;

export interface TemplateRules {
  /** The template for customers with a registered GSTIN. */
  b2b: string | null;
  /** The template for retail shoppers. */
  b2c: string | null;
}

export type TemplateRuleKey = keyof TemplateRules;

export const NO_TEMPLATE_RULES: Readonly<TemplateRules> = Object.freeze({ b2b: null, b2c: null });

/** The rows of the defaults panel, in order, with the names the shop knows them by. */
export const DOC_TYPE_ROWS: ReadonlyArray<{ docType: TemplateDocType; label: string }> = [
  { docType: "invoice", label: "Tax Invoice" },
  { docType: "bill_of_supply", label: "Bill of Supply" },
  { docType: "credit_note", label: "Credit Note" },
  { docType: "quote", label: "Quotation / Estimate" },
  { docType: "receipt", label: "Payment Receipt" },
];

/** The stored map over the built-in one; entries that are not template ids are ignored. */
export function readTemplateDefaults(stored: unknown): TemplateDefaults {
  const defaults: TemplateDefaults = { ...DEFAULT_TEMPLATE_IDS };
  if (!isPlainObject(stored)) return defaults;
  for (const docType of TEMPLATE_DOC_TYPES) {
    const id = stored[docType];
    if (typeof id === "string" && id !== "") defaults[docType] = id;
  }
  return defaults;
}

export function readTemplateRules(stored: unknown): TemplateRules {
  if (!isPlainObject(stored)) return { ...NO_TEMPLATE_RULES };
  const idOrNull = (value: unknown) => (typeof value === "string" && value !== "" ? value : null);
  return { b2b: idOrNull(stored.b2b), b2c: idOrNull(stored.b2c) };
}

function servesPack(def: TemplateDefinition, pack: string): boolean {
  return (
    def.packs === "*" || (Array.isArray(def.packs) && (def.packs.includes(pack) || def.packs.includes("IN")))
  );
}

/** The templates a kind's select offers: those serving the kind (or invoices) and the pack. */
export function defaultOptions(
  templates: readonly TemplateDefinition[],
  docType: TemplateDocType,
  pack: string,
): TemplateDefinition[] {
  return templates.filter(
    (def) =>
      Array.isArray(def.docTypes) &&
      (def.docTypes.includes(docType) || def.docTypes.includes("invoice")) &&
      servesPack(def, pack),
  );
}

/** The select's value: the stored default, else the first offered template, else "classic-gst". */
export function selectedDefault(
  defaults: Partial<TemplateDefaults>,
  docType: TemplateDocType,
  options: readonly TemplateDefinition[],
): string {
  return defaults[docType] || options[0]?.id || "classic-gst";
}

/**
 * Why `def` may not become the default of `docType`: in India an invoice or credit note template
 * must pass every required check. Null when it may.
 */
export function defaultRefusal(
  def: TemplateDefinition,
  docType: TemplateDocType,
  pack: string,
): string | null {
  if (!isIndiaPack(pack) || !TAX_INVOICE_KINDS.includes(docType)) return null;
  const missing = validateTemplate(def, "IN", docType)
    .filter((check) => check.level === "required" && !check.ok)
    .map((check) => check.label);
  return missing.length === 0 ? null : `Missing: ${missing.join(", ")}`;
}

/** The defaults with every entry naming `templateId` back at its built-in one. */
export function defaultsWithout(defaults: TemplateDefaults, templateId: string): TemplateDefaults {
  const next = { ...defaults };
  for (const docType of TEMPLATE_DOC_TYPES) {
    if (next[docType] === templateId) next[docType] = DEFAULT_TEMPLATE_IDS[docType];
  }
  return next;
}

export function rulesWithout(rules: TemplateRules, templateId: string): TemplateRules {
  return {
    b2b: rules.b2b === templateId ? null : rules.b2b,
    b2c: rules.b2c === templateId ? null : rules.b2c,
  };
}

/** The draft map without the entries of `ids`; a map that is not an object counts as empty. */
export function draftsWithout(drafts: unknown, ids: readonly string[]): Record<string, unknown> {
  if (!isPlainObject(drafts)) return {};
  return Object.fromEntries(Object.entries(drafts).filter(([key]) => !ids.includes(key)));
}
