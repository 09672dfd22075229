import {
  type CSSProperties,
  type RefObject,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
} from "react";
import { adaptTemplateForPrint } from "./adapt-template";
import { fitCellTexts, tablesDrawnScale } from "./blocks/fit-cell-text";
import { layoutBlockRows } from "./block-rows";
import { type PaginationResult, type PageSlice, paginate } from "./paginate";
import { paginateMeasured } from "./measured-pagination";
import { measureHeights, pagesOverflow, tallestPageMm } from "./page-measurement";
import { ContinuationHeader, PageFrame, PageNumberLine, VoidWatermark } from "./page-decorations";
import { pageSizeCss } from "./page-size";
import { pageGeometry } from "./geometry";
import type { PrintModel } from "./print-model";
import type { RenderContext } from "./render-context";
import { renderBlock } from "./render-block";
import { type TemplateDefinition, isRollPageSize } from "../model/template-definition";
import { type TemplateOverrides, applyTemplateOverrides } from "./template-overrides";
import { fontFamilyCss, templateFamilies } from "./theme-fonts";

/** The state of the drawn pages, on the root as `data-layout-state`: printing waits for "ready". */
export type PagesLayoutState = "measuring" | "ready" | "too-long";

export interface TemplatePagesProps {
  def: TemplateDefinition;
  model: PrintModel;
  overrides?: TemplateOverrides;
  copy?: string;
  copies?: string[];
  onRowClick?: (rowIndex: number) => void;
  flashedRowIndex?: number;
  isDesignerPreview?: boolean;
  className?: string;
  maxPages?: number;
  selectedBlockId?: string;
  hoveredBlockId?: string;
  onSelectBlock?: (blockId: string) => void;
  /** Called with the reason when the bill cannot be laid out without losing rows. */
  onLayoutError?: (message: string) => void;
}

/** The template as it is drawn for this model: region, paper, then the studio's overrides. */
export function effectiveTemplate(def: TemplateDefinition, model: PrintModel, overrides?: TemplateOverrides) {
  return applyTemplateOverrides(adaptTemplateForPrint(def, model), overrides);
}

/** Redraws pass through measurement at most this often; a layout that still moves then stays. */
const MAX_MEASURED_PASSES = 3;
const PAGE_NUMBER_LINE_PX = 14;

interface Layout {
  /** The first pass this layout was measured from; a new first pass discards it. */
  from: PaginationResult;
  plan: PaginationResult;
  passes: number;
  state: PagesLayoutState;
  rollHeightMm?: number;
}

/** Waits for the template's font faces, so measurement and printing see the final text. */
function useTemplateFonts(families: string[]): boolean {
  const key = families.join("|");
  const [loadedKey, setLoadedKey] = useState<string | null>(null);
  const fonts = typeof document !== "undefined" ? document.fonts : undefined;
  useEffect(() => {
    if (!fonts) return;
    let live = true;
    const loads = key
      .split("|")
      .filter(Boolean)
      .flatMap((f) => [fonts.load(`400 16px "${f}"`), fonts.load(`700 16px "${f}"`)]);
    void Promise.allSettled(loads)
      .then(() => fonts.ready)
      .then(() => live && setLoadedKey(key));
    return () => {
      live = false;
    };
  }, [fonts, key]);
  // Without a font-loading interface (a test document) there is nothing to wait for.
  return !fonts || loadedKey === key;
}

/**
 * Fits every drawn table's figures to their columns before the pages are measured (this runs
 * ahead of the measuring effect), whenever what the tables draw changed: `drawn` lists it. Pages
 * drawn again unchanged (a layout settling, a row flashed) keep their fitted sizes, since taking
 * them all off to measure again would lay a long bill's pages out twice more. A web font that
 * arrives later draws the figures at another width, so they are fitted again once every font is in.
 */
function useFittedCellTexts(rootRef: RefObject<HTMLDivElement | null>, drawn: readonly unknown[]): void {
  const fitted = useRef<{ drawn: readonly unknown[]; scale: number } | null>(null);
  useLayoutEffect(() => {
    const root = rootRef.current;
    if (!root) return;
    const last = fitted.current;
    const same =
      last !== null && last.drawn.length === drawn.length && last.drawn.every((d, i) => d === drawn[i]);
    // The scale is read only for unchanged pages: pages just drawn would be laid out for it first
    // and then again once their sizes are taken off to be measured.
    if (same && tablesDrawnScale(root) === last.scale) return;
    fitCellTexts(root);
    fitted.current = { drawn, scale: tablesDrawnScale(root) };
    const fonts = document.fonts;
    if (fonts && fonts.status !== "loaded")
      void fonts.ready.then(() => root.isConnected && fitCellTexts(root));
  });
}

