import { type Ratio, mul, ratioOf, roundRatio, sumRatios } from "./decimal";

/** One named tax and its rate in percent, such as CGST 1.5 or VAT 20. */
export interface TaxComponent {
  readonly name: string;
  readonly rate: number;
}

/** The taxes of one tax code. */
export interface TaxCodeEntry {
  readonly name?: string;
  readonly components: readonly TaxComponent[];
}

/** One set of components applied to every taxable line. */
export interface SingleTaxProfile {
  readonly components: readonly TaxComponent[];
}

/** Tax-code id to its taxes; the entry "default" taxes lines that name no code. */
export type TaxProfileMap = Readonly<Record<string, TaxCodeEntry>>;

/** The tax input of the totals: a single code, or a map of codes. */
export type TaxProfile = SingleTaxProfile | TaxProfileMap;

export type SupplyType = "intra" | "inter";

export interface SplitShare {
  readonly name: string;
  readonly share: number;
}

/** How a code's total rate splits by supply: India's CGST and SGST within a state, IGST across states. */
export interface InterIntraSplit {
  readonly intra: readonly SplitShare[];
  readonly inter: readonly SplitShare[];
}

/** The key under which a map profile holds the taxes of lines without a code. */
export const DEFAULT_TAX_CODE_KEY = "default";

const RATE_DECIMALS = 4;

export function isSingleCodeProfile(profile: TaxProfile): profile is SingleTaxProfile {
  return Array.isArray((profile as { components?: unknown }).components);
}

function entryOf(map: TaxProfileMap, key: string): TaxCodeEntry | undefined {
  if (!Object.prototype.hasOwnProperty.call(map, key)) return undefined;
  const entry = map[key];
  return entry !== null && typeof entry === "object" ? entry : undefined;
}

/** Components that a stored or typed profile may hold loosely: names as text, rates as finite numbers (else 0). */
export function cleanComponents(components: unknown): TaxComponent[] {
  if (!Array.isArray(components)) return [];
  return components
    .filter(
      (component): component is Record<string, unknown> =>
        component !== null && typeof component === "object",
    )
    .map((component) => ({
      name: typeof component.name === "string" ? component.name : String(component.name ?? ""),
      rate: typeof component.rate === "number" && Number.isFinite(component.rate) ? component.rate : 0,
    }));
}

/**
 * The components of the profile that tax a line: the single code's, or the entry of
 * the line's code, else the "default" entry, else none.
 */
export function profileComponents(
  profile: TaxProfile | null | undefined,
  taxCodeId?: string | null,
): TaxComponent[] {
  if (profile === null || profile === undefined || typeof profile !== "object") return [];
  if (isSingleCodeProfile(profile)) return cleanComponents(profile.components);
  const byCode = typeof taxCodeId === "string" ? entryOf(profile, taxCodeId) : undefined;
  const entry = byCode ?? entryOf(profile, DEFAULT_TAX_CODE_KEY);
  return entry === undefined ? [] : cleanComponents(entry.components);
}

/** The exact sum of the components' rates. */
export function totalRate(components: readonly TaxComponent[]): Ratio {
  return sumRatios(components.map((component) => ratioOf(component.rate)));
}

/**
 * A code's components re-cut by the supply split: their rates are added and shared out
 * by the split's side, each rate rounded to 4 decimals (GST 3 within a state becomes
 * CGST 1.5 and SGST 1.5). Without components there is nothing to split.
 */
export function applySplit(
  components: readonly TaxComponent[],
  split: InterIntraSplit | null | undefined,
  supplyType: SupplyType | string | null | undefined,
): TaxComponent[] {
  if (split === null || split === undefined || components.length === 0) return [...components];
  const codeRate = totalRate(components);
  const side = supplyType === "inter" ? split.inter : split.intra;
  if (!Array.isArray(side)) return [...components];
  return side.map((part) => ({
    name: part.name,
    rate: roundRatio(mul(codeRate, ratioOf(Number.isFinite(part.share) ? part.share : 0)), RATE_DECIMALS),
  }));
}
