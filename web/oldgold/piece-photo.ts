// A photo of a valued piece, kept small: redrawn with its longer side at most 800 px and stored
// as a JPEG data URL inside the certificate.

import { photoFitSize } from "./appraisal";

async function decode(file: Blob): Promise<HTMLImageElement> {
  const url = URL.createObjectURL(file);
  try {
    const image = new Image();
    image.src = url;
    await image.decode();
    return image;
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** The photo as a JPEG data URL at quality 0.85; fails when the file is not an image. */
export async function piecePhotoDataUrl(file: Blob): Promise<string> {
  const image = await decode(file);
  const { width, height } = photoFitSize(image.naturalWidth, image.naturalHeight);
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  if (!context) throw new Error("Could not draw the photo: no canvas available.");
  context.drawImage(image, 0, 0, width, height);
  return canvas.toDataURL("image/jpeg", 0.85);
}
