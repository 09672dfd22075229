/** A bank the shop's bank picker offers. */
export interface Bank {
  readonly id: string;
  readonly name: string;
  readonly popularName: string;
  /** Indian banks only: the first five characters of their IFSC codes. */
  readonly ifscPrefix: string | null;
  readonly country: string;
}

function bank(
  id: string,
  name: string,
  popularName: string,
  ifscPrefix: string | null,
  country: string,
): Bank {
  return Object.freeze({ id, name, popularName, ifscPrefix, country });
}

export const BANKS: readonly Bank[] = Object.freeze([
  bank("sbi", "State Bank of India", "SBI", "SBIN0", "IN"),
  bank("hdfc", "HDFC Bank", "HDFC", "HDFC0", "IN"),
  bank("icici", "ICICI Bank", "ICICI", "ICIC0", "IN"),
  bank("kotak", "Kotak Mahindra Bank", "Kotak 811 / Kotak", "KKBK0", "IN"),
  bank("axis", "Axis Bank", "Axis", "UTIB0", "IN"),
  bank("pnb", "Punjab National Bank", "PNB", "PUNB0", "IN"),
  bank("bob", "Bank of Baroda", "BOB", "BARB0", "IN"),
  bank("canara", "Canara Bank", "Canara", "CNRB0", "IN"),
  bank("union", "Union Bank of India", "Union Bank", "UBIN0", "IN"),
  bank("indusind", "IndusInd Bank", "IndusInd", "INDB0", "IN"),
  bank("yes", "Yes Bank", "Yes Bank", "YESB0", "IN"),
  bank("idfc", "IDFC FIRST Bank", "IDFC FIRST", "IDFB0", "IN"),
  bank("federal", "Federal Bank", "Federal", "FDRL0", "IN"),
  bank("idbi", "IDBI Bank", "IDBI", "IBKL0", "IN"),
  bank("boi", "Bank of India", "BOI", "BKID0", "IN"),
  bank("indian", "Indian Bank", "Indian Bank", "IDIB0", "IN"),
  bank("central", "Central Bank of India", "CBI", "CBIN0", "IN"),
  bank("iob", "Indian Overseas Bank", "IOB", "IOBA0", "IN"),
  bank("uco", "UCO Bank", "UCO", "UCBA0", "IN"),
  bank("psb", "Punjab & Sind Bank", "PSB", "PSIB0", "IN"),
  bank("bandhan", "Bandhan Bank", "Bandhan", "BDBL0", "IN"),
  bank("rbl", "RBL Bank", "RBL", "RATN0", "IN"),
  bank("au", "AU Small Finance Bank", "AU Bank", "AUBL0", "IN"),
  bank("south_indian", "South Indian Bank", "SIB", "SIBL0", "IN"),
  bank("karnataka", "Karnataka Bank", "KBL", "KARB0", "IN"),
  bank("enbd", "Emirates NBD", "ENBD", null, "AE"),
  bank("fab", "First Abu Dhabi Bank", "FAB", null, "AE"),
  bank("adcb", "Abu Dhabi Commercial Bank", "ADCB", null, "AE"),
  bank("dib", "Dubai Islamic Bank", "DIB", null, "AE"),
  bank("mashreq", "Mashreq Bank", "Mashreq", null, "AE"),
  bank("chase", "JPMorgan Chase Bank", "Chase", null, "US"),
  bank("bofa", "Bank of America", "BofA", null, "US"),
  bank("citi", "Citibank", "Citi", null, "US"),
  bank("wells", "Wells Fargo Bank", "Wells Fargo", null, "US"),
  bank("hsbc", "HSBC Bank", "HSBC", null, "GB"),
  bank("barclays", "Barclays Bank", "Barclays", null, "GB"),
  bank("stanchart", "Standard Chartered Bank", "Standard Chartered", null, "GB"),
  bank("dbs", "DBS Bank", "DBS", null, "SG"),
]);

function matches(candidate: Bank, query: string): boolean {
  return [candidate.name, candidate.popularName, candidate.ifscPrefix ?? ""].some((text) =>
    text.toLowerCase().includes(query),
  );
}

/**
 * Banks whose name, popular name or IFSC prefix contains the query (any case), those
 * of the given country first, each group in table order. An empty query lists them all.
 */
export function searchBanks(query: string | null | undefined, country: string = "IN"): Bank[] {
  const needle = (typeof query === "string" ? query : "").trim().toLowerCase();
  const home = (country ?? "").toUpperCase();
  const candidates = [
    ...BANKS.filter((candidate) => candidate.country === home),
    ...BANKS.filter((candidate) => candidate.country !== home),
  ];
  return needle === "" ? candidates : candidates.filter((candidate) => matches(candidate, needle));
}

const IFSC_SHAPE = /^[A-Z]{4}0[A-Z0-9]{6}$/;

/** An Indian IFSC code: four letters, a zero, six letters or digits (any case, blanks around it ignored). */
export function isValidIfsc(value: string | null | undefined): boolean {
  if (typeof value !== "string" || value === "") return false;
  return IFSC_SHAPE.test(value.trim().toUpperCase());
}
