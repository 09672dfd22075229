export { INDIA_GST_STATES } from "../regions";

/** A country the customer forms offer, with its telephone dialling code. */
export interface Country {
  readonly code: string;
  readonly name: string;
  readonly dial: string;
}

function country(code: string, name: string, dial: string): Country {
  return Object.freeze({ code, name, dial });
}

export const COUNTRIES: readonly Country[] = Object.freeze([
  country("IN", "India", "+91"),
  country("AE", "United Arab Emirates", "+971"),
  country("US", "United States", "+1"),
  country("GB", "United Kingdom", "+44"),
  country("CA", "Canada", "+1"),
  country("AU", "Australia", "+61"),
  country("SG", "Singapore", "+65"),
  country("QA", "Qatar", "+974"),
  country("SA", "Saudi Arabia", "+966"),
  country("KW", "Kuwait", "+965"),
  country("OM", "Oman", "+968"),
  country("BH", "Bahrain", "+973"),
  country("MY", "Malaysia", "+60"),
  country("NP", "Nepal", "+977"),
  country("BD", "Bangladesh", "+880"),
  country("LK", "Sri Lanka", "+94"),
  country("FR", "France", "+33"),
  country("DE", "Germany", "+49"),
  country("IT", "Italy", "+39"),
  country("CH", "Switzerland", "+41"),
  country("ZA", "South Africa", "+27"),
  country("NZ", "New Zealand", "+64"),
]);

/** The label of a dialling-code option: "+91 (IN)". */
export function dialOptionLabel(entry: Country): string {
  return `${entry.dial} (${entry.code})`;
}
