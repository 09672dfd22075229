/** The metals a purity belongs to. */
export type Metal = "gold" | "silver" | "platinum";

export interface Purity {
  /** Parts per thousand of fine metal. */
  readonly fineness: number;
  readonly metal: Metal;
  /** Text shown in purity lists. */
  readonly label: string;
}

/**
 * The purities the shop prices, in the order purity lists show them.
 * 22K is deliberately 916.6, not 916.67: rate boards derive the 22K rate from it.
 */
export const PURITIES = {
  "24K": { fineness: 999, metal: "gold", label: "24K Fine Gold (999)" },
  "22K": { fineness: 916.6, metal: "gold", label: "22K Gold (916)" },
  "21K": { fineness: 875, metal: "gold", label: "21K Gold (875)" },
  "18K": { fineness: 750, metal: "gold", label: "18K Gold (750 Fine)" },
  "14K": { fineness: 585, metal: "gold", label: "14K Gold (585)" },
  "10K": { fineness: 417, metal: "gold", label: "10K Gold (417)" },
  "9K": { fineness: 375, metal: "gold", label: "9K Gold (375)" },
  "925_SILVER": { fineness: 925, metal: "silver", label: "925 Sterling Silver" },
  "999_SILVER": { fineness: 999, metal: "silver", label: "999 Fine Silver" },
  PT950: { fineness: 950, metal: "platinum", label: "Platinum 950" },
  PT900: { fineness: 900, metal: "platinum", label: "Platinum 900" },
} as const satisfies Record<string, Purity>;

export type PurityCode = keyof typeof PURITIES;

/** The purity keys in table order. */
export const PURITY_CODES = Object.keys(PURITIES) as readonly PurityCode[];

export function isPurityCode(value: unknown): value is PurityCode {
  return typeof value === "string" && Object.prototype.hasOwnProperty.call(PURITIES, value);
}
