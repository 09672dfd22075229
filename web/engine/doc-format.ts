/**
 * A "YYYY-MM-DD" date (or the date part of an ISO time) in a document's date pattern:
 * "dd/MM/yyyy", "MM/dd/yyyy", "dd-MM-yyyy", else year-month-day. The parts are used as
 * written; text that is not a dashed date comes back unchanged.
 */
export function formatDocDate(date: string | null | undefined, pattern: string = "YYYY-MM-DD"): string {
  if (typeof date !== "string" || date === "") return "";
  const parts = date.split("T")[0].split("-");
  if (parts.length !== 3) return date;
  const [year, month, day] = parts;
  const shape = (pattern ?? "").toLowerCase();
  if (shape.includes("dd/mm/yyyy")) return `${day}/${month}/${year}`;
  if (shape.includes("mm/dd/yyyy")) return `${month}/${day}/${year}`;
  if (shape.includes("dd-mm-yyyy")) return `${day}-${month}-${year}`;
  return `${year}-${month}-${day}`;
}

/** An address as a record; every field may be absent. */
export interface AddressRecord {
  readonly line1?: string | null;
  readonly line2?: string | null;
  readonly city?: string | null;
  readonly region?: string | null;
  readonly postalCode?: string | null;
  readonly country?: string | null;
}

function text(value: unknown): string {
  return typeof value === "string" ? value.trim() : typeof value === "number" ? String(value) : "";
}

/**
 * The printed lines of an address: a text split at its line breaks, or a record as
 * line 1, line 2, "city, region, postal code" and country, leaving out empty parts.
 */
export function addressLines(address: string | AddressRecord | null | undefined): string[] {
  if (address === null || address === undefined) return [];
  if (typeof address === "string") {
    return address
      .split(/\r?\n|\r/)
      .map((line) => line.trim())
      .filter((line) => line !== "");
  }
  if (typeof address !== "object") return [];
  const locality = [address.city, address.region, address.postalCode]
    .map(text)
    .filter((part) => part !== "")
    .join(", ");
  return [text(address.line1), text(address.line2), locality, text(address.country)].filter(
    (line) => line !== "",
  );
}
