// Shop images (logo, signature, stamp) are kept in the profile as data URLs, so they print
// without any file of their own; a size limit keeps the profile row small.

export const MAX_IMAGE_BYTES = 2 * 1024 * 1024;

/** Whether a chosen file is over the limit; exactly 2 MB is still accepted. */
export function isImageTooLarge(sizeBytes: number): boolean {
  return sizeBytes > MAX_IMAGE_BYTES;
}

/** The file's content as a data URL. */
export function readImageAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("Failed to read the image file."));
    reader.readAsDataURL(file);
  });
}