export function TemplatePages(props: TemplatePagesProps) {
  const { def, model, overrides, isDesignerPreview = false } = props;
  // Callers often pass overrides as a fresh object each render; their content is what counts.
  const overridesKey = JSON.stringify(overrides ?? null);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const template = useMemo(() => effectiveTemplate(def, model, overrides), [def, model, overridesKey]);
  const firstPass = useMemo(() => paginate(template, model), [template, model]);
  const fontsReady = useTemplateFonts(
    templateFamilies(template.theme.fonts, template.theme.language === "en_hi"),
  );
  const [layout, setLayout] = useState<Layout | null>(null);
  const [imagesLoaded, setImagesLoaded] = useState(0);
  const current = layout && layout.from === firstPass ? layout : null;
  const plan = current?.plan ?? firstPass;
  const rootRef = useRef<HTMLDivElement>(null);
  const onLayoutError = useRef(props.onLayoutError);
  useEffect(() => {
    onLayoutError.current = props.onLayoutError;
  });

  // Pictures change heights when they arrive; a load anywhere below measures again.
  useEffect(() => {
    const root = rootRef.current;
    if (!root) return;
    const loaded = () => setImagesLoaded((n) => n + 1);
    root.addEventListener("load", loaded, true);
    return () => root.removeEventListener("load", loaded, true);
  }, []);

  const copies = props.copies && props.copies.length > 0 ? props.copies : [props.copy];
  // Everything that may change a table's cells or their room; a frame drawn around a picked block
  // may narrow its table.
  useFittedCellTexts(rootRef, [
    template,
    model,
    plan,
    props.maxPages,
    isDesignerPreview,
    props.selectedBlockId,
    props.hoveredBlockId,
    props.flashedRowIndex,
    ...copies,
  ]);

  useLayoutEffect(() => {
    const set = rootRef.current?.querySelector("[data-page-set]");
    if (!set || !fontsReady) return;
    const passes = current?.passes ?? 0;
    const roll = isRollPageSize(template.page.size);
    if (roll || !pagesOverflow(set) || passes >= MAX_MEASURED_PASSES) {
      const rollHeightMm = roll ? Math.ceil(tallestPageMm(set)) : undefined;
      if (current?.state !== "ready" || current.rollHeightMm !== rollHeightMm)
        setLayout({ from: firstPass, plan, passes, state: "ready", rollHeightMm });
      return;
    }
    const heights = measureHeights(set, model.rows.length);
    if (template.options.showPageNumbers && heights.pageFooterPx === 0)
      heights.pageFooterPx = PAGE_NUMBER_LINE_PX;
    const first = firstPass.pages[0];
    const last = firstPass.pages[firstPass.pages.length - 1];
    const rows = firstPass.pages.flatMap((p) => p.rows);
    const measured = paginateMeasured(rows, first.beforeBlocks, last.afterBlocks, heights);
    if (!measured.ok) {
      setLayout({ from: firstPass, plan, passes: MAX_MEASURED_PASSES, state: "too-long" });
      onLayoutError.current?.(measured.error);
      return;
    }
    setLayout({ from: firstPass, plan: measured.result, passes: passes + 1, state: "measuring" });
  }, [current, firstPass, fontsReady, imagesLoaded, model.rows.length, plan, template]);

  const state: PagesLayoutState = !fontsReady ? "measuring" : (current?.state ?? "measuring");
  const printSize = pageSizeCss(template.page, current?.rollHeightMm ?? plan.rollHeightMm);
  return (
    <div
      ref={rootRef}
      className={["invoice-pages", props.className].filter(Boolean).join(" ")}
      data-layout-state={state}
      data-print-size={printSize}
      data-page-count={plan.totalPages * copies.length}
      style={{ display: "flex", flexDirection: "column", alignItems: "center" }}
    >
      {copies.map((copy, copyIndex) => (
        <PageSet
          // Keyed by place: a new copy label redraws a set's label, not the whole set.
          key={copyIndex}
          template={template}
          model={model}
          plan={plan}
          copy={copy}
          isLastCopy={copyIndex === copies.length - 1}
          props={props}
          isDesignerPreview={isDesignerPreview}
        />
      ))}
    </div>
  );
}

