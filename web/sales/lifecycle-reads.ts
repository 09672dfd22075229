// Small reads the lifecycle operations share.

import type { DbDriver } from "../data/driver";
import { netPaidMinor } from "../data/payment-repository";

/** Parsed JSON text, or undefined when there is none or it does not parse. */
export function parseStoredJson(text: string | null | undefined): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** A stored record when it is one. */
export function storedRecord<T extends object>(text: string | null | undefined): T | undefined {
  const value = parseStoredJson(text);
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as T) : undefined;
}

/** The document's payment rows and what they add up to: refunds take away, everything else adds. */
export async function paymentsOf(
  driver: DbDriver,
  documentId: string,
): Promise<{ count: number; netPaidMinor: number }> {
  const rows = await driver.query<{ kind: string | null; amount_minor: number }>(
    "SELECT kind, amount_minor FROM payments WHERE document_id = ?;",
    [documentId],
  );
  return { count: rows.length, netPaidMinor: netPaidMinor(rows) };
}
