import { getCurrency } from "./currencies";
import { toMinorBig } from "./money";
import { pow10 } from "./decimal";

/** How large amounts are grouped in words: lakh and crore, or thousand, million and billion. */
export type Numbering = "indian" | "international";

const UNITS = [
  "",
  "One",
  "Two",
  "Three",
  "Four",
  "Five",
  "Six",
  "Seven",
  "Eight",
  "Nine",
  "Ten",
  "Eleven",
  "Twelve",
  "Thirteen",
  "Fourteen",
  "Fifteen",
  "Sixteen",
  "Seventeen",
  "Eighteen",
  "Nineteen",
];
const TENS = ["", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"];

const THOUSAND = 1000n;
const LAKH = 100_000n;
const CRORE = 10_000_000n;
const MILLION = 1_000_000n;
const BILLION = 1_000_000_000n;

/** 0 to 999 in words, without "and" or hyphens: 105 is "One Hundred Five". */
function spellGroup(group: number): string {
  const hundreds = Math.floor(group / 100);
  const rest = group % 100;
  const parts: string[] = [];
  if (hundreds > 0) parts.push(`${UNITS[hundreds]} Hundred`);
  if (rest > 0 && rest < 20) parts.push(UNITS[rest]);
  if (rest >= 20) {
    const unit = rest % 10;
    parts.push(unit === 0 ? TENS[Math.floor(rest / 10)] : `${TENS[Math.floor(rest / 10)]} ${UNITS[unit]}`);
  }
  return parts.join(" ");
}

function wholeNumber(value: number | bigint, speller: string): bigint {
  if (typeof value === "bigint") {
    if (value < 0n) throw new RangeError(`${speller} needs a whole number of at least 0, got ${value}`);
    return value;
  }
  if (!Number.isInteger(value) || value < 0) {
    throw new RangeError(`${speller} needs a whole number of at least 0, got ${value}`);
  }
  return BigInt(value);
}

function spellIndian(n: bigint): string {
  const parts: string[] = [];
  const crores = n / CRORE;
  const lakhs = Number((n / LAKH) % 100n);
  const thousands = Number((n / THOUSAND) % 100n);
  const rest = Number(n % THOUSAND);
  // Crores are spelled in the Indian way themselves, so 10^11 is "Ten Thousand Crore".
  if (crores > 0n) parts.push(`${spellIndian(crores)} Crore`);
  if (lakhs > 0) parts.push(`${spellGroup(lakhs)} Lakh`);
  if (thousands > 0) parts.push(`${spellGroup(thousands)} Thousand`);
  if (rest > 0) parts.push(spellGroup(rest));
  return parts.join(" ");
}

function spellInternational(n: bigint): string {
  const parts: string[] = [];
  const billions = n / BILLION;
  const millions = Number((n / MILLION) % THOUSAND);
  const thousands = Number((n / THOUSAND) % THOUSAND);
  const rest = Number(n % THOUSAND);
  // From 10^12 on the billions exceed one group; they are spelled as a number of their own
  // ("One Thousand Billion") rather than falling off the end of the word list.
  if (billions > 0n) parts.push(`${spellInternational(billions)} Billion`);
  if (millions > 0) parts.push(`${spellGroup(millions)} Million`);
  if (thousands > 0) parts.push(`${spellGroup(thousands)} Thousand`);
  if (rest > 0) parts.push(spellGroup(rest));
  return parts.join(" ");
}

/** A whole number in words with crore, lakh and thousand: 10^7 is "One Crore". */
export function numberToWordsIndian(value: number | bigint): string {
  const n = wholeNumber(value, "numberToWordsIndian");
  return n === 0n ? "Zero" : spellIndian(n);
}

/** A whole number in words with billion, million and thousand: 10^9 is "One Billion". */
export function numberToWordsInternational(value: number | bigint): string {
  const n = wholeNumber(value, "numberToWordsInternational");
  return n === 0n ? "Zero" : spellInternational(n);
}

export interface AmountInWordsOptions {
  /** "indian" for lakh and crore; anything else groups internationally. */
  readonly numbering?: Numbering | string;
}

/**
 * A money amount in words with the currency's unit names, as bills print it:
 * "Twelve Thousand Three Hundred Forty Five Rupees and Sixty Seven Paise Only".
 * The sign is dropped and the amount is rounded to the currency's decimals first.
 * A value that is not a finite number reads as zero, so a bill never prints "NaN".
 */
export function amountInWords(
  amount: number,
  currency: string | null | undefined,
  options: AmountInWordsOptions | Numbering | string = {},
): string {
  const numbering = typeof options === "string" ? options : options.numbering;
  const info = getCurrency(currency);
  const decimals = info?.decimals ?? 2;
  const nameMajor = info?.nameMajor ?? "Units";
  const nameMinor = info?.nameMinor ?? "Sub-units";
  const spell = numbering === "indian" ? numberToWordsIndian : numberToWordsInternational;

  const magnitude = Number.isFinite(amount) ? Math.abs(amount) : 0;
  // Halves toward positive infinity on a non-negative value are halves away from zero.
  const minorTotal = toMinorBig(magnitude, info?.code ?? null);
  const scale = pow10(decimals);
  const major = minorTotal / scale;
  const minor = minorTotal % scale;

  if (major > 0n && minor > 0n) return `${spell(major)} ${nameMajor} and ${spell(minor)} ${nameMinor} Only`;
  if (major > 0n) return `${spell(major)} ${nameMajor} Only`;
  if (minor > 0n) return `${spell(minor)} ${nameMinor} Only`;
  return `Zero ${nameMajor} Only`;
}
