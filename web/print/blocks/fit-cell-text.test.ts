import { describe, expect, test } from "vitest";
import { fittingScale } from "./fit-cell-text";

describe("fittingScale", () => {
  test.each([
    { room: 50, text: 40, scale: 1, why: "the text fits" },
    { room: 50, text: 50, scale: 1, why: "exactly as wide as the room" },
    { room: 50, text: 100, scale: 0.48, why: "twice too wide: half, less the headroom" },
    { room: 54, text: 58, scale: 0.91, why: "a rate a little too wide for its column" },
    { room: 0, text: 80, scale: 0.05, why: "no room at all: the smallest size, never none" },
    { room: 10, text: 0, scale: 1, why: "an empty cell" },
  ])("$why", ({ room, text, scale }) => {
    expect(fittingScale(room, text)).toBe(scale);
  });
});
