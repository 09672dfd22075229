import { describe, expect, it } from "vitest";
import { MAX_PHOTO_FILE_BYTES, fitWithin, processPhotoFile } from "./process-photo-file";

describe("fitWithin", () => {
  it.each([
    [4000, 3000, 1000, 1000, 750],
    [4000, 3000, 240, 240, 180],
    [200, 100, 1000, 200, 100],
    [200, 100, 240, 200, 100],
    [3000, 3000, 1000, 1000, 1000],
    [3000, 3000, 240, 240, 240],
    [1000, 4000, 1000, 250, 1000],
    // A sliver keeps a pixel rather than vanishing.
    [5000, 1, 1000, 1000, 1],
    [0, 0, 240, 1, 1],
  ])("%i x %i within %i gives %i x %i", (width, height, maxSide, expectedWidth, expectedHeight) => {
    expect(fitWithin(width, height, maxSide)).toEqual({ width: expectedWidth, height: expectedHeight });
  });
});

describe("processPhotoFile", () => {
  it("refuses a file over 20 MB before reading it", async () => {
    const huge = new Blob([new Uint8Array(MAX_PHOTO_FILE_BYTES + 1)], { type: "image/jpeg" });
    await expect(processPhotoFile(huge)).rejects.toThrow("Image file is larger than 20 MB.");
  });
});
