// The earlier version's store in the web view's local storage. It lives on as the mirror of the
// shop profile and the rate table, the start-up fallback when the database holds neither yet,
// and the keeper of the item-catalogue presets. Reads never fail: a missing or unreadable value
// gives the default.

import { getDefaultRates, type MetalRates } from "../model/metal-rates";
import { type BoutiqueProfile, DEFAULT_BOUTIQUE_PROFILE } from "../model/boutique-profile";
import { type CatalogPreset, SAMPLE_CATALOG } from "./legacy-samples";

export { DEFAULT_BOUTIQUE_PROFILE } from "../model/boutique-profile";
export { DEFAULT_METAL_RATES } from "../model/metal-rates";
export {
  type CatalogPreset,
  type LegacyInvoice,
  type LegacyInvoiceItem,
  SAMPLE_CATALOG,
  SAMPLE_INVOICE,
} from "./legacy-samples";

export const LEGACY_STORAGE_KEYS = {
  profile: "orvelline_profile_v2",
  rates: "orvelline_rates_v2",
  invoices: "orvelline_invoices_v2",
  catalog: "orvelline_catalog_v2",
  /** The plain text true or false. */
  initialized: "orvelline_initialized_v2",
} as const;

/**
 * Local-storage key listing (as JSON) the earlier version's keys this program has written itself,
 * as mirrors or as the catalogue's keeper: what they hold is this shop's own, not data left by
 * the earlier version to be imported.
 */
export const KEYS_WRITTEN_HERE = "orvelline_keys_written_here";

/** The earlier version's keys this program has written; none when the list is missing or unreadable. */
export function keysWrittenHere(storage: Storage | null | undefined): Set<string> {
  try {
    const list: unknown = JSON.parse(storage?.getItem(KEYS_WRITTEN_HERE) ?? "[]");
    return new Set(Array.isArray(list) ? list.filter((key) => typeof key === "string") : []);
  } catch {
    return new Set();
  }
}

function noteWrittenHere(storage: Storage, key: string): void {
  const written = keysWrittenHere(storage);
  if (written.has(key)) return;
  try {
    storage.setItem(KEYS_WRITTEN_HERE, JSON.stringify([...written, key]));
  } catch {
    // The value itself is written; at worst the next start offers it as the earlier version's.
  }
}

/** Nothing read: the key is missing, or storage cannot be read at all. */
const MISSING = Symbol("missing");
const UNREADABLE = Symbol("unreadable");

/** The page's local storage; undefined where there is none or access to it is refused. */
export function pageStorage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    // Storage access itself can be refused (privacy settings).
    return undefined;
  }
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

export class LegacyStore {
  constructor(private readonly storage: Storage | undefined = pageStorage()) {}

  /** The stored profile laid over the default (stored fields win, nested records taken whole). */
  getProfile(): BoutiqueProfile {
    const stored = this.readJson(LEGACY_STORAGE_KEYS.profile);
    const profile = structuredClone(DEFAULT_BOUTIQUE_PROFILE);
    return isRecord(stored) ? { ...profile, ...(stored as BoutiqueProfile) } : profile;
  }

  saveProfile(profile: BoutiqueProfile): void {
    this.write(LEGACY_STORAGE_KEYS.profile, JSON.stringify(profile));
  }

  /**
   * The stored table, else the built-in table of the shop's currency: a shop is never handed
   * figures of another currency to show under its own symbol.
   */
  getRates(currencyCode: string): MetalRates {
    return this.getStoredRates() ?? getDefaultRates(currencyCode);
  }

  /** The stored table, or null when none is stored or it cannot be read. */
  getStoredRates(): MetalRates | null {
    const stored = this.readJson(LEGACY_STORAGE_KEYS.rates);
    return isRecord(stored) ? (stored as unknown as MetalRates) : null;
  }

  saveRates(rates: MetalRates): void {
    this.write(LEGACY_STORAGE_KEYS.rates, JSON.stringify(rates));
  }

  isInitialized(): boolean {
    return this.readText(LEGACY_STORAGE_KEYS.initialized) === "true";
  }

  setInitialized(initialized: boolean): void {
    this.write(LEGACY_STORAGE_KEYS.initialized, initialized ? "true" : "false");
  }

  /**
   * The stored presets. A shop that never had any gets the samples stored, so a later deletion
   * sticks; an unreadable list shows the samples without overwriting it.
   */
  getCatalog(): CatalogPreset[] {
    const stored = this.readJson(LEGACY_STORAGE_KEYS.catalog);
    if (Array.isArray(stored)) return stored as CatalogPreset[];
    const samples = structuredClone([...SAMPLE_CATALOG]);
    if (stored === MISSING) {
      try {
        this.saveCatalog(samples);
      } catch {
        // Reads never fail; the samples are shown unsaved.
      }
    }
    return samples;
  }

  saveCatalog(presets: readonly CatalogPreset[]): void {
    this.write(LEGACY_STORAGE_KEYS.catalog, JSON.stringify(presets));
  }

  /** Puts the preset first, replacing any preset with the same id. */
  addCatalogItem(preset: CatalogPreset): void {
    this.saveCatalog([preset, ...this.getCatalog().filter((other) => other.id !== preset.id)]);
  }

  deleteCatalogItem(id: string): void {
    this.saveCatalog(this.getCatalog().filter((preset) => preset.id !== id));
  }

  private readText(key: string): string | typeof MISSING | typeof UNREADABLE {
    if (!this.storage) return MISSING;
    try {
      return this.storage.getItem(key) ?? MISSING;
    } catch {
      return UNREADABLE;
    }
  }

  private readJson(key: string): unknown {
    const text = this.readText(key);
    if (typeof text !== "string") return text;
    try {
      return JSON.parse(text);
    } catch {
      return UNREADABLE;
    }
  }

  /** Raises the storage's own error (a full quota, say) to the caller. */
  private write(key: string, value: string): void {
    if (!this.storage) throw new Error(`Local storage is not available to keep ${key}`);
    this.storage.setItem(key, value);
    noteWrittenHere(this.storage, key);
  }
}
