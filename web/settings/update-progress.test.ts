import { describe, expect, it } from "vitest";
import { failureText } from "./failure-text";
import { progressMegabytes, progressPercent } from "./update-progress";

describe("download progress", () => {
  it.each([
    [{ received: 0, total: 2_097_152 }, 0, "0.0 MB / 2.0 MB"],
    [{ received: 1_048_576, total: 2_097_152 }, 50, "1.0 MB / 2.0 MB"],
    [{ received: 699_051, total: 2_097_152 }, 33, "0.7 MB / 2.0 MB"],
    [{ received: 3_000_000, total: 2_097_152 }, 100, "2.9 MB / 2.0 MB"],
    [{ received: 123_456, total: null }, 50, null],
    [{ received: 0, total: 0 }, 50, null],
  ])("%o is %i %% and %s", (progress, percent, megabytes) => {
    expect(progressPercent(progress)).toBe(percent);
    expect(progressMegabytes(progress)).toBe(megabytes);
  });

  it.each([
    [new Error("Failed to download installer (HTTP 404)"), "Failed to download installer (HTTP 404)"],
    [
      "Failed to launch installer: the package's signature does not verify",
      "Failed to launch installer: the package's signature does not verify",
    ],
    [new Error(""), "fallback"],
    ["  ", "fallback"],
    [{ code: 1 }, "fallback"],
  ])("a failure %o reads %s", (error, text) => {
    expect(failureText(error, "fallback")).toBe(text);
  });
});
