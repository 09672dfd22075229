// The exports read back by real readers: the ZIP pack by Debian's unzip and Python's zipfile,
// every CSV parsed again, and the workbooks opened with the spreadsheet library.

import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import ExcelJS from "exceljs";
import Papa from "papaparse";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { ReportRepository } from "../../web/data/report-repository";
import { ReportSumsRepository } from "../../web/data/report-sums-repository";
import { migratedMemoryDriver } from "../../web/data/test-fixtures";
import {
  accountantReadme,
  buildAccountantExport,
  buildAccountantZip,
  stockValuationCsv,
} from "../../web/reports/accountant-pack";
import { computeDayEnd } from "../../web/reports/day-end";
import { reportCsv, reportSheets } from "../../web/reports/report-exports";
import { getSalesSummary, getTaxSummary, priceSoldLines } from "../../web/reports/sales-reports";
import { valueStock } from "../../web/reports/stock-reports";
import { buildStyledWorkbook, columnWidth } from "../../web/reports/workbook";
import { buildStoredZip, crc32 } from "../../web/reports/zip";
import { DAY, readingTime, seedReportShop } from "./report-fixture";

const WEEK = { from: "2026-03-01", to: DAY };
const bytes = (text: string) => new TextEncoder().encode(text);
const parse = (text: string) =>
  Papa.parse<string[]>(text.replace(/^\uFEFF/, ""), { skipEmptyLines: true }).data;

let db: MemoryDriver;
let folder: string;
beforeAll(async () => {
  db = await migratedMemoryDriver();
  await seedReportShop(db);
  folder = mkdtempSync(join(tmpdir(), "orvelline-exports-"));
});
afterAll(() => {
  db.close();
  rmSync(folder, { recursive: true, force: true });
});

describe("the stored ZIP writer", () => {
  it("computes the ZIP CRC-32", () => {
    expect(crc32(bytes("123456789"))).toBe(0xcbf43926);
    expect(crc32(new Uint8Array())).toBe(0);
  });

  it("writes one entry in 111 bytes with its directory at byte 38", () => {
    const archive = buildStoredZip([{ name: "a.txt", content: "abc" }]);
    const view = new DataView(archive.buffer);
    expect(archive.length).toBe(111);
    expect(view.getUint32(14, true)).toBe(0x352441c2);
    expect(view.getUint32(38, true)).toBe(0x02014b50);
    expect(view.getUint32(archive.length - 6, true)).toBe(38);
  });

  it("counts a name's UTF-8 bytes, not its characters", () => {
    const archive = buildStoredZip([{ name: "état-₹.txt", content: new Uint8Array([1, 2]) }]);
    expect(new DataView(archive.buffer).getUint16(26, true)).toBe(bytes("état-₹.txt").length);
    const path = join(folder, "names.zip");
    writeFileSync(path, archive);
    expect(
      execFileSync("python3", ["-c", `import zipfile;print(zipfile.ZipFile("${path}").namelist()[0])`])
        .toString()
        .trim(),
    ).toBe("état-₹.txt");
  });
});

