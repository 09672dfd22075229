// Reading the JSON a document row keeps (its priced lines, its tax rows, its buyer) the way every
// report reads it: amounts inside are major units and come out as whole hundredths; a list that
// cannot be read is skipped, never an error.

import { toMinor } from "../engine/money";

export interface StoredLine {
  quantity: number;
  amountMinor: number;
  category: string;
  name: string;
  metalType: string | null;
  purity: string | null;
  taxTreatment: string | null;
  stockItemId: string | null;
}

export interface StoredTaxRow {
  name: string | null;
  ratePercent: number;
  baseMinor: number;
  amountMinor: number;
}

export interface StoredBuyer {
  name: string;
  phone: string;
  email: string | null;
  taxId: string;
}

type Json = Record<string, unknown>;

function number(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function text(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? value : undefined;
}

/** Major units to whole hundredths. */
export function minorOf(amount: number | undefined): number {
  return amount === undefined ? 0 : Math.round(toMinor(amount));
}

/** A stored minor column; a missing value counts as 0. */
export function stored(value: number | null | undefined): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function parsedArray(textValue: string | null | undefined): unknown[] {
  if (!textValue) return [];
  try {
    const parsed: unknown = JSON.parse(textValue);
    return Array.isArray(parsed) ? parsed : [];
  } catch {
    return [];
  }
}

function isEntry(value: unknown): value is Json {
  return typeof value === "object" && value !== null;
}

function parseList(textValue: string | null | undefined): Json[] {
  return parsedArray(textValue).filter(isEntry);
}

export function parseObject(textValue: string | null | undefined): Json | null {
  if (!textValue) return null;
  try {
    const parsed: unknown = JSON.parse(textValue);
    return typeof parsed === "object" && parsed !== null && !Array.isArray(parsed) ? (parsed as Json) : null;
  } catch {
    return null;
  }
}

export function lineQuantity(line: Json): number {
  return number(line.qty) ?? number(line.quantity) ?? 1;
}

function storedLine(line: Json): StoredLine {
  const quantity = lineQuantity(line);
  const unitPrice = number(line.unitPrice);
  const amount =
    number(line.lineBase) ?? number(line.lineTotal) ?? (unitPrice === undefined ? 0 : unitPrice * quantity);
  return {
    quantity,
    amountMinor: minorOf(amount),
    category: text(line.category) ?? "General",
    name: text(line.name) ?? text(line.description) ?? "Jewellery Item",
    metalType: text(line.metalType) ?? null,
    purity: text(line.purity) ?? null,
    taxTreatment: text(line.taxTreatment) ?? null,
    stockItemId: text(line.stockItemId) ?? null,
  };
}

export function storedLines(itemsJson: string | null | undefined): StoredLine[] {
  return parseList(itemsJson).map(storedLine);
}

/** The entry at `position` of a stored list (its index in the JSON array), when `parseList` keeps it. */
function entryAt(textValue: string | null | undefined, position: number): Json | null {
  const entry = parsedArray(textValue)[position];
  return isEntry(entry) ? entry : null;
}

/** The line at `position` of a stored line list, when there is one. */
export function storedLineAt(itemsJson: string | null | undefined, position: number): StoredLine | null {
  const line = entryAt(itemsJson, position);
  return line ? storedLine(line) : null;
}

/** The pieces on a stored line list. */
export function piecesOf(itemsJson: string | null | undefined): number {
  return parseList(itemsJson).reduce((sum, line) => sum + lineQuantity(line), 0);
}

function storedTaxRow(row: Json): StoredTaxRow {
  return {
    name: text(row.componentName) ?? text(row.label) ?? text(row.name) ?? null,
    ratePercent: number(row.ratePercent) ?? number(row.rate) ?? 0,
    baseMinor: minorOf(number(row.taxableBase) ?? number(row.base)),
    amountMinor: minorOf(number(row.taxAmount) ?? number(row.amount)),
  };
}

export function storedTaxRows(taxesJson: string | null | undefined): StoredTaxRow[] {
  return parseList(taxesJson).map(storedTaxRow);
}

/** The tax row at `position` of a stored tax list, when there is one. */
export function storedTaxRowAt(taxesJson: string | null | undefined, position: number): StoredTaxRow | null {
  const row = entryAt(taxesJson, position);
  return row ? storedTaxRow(row) : null;
}

export function storedBuyer(
  snapshotJson: string | null | undefined,
  defaultName = "Walk-in Customer",
): StoredBuyer {
  const snapshot = parseObject(snapshotJson) ?? {};
  return {
    name: text(snapshot.name) ?? defaultName,
    phone: text(snapshot.phone) ?? "",
    email: text(snapshot.email) ?? null,
    taxId: text(snapshot.taxId) ?? "",
  };
}

/** Adds `amount` to the group of `key`, made by `create` on its first use; groups keep first-use order. */
export function groupInto<K, G>(groups: Map<K, G>, key: K, create: () => G): G {
  let group = groups.get(key);
  if (group === undefined) {
    group = create();
    groups.set(key, group);
  }
  return group;
}

/** A share in percent to one decimal; 0 when the whole is 0. */
export function percentOf(part: number, whole: number): number {
  return whole === 0 ? 0 : Math.round((part / whole) * 1000) / 10;
}

export function roundGrams(grams: number): number {
  return Math.round(grams * 1000) / 1000;
}
