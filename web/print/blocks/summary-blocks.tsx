// The tax and value summaries under the item table: HSN summary, tax breakdown, old gold taken
// in, the totals and the amounts in words.

import type { CSSProperties, ReactNode } from "react";
import { BilingualLabel } from "../bilingual-label";
import { BlockFrame } from "../block-frame";
import type { BlockInputs } from "../render-context";
import type { PrintModel } from "../print-model";
import type { PrintTotalsRow } from "../print-rows";
import type { TemplateTheme } from "../../model/template-definition";
import { propFlag, propString } from "./block-props";
import { HEADER_FALLBACK_BG, bodyFont, money, numbersFont, smallHeading } from "./block-style";
import { isInterState } from "./item-cells";

function summaryTableStyle(theme: TemplateTheme): CSSProperties {
  return {
    width: "100%",
    borderCollapse: "collapse",
    fontSize: "0.85em",
    fontFamily: bodyFont(theme),
    border: `1px solid ${theme.colors.border}`,
  };
}

function summaryHeaderRowStyle(theme: TemplateTheme): CSSProperties {
  return {
    background: theme.colors.tableHeaderBg || HEADER_FALLBACK_BG,
    color: theme.colors.tableHeaderText || theme.colors.text,
    borderBottom: `1px solid ${theme.colors.border}`,
  };
}

function cell(
  theme: TemplateTheme,
  align: CSSProperties["textAlign"],
  extra: CSSProperties = {},
): CSSProperties {
  return { padding: "2px 4px", textAlign: align, borderLeft: `1px solid ${theme.colors.border}`, ...extra };
}

/** A rate as the HSN summary prints it: "3%", or "-" for none. */
export function summaryRate(rate: number | undefined): string {
  return typeof rate === "number" && rate !== 0 ? `${rate}%` : "-";
}

export function HsnSummaryBlock({ block, model, theme, ctx }: BlockInputs) {
  const summary = model.gst?.hsnSummary;
  if (!summary || summary.rows.length === 0) return null;
  const inter = isInterState(model);
  const taxHeads = inter ? ["IGST Rate", "IGST Amt"] : ["CGST Rate", "CGST Amt", "SGST Rate", "SGST Amt"];
  const numbers = numbersFont(theme);
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ ...smallHeading(theme, { color: undefined, fontSize: "0.85em" }), marginBottom: 4 }}>
        <BilingualLabel labelKey="hsnSummary" lang="en" defaultEn="HSN / SAC Summary" />
      </div>
      <table style={summaryTableStyle(theme)}>
        <thead>
          <tr style={summaryHeaderRowStyle(theme)}>
            {["HSN / SAC", "Taxable Value", ...taxHeads, "Total Tax"].map((head, i) => (
              <th key={head} style={cell(theme, i === 0 ? "left" : "right", { fontWeight: 700 })}>
                {head}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {summary.rows.map((row, i) => (
            <tr key={i} style={{ ...numbers, borderBottom: `1px solid ${theme.colors.border}` }}>
              <td style={cell(theme, "left")}>{row.hsn}</td>
              <td style={cell(theme, "right")}>{money(model, row.taxableValue)}</td>
              {inter ? (
                <>
                  <td style={cell(theme, "right")}>{summaryRate(row.igstRate)}</td>
                  <td style={cell(theme, "right")}>{money(model, row.igstAmount ?? 0)}</td>
                </>
              ) : (
                <>
                  <td style={cell(theme, "right")}>{summaryRate(row.cgstRate)}</td>
                  <td style={cell(theme, "right")}>{money(model, row.cgstAmount ?? 0)}</td>
                  <td style={cell(theme, "right")}>{summaryRate(row.sgstRate)}</td>
                  <td style={cell(theme, "right")}>{money(model, row.sgstAmount ?? 0)}</td>
                </>
              )}
              <td style={cell(theme, "right", { fontWeight: 600 })}>{money(model, row.totalTax)}</td>
            </tr>
          ))}
          <tr style={{ ...numbers, background: theme.colors.accentTint, fontWeight: 700 }}>
            <td style={cell(theme, "left")}>Total</td>
            <td style={cell(theme, "right")}>{money(model, summary.totals.taxableValue)}</td>
            {(inter
              ? [summary.totals.igstAmount]
              : [summary.totals.cgstAmount, summary.totals.sgstAmount]
            ).map((amount, i) => [
              <td key={`r${i}`} style={cell(theme, "right")}>
                -
              </td>,
              <td key={`a${i}`} style={cell(theme, "right")}>
                {money(model, amount)}
              </td>,
            ])}
            <td style={cell(theme, "right", { fontWeight: 700 })}>{money(model, summary.totals.totalTax)}</td>
          </tr>
        </tbody>
      </table>
    </BlockFrame>
  );
}

export function TaxSummaryBlock({ block, model, theme, ctx }: BlockInputs) {
  if (model.taxRows.length === 0) return null;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "0.85em" }}>
        <div style={smallHeading(theme)}>Tax Breakdown</div>
        {model.taxRows.map((row, i) => (
          <div
            key={i}
            style={{
              display: "flex",
              justifyContent: "space-between",
              borderBottom: `1px solid ${theme.colors.border}`,
            }}
          >
            <span style={{ color: theme.colors.text }}>{row.label}</span>
            <span style={{ ...numbersFont(theme), fontWeight: 600 }}>{row.amountText}</span>
          </div>
        ))}
      </div>
    </BlockFrame>
  );
}

