// What the template gallery shows, as plain rules: which cards a filter keeps, how small a page is
// drawn, what a card's badges and the preview's compliance box say.

import type { BoutiqueProfile } from "../../model/boutique-profile";
import {
  isRollPageSize,
  type TemplateDefinition,
  type TemplateDocType,
  type TemplatePage,
} from "../../model/template-definition";
import { BUILTIN_TEMPLATES } from "../../print/builtin-templates";
import { isIndiaPack, summarizeTemplateCompliance, validateTemplate } from "../../print/compliance";

export type GalleryDocFilter = "all" | TemplateDocType;

export const GALLERY_DOC_FILTERS: ReadonlyArray<{ id: GalleryDocFilter; label: string }> = [
  { id: "all", label: "All Documents" },
  { id: "invoice", label: "Invoice" },
  { id: "bill_of_supply", label: "Bill of Supply" },
  { id: "credit_note", label: "Credit Note" },
  { id: "quote", label: "Quote" },
  { id: "receipt", label: "Receipt" },
];

/** The kind a card speaks for: the filter's, or the invoice while every kind is shown. */
export function cardDocType(filter: GalleryDocFilter): TemplateDocType {
  return filter === "all" ? "invoice" : filter;
}

/** A kind as the messages write it: "bill_of_supply" reads "bill of supply". */
export function docTypeText(docType: string): string {
  return docType.replace(/_/g, " ");
}

/** Built-ins in their fixed order, then the shop's own. */
export function galleryTemplates(userTemplates: readonly TemplateDefinition[]): TemplateDefinition[] {
  return [...BUILTIN_TEMPLATES, ...userTemplates];
}

export function filterTemplates(
  templates: readonly TemplateDefinition[],
  filter: GalleryDocFilter,
): TemplateDefinition[] {
  if (filter === "all") return [...templates];
  return templates.filter((def) => Array.isArray(def.docTypes) && def.docTypes.includes(filter));
}

/** The region pack the shop bills under. */
export function activePackOf(profile: Pick<BoutiqueProfile, "taxRegime" | "countryCode">): string {
  if (profile.taxRegime === "india_gst") return "IN";
  return profile.countryCode || "IN";
}

function isA5(page: TemplatePage): boolean {
  return page.size === "A5";
}

/** How small a card draws the first page, so each fits a 240 px frame. */
export function thumbnailScale(page: TemplatePage): number {
  if (isRollPageSize(page.size)) return 0.3;
  if (isA5(page)) return 0.28;
  return page.orientation === "landscape" ? 0.2 : 0.205;
}

/** How small the preview draws every page. */
export function previewScale(page: TemplatePage): number {
  if (isRollPageSize(page.size)) return 0.75;
  return page.orientation === "landscape" ? 0.42 : 0.56;
}

const BEST_FOR: Readonly<Record<string, string>> = {
  "classic-gst": "High-volume wholesale & retail invoicing with full B2B tax compliance.",
  "modern-minimal": "Designer studios, luxury diamond boutiques & modern brand aesthetic.",
  "luxury-gold-black": "High-ticket heritage diamond jewellery & royal bespoke gifting.",
  "heritage-traditional": "Traditional Zaveri bazaar showrooms & bridal trousseau sets.",
  "compact-a5-tearpad": "Fast counter sales, gold coins & compact counter tearpad billing.",
  "thermal-receipt": "Rapid daily counter billing on 80mm/58mm thermal receipt rolls.",
  "bilingual-en-hi": "Bilingual Hindi/English compliance across North India markets.",
  "jewellery-detailed": "Comprehensive breakdowns with gross, net, stones, making & HUID.",
  "retail-simple": "Quick retail walk-ins and plain gold chain sales.",
  "elegant-rose": "Bridal couture and rose-gold diamond collections.",
  "corporate-blue": "Corporate institutional orders and formal business invoicing.",
  "bill-of-supply": "GST composition scheme dealers and tax-exempt sales.",
};

export function bestForText(templateId: string): string {
  return Object.hasOwn(BEST_FOR, templateId)
    ? BEST_FOR[templateId]
    : "Boutique jewellery sales and custom billing.";
}

/** The first style tag with a capital, as the card's corner shows it. */
export function leadStyleTag(def: Pick<TemplateDefinition, "styleTags">): string {
  const first = Array.isArray(def.styleTags)
    ? def.styleTags.find((tag) => typeof tag === "string")
    : undefined;
  return first ? first.charAt(0).toUpperCase() + first.slice(1) : "";
}

/** The labels of the required checks the template fails for the pack and kind. */
export function missingRequiredLabels(
  def: TemplateDefinition,
  pack: string,
  docType: TemplateDocType,
): string[] {
  return validateTemplate(def, pack, docType)
    .filter((check) => check.level === "required" && !check.ok)
    .map((check) => check.label);
}

export interface ComplianceBox {
  counts: string;
  verdict: string;
  passes: boolean;
}

/** The preview's "Statutory GST Check" box. */
export function complianceBox(
  def: TemplateDefinition,
  pack: string,
  docType: TemplateDocType,
): ComplianceBox {
  const summary = summarizeTemplateCompliance(def, pack, docType);
  const counts = `${summary.requiredPassed} of ${summary.requiredCount} required`;
  if (summary.isCompliant) return { counts, verdict: "Ready for GST invoicing in India", passes: true };
  const missing = missingRequiredLabels(def, pack, docType);
  const more = missing.length > 3 ? "..." : "";
  return {
    counts,
    verdict: `Missing required fields: ${missing.slice(0, 3).join(", ")}${more}`,
    passes: false,
  };
}

/** The kinds that must pass the GST checks before a template becomes their default in India. */
export const TAX_INVOICE_KINDS: readonly TemplateDocType[] = ["invoice", "credit_note"];

export interface DefaultButton {
  label: string;
  disabled: boolean;
  /** Why the button is disabled, when a failed check is the reason. */
  title?: string;
}

/**
 * The preview's "Use as default" button. In India a tax invoice or credit note template missing a
 * required check is refused, as in the defaults panel: receipts and quotes are not tax invoices.
 */
export function previewDefaultButton(
  def: TemplateDefinition,
  docType: TemplateDocType,
  isDefault: boolean,
  pack: string,
): DefaultButton {
  const kind = docTypeText(docType);
  if (isDefault) return { label: `Active Default for ${kind}`, disabled: true };
  const label = `Use as default for ${kind}`;
  if (!isIndiaPack(pack) || !TAX_INVOICE_KINDS.includes(docType)) return { label, disabled: false };
  const missing = missingRequiredLabels(def, pack, docType);
  if (missing.length === 0) return { label, disabled: false };
  return { label, disabled: true, title: `Cannot set as default: missing ${missing.join(", ")}` };
}

/** The list with `def` at its front, replacing an entry of the same id. */
export function putFirst(list: readonly TemplateDefinition[], def: TemplateDefinition): TemplateDefinition[] {
  return [def, ...list.filter((entry) => entry.id !== def.id)];
}

/** The list with the entry of `def`'s id replaced in its place. */
export function replaceEntry(
  list: readonly TemplateDefinition[],
  def: TemplateDefinition,
): TemplateDefinition[] {
  return list.map((entry) => (entry.id === def.id ? def : entry));
}
