// Adapting a template to where and on what it prints. Each function returns a new definition and
// leaves the given one untouched, so a built-in can be adapted freely.

import type { BlockDef, ColumnDef, TemplateDefinition } from "../model/template-definition";
import { INDIA_ONLY_COLUMN_IDS } from "../model/template-definition";

/** Share of the freed India-only column width that goes to "description"; the rest goes to "lineTotal". */
const DESCRIPTION_SHARE = 0.6;

// Widths are percentages with a decimal or two; working at four decimals keeps binary noise out.
function roundWidth(x: number): number {
  return Math.round(x * 1e4) / 1e4;
}

/**
 * Outside India there is no HSN, no CGST/SGST/IGST split, no HSN summary and no e-invoice: those
 * columns and blocks drop out, their width goes to the description and the line total, and a plain
 * tax summary takes the HSN summary's place.
 */
export function adaptTemplateForPack(def: TemplateDefinition, packCode: string): TemplateDefinition {
  if (packCode === "IN") return def;
  return {
    ...def,
    blocks: adaptBlocksOutsideIndia(def.blocks),
    columns: adaptColumnsOutsideIndia(def.columns),
  };
}

function adaptBlocksOutsideIndia(blocks: readonly BlockDef[]): BlockDef[] {
  const adapted = blocks.map((b): BlockDef => {
    if (b.type === "hsnSummary" || b.type === "einvoice") return { ...b, visible: false };
    if (b.type === "taxSummary") return { ...b, visible: true };
    return b;
  });
  if (adapted.some((b) => b.type === "taxSummary")) return adapted;
  const itemsAt = adapted.findIndex((b) => b.type === "items");
  if (itemsAt < 0) return adapted;
  const taxSummary: BlockDef = {
    id: "taxSummary_auto",
    type: "taxSummary",
    visible: true,
    locked: false,
    keepTogether: false,
    style: { marginTopMm: 2 },
    props: {},
  };
  return [...adapted.slice(0, itemsAt + 1), taxSummary, ...adapted.slice(itemsAt + 1)];
}

function adaptColumnsOutsideIndia(columns: readonly ColumnDef[]): ColumnDef[] {
  const freed = roundWidth(
    columns
      .filter((c) => c.visible && INDIA_ONLY_COLUMN_IDS.includes(c.id))
      .reduce((sum, c) => sum + c.widthPct, 0),
  );
  // Halves round up: 28.5 x 0.6 = 17.1 gives 17, and 4.2 gives 4.
  const toDescription = freed > 0 ? Math.floor(roundWidth(freed * DESCRIPTION_SHARE) + 0.5) : 0;
  const toLineTotal = freed > 0 ? roundWidth(freed - toDescription) : 0;
  return columns.map((c): ColumnDef => {
    if (INDIA_ONLY_COLUMN_IDS.includes(c.id)) return { ...c, visible: false, widthPct: 0 };
    // A hidden line-total column still takes its share, as the layout it came from expects.
    if (c.id === "description" && toDescription > 0)
      return { ...c, widthPct: roundWidth(c.widthPct + toDescription) };
    if (c.id === "lineTotal" && toLineTotal > 0)
      return { ...c, widthPct: roundWidth(c.widthPct + toLineTotal) };
    return c;
  });
}

/** The paper a shop prints on, as the print model carries it. */
export type ShopPaperSize = "a4" | "letter";

/**
 * A shop on Letter paper gets its A4 portrait templates laid out at Letter size, so the preview,
 * the printout and the PDF cut the same pages. Landscape sheets, A5 and rolls keep their own
 * geometry: they are chosen for a particular paper, not as the shop's everyday sheet.
 */
export function adaptTemplateForPaper(def: TemplateDefinition, paperSize: ShopPaperSize): TemplateDefinition {
  if (paperSize !== "letter" || def.page.size !== "A4" || def.page.orientation !== "portrait") return def;
  return { ...def, page: { ...def.page, size: "Letter" } };
}

/**
 * The template as it is laid out for a given print model: adapted to the region (India or not)
 * and to the shop's paper. Overrides of the studio are applied after this, by the renderer.
 */
export function adaptTemplateForPrint(
  def: TemplateDefinition,
  model: { isIndiaRegion: boolean; paperSize: ShopPaperSize },
): TemplateDefinition {
  return adaptTemplateForPaper(adaptTemplateForPack(def, model.isIndiaRegion ? "IN" : "US"), model.paperSize);
}
