import { describe, expect, it } from "vitest";
import { readTypedNumber, settleOnBlur, textForOutsideValue } from "./number-text";

describe("readTypedNumber", () => {
  it.each([
    ["", { kind: "empty" }],
    ["   ", { kind: "empty" }],
    ["12", { kind: "number", value: 12 }],
    ["1,5", { kind: "number", value: 1.5 }],
    ["-3.25", { kind: "number", value: -3.25 }],
    ["1.", { kind: "number", value: 1 }],
    [".5", { kind: "number", value: 0.5 }],
    ["-.5", { kind: "number", value: -0.5 }],
    [" 7 ", { kind: "number", value: 7 }],
    ["-", { kind: "unreadable" }],
    [".", { kind: "unreadable" }],
    ["-.", { kind: "unreadable" }],
    ["1,000.5", { kind: "unreadable" }],
    ["1.2.3", { kind: "unreadable" }],
    ["1,2,3", { kind: "unreadable" }],
    ["abc", { kind: "unreadable" }],
    ["12a", { kind: "unreadable" }],
    ["1e5", { kind: "unreadable" }],
    ["+4", { kind: "unreadable" }],
  ])("%j reads as %j", (text, expected) => {
    expect(readTypedNumber(text)).toEqual(expected);
  });
});

describe("settleOnBlur", () => {
  it.each([
    ["1,5", "1.5", 1.5],
    ["01.50", "1.5", 1.5],
    ["3.", "3", 3],
    ["", "", undefined],
    ["-", "", undefined],
    [".", "", undefined],
    ["abc", "", undefined],
    // Once read as 1; a thousands separator must not turn into a silent wrong amount.
    ["1,000.5", "", undefined],
  ])("%j leaves %j and reports %j", (text, shown, value) => {
    expect(settleOnBlur(text)).toEqual({ text: shown, value });
  });
});

describe("textForOutsideValue", () => {
  it.each([
    ["1.", 1, "1."],
    ["2.50", 2.5, "2.50"],
    ["1,5", 1.5, "1,5"],
    ["2.50", 3, "3"],
    ["abc", 4, "4"],
    ["12", undefined, ""],
    ["12", null, ""],
  ])("text %j with value %j shows %j", (text, value, expected) => {
    expect(textForOutsideValue(text, value)).toBe(expected);
  });
});
