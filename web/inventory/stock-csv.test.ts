import { describe, expect, it } from "vitest";
import {
  STOCK_CSV_FIELDS,
  STOCK_CSV_TEMPLATE,
  autoMapCsvColumns,
  convertStockCsvRows,
  matchPurity,
  parseStockCsv,
  readCsvNumber,
} from "./stock-csv";
import { STOCK_CATEGORIES, stockCategoryOf } from "./stock-vocabularies";

const ALL_FIELDS = Object.fromEntries(STOCK_CSV_FIELDS.map((field) => [field.key, field.key]));

describe("parseStockCsv", () => {
  it("reads quoted commas and line breaks, drops a byte-order mark and skips empty lines", () => {
    const text = '\uFEFFname,fixed_price\n"Ring, solitaire","1,250.50"\n\n"Two\nlines",3\n';
    expect(parseStockCsv(text)).toEqual({
      headers: ["name", "fixed_price"],
      rows: [
        { name: "Ring, solitaire", fixed_price: "1,250.50" },
        { name: "Two\nlines", fixed_price: "3" },
      ],
    });
  });

  it("finds no headers in an empty file", () => {
    expect(parseStockCsv("").headers).toEqual([]);
  });

  it.each([
    ["an open quote", 'name,gross_grams\nA,1\n\nB,2\n"C,3\nD,4\n', "Row 3: unterminated quote"],
    [
      "an open quote, CR LF",
      '\uFEFFname,gross_grams\r\n\r\nA,1\r\nB,"2\r\nC,4\r\n',
      "Row 2: unterminated quote",
    ],
    ["text after a quote", 'name,gross_grams\n\nA,"1"2,"x"\nB,3\n', "Row 1: text after a closing quote"],
    [
      "an unquoted comma",
      "name,gross_grams\nA,1\nRing, solitaire,4.5\n",
      "Row 2: more cells than the header names",
    ],
    ["a short row", "name,gross_grams\nA,1\nB\n", "Row 2: fewer cells than the header names"],
    ["the earliest fault", 'name,gross_grams\nA,1,2\nB,"3\n', "Row 1: more cells than the header names"],
    ["an open quote in the header", '"name,gross_grams\nA,1\n', "Header: unterminated quote"],
  ])("refuses the whole file for %s", (_case, text, message) => {
    expect(() => parseStockCsv(text)).toThrow(new Error(message));
  });
});

describe("autoMapCsvColumns", () => {
  it.each<[string[], Record<string, string>]>([
    [["Name", "Gross Grams", "Purity"], { name: "Name", gross_grams: "Gross Grams", purity: "Purity" }],
    [[" name ", "GROSS_GRAMS", "gross-grams"], { name: " name ", gross_grams: "GROSS_GRAMS" }],
    [["Item Name", "Metal", "Fixed Price"], { fixed_price: "Fixed Price" }],
    [["Tag", "tag"], { tag: "Tag" }],
  ])("%j", (headers, expected) => {
    expect(autoMapCsvColumns(headers)).toEqual(expected);
  });

  it("maps all twelve fields of the template", () => {
    expect(autoMapCsvColumns(parseStockCsv(STOCK_CSV_TEMPLATE).headers)).toEqual(ALL_FIELDS);
  });
});

describe("readCsvNumber", () => {
  it.each<[string | undefined, number | null]>([
    ["4.5g", 4.5],
    ["1,200", 1200],
    ["1,200.50", 1200.5],
    ["12,345,678.9", 12345678.9],
    ["  2450.00", 2450],
    [".5", 0.5],
    ["", 0],
    [undefined, 0],
    ["4.5 G", 4.5],
    ["-4", -4],
    ["abc", null],
    ["12abc", null],
    ["1e309", null],
    ["1.5E-02", null],
    ["NaN", null],
    ["Infinity", null],
    ["0x1A", null],
    ["4.5.6", null],
    ["1 200", null],
    ["9".repeat(400), null],
    ["1,2", null],
    ["12,50", null],
    ["1,2000", null],
    ["1,200,5", null],
  ])("%j reads %j", (text, expected) => {
    expect(readCsvNumber(text)).toBe(expected);
  });
});

describe("matchPurity", () => {
  it.each([
    ["18k", "18K"],
    [" 22 K ", "22K"],
    ["925", "925_SILVER"],
    ["925 silver", "925_SILVER"],
    ["pt950", "PT950"],
    ["19K", null],
    ["999", null],
  ])("%j is %j", (text, expected) => {
    expect(matchPurity(text)).toBe(expected);
  });
});

