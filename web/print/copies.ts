// Which copies of a bill to produce: the three statutory copies of a GST invoice and up to five
// office copies kept by the shop.

export interface CopySelection {
  original: boolean;
  duplicate: boolean;
  triplicate: boolean;
  includeOffice: boolean;
  officeCount: number;
}

export const DEFAULT_COPY_SELECTION: CopySelection = {
  original: true,
  duplicate: true,
  triplicate: true,
  includeOffice: false,
  officeCount: 1,
};

export const STATUTORY_COPIES = ["original", "duplicate", "triplicate"] as const;
export const MAX_OFFICE_COPIES = 5;

export const COPY_PRESETS: readonly { label: string; selection: CopySelection }[] = [
  {
    label: "Original only",
    selection: { original: true, duplicate: false, triplicate: false, includeOffice: false, officeCount: 1 },
  },
  { label: "Standard 3 copies (GST)", selection: { ...DEFAULT_COPY_SELECTION } },
  { label: "3 + Office", selection: { ...DEFAULT_COPY_SELECTION, includeOffice: true } },
];

/** A typed office count held between 1 and 5; text that is not a number gives 1. */
export function clampOfficeCount(value: unknown): number {
  const n = typeof value === "number" ? value : Number.parseInt(String(value), 10);
  if (!Number.isFinite(n)) return 1;
  return Math.min(MAX_OFFICE_COPIES, Math.max(1, Math.trunc(n)));
}

/** The copy names to draw, in print order; nothing ticked still prints the original. */
export function buildCopyLabels(selection: CopySelection): string[] {
  const labels: string[] = STATUTORY_COPIES.filter((copy) => selection[copy]);
  if (selection.includeOffice && selection.officeCount > 0) {
    const count = clampOfficeCount(selection.officeCount);
    for (let n = 1; n <= count; n += 1) labels.push(`Office Copy ${n}`);
  }
  return labels.length > 0 ? labels : ["original"];
}

/** How many pages sets the dialog's choice produces, as the dialog counts them. */
export function copiesToProduce(selection: CopySelection): number {
  const statutory = STATUTORY_COPIES.filter((copy) => selection[copy]).length;
  return statutory + (selection.includeOffice ? clampOfficeCount(selection.officeCount) : 0);
}

export function copiesTotalText(count: number): string {
  return `Total to produce: ${count} ${count === 1 ? "copy" : "copies"}`;
}

/** A stored selection, read field by field; anything unreadable keeps the default's value. */
export function readCopySelection(stored: unknown): CopySelection | null {
  if (typeof stored !== "object" || stored === null) return null;
  const record = stored as Record<string, unknown>;
  const flag = (key: keyof CopySelection) =>
    typeof record[key] === "boolean" ? (record[key] as boolean) : (DEFAULT_COPY_SELECTION[key] as boolean);
  return {
    original: flag("original"),
    duplicate: flag("duplicate"),
    triplicate: flag("triplicate"),
    includeOffice: flag("includeOffice"),
    officeCount: clampOfficeCount(record.officeCount ?? 1),
  };
}
