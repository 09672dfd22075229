// Styled Excel workbooks of the reports. Money, counts and percentages go in as numbers with a
// number format, so the shop's spreadsheet can add them up; texts stay text. The spreadsheet
// writer is large and loaded only when a workbook is first asked for.

export type ColumnFormat = "currency" | "percent" | "integer" | "date" | "text";

export interface SheetColumn {
  header: string;
  key: string;
  width?: number;
  format?: ColumnFormat;
}

export interface SheetSpec {
  name: string;
  columns: readonly SheetColumn[];
  rows: readonly Record<string, unknown>[];
}

const NUMBER_FORMATS: Readonly<Record<ColumnFormat, string | undefined>> = {
  currency: "#,##0.00",
  percent: "0.0%",
  integer: "#,##0",
  date: "yyyy-mm-dd",
  text: undefined,
};

const ALIGNMENT: Readonly<Record<ColumnFormat, "left" | "right" | "center">> = {
  currency: "right",
  percent: "right",
  integer: "right",
  date: "center",
  text: "left",
};

const MIN_WIDTH = 12;
const MAX_WIDTH = 45;

/** The column's width: as given, else its longest text plus 4, kept between 12 and 45. */
export function columnWidth(column: SheetColumn, rows: readonly Record<string, unknown>[]): number {
  if (column.width !== undefined) return column.width;
  const longest = rows.reduce(
    (length, row) => Math.max(length, String(row[column.key] ?? "").length),
    column.header.length,
  );
  return Math.min(MAX_WIDTH, Math.max(MIN_WIDTH, longest + 4));
}

/** A date column's text as a date the spreadsheet knows; anything else as it is. */
function cellValue(value: unknown, format: ColumnFormat): unknown {
  if (format === "date" && typeof value === "string" && /^\d{4}-\d{2}-\d{2}$/.test(value)) {
    return new Date(`${value}T00:00:00Z`);
  }
  if (format === "text" && value !== null && value !== undefined) return String(value);
  return value ?? null;
}

export async function buildStyledWorkbook(
  sheets: readonly SheetSpec[],
  now: Date = new Date(),
): Promise<Uint8Array> {
  const { default: ExcelJS } = await import("exceljs");
  const workbook = new ExcelJS.Workbook();
  workbook.creator = "Orvelline POS";
  workbook.lastModifiedBy = "Orvelline POS";
  workbook.created = now;
  workbook.modified = now;
  for (const spec of sheets) {
    const sheet = workbook.addWorksheet(spec.name, { views: [{ state: "frozen", ySplit: 1 }] });
    sheet.columns = spec.columns.map((column) => ({
      header: column.header,
      key: column.key,
      width: columnWidth(column, spec.rows),
    }));
    const header = sheet.getRow(1);
    header.height = 24;
    header.eachCell((cell) => {
      cell.fill = { type: "pattern", pattern: "solid", fgColor: { argb: "FF2B2B2A" } };
      cell.font = { name: "Segoe UI", size: 11, bold: true, color: { argb: "FFFFFFFF" } };
      cell.alignment = { vertical: "middle", horizontal: "left" };
      cell.border = { bottom: { style: "medium", color: { argb: "FFC4A66A" } } };
    });
    for (const record of spec.rows) {
      const row = sheet.addRow(
        Object.fromEntries(
          spec.columns.map((column) => [column.key, cellValue(record[column.key], column.format ?? "text")]),
        ),
      );
      row.height = 20;
      spec.columns.forEach((column, index) => {
        const format = column.format ?? "text";
        const cell = row.getCell(index + 1);
        cell.alignment = { vertical: "middle", horizontal: ALIGNMENT[format] };
        const numberFormat = NUMBER_FORMATS[format];
        if (numberFormat) cell.numFmt = numberFormat;
      });
    }
  }
  return new Uint8Array(await workbook.xlsx.writeBuffer());
}

export const XLSX_TYPE = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
