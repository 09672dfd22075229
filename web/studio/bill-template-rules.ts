// Which bill templates the studio offers and uses: those made for the bill's kind of document and
// the shop's region, the shop's B2B or B2C choice while the assistant has not picked one, the GST
// elements a template lacks, and the preview's zoom.

import { validateGstin } from "../engine/gstin";
import { DEFAULT_TEMPLATE_IDS, getBuiltinTemplate } from "../print/builtin-templates";
import type { ComplianceCheck } from "../print/compliance";
import { validateTemplate } from "../print/compliance";
import type { TemplateDefinition, TemplateDocType } from "../model/template-definition";

/** The kinds of document a bill template is chosen for. */
export type BillTemplateKind = TemplateDocType;

/** The last resort of the automatic choice, a template every Indian tax invoice may use. */
export const LAST_RESORT_TEMPLATE_ID = "classic-gst";

export interface TemplateRules {
  b2b: string | null;
  b2c: string | null;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

/** The stored defaults laid one by one over the initial ones. */
export function templateDefaultsFrom(stored: unknown): Record<string, string> {
  const defaults: Record<string, string> = { ...DEFAULT_TEMPLATE_IDS };
  if (isRecord(stored)) {
    for (const [kind, id] of Object.entries(stored)) if (typeof id === "string" && id) defaults[kind] = id;
  }
  return defaults;
}

/** The stored rules replace the initial ones whole. */
export function templateRulesFrom(stored: unknown): TemplateRules {
  if (!isRecord(stored)) return { b2b: null, b2c: null };
  const id = (value: unknown) => (typeof value === "string" && value ? value : null);
  return { b2b: id(stored.b2b), b2c: id(stored.b2c) };
}

/** The kind of template a bill takes from its printed title. */
export function templateKindOf(documentTitle: string, quoteMode: boolean): BillTemplateKind {
  if (quoteMode) return "quote";
  if (documentTitle === "BILL OF SUPPLY") return "bill_of_supply";
  if (documentTitle === "CREDIT NOTE") return "credit_note";
  return "invoice";
}

/** Made for this kind of document and this region; a template naming no region is not offered. */
export function isCompatible(
  def: Pick<TemplateDefinition, "docTypes" | "packs">,
  kind: string,
  packCode: string,
): boolean {
  const docTypes = def.docTypes as readonly string[] | undefined;
  const servesKind = !docTypes || docTypes.length === 0 || docTypes.includes(kind);
  const packs = def.packs as unknown;
  const servesPack =
    packs === "*" || (Array.isArray(packs) && (packs.includes(packCode) || packs.includes("*")));
  return servesKind && servesPack;
}

/** The compatible templates whose name, description or a style tag holds the search text. */
export function offeredTemplates(
  list: readonly TemplateDefinition[],
  kind: string,
  packCode: string,
  search = "",
): TemplateDefinition[] {
  const needle = search.trim().toLowerCase();
  const matches = (def: TemplateDefinition) =>
    needle === "" ||
    [def.name, def.description, ...(Array.isArray(def.styleTags) ? def.styleTags : [])].some(
      (text) => typeof text === "string" && text.toLowerCase().includes(needle),
    );
  return list.filter((def) => isCompatible(def, kind, packCode) && matches(def));
}

/** The template an id names: the list's entry (a shop's own one too), else the built-in. */
export function templateById(
  list: readonly TemplateDefinition[],
  id: string | undefined,
): TemplateDefinition {
  return list.find((def) => def.id === id) ?? getBuiltinTemplate(id);
}

/**
 * A tax id counts for the B2B template unless it is a GSTIN-length text that fails its check:
 * a mistyped number does not turn the bill into a business sale.
 */
export function hasBusinessTaxId(taxId: string, packCode: string): boolean {
  const text = taxId.trim();
  if (text === "") return false;
  return !(packCode === "IN" && text.length === 15 && !validateGstin(text).valid);
}

export interface AutomaticTemplateInput {
  manual: boolean;
  kind: BillTemplateKind;
  /** The customer's tax id or GSTIN, whichever is set. */
  taxId: string;
  packCode: string;
  rules: TemplateRules;
  defaults: Readonly<Record<string, string>>;
  list: readonly TemplateDefinition[];
}

/**
 * The template the B2B/B2C rule calls for, or null when the choice is not automatic. Only a
 * template the bill may use is taken: the rule's, else the invoice default, else "classic-gst".
 */
export function automaticTemplateId(input: AutomaticTemplateInput): string | null {
  if (input.manual || input.kind !== "invoice") return null;
  const rule = hasBusinessTaxId(input.taxId, input.packCode) ? input.rules.b2b : input.rules.b2c;
  const usable = (id: string | null | undefined): id is string =>
    Boolean(id) && isCompatible(templateById(input.list, id!), input.kind, input.packCode);
  const exists = (id: string) => input.list.some((def) => def.id === id);
  const candidates = [rule, input.defaults.invoice].filter((id) => usable(id) && exists(id!));
  return candidates[0] ?? LAST_RESORT_TEMPLATE_ID;
}

/** The GST elements an Indian tax invoice needs that the template does not print. */
export function missingRequirements(
  def: TemplateDefinition,
  packCode: string,
  kind: string,
): ComplianceCheck[] {
  if (packCode !== "IN" || kind !== "invoice") return [];
  return validateTemplate(def, "IN", "invoice").filter((check) => check.level === "required" && !check.ok);
}

/** The chip's text and tooltip for the missing elements, or null when none is missing. */
export function complianceChip(
  missing: readonly ComplianceCheck[],
): { text: string; tooltip: string } | null {
  const [first, ...others] = missing;
  if (!first) return null;
  const more = others.length > 0 ? ` (+${others.length})` : "";
  return {
    text: `This bill style is missing: ${first.label || first.id}${more}`,
    tooltip: ["Missing Indian GST requirement(s):", ...missing.map((c) => `• ${c.label || c.id}`)].join("\n"),
  };
}

export const INITIAL_ZOOM = 85;
const MIN_ZOOM = 50;
const MAX_ZOOM = 130;

export function zoomIn(zoom: number): number {
  return Math.min(MAX_ZOOM, zoom + 10);
}

export function zoomOut(zoom: number): number {
  return Math.max(MIN_ZOOM, zoom - 10);
}

/** The zoom at which an A4 page (860 px with its margin) fills the preview's width. */
export function fitToWidthZoom(previewWidth: number): number {
  return Math.min(115, Math.max(60, Math.round(((previewWidth - 80) / 860) * 100)));
}
