// What each column of the item table prints for a row. Rows carry the print model's texts; where
// a row lacks one, the document's own line (`originalItem`) is read, as older documents need.

import {
  type LooseRecord,
  EMPTY_RECORD,
  asFiniteNumber,
  asRecord,
  firstText,
  isGiven,
} from "../loose-record";
import type { PrintModel } from "../print-model";
import type { PrintRow } from "../print-rows";
import type { ColumnDef, ColumnId } from "../../model/template-definition";
import { NUMERIC_COLUMN_IDS } from "../../model/template-definition";
import { money } from "./block-style";

/** 11 or more visible columns squeeze the table's type and rows so it still fits the page. */
export const DENSE_COLUMN_COUNT = 11;

export function isInterState(model: PrintModel): boolean {
  return model.gst?.supplyTypeText === "Inter-State";
}

export function itemOf(row: PrintRow): LooseRecord {
  return asRecord(row.originalItem) ?? EMPTY_RECORD;
}

/** Each visible column's share of the table, re-based to 100, with two decimals. */
export function columnWidthsPct(columns: readonly ColumnDef[]): number[] {
  const widths = columns.map((c) => (typeof c.widthPct === "number" && c.widthPct > 0 ? c.widthPct : 10));
  const sum = widths.reduce((a, b) => a + b, 0) || 100;
  return widths.map((w) => Math.round((w / sum) * 10000) / 100);
}

export function isNumericColumn(id: string): boolean {
  return (NUMERIC_COLUMN_IDS as readonly string[]).includes(id);
}

export interface TableMetrics {
  dense: boolean;
  fontPt: number;
  rowHeightPx: number;
  headerHeightPx: number;
  cellPadding: string;
  headerFontEm: number;
}

export function tableMetrics(
  visibleCount: number,
  theme: { baseFontPt: number; table: { rowHeightPx: number; cellPaddingPx: number } },
): TableMetrics {
  const dense = visibleCount >= DENSE_COLUMN_COUNT;
  const base = theme.table.rowHeightPx > 0 ? theme.table.rowHeightPx : 32;
  const rowHeightPx = dense ? Math.max(base - 4, 26) : base;
  const padding = theme.table.cellPaddingPx > 0 ? theme.table.cellPaddingPx : 4;
  return {
    dense,
    fontPt: dense ? Math.min(theme.baseFontPt, 7.8) : theme.baseFontPt,
    rowHeightPx,
    headerHeightPx: Math.round(rowHeightPx * 1.25),
    cellPadding: dense ? "2.5px 2px" : `${padding}px`,
    headerFontEm: dense ? 0.76 : 0.82,
  };
}

function moneyOf(model: PrintModel, value: unknown): string | undefined {
  const n = asFiniteNumber(value);
  return n !== undefined && n !== 0 ? money(model, n) : undefined;
}

function withUnit(value: unknown, unit: string): string | undefined {
  return isGiven(value) ? `${firstText(value)}${unit}` : undefined;
}

function certificateOf(row: PrintRow, item: LooseRecord): string | undefined {
  return firstText(row.certificate, item.certificateNumber, asRecord(item.certificate)?.number);
}

function hallmarkOf(row: PrintRow, item: LooseRecord): string | undefined {
  return firstText(row.hallmarkId, item.huid, item.hallmarkId);
}

/** The small line under an item's name: purity, HUID and certificate, else the row's own subline. */
export function descriptionSubline(row: PrintRow): string | undefined {
  const item = itemOf(row);
  const huid = hallmarkOf(row, item);
  const cert = certificateOf(row, item);
  const parts = [firstText(item.purity), huid && `HUID: ${huid}`, cert && `Cert: ${cert}`].filter(Boolean);
  return parts.length > 0 ? parts.join(" | ") : row.subline;
}

function makingCell(model: PrintModel, item: LooseRecord): string | undefined {
  const rate = asFiniteNumber(item.makingRate);
  const fromRate = rate ? `${money(model, rate)}${item.makingMethod === "per_unit" ? "/g" : ""}` : undefined;
  return firstText(item.makingChargesFormatted) ?? moneyOf(model, item.makingAmount) ?? fromRate;
}

function rowTax(row: PrintRow): number {
  const split = (row.cgstAmt || 0) + (row.sgstAmt || 0) + (row.igstAmt || 0);
  return typeof row.taxAmt === "number" ? row.taxAmt : split;
}

function lineTotalCell(model: PrintModel, row: PrintRow, item: LooseRecord): string {
  if (row.lineTotalText) return row.lineTotalText;
  const gross = asFiniteNumber(item.lineGross);
  if (gross !== undefined) return money(model, gross);
  const base = asFiniteNumber(item.lineBase) ?? asFiniteNumber((row as unknown as LooseRecord).taxableAmount);
  const tax = rowTax(row);
  if (base !== undefined && tax > 0) return money(model, base + tax);
  return row.amountText;
}

function rateCell(value: number | undefined): string {
  return typeof value === "number" && Number.isFinite(value) ? `${value}%` : "-";
}

function amountCell(model: PrintModel, value: number | undefined): string {
  return typeof value === "number" && Number.isFinite(value) ? money(model, value) : "-";
}

