import { describe, expect, it } from "vitest";
import { filterOptions, isSearchable, normaliseOptions } from "./select-options";

const purities = normaliseOptions([
  "22K",
  { value: "18K", label: "18K Gold", sublabel: "Hallmarked 750 Fine", badge: "750" },
  { value: "PT950", label: "Platinum", sublabel: "Cast pieces" },
]);

describe("normaliseOptions", () => {
  it("turns a plain text into value and label", () => {
    expect(purities[0]).toEqual({ value: "22K", label: "22K" });
  });
});

describe("isSearchable", () => {
  it.each([
    [8, undefined, false],
    [9, undefined, true],
    [9, false, false],
    [2, true, true],
  ])("%i options with searchable %j gives %j", (count, searchable, expected) => {
    expect(isSearchable(count, searchable)).toBe(expected);
  });
});

describe("filterOptions", () => {
  it.each([
    ["", ["22K", "18K", "PT950"]],
    ["   ", ["22K", "18K", "PT950"]],
    ["gold", ["18K"]],
    ["HALLMARKED", ["18K"]],
    ["pt9", ["PT950"]],
    [" cast ", ["PT950"]],
    ["k", ["22K", "18K"]],
    ["silver", []],
  ])("search %j shows %j", (search, values) => {
    expect(filterOptions(purities, search).map((option) => option.value)).toEqual(values);
  });
});
