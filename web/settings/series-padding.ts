/**
 * A padding typed into the series editor: not a whole number, or 0, gives the usual 4; a negative
 * number gives 1. Large values are kept as typed (only the stepper stops at 8).
 */
export function typedPadding(text: string): number {
  const value = Number(text.trim());
  if (!Number.isInteger(value) || value === 0 || text.trim() === "") return 4;
  return value < 0 ? 1 : value;
}
