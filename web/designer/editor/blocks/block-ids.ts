// Block ids are how the canvas, the layers list and the inspector find a block, so a template must
// never hold two blocks with one id: a new block's id is its kind and the time it was made, with a
// counter when a block made in the same millisecond (or an imported one) already took that id.

/** "<kind>_<ms>", or "<kind>_<ms>_2", "_3" ... when the plain id is taken. */
export function newBlockId(kind: string, takenIds: Iterable<string>, nowMs: number): string {
  const taken = new Set(takenIds);
  const base = `${kind}_${nowMs}`;
  if (!taken.has(base)) return base;
  let counter = 2;
  while (taken.has(`${base}_${counter}`)) counter += 1;
  return `${base}_${counter}`;
}

/** How the panels show a block id: underscores as blanks, the first letter capitalised. */
export function blockIdLabel(id: string): string {
  const spaced = id.replaceAll("_", " ");
  return spaced.charAt(0).toUpperCase() + spaced.slice(1);
}
