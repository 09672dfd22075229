/** One currency the shop can bill in. */
export interface CurrencyInfo {
  /** ISO 4217 code, also the row's key. */
  readonly code: string;
  /** Short symbol for currency lists and the shop profile; money formatting takes its symbol from the locale instead. */
  readonly symbol: string;
  /** Digits after the decimal point: 10^decimals minor units make one major unit. */
  readonly decimals: number;
  /** Plural name of the major unit, as amounts in words spell it. */
  readonly nameMajor: string;
  /** Plural name of the minor unit. */
  readonly nameMinor: string;
}

function currency(
  code: string,
  symbol: string,
  decimals: number,
  nameMajor: string,
  nameMinor: string,
): CurrencyInfo {
  return { code, symbol, decimals, nameMajor, nameMinor };
}

/** The currencies the shop knows, in the order the set-up wizard lists them. */
export const CURRENCIES: Readonly<Record<string, CurrencyInfo>> = Object.freeze({
  USD: currency("USD", "$", 2, "Dollars", "Cents"),
  CAD: currency("CAD", "$", 2, "Dollars", "Cents"),
  AUD: currency("AUD", "$", 2, "Dollars", "Cents"),
  NZD: currency("NZD", "$", 2, "Dollars", "Cents"),
  GBP: currency("GBP", "£", 2, "Pounds", "Pence"),
  EUR: currency("EUR", "€", 2, "Euros", "Cents"),
  CHF: currency("CHF", "CHF", 2, "Francs", "Rappen"),
  AED: currency("AED", "AED", 2, "Dirhams", "Fils"),
  SAR: currency("SAR", "SAR", 2, "Riyals", "Halalas"),
  QAR: currency("QAR", "QAR", 2, "Riyals", "Dirhams"),
  KWD: currency("KWD", "KD", 3, "Dinars", "Fils"),
  BHD: currency("BHD", "BD", 3, "Dinars", "Fils"),
  OMR: currency("OMR", "OMR", 3, "Rials", "Baisa"),
  INR: currency("INR", "₹", 2, "Rupees", "Paise"),
  SGD: currency("SGD", "$", 2, "Dollars", "Cents"),
  HKD: currency("HKD", "HK$", 2, "Dollars", "Cents"),
  JPY: currency("JPY", "¥", 0, "Yen", "Sen"),
  ZAR: currency("ZAR", "R", 2, "Rand", "Cents"),
  MYR: currency("MYR", "RM", 2, "Ringgit", "Sen"),
  THB: currency("THB", "฿", 2, "Baht", "Satang"),
});

/** The 20 codes in table order. */
export const CURRENCY_CODES: readonly string[] = Object.freeze(Object.keys(CURRENCIES));

/** Decimals of a code the table does not hold (or of no code at all). */
export const DEFAULT_DECIMALS = 2;

/** The table row of a code, matched without regard to letter case; undefined when the table has none. */
export function getCurrency(code: string | null | undefined): CurrencyInfo | undefined {
  if (typeof code !== "string") return undefined;
  const key = code.trim().toUpperCase();
  return Object.prototype.hasOwnProperty.call(CURRENCIES, key) ? CURRENCIES[key] : undefined;
}

/** Digits after the decimal point for a code: 2 when the code is unknown or absent. */
export function currencyDecimals(code: string | null | undefined): number {
  return getCurrency(code)?.decimals ?? DEFAULT_DECIMALS;
}

/** The label the currency lists show, such as "INR (₹) - Rupees". */
export function currencyOptionLabel(info: CurrencyInfo): string {
  return `${info.code} (${info.symbol}) - ${info.nameMajor}`;
}
