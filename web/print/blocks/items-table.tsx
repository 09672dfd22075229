import { type CSSProperties, memo, useMemo } from "react";
import { BilingualLabel } from "../bilingual-label";
import { BlockFrame } from "../block-frame";
import type { BlockInputs, RenderContext } from "../render-context";
import type { ColumnDef, TemplateTheme } from "../../model/template-definition";
import { propFlag } from "./block-props";
import { bodyFont, numbersFont } from "./block-style";
import { FIT_TEXT } from "./fit-cell-text";
import {
  type TableMetrics,
  columnWidthsPct,
  descriptionSubline,
  isNumericColumn,
  itemCellText,
  subtotalCellText,
  tableMetrics,
} from "./item-cells";

const FLASH_BG = "#FEF3C7";

function cellAlign(column: ColumnDef): CSSProperties["textAlign"] {
  return column.align ?? (isNumericColumn(column.id) ? "right" : "left");
}

function cellStyle(column: ColumnDef, theme: TemplateTheme, metrics: TableMetrics): CSSProperties {
  const grid = theme.table.grid;
  const numeric = isNumericColumn(column.id);
  return {
    padding: metrics.cellPadding,
    textAlign: cellAlign(column),
    verticalAlign: "top",
    border: grid === "full" ? `1px solid ${theme.colors.border}` : undefined,
    // A cell clips nothing: a figure is drawn smaller until it fits and a description wraps, even
    // inside a word too long for its column. A clipping cell would also cost the page one paint
    // layer each, which on a long bill's preview slows every keystroke typed next to it.
    ...(column.id === "description"
      ? { whiteSpace: "normal", overflowWrap: "break-word" }
      : { whiteSpace: "nowrap" }),
    ...(numeric ? numbersFont(theme) : {}),
  };
}

/** Every cell but the description, which wraps, keeps its text on one line and so must fit it. */
function fitsText(column: ColumnDef) {
  return column.id === "description" ? {} : FIT_TEXT;
}

function headerStyle(theme: TemplateTheme): CSSProperties {
  const filled = theme.table.header === "filled";
  return {
    background: filled ? theme.colors.tableHeaderBg : undefined,
    color: filled ? theme.colors.tableHeaderText : theme.colors.text,
    borderBottom: theme.table.header === "underlined" ? `1pt solid ${theme.colors.border}` : undefined,
  };
}

/**
 * The page's item rows under the visible columns; a page without rows draws no table at all. The
 * pages fit the marked cells' texts to their columns once every table is drawn (`CellTextFitter`).
 */
