import { describe, expect, it } from "vitest";
import { detectSupplyType } from "./supply-type";

describe("detectSupplyType", () => {
  it.each([
    ["27", "27AABCU9603R1ZM", "intra"],
    ["27", "29", "inter"],
    ["27", "", "intra"],
    ["27", "   ", "intra"],
    ["27", undefined, "intra"],
    ["27", " 29AABCU9603R1ZM ", "inter"],
    ["mh", "MH", "intra"],
    [undefined, "27", "inter"],
    // Not a GST number (14 characters): compared whole.
    ["27", "27AABCU9603R1Z", "inter"],
  ])("seller %s and buyer %s: %s", (seller, buyer, expected) => {
    expect(detectSupplyType(seller, buyer)).toBe(expected);
  });
});
