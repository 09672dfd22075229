/** A failure's own text: host rejections are plain strings, page failures errors. */
export function failureText(error: unknown, fallback: string): string {
  if (typeof error === "string" && error.trim() !== "") return error;
  if (error instanceof Error && error.message) return error.message;
  return fallback;
}
