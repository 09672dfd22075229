// Photos chosen from disk become two JPEG data URLs: a full image for viewing and printing and a
// small thumbnail for lists. Both are stored in the database, so their size is bounded here.

export interface PreparedPhoto {
  thumb: string;
  full: string;
}

export const FULL_PHOTO_SIDE = 1000;
export const THUMB_PHOTO_SIDE = 240;
/** A camera's original is a few megabytes; anything far larger would stall the page while decoding. */
export const MAX_PHOTO_FILE_BYTES = 20 * 1024 * 1024;

/**
 * The size an image of `width` x `height` is drawn at so that neither side exceeds `maxSide`:
 * proportions kept, never enlarged, at least one pixel each way.
 */
export function fitWithin(width: number, height: number, maxSide: number): { width: number; height: number } {
  let w = width;
  let h = height;
  if (w > maxSide || h > maxSide) {
    if (w > h) {
      h = Math.round((h * maxSide) / w);
      w = maxSide;
    } else {
      w = Math.round((w * maxSide) / h);
      h = maxSide;
    }
  }
  return { width: Math.max(1, w), height: Math.max(1, h) };
}

/** The decoded image drawn at most `maxSide` pixels on its longer side, as a JPEG data URL. */
export function resizeImageToDataUrl(image: HTMLImageElement, maxSide: number, quality: number): string {
  const size = fitWithin(image.naturalWidth || image.width, image.naturalHeight || image.height, maxSide);
  const canvas = document.createElement("canvas");
  canvas.width = size.width;
  canvas.height = size.height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("Canvas 2D context not available.");
  // JPEG has no transparency: without a white ground a transparent PNG turns black.
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, size.width, size.height);
  context.imageSmoothingEnabled = true;
  context.imageSmoothingQuality = "high";
  context.drawImage(image, 0, 0, size.width, size.height);
  return canvas.toDataURL("image/jpeg", quality);
}

function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === "string"
        ? resolve(reader.result)
        : reject(new Error("Failed to read image file."));
    reader.onerror = () => reject(new Error("Failed to read image file."));
    reader.readAsDataURL(file);
  });
}

function decodeImage(source: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("Failed to load image into canvas."));
    image.src = source;
  });
}

/** Turns an image file into its full image (1000 px, quality 0.82) and thumbnail (240 px, 0.8). */
export async function processPhotoFile(file: Blob): Promise<PreparedPhoto> {
  if (file.size > MAX_PHOTO_FILE_BYTES) {
    throw new Error(`Image file is larger than ${MAX_PHOTO_FILE_BYTES / 1024 / 1024} MB.`);
  }
  const image = await decodeImage(await readAsDataUrl(file));
  return {
    full: resizeImageToDataUrl(image, FULL_PHOTO_SIDE, 0.82),
    thumb: resizeImageToDataUrl(image, THUMB_PHOTO_SIDE, 0.8),
  };
}
