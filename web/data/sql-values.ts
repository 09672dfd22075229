// The one mapping of page values to SQLite values and back, shared by every driver, so a
// statement binds and reads the same on the desktop host, in the browser preview and in Node.
//
// The host receives parameters as JSON and binds them by its own rules; the in-page engines are
// handed values that follow exactly those rules. Whole numbers must go in as 64-bit integers:
// an engine that binds 5 as the REAL 5.0 makes 'INV-' || ? read "INV-5.0".

import { bytesToBase64 } from "../engine/base64";
import type { Row } from "./driver";

/** A parameter as an engine binds it: bigint is INTEGER, number is REAL. */
export type BoundValue = null | bigint | number | string;

/** Why a text with two statements is refused (the host core uses the same reason). */
export const MORE_THAN_ONE_STATEMENT =
  "the SQL text holds more than one statement; send each statement on its own";
export const NO_STATEMENT = "the SQL text holds no statement";
/** Why `exec` refuses a statement that produced a row (the host core's reason). */
export const EXEC_RETURNED_ROWS = "Execute returned results - did you mean to call query?";

export function wrongParameterCount(got: number, needed: number): string {
  return `Wrong number of parameters passed to query. Got ${got}, needed ${needed}`;
}

const TWO_POW_63 = 2 ** 63;
const INT64_MAX = 9223372036854775807n;
const INT64_MIN = -9223372036854775808n;
const UINT64_MAX = 18446744073709551615n;
/** From here on JSON writes numbers with an exponent, which the host reads as floating. */
const EXPONENT_FORM = 1e21;

/** Applies `toJSON` as JSON serialisation would, so a Date binds as its ISO text. */
function jsonView(value: unknown): unknown {
  if (value !== null && typeof value === "object") {
    const toJSON = (value as { toJSON?: unknown }).toJSON;
    if (typeof toJSON === "function") return toJSON.call(value);
  }
  return value;
}

function clampToInt64(value: bigint): bigint {
  if (value > INT64_MAX) return INT64_MAX;
  if (value < INT64_MIN) return INT64_MIN;
  return value;
}

/**
 * A number as the host binds the JSON text the bridge writes for it. Whole numbers become the
 * INTEGER of their decimal digits (2^60 travels as 1152921504606847000, the shortest text of
 * that double); beyond 64 bits the host's reader clamps or falls back to REAL.
 */
function normaliseNumber(value: number): BoundValue {
  if (!Number.isFinite(value)) return null;
  if (!Number.isInteger(value) || Math.abs(value) >= EXPONENT_FORM) return value;
  const digits = BigInt(String(value));
  if (digits >= INT64_MIN && digits <= INT64_MAX) return digits;
  if (digits > 0n) return digits <= UINT64_MAX ? INT64_MAX : value;
  return Math.abs(value) <= TWO_POW_63 ? INT64_MIN : value;
}

/** One parameter as every driver binds it. */
export function normaliseParam(raw: unknown): BoundValue {
  const value = jsonView(raw);
  switch (typeof value) {
    case "boolean":
      return value ? 1n : 0n;
    case "number":
      return normaliseNumber(value);
    case "bigint":
      return clampToInt64(value);
    case "string":
      return value;
    case "object":
      return value === null ? null : compactJson(value);
    default:
      // undefined, functions and symbols: JSON has no form for them.
      return null;
  }
}

export function normaliseParams(params: readonly unknown[] | undefined): BoundValue[] {
  return (params ?? []).map(normaliseParam);
}

/**
 * A parameter as the host's bridge carries it (JSON). Integers travel as JSON numbers; the host
 * reads them back as the same INTEGER.
 */
export function toBridgeParam(value: BoundValue): null | number | string {
  return typeof value === "bigint" ? Number(value) : value;
}

/** Compares two texts in code-point order, which is the byte order of their UTF-8 forms. */
export function compareCodePoints(a: string, b: string): number {
  const length = Math.min(a.length, b.length);
  for (let i = 0; i < length; i++) {
    let x = a.charCodeAt(i);
    let y = b.charCodeAt(i);
    if (x === y) continue;
    // Surrogates (U+D800..U+DFFF) encode code points above U+FFFF, so they sort after U+E000..U+FFFF.
    x = x >= 0xd800 && x <= 0xdfff ? x + 0x2000 : x >= 0xe000 ? x - 0x800 : x;
    y = y >= 0xd800 && y <= 0xdfff ? y + 0x2000 : y >= 0xe000 ? y - 0x800 : y;
    return x - y;
  }
  return a.length - b.length;
}

function jsonText(raw: unknown): string | undefined {
  const value = jsonView(raw);
  switch (typeof value) {
    case "string":
      return JSON.stringify(value);
    case "number":
      return Number.isFinite(value) ? JSON.stringify(value) : "null";
    case "boolean":
      return value ? "true" : "false";
    case "bigint":
      return value.toString();
    case "object":
      if (value === null) return "null";
      if (Array.isArray(value)) return `[${value.map((item) => jsonText(item) ?? "null").join(",")}]`;
      return objectText(value as Record<string, unknown>);
    default:
      return undefined;
  }
}

function objectText(value: Record<string, unknown>): string {
  const members: string[] = [];
  for (const key of Object.keys(value).sort(compareCodePoints)) {
    const text = jsonText(value[key]);
    if (text !== undefined) members.push(`${JSON.stringify(key)}:${text}`);
  }
  return `{${members.join(",")}}`;
}

/** Compact JSON with object keys in byte order: the text an array or object is stored as. */
export function compactJson(value: unknown): string {
  return jsonText(value) ?? "null";
}

/** One column value as every driver answers it: blobs as Base64 text, non-finite reals as null. */
export function normaliseResultValue(value: unknown): unknown {
  if (value === null || value === undefined) return null;
  if (typeof value === "number") return Number.isFinite(value) ? value : null;
  if (typeof value === "bigint") return Number(value);
  if (value instanceof Uint8Array) return bytesToBase64(value);
  return value;
}

export function normaliseRow(row: Record<string, unknown>): Row {
  const out: Row = {};
  for (const key of Object.keys(row)) out[key] = normaliseResultValue(row[key]);
  return out;
}

/**
 * True when the text after a statement holds more than blanks, semicolons and comments: the
 * same test the host core applies, so every driver refuses a second statement alike.
 */
export function hasTrailingStatement(tail: string): boolean {
  let i = 0;
  while (i < tail.length) {
    const c = tail[i];
    if (c === ";" || " \t\n\v\f\r".includes(c)) {
      i += 1;
    } else if (c === "-" && tail[i + 1] === "-") {
      const end = tail.indexOf("\n", i);
      i = end < 0 ? tail.length : end;
    } else if (c === "/" && tail[i + 1] === "*") {
      const end = tail.indexOf("*/", i + 2);
      if (end < 0) return false;
      i = end + 2;
    } else {
      return true;
    }
  }
  return false;
}
