// A buyer snapshot (the JSON a document keeps of its customer) read inside SQL, so listings and
// customer groups come back with the name already picked instead of the whole snapshot. Each
// reading gives what web/reports/stored-rows.ts `storedBuyer` gives for the same text: a field
// counts only when it is a non-empty JSON string, and a snapshot that is not a JSON object reads
// as empty.

/** The string a JSON text holds when it is one and not empty, else NULL. */
function jsonString(json: string): string {
  return `CASE WHEN substr(${json}, 1, 1) = '"' AND ${json} <> '""' THEN ${json} ->> '$' END`;
}

/** A field of a buyer snapshot column as a string, else `fallback` (a SQL literal). */
export function buyerField(
  snapshot: string,
  field: "name" | "phone" | "email" | "taxId",
  fallback: string,
): string {
  // `->` gives the field's JSON text (its type shows in its first character); a path into a
  // snapshot that is no object reads nothing.
  const valid = `CASE WHEN json_valid(${snapshot}) THEN ${snapshot} END`;
  return `COALESCE(${jsonString(`(${valid} -> '$.${field}')`)}, ${fallback})`;
}
