import { pseudoLocalize } from "./pseudo";
import { LOCALE_CODES, TRANSLATIONS, type DictionaryLocale, type LocaleCode } from "./translations";

export type { LocaleCode } from "./translations";

/** Local-storage key holding the last chosen locale code. */
export const LOCALE_STORAGE_KEY = "orvelline_locale";

let currentLocale: string = "en";

function isLocaleCode(code: unknown): code is LocaleCode {
  return typeof code === "string" && (LOCALE_CODES as readonly string[]).includes(code);
}

function readStoredLocale(): string | null {
  try {
    return typeof window === "undefined" ? null : window.localStorage.getItem(LOCALE_STORAGE_KEY);
  } catch {
    return null;
  }
}

/** Applies the stored locale at start-up (English when none or an unknown one is stored). */
export function initLocale(): LocaleCode {
  const stored = readStoredLocale();
  const code: LocaleCode = isLocaleCode(stored) ? stored : "en";
  setLocale(code);
  return code;
}

/** Makes `code` current: the document's language and writing direction follow, and it is remembered. */
export function setLocale(code: string): void {
  currentLocale = code;
  if (typeof document !== "undefined") {
    document.documentElement.lang = code === "en-XA" ? "en" : code;
    // Arabic mirrors the whole shell.
    document.documentElement.dir = code === "ar" ? "rtl" : "ltr";
  }
  try {
    if (typeof window !== "undefined") window.localStorage.setItem(LOCALE_STORAGE_KEY, code);
  } catch {
    // Storage may be full or unavailable; the choice then lasts only for this page life.
  }
}

export function getLocale(): string {
  return currentLocale;
}

function fillPlaceholders(text: string, vars: Readonly<Record<string, unknown>> | undefined): string {
  if (!vars) return text;
  let filled = text;
  for (const [name, value] of Object.entries(vars)) filled = filled.split(`{${name}}`).join(String(value));
  return filled;
}

/** The text of `key` in the current locale, with each {name} replaced by vars[name]. */
export function t(key: string, vars?: Readonly<Record<string, unknown>>): string {
  if (currentLocale === "en-XA") {
    return fillPlaceholders(pseudoLocalize(TRANSLATIONS.en[key] ?? key), vars);
  }
  const dictionary = TRANSLATIONS[currentLocale as DictionaryLocale] ?? TRANSLATIONS.en;
  const text = dictionary[key];
  // A missing key answers itself, untouched, so the gap is visible on screen.
  return text === undefined ? key : fillPlaceholders(text, vars);
}