export function OldGoldBlock({ block, model, theme, ctx }: BlockInputs) {
  const tradeIns = model.tradeIns ?? [];
  if (tradeIns.length === 0) return null;
  const heads: [string, CSSProperties["textAlign"]][] = [
    ["Description", "left"],
    ["Purity", "center"],
    ["Net Wt", "right"],
    ["Valuation", "right"],
  ];
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={smallHeading(theme, { color: theme.colors.primary, fontSize: "0.85em" })}>
        <BilingualLabel
          labelKey="oldGoldExchange"
          lang={theme.language}
          defaultEn="Old Gold Exchange / Trade-In"
        />
      </div>
      <table style={summaryTableStyle(theme)}>
        <thead>
          <tr style={summaryHeaderRowStyle(theme)}>
            {heads.map(([head, align]) => (
              <th key={head} style={cell(theme, align, { fontWeight: 700 })}>
                {head}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {tradeIns.map((t, i) => (
            <tr key={i} style={{ ...numbersFont(theme), borderBottom: `1px solid ${theme.colors.border}` }}>
              <td style={cell(theme, "left", { fontWeight: 500 })}>{t.description}</td>
              <td style={cell(theme, "center")}>{t.purityText || "-"}</td>
              <td style={cell(theme, "right")}>{t.netWeightText || "-"}</td>
              <td style={cell(theme, "right", { fontWeight: 600 })}>{t.amountText}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </BlockFrame>
  );
}

const TOTALS_FILTERS: [prop: string, words: string[]][] = [
  ["showSubtotal", ["subtotal"]],
  ["showDiscount", ["discount"]],
  ["showRoundOff", ["round"]],
  ["showTradeIn", ["trade-in", "old gold"]],
  ["showTaxRows", ["gst", "tax", "vat"]],
];

/** The totals rows the block prints: a switched-off kind of row is left out by its label. */
export function visibleTotalsRows(
  block: BlockInputs["block"],
  rows: readonly PrintTotalsRow[],
): PrintTotalsRow[] {
  const hidden = TOTALS_FILTERS.filter(([prop]) => !propFlag(block, prop, true)).flatMap(
    ([, words]) => words,
  );
  return rows.filter((row) => !hidden.some((word) => row.label.toLowerCase().includes(word)));
}

function emphasisStyle(emphasis: string, theme: TemplateTheme): CSSProperties {
  if (emphasis === "band")
    return {
      background: theme.colors.primary,
      color: "#FFFFFF",
      fontWeight: 700,
      fontSize: "1.05em",
      padding: "6px 12px",
      margin: "4px 0",
      borderRadius: 3,
    };
  if (emphasis === "boxed")
    return {
      background: theme.colors.accentTint,
      color: theme.colors.text,
      fontWeight: 700,
      fontSize: "0.95em",
      border: `1.5pt solid ${theme.colors.border}`,
      padding: "6px 12px",
      margin: "4px 0",
    };
  return {
    fontWeight: 700,
    fontSize: "0.95em",
    borderTop: `1pt solid ${theme.colors.border}`,
    padding: "4px 0",
    marginTop: 4,
  };
}

function TotalsRow({
  row,
  emphasis,
  theme,
}: {
  row: PrintTotalsRow;
  emphasis: string;
  theme: TemplateTheme;
}) {
  const base: CSSProperties = {
    display: "flex",
    justifyContent: "space-between",
    gap: 8,
    ...numbersFont(theme),
  };
  if (row.emphasis)
    return (
      <div data-totals-emphasis style={{ ...base, ...emphasisStyle(emphasis, theme) }}>
        <span>{row.label}</span>
        <span>{row.amountText}</span>
      </div>
    );
  return (
    <div style={{ ...base, fontSize: "0.9em", padding: "2px 0" }}>
      <span style={{ color: theme.colors.mutedText, fontFamily: bodyFont(theme) }}>{row.label}</span>
      <span style={{ fontWeight: 500 }}>{row.amountText}</span>
    </div>
  );
}

export function TotalsBlock({ block, model, theme, ctx }: BlockInputs) {
  const rows = visibleTotalsRows(block, model.totalsRows);
  const emphasis = propString(block, "emphasis", "band");
  const layout = propString(block, "layout", "box_right");
  const list: ReactNode = rows.map((row, i) => (
    <TotalsRow key={i} row={row} emphasis={emphasis} theme={theme} />
  ));
  let content: ReactNode;
  if (layout === "box_right")
    content = (
      <div style={{ display: "flex", justifyContent: "flex-end" }}>
        <div style={{ width: "65mm", maxWidth: "100%" }}>{list}</div>
      </div>
    );
  else if (layout === "two_col")
    content = (
      <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: 16 }}>
        <div>{list}</div>
      </div>
    );
  else content = list;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      {content}
    </BlockFrame>
  );
}

function WordsLine({
  inputs,
  text,
  labelKey,
  label,
}: {
  inputs: BlockInputs;
  text: string | undefined;
  labelKey: string;
  label: string;
}) {
  const { block, theme, ctx } = inputs;
  if (!text) return null;
  const shown = propString(block, "variant", "") === "caps" ? text.toUpperCase() : text;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "0.85em", display: "flex", gap: 4, alignItems: "baseline" }}>
        <span style={{ color: theme.colors.mutedText, fontWeight: 500, whiteSpace: "nowrap" }}>
          <BilingualLabel labelKey={labelKey} lang={theme.language} defaultEn={label} />:
        </span>
        <span style={{ fontStyle: "italic", fontFamily: bodyFont(theme), color: theme.colors.text }}>
          {shown}
        </span>
      </div>
    </BlockFrame>
  );
}

export function AmountInWordsBlock(inputs: BlockInputs) {
  const model: PrintModel = inputs.model;
  const text = model.gst?.amountInWordsText || model.flags.wordsText;
  return <WordsLine inputs={inputs} text={text} labelKey="amountInWords" label="Amount in words" />;
}

export function TaxInWordsBlock(inputs: BlockInputs) {
  return (
    <WordsLine
      inputs={inputs}
      text={inputs.model.gst?.taxInWords}
      labelKey="taxInWords"
      label="Tax amount in words"
    />
  );
}
