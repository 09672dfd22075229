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
import { CellTextFitter } from "./blocks/fit-cell-text";
import { layoutBlockRows } from "./block-rows";
import { type PaginationResult, type PageSlice, paginate, slicePages } from "./paginate";
import { paginateMeasured } from "./measured-pagination";
import { measureHeights, pagesOverflow, tallestPageMm } from "./page-measurement";
import {
  ContinuationHeader,
  PAGE_NUMBER_LINE_PX,
  PageFrame,
  PageNumberLine,
  VoidWatermark,
} from "./page-decorations";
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

interface Layout {
  /** The first pass this layout was measured from; a new first pass discards it. */
  from: PaginationResult;
  template: TemplateDefinition;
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
 * ahead of the measuring effect). Cells drawn again unchanged keep their fitted sizes, so a long
 * bill redrawn for one changed figure is not laid out again in full; a new look fits them all
 * again, and so does a web font arriving later, which draws the figures at another width.
 */
function useFittedCellTexts(rootRef: RefObject<HTMLDivElement | null>, template: TemplateDefinition): void {
  const fitter = useRef<{ cells: CellTextFitter; template: TemplateDefinition } | null>(null);
  useLayoutEffect(() => {
    const root = rootRef.current;
    if (!root) return;
    const last = fitter.current;
    const cells = last?.cells ?? new CellTextFitter();
    cells.fit(root, last !== null && last.template !== template);
    fitter.current = { cells, template };
    const fonts = document.fonts;
    if (fonts && fonts.status !== "loaded")
      void fonts.ready.then(() => root.isConnected && cells.fit(root, true));
  });
  useEffect(() => () => fitter.current?.cells.disconnect(), []);
}

/** A value kept while its content stays the same: the template adapted for each new model mostly is. */
function useContentStable<T>(value: T): T {
  const key = useMemo(() => JSON.stringify(value), [value]);
  // eslint-disable-next-line react-hooks/exhaustive-deps
  return useMemo(() => value, [key]);
}

/**
 * Where the pages break before anything is measured. A bill redrawn with the same rows and look as
 * the layout that last settled most often breaks where it did, so those breaks are drawn first and
 * measuring mostly confirms them; otherwise the estimate from the blocks' expected heights.
 */
function firstPlan(
  template: TemplateDefinition,
  model: PrintModel,
  settled: Layout | null,
): PaginationResult {
  const estimate = paginate(template, model);
  if (!settled || settled.state !== "ready" || settled.template !== template) return estimate;
  const takes = settled.plan.pages.map((page) => page.rows.length);
  const rows = estimate.pages.flatMap((page) => page.rows);
  if (takes.reduce((a, b) => a + b, 0) !== rows.length) return estimate;
  const before = estimate.pages[0].beforeBlocks;
  const after = estimate.pages[estimate.pages.length - 1].afterBlocks;
  return { pages: slicePages(rows, takes, before, after), totalPages: takes.length };
}

function sameBreaks(a: PaginationResult, b: PaginationResult): boolean {
  return (
    a.pages.length === b.pages.length &&
    a.pages.every((page, i) => page.rows.length === b.pages[i].rows.length)
  );
}

export function TemplatePages(props: TemplatePagesProps) {
  const { def, model, overrides, isDesignerPreview = false } = props;
  // Callers often pass overrides as a fresh object each render; their content is what counts.
  const overridesKey = JSON.stringify(overrides ?? null);
  const template = useContentStable(
    // eslint-disable-next-line react-hooks/exhaustive-deps
    useMemo(() => effectiveTemplate(def, model, overrides), [def, model, overridesKey]),
  );
  const [layout, setLayout] = useState<Layout | null>(null);
  // The layout that settled last is a guess for the next model only; its settling must not redraw this one.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const firstPass = useMemo(() => firstPlan(template, model, layout), [template, model]);
  const fontsReady = useTemplateFonts(
    templateFamilies(template.theme.fonts, template.theme.language === "en_hi"),
  );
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
  useFittedCellTexts(rootRef, template);

  // The pages break where the drawn heights say, whatever the first pass guessed: a redraw that
  // guessed right settles in one pass, and every way of reaching a bill breaks it alike.
  useLayoutEffect(() => {
    const set = rootRef.current?.querySelector("[data-page-set]");
    if (!set || !fontsReady) return;
    const passes = current?.passes ?? 0;
    const settle = (rollHeightMm?: number) => {
      if (current?.state !== "ready" || current.rollHeightMm !== rollHeightMm)
        setLayout({ from: firstPass, template, plan, passes, state: "ready", rollHeightMm });
    };
    if (isRollPageSize(template.page.size)) return settle(Math.ceil(tallestPageMm(set)));
    if (passes >= MAX_MEASURED_PASSES) return settle();
    const heights = measureHeights(set, model.rows.length);
    if (template.options.showPageNumbers && heights.pageFooterPx === 0)
      heights.pageFooterPx = PAGE_NUMBER_LINE_PX;
    const first = firstPass.pages[0];
    const last = firstPass.pages[firstPass.pages.length - 1];
    const rows = firstPass.pages.flatMap((p) => p.rows);
    const measured = paginateMeasured(rows, first.beforeBlocks, last.afterBlocks, heights);
    if (!measured.ok) {
      setLayout({ from: firstPass, template, plan, passes: MAX_MEASURED_PASSES, state: "too-long" });
      onLayoutError.current?.(measured.error);
      return;
    }
    if (sameBreaks(measured.result, plan) && !pagesOverflow(set)) return settle();
    setLayout({ from: firstPass, template, plan: measured.result, passes: passes + 1, state: "measuring" });
  }, [current, firstPass, fontsReady, imagesLoaded, model.rows.length, plan, template]);

  const state: PagesLayoutState = !fontsReady ? "measuring" : (current?.state ?? "measuring");
  const printSize = pageSizeCss(template.page, current?.rollHeightMm ?? plan.rollHeightMm);
  return (
    <div
      ref={rootRef}
      className={["invoice-pages", props.className].filter(Boolean).join(" ")}
      data-layout-state={state}
      data-template={template.id}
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