export function ItemsTable({ block, model, theme, columns, ctx }: BlockInputs) {
  const rows = ctx.rows ?? model.rows;
  const visible = useMemo(() => columns.filter((c) => c.visible), [columns]);
  const metrics = useMemo(() => tableMetrics(visible.length, theme), [visible.length, theme]);
  if (rows.length === 0 || visible.length === 0) return null;
  const widths = columnWidthsPct(visible);
  // Row indexes count from 1 through the whole document; positions count from 0.
  const firstPosition = Math.max(0, (rows[0].index ?? 1) - 1);
  const zebra = theme.table.zebra && theme.colors.zebraBg ? theme.colors.zebraBg : undefined;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <table
        style={{
          width: "100%",
          tableLayout: "fixed",
          borderCollapse: "collapse",
          fontSize: `${metrics.fontPt}pt`,
          fontFamily: bodyFont(theme),
        }}
      >
        <colgroup>
          {visible.map((c, i) => (
            <col key={c.id} style={{ width: `${widths[i]}%` }} />
          ))}
        </colgroup>
        <thead>
          {/* The headings' smaller size is the row's, so a heading fitted to its column scales that size. */}
          <tr
            data-items-header
            style={{
              height: metrics.headerHeightPx,
              fontSize: `${metrics.headerFontEm}em`,
              ...headerStyle(theme),
            }}
          >
            {visible.map((c) => (
              <th
                key={c.id}
                {...FIT_TEXT}
                style={{
                  ...cellStyle(c, theme, metrics),
                  fontFamily: undefined,
                  whiteSpace: "normal",
                  overflowWrap: "normal",
                  overflow: "hidden",
                  fontWeight: 700,
                  textTransform: "uppercase",
                  letterSpacing: "0.04em",
                  verticalAlign: "middle",
                }}
              >
                <BilingualLabel
                  labelKey={c.id}
                  lang={theme.language}
                  defaultEn={c.labelEn || c.id}
                  defaultHi={c.labelHi}
                />
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, i) => {
            const position = firstPosition + i;
            return (
              <ItemRow
                key={position}
                position={position}
                texts={visible.map((c) =>
                  c.id === "description" ? row.name : itemCellText(c.id, model, row, position),
                )}
                subline={visible.some((c) => c.id === "description") ? descriptionSubline(row) : undefined}
                columns={visible}
                theme={theme}
                metrics={metrics}
                background={
                  ctx.flashedRowIndex === position ? FLASH_BG : zebra && i % 2 === 1 ? zebra : undefined
                }
                onRowClick={ctx.onRowClick}
              />
            );
          })}
          {propFlag(block, "showSubtotalRow", false) && (
            <tr
              data-subtotal-row
              style={{
                height: metrics.rowHeightPx,
                background: theme.colors.accentTint,
                borderTop: `1.5pt solid ${theme.colors.border}`,
                borderBottom: `1.5pt solid ${theme.colors.border}`,
                fontWeight: 600,
              }}
            >
              {visible.map((c) => (
                <td
                  key={c.id}
                  {...fitsText(c)}
                  style={{
                    ...cellStyle(c, theme, metrics),
                    ...(c.id === "description"
                      ? { fontSize: "0.85em", textTransform: "uppercase", fontWeight: 700 }
                      : c.id === "lineTotal"
                        ? { fontWeight: 700 }
                        : {}),
                  }}
                >
                  {subtotalCellText(c.id, model, rows)}
                </td>
              ))}
            </tr>
          )}
        </tbody>
      </table>
    </BlockFrame>
  );
}

interface ItemRowProps {
  position: number;
  /** Each column's text, in column order; the description's is the piece's name. */
  texts: string[];
  subline?: string;
  columns: ColumnDef[];
  theme: TemplateTheme;
  metrics: TableMetrics;
  background?: string;
  onRowClick?: RenderContext["onRowClick"];
}

function sameRow(a: ItemRowProps, b: ItemRowProps): boolean {
  return (
    a.position === b.position &&
    a.subline === b.subline &&
    a.columns === b.columns &&
    a.theme === b.theme &&
    a.metrics === b.metrics &&
    a.background === b.background &&
    a.onRowClick === b.onRowClick &&
    a.texts.length === b.texts.length &&
    a.texts.every((text, i) => text === b.texts[i])
  );
}

/**
 * One piece's row. A bill redrawn for a change elsewhere draws its unchanged rows again as they
 * were, without touching them: on a long bill that is most of the redraw's work.
 */
const ItemRow = memo(function ItemRow(props: ItemRowProps) {
  const { position, texts, columns, theme, metrics, onRowClick } = props;
  const ruled = theme.table.grid === "horizontal" || theme.table.grid === "full";
  return (
    <tr
      data-row-index={position}
      onClick={onRowClick ? () => onRowClick(position) : undefined}
      style={{
        height: metrics.rowHeightPx,
        background: props.background,
        cursor: onRowClick ? "pointer" : undefined,
        borderBottom: ruled ? `1px solid ${theme.colors.border}` : undefined,
      }}
    >
      {columns.map((c, i) => (
        <td key={c.id} style={cellStyle(c, theme, metrics)} {...fitsText(c)}>
          {c.id === "description" ? (
            <DescriptionCell name={texts[i]} subline={props.subline} theme={theme} />
          ) : (
            texts[i]
          )}
        </td>
      ))}
    </tr>
  );
}, sameRow);

function DescriptionCell({ name, subline, theme }: { name: string; subline?: string; theme: TemplateTheme }) {
  return (
    <>
      <div style={{ fontWeight: 600, fontSize: "0.95em" }}>{name}</div>
      {subline && <div style={{ color: theme.colors.mutedText, fontSize: "0.75em" }}>{subline}</div>}
    </>
  );
}