describe("the accountant pack", () => {
  it("opens in unzip and zipfile with its seven entries in order, each file readable", async () => {
    const pack = await buildAccountantExport(db, WEEK, "Maison Aurum", readingTime());
    const path = join(folder, "pack.zip");
    writeFileSync(path, buildAccountantZip(pack));
    expect(execFileSync("unzip", ["-t", path]).toString()).toContain("No errors detected");
    execFileSync("python3", ["-m", "zipfile", "-t", path]);
    const listed = execFileSync("unzip", ["-Z1", path]).toString().trim().split("\n");
    expect(listed).toEqual([
      "sales.csv",
      "payments.csv",
      "tax-summary.csv",
      "customers.csv",
      "stock-valuation.csv",
      "scrap-register.csv",
      "README.txt",
    ]);
    const sales = execFileSync("unzip", ["-p", path, "sales.csv"]).toString();
    expect(sales.startsWith("\uFEFF")).toBe(true);
    expect(parse(sales)).toEqual([
      [
        "Date",
        "Invoice Number",
        "Type",
        "Customer",
        "Customer Tax ID",
        "Gross",
        "Discount",
        "Net",
        "Tax",
        "Total",
        "Balance Due",
      ],
      [
        "2026-03-05",
        "CN-0002",
        "CREDIT_NOTE",
        "Ben Cole",
        "",
        "50.00",
        "0.00",
        "50.00",
        "1.50",
        "51.50",
        "51.50",
      ],
      [
        "2026-03-05",
        "INV-0003",
        "INVOICE",
        "Ben Cole",
        "",
        "500.00",
        "0.00",
        "500.00",
        "15.00",
        "515.00",
        "515.00",
      ],
      [
        "2026-03-07",
        "CN-0001",
        "CREDIT_NOTE",
        "Asha Rao",
        "",
        "100.00",
        "0.00",
        "100.00",
        "3.00",
        "103.00",
        "103.00",
      ],
      [
        "2026-03-07",
        "INV-0001",
        "INVOICE",
        "Asha Rao",
        "",
        "400.00",
        "0.00",
        "400.00",
        "12.00",
        "412.00",
        "0.00",
      ],
      [
        "2026-03-07",
        "INV-0002",
        "INVOICE",
        "Meera",
        "27ABCDE1234F1Z5",
        "200.00",
        "10.00",
        "190.00",
        "5.70",
        "195.70",
        "95.70",
      ],
    ]);
    expect(parse(pack.paymentsCsv)[1]).toEqual([
      "2026-03-07",
      "p6",
      "INV-0002",
      "Meera",
      "DEPOSIT",
      "deposit_applied",
      "",
      "50.00",
    ]);
    expect(parse(pack.taxSummaryCsv)).toEqual([
      ["Tax Component", "Rate %", "Taxable Base", "Tax Amount"],
      ["CGST", "1.5", "1090.00", "16.35"],
      ["SGST", "1.5", "1090.00", "16.35"],
      ["NET OUTPUT TAX TOTAL", "0", "1090.00", "28.20"],
    ]);
    expect(parse(pack.customersCsv).map((row) => row[0])).toEqual([
      "Customer ID",
      "cust_ben",
      "cust_asha",
      "walkin_Meera",
    ]);
    expect(parse(pack.stockValuationCsv)).toEqual([
      ["Category", "Item Count", "Gross Grams", "Net Grams", "Cost", "Retail Value"],
      ["General", "1", "3.250", "3.100", "150.00", "250.00"],
      ["Pendants", "1", "5.500", "5.000", "200.00", "200.00"],
      ["TOTAL INVENTORY", "2", "8.750", "8.100", "350.00", "450.00"],
    ]);
    expect(parse(pack.scrapRegisterCsv)[2]).toEqual([
      "2026-03-07",
      "Ravi",
      "",
      "22K",
      "7.250",
      "7.125",
      "21.05",
      "150.00",
      "purchase",
    ]);
  });

  it("writes the README line by line, values from column 22", () => {
    const readme = accountantReadme("", WEEK, new Date(Date.UTC(2026, 2, 7, 12, 30, 5)));
    const lines = readme.split("\n");
    expect(readme.endsWith("\n")).toBe(true);
    expect(lines).toHaveLength(37);
    expect(lines.slice(0, 7)).toEqual([
      "=".repeat(80),
      "ACCOUNTANT EXPORT BUNDLE - ORVELLINE POS",
      "=".repeat(80),
      "Boutique Name:       ",
      "Generated At:        2026-03-07 12:30:05 UTC",
      "Accounting Period:   2026-03-01 to 2026-03-07",
      "Reconciliation Base: Integer minor unit engine snapshots",
    ]);
    expect(lines[35]).toBe("=".repeat(80));
  });
});