describe("convertStockCsvRows", () => {
  it("converts the template's rows to pieces", () => {
    const { rows } = parseStockCsv(STOCK_CSV_TEMPLATE);
    const { valid, invalid } = convertStockCsvRows(rows, ALL_FIELDS);
    expect(invalid).toEqual([]);
    expect(valid[0]).toEqual({
      tag: "TAG-00101",
      name: "Classic Solitaire Ring",
      category: "Rings",
      metal_type: "gold",
      purity: "18K",
      gross_grams: 4.5,
      stone_deduction_grams: 0.5,
      net_grams: 4,
      pricing_mode: "fixed",
      fixed_price_minor: 245000,
      cost_minor: 120000,
      location: "Showcase A",
      notes: "1.0ct Diamond",
      status: "in_stock",
    });
  });

  it.each<[string, Record<string, string>, Record<string, unknown>]>([
    [
      "defaults with only a name",
      { name: " Band " },
      { name: "Band", category: "Rings", metal_type: "gold", purity: "18K", location: null },
    ],
    [
      "net from gross less stone",
      { name: "A", gross_grams: "5", stone_deduction_grams: "1" },
      { net_grams: 4 },
    ],
    [
      "net 0 counts as none",
      { name: "A", gross_grams: "5", stone_deduction_grams: "1", net_grams: "0" },
      { net_grams: 4 },
    ],
    ["stone above gross", { name: "A", gross_grams: "1", stone_deduction_grams: "2" }, { net_grams: 0 }],
    [
      "grouped price",
      { name: "A", fixed_price: "1,250.50" },
      { pricing_mode: "fixed", fixed_price_minor: 125050 },
    ],
    [
      "price 0 is formula",
      { name: "A", fixed_price: "0", cost: "" },
      { pricing_mode: "formula", fixed_price_minor: null, cost_minor: null },
    ],
    ["metal in capitals", { name: "A", metal_type: "GOLD" }, { metal_type: "gold" }],
    ["purity in lower case", { name: "A", purity: "22k" }, { purity: "22K" }],
    ["category in the singular", { name: "A", category: "Bangle" }, { category: "Bangles" }],
  ])("%s", (_case, row, expected) => {
    const { valid, invalid } = convertStockCsvRows([row], ALL_FIELDS);
    expect(invalid).toEqual([]);
    expect(valid[0]).toMatchObject(expected);
  });

  it("leaves a blank tag out, so the import numbers the piece", () => {
    expect(convertStockCsvRows([{ name: "A", tag: "  " }], ALL_FIELDS).valid[0]).not.toHaveProperty("tag");
  });

  it("lists each invalid row with its number and reason, and keeps the valid ones in order", () => {
    const rows = [
      { name: "Good 1", tag: "T-1" },
      { name: "" },
      { name: "Bad purity", purity: "19K" },
      { name: "Bad gross", gross_grams: "-4" },
      { name: "Comma decimal", fixed_price: "12,50" },
      { name: "Copper", metal_type: "copper" },
      { name: "Exponent", gross_grams: "1.5E-02" },
      { name: "Not a number", net_grams: "NaN" },
      { name: "Words", cost: "abc" },
      { name: "Beyond hundredths", fixed_price: "99999999999999999" },
      { name: "Again", tag: "t-1" },
      { name: "Held", tag: "held-9" },
      { name: "Good 2" },
    ];
    const { valid, invalid } = convertStockCsvRows(rows, ALL_FIELDS, ["HELD-9"]);
    expect(valid.map((piece) => piece.name)).toEqual(["Good 1", "Good 2"]);
    expect(invalid).toEqual([
      { row: 2, message: "Row 2: Name is required" },
      { row: 3, message: "Row 3: Unknown purity '19K'" },
      { row: 4, message: "Row 4: Invalid Gross Weight (g) '-4'" },
      { row: 5, message: "Row 5: Invalid Fixed Retail Price '12,50'" },
      { row: 6, message: "Row 6: Unknown metal 'copper'" },
      { row: 7, message: "Row 7: Invalid Gross Weight (g) '1.5E-02'" },
      { row: 8, message: "Row 8: Invalid Net Weight (g) 'NaN'" },
      { row: 9, message: "Row 9: Invalid Purchase Cost 'abc'" },
      { row: 10, message: "Row 10: Invalid Fixed Retail Price '99999999999999999'" },
      { row: 11, message: "Row 11: Tag 't-1' is also used in row 1" },
      { row: 12, message: "Row 12: Tag 'held-9' is already in stock" },
    ]);
  });

  it("takes nothing from unmapped fields", () => {
    const { valid } = convertStockCsvRows([{ Name: "A", Metal: "silver" }], { name: "Name" });
    expect(valid[0]).toMatchObject({ name: "A", metal_type: "gold" });
  });
});

describe("stockCategoryOf", () => {
  it.each([
    ["Ring", "Rings"],
    ["rings", "Rings"],
    [" EARRING ", "Earrings"],
    ["Loose Stone", "Loose stones"],
    ["coin", "Coins/Bars"],
    ["Bars", "Coins/Bars"],
    ["", "Rings"],
    ["Brooch", "Brooch"],
  ])("%j files under %j", (typed, category) => {
    expect(stockCategoryOf(typed)).toBe(category);
  });

  it("answers every category for itself, so the filter finds what the editor and the import store", () => {
    for (const category of STOCK_CATEGORIES) expect(stockCategoryOf(category)).toBe(category);
  });
});