function taxCell(id: ColumnId, model: PrintModel, row: PrintRow): string | undefined {
  const inter = isInterState(model);
  switch (id) {
    case "cgstRate":
      return inter ? "-" : rateCell(row.cgstRate);
    case "sgstRate":
      return inter ? "-" : rateCell(row.sgstRate);
    case "cgstAmt":
      return inter ? "-" : amountCell(model, row.cgstAmt);
    case "sgstAmt":
      return inter ? "-" : amountCell(model, row.sgstAmt);
    case "igstRate":
      return inter ? rateCell(row.igstRate) : "-";
    case "igstAmt":
      return inter ? amountCell(model, row.igstAmt) : "-";
    case "taxRate":
      return rateCell(row.taxRate);
    case "taxAmt":
      return amountCell(model, row.taxAmt);
    default:
      return undefined;
  }
}

/** The text of one cell; "description" gives the name (its subline is `descriptionSubline`). */
export function itemCellText(id: string, model: PrintModel, row: PrintRow, position: number): string {
  const item = itemOf(row);
  const tax = taxCell(id as ColumnId, model, row);
  if (tax !== undefined) return tax;
  const text = (() => {
    switch (id) {
      case "sno":
        return String(position + 1);
      case "description":
        return row.name;
      case "hsn":
        return firstText(row.hsCode, item.hsnCode, item.hsCode);
      case "huid":
        return firstText(row.hallmarkId, item.huid);
      case "certificate":
        return certificateOf(row, item);
      case "tagNo":
        return firstText(item.tagNumber, item.tagNo);
      case "purity":
        return firstText(item.purity);
      case "qty":
        return `${row.qty ?? 1}${row.uqc ? ` ${row.uqc}` : ""}`;
      case "grossWt":
        return firstText(row.grossWeightText, row.weightText) ?? withUnit(item.grossGrams, " g");
      case "netWt":
        return firstText(row.netWeightText) ?? withUnit(item.netGrams, " g");
      case "ratePerGram": {
        const rate = moneyOf(model, item.ratePerGram);
        return firstText(row.rateText) ?? (rate && `${rate}/g`);
      }
      case "metalValue":
        return firstText(row.metalValueText, item.metalAmountFormatted) ?? moneyOf(model, item.metalAmount);
      case "making":
        return firstText(row.makingText) ?? makingCell(model, item);
      case "wastage":
        return (
          firstText(row.wastageText, item.wastageChargesFormatted) ??
          moneyOf(model, item.wastageAmount) ??
          withUnit(item.wastagePercent, "%") ??
          withUnit(item.wastageGrams, " g")
        );
      case "stone":
        return firstText(row.stoneText, item.stonesAmountFormatted) ?? moneyOf(model, item.stonesAmount);
      case "discount":
        return firstText(item.discountFormatted) ?? moneyOf(model, item.itemDiscount);
      case "taxable": {
        const base = asFiniteNumber(item.lineBase);
        return (
          firstText(row.taxableText, item.taxableAmountFormatted) ??
          (base !== undefined ? money(model, base) : undefined) ??
          firstText(row.amountText)
        );
      }
      default:
        return lineTotalCell(model, row, item);
    }
  })();
  return text || "-";
}

/** A number read from a money text: every character but digits, "." and "-" dropped. */
export function numberFromMoneyText(text: string | undefined): number {
  const n = Number.parseFloat((text ?? "").replace(/[^0-9.-]/g, ""));
  return Number.isFinite(n) ? n : 0;
}

// Sums run in thousandths so that adding many two-decimal amounts cannot drift.
const SCALE = 1000;
const sumOf = (values: number[]) => values.reduce((sum, v) => sum + Math.round(v * SCALE), 0) / SCALE;

function rowTaxable(row: PrintRow): number {
  const item = itemOf(row);
  return (
    asFiniteNumber(item.lineBase) ??
    asFiniteNumber(item.taxableBase) ??
    numberFromMoneyText(row.taxableText || row.amountText)
  );
}

function rowLineTotal(row: PrintRow): number {
  const fromText = numberFromMoneyText(row.lineTotalText);
  if (fromText > 0) return fromText;
  const split = (row.cgstAmt || 0) + (row.sgstAmt || 0) + (row.igstAmt || 0);
  return numberFromMoneyText(row.amountText) + (split !== 0 ? split : row.taxAmt || 0);
}

/** The cells of a page's subtotal row; columns without a sum are empty. */
export function subtotalCellText(id: string, model: PrintModel, rows: readonly PrintRow[]): string {
  const inter = isInterState(model);
  const positiveMoney = (sum: number) => (sum > 0 ? money(model, sum) : "-");
  switch (id) {
    case "description":
      return "Subtotal";
    case "qty":
      return String(sumOf(rows.map((r) => r.qty ?? 1)));
    case "taxable":
      return money(model, sumOf(rows.map(rowTaxable)));
    case "cgstAmt":
      return inter ? "-" : positiveMoney(sumOf(rows.map((r) => r.cgstAmt || 0)));
    case "sgstAmt":
      return inter ? "-" : positiveMoney(sumOf(rows.map((r) => r.sgstAmt || 0)));
    case "igstAmt":
      return inter ? positiveMoney(sumOf(rows.map((r) => r.igstAmt || 0))) : "-";
    case "lineTotal":
      return money(model, sumOf(rows.map(rowLineTotal)));
    default:
      return "";
  }
}
