import { describe, expect, it } from "vitest";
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
});