describe("report files", () => {
  it("writes the day-end CSV as fifteen metrics", async () => {
    const csv = reportCsv("day_end", await computeDayEnd(db, DAY, 10000, 40000));
    expect(parse(csv)).toEqual([
      ["Metric", "Amount"],
      ["Date", DAY],
      ["Status", "Open"],
      ["Gross Sales", "600.00"],
      ["Discounts", "10.00"],
      ["Net Sales", "590.00"],
      ["Tax", "17.70"],
      ["Credit Notes", "103.00"],
      ["Total Net Revenue", "504.70"],
      ["Opening Float", "100.00"],
      ["Cash Received", "450.00"],
      ["Cash Refunded", "0.00"],
      ["Cash Paid for Old Gold", "150.00"],
      ["Expected Cash", "400.00"],
      ["Cash Counted", "400.00"],
      ["Variance", "0.00"],
    ]);
  });

  it("writes the sales workbook with typed numbers, formats, styled frozen header and widths", async () => {
    const report = await getSalesSummary(db, WEEK);
    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(
      (await buildStyledWorkbook(reportSheets("sales_summary", report)!)).buffer as ArrayBuffer,
    );
    expect(workbook.creator).toBe("Orvelline POS");
    const sheet = workbook.getWorksheet("Sales by Period")!;
    expect(sheet.views[0]).toMatchObject({ state: "frozen", ySplit: 1 });
    const header = sheet.getRow(1);
    expect(header.getCell(1).value).toBe("Period");
    expect(header.getCell(1).font).toMatchObject({
      name: "Segoe UI",
      size: 11,
      bold: true,
      color: { argb: "FFFFFFFF" },
    });
    expect(header.getCell(1).fill).toMatchObject({
      type: "pattern",
      pattern: "solid",
      fgColor: { argb: "FF2B2B2A" },
    });
    expect(header.getCell(1).border.bottom).toMatchObject({ style: "medium", color: { argb: "FFC4A66A" } });
    const day = sheet.getRow(3);
    expect([day.getCell(1).value, day.getCell(2).value, day.getCell(8).value]).toEqual([DAY, 2, 504.7]);
    expect([day.getCell(2).numFmt, day.getCell(8).numFmt]).toEqual(["#,##0", "#,##0.00"]);
    expect(sheet.getColumn(1).width).toBe(14);
    const share = workbook.getWorksheet("By Category")!.getRow(2).getCell(4);
    expect([share.value, share.numFmt]).toEqual([0.455, "0.0%"]);
  });

  it("writes the tax workbook's dates as dates", async () => {
    const report = await getTaxSummary(db, WEEK);
    const workbook = new ExcelJS.Workbook();
    await workbook.xlsx.load(
      (await buildStyledWorkbook(reportSheets("tax_summary", report)!)).buffer as ArrayBuffer,
    );
    const cell = workbook.getWorksheet("Invoices Tax Breakdown")!.getRow(2).getCell(1);
    expect(cell.value).toEqual(new Date("2026-03-05T00:00:00Z"));
    expect(cell.numFmt).toBe("yyyy-mm-dd");
    expect(reportSheets("payments", {} as never)).toBeNull();
  });

  it.each([
    [[{ v: "x".repeat(50) }], undefined, 45],
    [[{ v: "ab" }], undefined, 12],
    [[{ v: "a".repeat(20) }], undefined, 24],
    [[{ v: "a" }], 30, 30],
  ])("sizes a column of %j (width %s) to %i", (rows, width, expected) => {
    expect(columnWidth({ header: "V", key: "v", width }, rows)).toBe(expected);
  });
});

// Keys that carry a cost or what it tells (margin, profit); `canViewCost` says whether they are shown.
const COST_KEY = /cost|margin/i;

function costFigures(value: unknown): unknown[] {
  if (Array.isArray(value)) return value.flatMap(costFigures);
  if (typeof value !== "object" || value === null) return [];
  return Object.entries(value).flatMap(([key, field]) =>
    key !== "canViewCost" && COST_KEY.test(key) ? [field] : costFigures(field),
  );
}

const withoutCost = (report: unknown) =>
  JSON.parse(JSON.stringify(report, (key, field: unknown) => (COST_KEY.test(key) ? undefined : field)));

describe("cost kept from staff who may not see it", () => {
  // No role may read reports yet not cost, so the folds are driven with the permission's answer.
  const reports = () => new ReportRepository(db);
  it.each([
    [
      "stock valuation",
      async (canViewCost: boolean) => {
        const report = valueStock(await reports().inStockPieces(), DAY, canViewCost);
        return { report, files: [reportCsv("stock_valuation", report), stockValuationCsv(report)] };
      },
    ],
    [
      "sold items and margin",
      async (canViewCost: boolean) => {
        const invoices = await new ReportSumsRepository(db).invoiceLists(WEEK, { order: "newest" });
        const report = priceSoldLines(WEEK, invoices, await reports().pieceCosts(), canViewCost);
        return { report, files: [reportCsv("sold_margin", report)] };
      },
    ],
  ])(
    "leaves every cost, margin and percent of the %s empty, in the report and its files",
    async (_name, build) => {
      const shown = await build(true);
      const hidden = await build(false);
      expect(costFigures(shown.report).filter((figure) => figure !== null).length).toBeGreaterThan(3);
      expect(new Set(costFigures(hidden.report))).toEqual(new Set([null]));
      expect(hidden.report.canViewCost).toBe(false);
      // Sales, weights and retail values stay as they were.
      expect(withoutCost(hidden.report)).toEqual(withoutCost(shown.report));
      for (const file of hidden.files) {
        const [header, ...rows] = parse(file);
        const costColumns = header.flatMap((name, column) =>
          /Cost|Profit|Margin/.test(name) ? [column] : [],
        );
        expect(costColumns.length).toBeGreaterThan(0);
        expect(new Set(rows.flatMap((row) => costColumns.map((column) => row[column])))).toEqual(
          new Set(["HIDDEN"]),
        );
      }
    },
  );
});