interface PageSetProps {
  template: TemplateDefinition;
  model: PrintModel;
  plan: PaginationResult;
  copy?: string;
  isLastCopy: boolean;
  props: TemplatePagesProps;
  isDesignerPreview: boolean;
}

function PageSet({ template, model, plan, copy, isLastCopy, props, isDesignerPreview }: PageSetProps) {
  const pages = props.maxPages && props.maxPages > 0 ? plan.pages.slice(0, props.maxPages) : plan.pages;
  return (
    <div data-page-set data-copy={copy ?? ""} className="invoice-page-set">
      {pages.map((page, i) => {
        const ctx: RenderContext = {
          copy,
          isDesignerPreview,
          pageIndex: i,
          totalPages: plan.totalPages,
          rows: page.rows,
          isFirstPage: page.isFirstPage,
          isLastPage: page.isLastPage,
          onRowClick: props.onRowClick,
          flashedRowIndex: props.flashedRowIndex,
          selectedBlockId: props.selectedBlockId,
          hoveredBlockId: props.hoveredBlockId,
          onSelectBlock: props.onSelectBlock,
        };
        const breakClass = isLastCopy && i === pages.length - 1 ? "page-break-avoid" : "page-break";
        return (
          <Page
            key={page.pageNumber}
            template={template}
            model={model}
            page={page}
            ctx={ctx}
            className={`invoice-page ${breakClass}`}
            rollHeightMm={plan.rollHeightMm}
          />
        );
      })}
    </div>
  );
}

function pageBoxStyle(template: TemplateDefinition, rollHeightMm: number | undefined): CSSProperties {
  const { page, theme } = template;
  const geometry = pageGeometry(page.size, page.orientation, page.marginMm);
  const roll = isRollPageSize(page.size);
  const m = page.marginMm;
  return {
    position: "relative",
    boxSizing: "border-box",
    width: `${geometry.widthMm}mm`,
    ...(roll
      ? { minHeight: `${rollHeightMm ?? geometry.heightMm}mm` }
      : { height: `${geometry.heightMm}mm`, "--sheet-height": `${geometry.heightMm}mm` }),
    padding: `${m.top}mm ${m.right}mm ${m.bottom}mm ${m.left}mm`,
    background: theme.colors.pageBg || "#FFFFFF",
    color: theme.colors.text,
    fontFamily: fontFamilyCss(theme.fonts.body),
    overflow: "hidden",
    display: "flex",
    flexDirection: "column",
  };
}

interface PageProps {
  template: TemplateDefinition;
  model: PrintModel;
  page: PageSlice;
  ctx: RenderContext;
  className: string;
  rollHeightMm?: number;
}

function Page({ template, model, page, ctx, className, rollHeightMm }: PageProps) {
  const { theme, columns } = template;
  const itemsBlock = template.blocks.find((b) => b.type === "items");
  const roll = isRollPageSize(template.page.size);
  const blockInputs = { model, theme, columns, ctx };
  return (
    <section
      className={className}
      data-page={page.pageNumber}
      data-sheet={roll ? undefined : ""}
      style={pageBoxStyle(template, rollHeightMm)}
    >
      <PageFrame theme={theme} />
      {model.flags.isVoid && <VoidWatermark />}
      <div
        data-page-content
        style={{
          position: "relative",
          flex: "1 1 auto",
          minHeight: 0,
          display: "flex",
          flexDirection: "column",
          overflow: roll ? "visible" : "hidden",
        }}
      >
        {page.isFirstPage ? (
          <div data-before-blocks>{layoutBlockRows({ blocks: page.beforeBlocks, ...blockInputs })}</div>
        ) : (
          <ContinuationHeader
            theme={theme}
            businessName={model.businessBlock.name}
            number={model.number}
            copy={ctx.copy}
            pageNumber={page.pageNumber}
            totalPages={page.totalPages}
          />
        )}
        {itemsBlock &&
          itemsBlock.visible !== false &&
          page.rows.length > 0 &&
          renderBlock({ block: itemsBlock, ...blockInputs })}
        {page.isLastPage && (
          <div data-after-blocks style={{ marginTop: "auto" }}>
            {layoutBlockRows({ blocks: page.afterBlocks, ...blockInputs })}
          </div>
        )}
      </div>
      {template.options.showPageNumbers && !roll && page.totalPages > 1 && (
        <PageNumberLine theme={theme} pageNumber={page.pageNumber} totalPages={page.totalPages} />
      )}
    </section>
  );
}
