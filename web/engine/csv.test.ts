import { describe, expect, it } from "vitest";
import { QUOTED_CSV, buildCsv, buildPlainCsv, csvCell, csvGrams, csvMoney, writeCsv } from "./csv";

describe("csvCell", () => {
  it.each([
    [null, ""],
    [undefined, ""],
    [0, "0"],
    [12.5, "12.5"],
    [Number.NaN, ""],
    [true, "TRUE"],
    [false, "FALSE"],
    [new Date(Date.UTC(2026, 2, 7, 23, 0)), "2026-03-07"],
    ["plain", "plain"],
    ['a,"b', '"a,""b"'],
    ["line\nbreak", '"line\nbreak"'],
    ["=SUM(A1)", "'=SUM(A1)"],
    ["=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"],
    ["+1 555 0100", "'+1 555 0100"],
    ["-2+3", "'-2+3"],
    ["@lookup", "'@lookup"],
    ["\tindent", "'\tindent"],
    ["\rreturn", '"\'\rreturn"'],
    ["-12.50", "-12.50"],
    ["+7", "+7"],
    ["=a,b", '"\'=a,b"'],
  ])("%j is %j", (value, cell) => {
    expect(csvCell(value)).toBe(cell);
  });
});

describe("CSV files", () => {
  it("writes a byte-order mark, CR LF between lines and no final line end", () => {
    const bytes = new TextEncoder().encode(
      buildCsv(
        ["A", "B"],
        [
          ['a,"b', 1],
          [null, "=cmd"],
        ],
      ),
    );
    expect(Array.from(bytes.slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
    expect(new TextDecoder().decode(bytes.slice(3))).toBe('A,B\r\n"a,""b",1\r\n,\'=cmd');
  });

  it("is the header alone when there are no rows", () => {
    expect(buildCsv(["Only"], [])).toBe("\uFEFFOnly");
  });

  it("keeps the activity log's form: LF, no byte-order mark", () => {
    expect(buildPlainCsv(["ID", "Details"], [[1, '{"a":"b"}']])).toBe('ID,Details\n1,"{""a"":""b""}"');
  });

  it("quotes every cell in the quoted form, the guard still applied, an empty line kept", () => {
    expect(writeCsv([["Tag", 'Ring 7"', null], [], ["@TAG-1", -4.5, "=1+1"]], QUOTED_CSV)).toBe(
      '"Tag","Ring 7""",""\n\n"\'@TAG-1","-4.5","\'=1+1"',
    );
  });

  it.each([
    [0, "0.00"],
    [5, "0.05"],
    [123450, "1234.50"],
    [-1150, "-11.50"],
  ])("money %i is %s", (minor, text) => {
    expect(csvMoney(minor)).toBe(text);
  });

  it("writes grams with three decimals", () => {
    expect([csvGrams(7.125), csvGrams(5), csvGrams(0.1 + 0.2)]).toEqual(["7.125", "5.000", "0.300"]);
  });
});
