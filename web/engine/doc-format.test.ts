import { describe, expect, it } from "vitest";
import { addressLines, formatDocDate } from "./doc-format";

describe("formatDocDate", () => {
  it.each<[string | undefined, string | undefined, string]>([
    ["2026-03-05T10:00:00Z", "dd/MM/yyyy", "05/03/2026"],
    ["2026-03-05", "MM/dd/yyyy", "03/05/2026"],
    ["2026-03-05", "DD-MM-YYYY", "05-03-2026"],
    ["2026-03-05", "yyyy-MM-dd", "2026-03-05"],
    ["2026-03-05", undefined, "2026-03-05"],
    ["2026-3-5", "dd/MM/yyyy", "5/3/2026"],
    ["05/03/2026", "dd/MM/yyyy", "05/03/2026"],
    ["", "dd/MM/yyyy", ""],
    [undefined, "dd/MM/yyyy", ""],
  ])("formatDocDate(%s, %s) is %s", (date, pattern, expected) => {
    expect(formatDocDate(date, pattern)).toBe(expected);
  });
});

describe("addressLines", () => {
  it.each<[Parameters<typeof addressLines>[0], string[]]>([
    [{ city: "Pune", postalCode: "411001" }, ["Pune, 411001"]],
    [
      {
        line1: "12 MG Road",
        line2: " ",
        city: "Pune",
        region: "Maharashtra",
        postalCode: "411001",
        country: "India",
      },
      ["12 MG Road", "Pune, Maharashtra, 411001", "India"],
    ],
    ["  Shop 4\r\n\nZaveri Bazaar \nMumbai", ["Shop 4", "Zaveri Bazaar", "Mumbai"]],
    [null, []],
    [undefined, []],
    [{}, []],
  ])("addressLines(%o)", (address, expected) => {
    expect(addressLines(address)).toEqual(expected);
  });
});
