import { describe, expect, it } from "vitest";
import type { StockItem } from "../data/stock-repository";
import { buildStockTakeCsv, reconcileStockTake } from "./stock-take";

const piece = (tag: string, extra: Partial<StockItem> = {}) =>
  ({
    tag,
    name: `Piece ${tag}`,
    category: "Rings",
    purity: "22K",
    gross_grams: 4.5,
    location: null,
    ...extra,
  }) as StockItem;

describe("reconcileStockTake", () => {
  const expected = [piece("TAG-00001"), piece("TAG-00002"), piece("TAG-00003")];

  it.each<[string, string[], [number, number, number, number], string[]]>([
    ["nothing scanned", [], [3, 0, 3, 0], ["TAG-00001", "TAG-00002", "TAG-00003"]],
    ["two verified and one unknown", ["TAG-00001", "tag-00003", "SOLD-1"], [3, 2, 1, 1], ["TAG-00002"]],
    [
      "repeats count once, known or not",
      ["TAG-00001", " tag-00001 ", "X-9", "x-9"],
      [3, 1, 2, 1],
      ["TAG-00002", "TAG-00003"],
    ],
    ["blank codes are no scan", ["  ", ""], [3, 0, 3, 0], ["TAG-00001", "TAG-00002", "TAG-00003"]],
  ])("%s", (_case, codes, [exp, verified, missing, unknown], missingTags) => {
    const session = reconcileStockTake(expected, codes);
    expect([session.expected, session.verified, session.missing, session.unknown]).toEqual([
      exp,
      verified,
      missing,
      unknown,
    ]);
    expect(session.missingPieces.map((p) => p.tag)).toEqual(missingTags);
  });

  it("lists results newest first with the stored tag of a verified piece", () => {
    const { results } = reconcileStockTake(expected, ["tag-00002", "nope"]);
    expect(results.map(({ tag, name, isExpected }) => ({ tag, name, isExpected }))).toEqual([
      { tag: "NOPE", name: "Unknown / Not In Active Stock", isExpected: false },
      { tag: "TAG-00002", name: "Piece TAG-00002", isExpected: true },
    ]);
  });

  it("an empty shop has nothing missing", () => {
    expect(reconcileStockTake([], ["A-1"])).toMatchObject({
      expected: 0,
      verified: 0,
      missing: 0,
      unknown: 1,
    });
  });
});

describe("buildStockTakeCsv", () => {
  it("writes the report byte for byte", () => {
    const expected = [
      piece("TAG-1", { name: 'Band 7" long', gross_grams: 0, location: "Tray 4" }),
      piece("TAG-2", { category: "Chains", purity: "18K", gross_grams: 12.25, location: null }),
    ];
    const { results, missingPieces } = reconcileStockTake(
      expected,
      ["TAG-1", "ghost"],
      (i) => ["10:15:02", "10:15:09"][i],
    );
    expect(buildStockTakeCsv("12/17/2026", results, missingPieces)).toBe(
      [
        '"Session Date","12/17/2026"',
        '"Expected Count","2"',
        '"Verified Count","1"',
        '"Missing Count","1"',
        '"Unknown Count","1"',
        "",
        '"Tag","Name","Category","Purity","Gross Grams","Location","Audit Status","Scanned Time"',
        '"GHOST","Unknown / Not In Active Stock","","","","","UNKNOWN_TAG","10:15:09"',
        '"TAG-1","Band 7"" long","Rings","22K","","Tray 4","VERIFIED","10:15:02"',
        '"TAG-2","Piece TAG-2","Chains","18K","12.25","","MISSING","NOT_SCANNED"',
      ].join("\n"),
    );
  });
});
