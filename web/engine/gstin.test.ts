import { describe, expect, it } from "vitest";
import { gstinCheckCharacter, validateGstin } from "./gstin";

describe("validateGstin", () => {
  it.each<[string, string, boolean, RegExp | null]>([
    ["a number whose check character matches", "27AABCU9603R1ZN", true, null],
    ["blanks around it are ignored", "  29AAGCB7383J1Z4 ", true, null],
    ["the form's own example fails its check", "27AABCU9603R1ZM", false, /should end in N/],
    ["one digit mistyped", "27AABCU9613R1ZN", false, /check character is wrong/],
    ["lower case is not the stored form", "27aabcu9603r1zn", false, /not in the right form/],
    ["a PAN is too short", "AABCU9603R", false, /15 characters \(it has 10\)/],
    ["the 14th character must be Z", "27AABCU9603R1YN", false, /not in the right form/],
    ["empty", "", false, /it has 0/],
  ])("%s", (_case, text, valid, error) => {
    const result = validateGstin(text);
    expect(result.valid).toBe(valid);
    if (error) expect(result.error).toMatch(error);
    else expect(result.error).toBeNull();
  });

  it("computes the check character over the first fourteen characters", () => {
    expect(gstinCheckCharacter("27AABCU9603R1Z")).toBe("N");
  });
});
