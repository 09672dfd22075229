import { INDIA_GST_STATES } from "../regions";

/** City and state that the first digits of a postal code point to. */
export interface PostalLookup {
  readonly city: string;
  readonly state: string;
  readonly stateCode: string;
}

type PrefixRow = readonly [prefix: string, city: string, stateCode: string];

/** Indian PIN codes by their first three digits: city and GST state code. */
const INDIA_PIN_THREE_DIGIT_ROWS: readonly PrefixRow[] = [
  ["110", "New Delhi", "07"],
  ["121", "Faridabad", "06"],
  ["122", "Gurugram", "06"],
  ["123", "Rewari", "06"],
  ["124", "Rohtak", "06"],
  ["125", "Hisar", "06"],
  ["131", "Sonipat", "06"],
  ["132", "Panipat / Karnal", "06"],
  ["133", "Ambala", "06"],
  ["134", "Panchkula", "06"],
  ["135", "Yamunanagar", "06"],
  ["140", "Mohali / Ropar", "03"],
  ["141", "Ludhiana", "03"],
  ["142", "Moga", "03"],
  ["143", "Amritsar", "03"],
  ["144", "Jalandhar", "03"],
  ["147", "Patiala", "03"],
  ["151", "Bathinda", "03"],
  ["160", "Chandigarh", "04"],
  ["171", "Shimla", "02"],
  ["175", "Mandi", "02"],
  ["176", "Kangra / Dharamshala", "02"],
  ["180", "Jammu", "01"],
  ["190", "Srinagar", "01"],
  ["201", "Noida / Ghaziabad", "09"],
  ["202", "Aligarh", "09"],
  ["203", "Bulandshahr", "09"],
  ["208", "Kanpur", "09"],
  ["209", "Kanpur Dehat", "09"],
  ["211", "Prayagraj (Allahabad)", "09"],
  ["221", "Varanasi", "09"],
  ["222", "Jaunpur", "09"],
  ["224", "Ayodhya (Faizabad)", "09"],
  ["226", "Lucknow", "09"],
  ["227", "Lucknow Rural", "09"],
  ["231", "Mirzapur", "09"],
  ["241", "Hardoi", "09"],
  ["243", "Bareilly", "09"],
  ["244", "Moradabad", "09"],
  ["247", "Saharanpur", "09"],
  ["248", "Dehradun", "05"],
  ["249", "Haridwar / Rishikesh", "05"],
  ["250", "Meerut", "09"],
  ["251", "Muzaffarnagar", "09"],
  ["263", "Nainital / Haldwani", "05"],
  ["273", "Gorakhpur", "09"],
  ["281", "Mathura", "09"],
  ["282", "Agra", "09"],
  ["284", "Jhansi", "09"],
  ["301", "Alwar", "08"],
  ["302", "Jaipur", "08"],
  ["305", "Ajmer", "08"],
  ["311", "Bhilwara", "08"],
  ["313", "Udaipur", "08"],
  ["324", "Kota", "08"],
  ["334", "Bikaner", "08"],
  ["342", "Jodhpur", "08"],
  ["360", "Rajkot", "24"],
  ["361", "Jamnagar", "24"],
  ["364", "Bhavnagar", "24"],
  ["380", "Ahmedabad", "24"],
  ["382", "Gandhinagar", "24"],
  ["388", "Anand", "24"],
  ["390", "Vadodara", "24"],
  ["395", "Surat", "24"],
  ["396", "Valsad / Vapi", "24"],
  ["400", "Mumbai", "27"],
  ["401", "Thane / Palghar", "27"],
  ["410", "Navi Mumbai / Raigad", "27"],
  ["411", "Pune", "27"],
  ["414", "Ahmednagar", "27"],
  ["416", "Kolhapur", "27"],
  ["421", "Kalyan / Dombivli", "27"],
  ["422", "Nashik", "27"],
  ["431", "Chhatrapati Sambhajinagar", "27"],
  ["440", "Nagpur", "27"],
  ["444", "Amravati", "27"],
  ["452", "Indore", "23"],
  ["456", "Ujjain", "23"],
  ["462", "Bhopal", "23"],
  ["474", "Gwalior", "23"],
  ["482", "Jabalpur", "23"],
  ["490", "Bhilai / Durg", "22"],
  ["492", "Raipur", "22"],
  ["495", "Bilaspur", "22"],
  ["500", "Hyderabad", "36"],
  ["501", "Ranga Reddy", "36"],
  ["506", "Warangal", "36"],
  ["517", "Tirupati / Chittoor", "37"],
  ["520", "Vijayawada", "37"],
  ["522", "Guntur", "37"],
  ["530", "Visakhapatnam", "37"],
  ["560", "Bengaluru", "29"],
  ["570", "Mysuru", "29"],
  ["575", "Mangaluru", "29"],
  ["580", "Hubballi / Dharwad", "29"],
  ["590", "Belagavi", "29"],
  ["600", "Chennai", "33"],
  ["620", "Tiruchirappalli", "33"],
  ["625", "Madurai", "33"],
  ["636", "Salem", "33"],
  ["641", "Coimbatore", "33"],
  ["673", "Kozhikode", "32"],
  ["680", "Thrissur", "32"],
  ["682", "Kochi (Ernakulam)", "32"],
  ["695", "Thiruvananthapuram", "32"],
  ["700", "Kolkata", "19"],
  ["711", "Howrah", "19"],
  ["734", "Siliguri / Darjeeling", "19"],
  ["751", "Bhubaneswar", "21"],
  ["753", "Cuttack", "21"],
  ["781", "Guwahati", "18"],
  ["800", "Patna", "10"],
  ["812", "Bhagalpur", "10"],
  ["823", "Gaya", "10"],
  ["826", "Dhanbad", "20"],
  ["831", "Jamshedpur", "20"],
  ["834", "Ranchi", "20"],
  ["842", "Muzaffarpur", "10"],
];

/** The fallback by the first two digits, for PIN areas the three-digit table does not hold. */
const INDIA_PIN_TWO_DIGIT_ROWS: readonly PrefixRow[] = [
  ["11", "New Delhi", "07"],
  ["12", "Gurugram / Rohtak", "06"],
  ["13", "Ambala / Karnal", "06"],
  ["14", "Ludhiana / Amritsar", "03"],
  ["15", "Bathinda / Firozpur", "03"],
  ["16", "Chandigarh", "04"],
  ["17", "Shimla / Dharamshala", "02"],
  ["18", "Jammu", "01"],
  ["19", "Srinagar", "01"],
  ["20", "Noida / Aligarh / Meerut", "09"],
  ["21", "Prayagraj / Fatehpur", "09"],
  ["22", "Varanasi / Lucknow", "09"],
  ["23", "Mirzapur / Sonbhadra", "09"],
  ["24", "Moradabad / Bareilly", "09"],
  ["25", "Meerut / Saharanpur", "09"],
  ["26", "Pilibhit / Lakhimpur", "09"],
  ["27", "Gorakhpur / Basti", "09"],
  ["28", "Agra / Jhansi", "09"],
  ["30", "Jaipur", "08"],
  ["31", "Udaipur / Kota", "08"],
  ["32", "Kota / Bharatpur", "08"],
  ["33", "Bikaner / Sikar", "08"],
  ["34", "Jodhpur / Barmer", "08"],
  ["36", "Rajkot / Bhavnagar", "24"],
  ["37", "Kutch / Bhuj", "24"],
  ["38", "Ahmedabad / Gandhinagar", "24"],
  ["39", "Surat / Vadodara", "24"],
  ["40", "Mumbai", "27"],
  ["41", "Pune / Kolhapur", "27"],
  ["42", "Nashik / Jalgaon", "27"],
  ["43", "Chhatrapati Sambhajinagar", "27"],
  ["44", "Nagpur / Amravati", "27"],
  ["45", "Indore / Ujjain", "23"],
  ["46", "Bhopal / Hoshangabad", "23"],
  ["47", "Gwalior / Morena", "23"],
  ["48", "Jabalpur / Rewa", "23"],
  ["49", "Raipur / Bilaspur", "22"],
  ["50", "Hyderabad", "36"],
  ["51", "Tirupati / Kadapa", "37"],
  ["52", "Vijayawada / Guntur", "37"],
  ["53", "Visakhapatnam", "37"],
  ["56", "Bengaluru", "29"],
  ["57", "Mysuru / Mangaluru", "29"],
  ["58", "Hubballi / Belagavi", "29"],
  ["59", "Belagavi / Bagalkot", "29"],
  ["60", "Chennai", "33"],
  ["61", "Thanjavur / Nagapattinam", "33"],
  ["62", "Madurai / Tirunelveli", "33"],
  ["63", "Salem / Vellore", "33"],
  ["64", "Coimbatore / Erode", "33"],
  ["67", "Kozhikode / Kannur", "32"],
  ["68", "Kochi / Thrissur", "32"],
  ["69", "Thiruvananthapuram / Kollam", "32"],
  ["70", "Kolkata", "19"],
  ["71", "Howrah / Hooghly", "19"],
  ["72", "Medinipur", "19"],
  ["73", "Siliguri / Jalpaiguri", "19"],
  ["74", "Nadia / Murshidabad", "19"],
  ["75", "Bhubaneswar / Puri", "21"],
  ["76", "Berhampur / Sambalpur", "21"],
  ["77", "Rourkela", "21"],
  ["78", "Guwahati / Dibrugarh", "18"],
  ["79", "Shillong / Agartala", "17"],
  ["80", "Patna", "10"],
  ["81", "Bhagalpur / Munger", "10"],
  ["82", "Gaya / Dhanbad", "10"],
  ["83", "Ranchi / Jamshedpur", "20"],
  ["84", "Muzaffarpur / Darbhanga", "10"],
  ["85", "Purnea / Saharsa", "10"],
];
/** Two-digit areas that span more than one state carry a combined state name. */
const REGIONAL_STATE_NAMES: Readonly<Record<string, string>> = {
  "79": "Meghalaya / Northeast",
  "82": "Bihar / Jharkhand",
};

function indiaStateName(stateCode: string): string {
  return INDIA_GST_STATES.find((state) => state.code === stateCode)?.name ?? "";
}

function indexRows(rows: readonly PrefixRow[], stateNames: Readonly<Record<string, string>> = {}) {
  const table: Record<string, PostalLookup> = {};
  for (const [prefix, city, stateCode] of rows) {
    table[prefix] = Object.freeze({
      city,
      state: stateNames[prefix] ?? indiaStateName(stateCode),
      stateCode,
    });
  }
  return Object.freeze(table);
}

/** Indian PIN prefixes of three digits, each with its city, state and GST state code. */
export const INDIA_PIN_PREFIXES: Readonly<Record<string, PostalLookup>> =
  indexRows(INDIA_PIN_THREE_DIGIT_ROWS);

/** Indian PIN prefixes of two digits, the fallback of the three-digit table. */
export const INDIA_PIN_PREFIXES_2: Readonly<Record<string, PostalLookup>> = indexRows(
  INDIA_PIN_TWO_DIGIT_ROWS,
  REGIONAL_STATE_NAMES,
);

/** US ZIP codes by their first three characters. */
export const US_ZIP_PREFIXES: Readonly<Record<string, PostalLookup>> = Object.freeze({
  "100": { city: "New York", state: "New York", stateCode: "NY" },
  "101": { city: "New York", state: "New York", stateCode: "NY" },
  "900": { city: "Los Angeles", state: "California", stateCode: "CA" },
  "941": { city: "San Francisco", state: "California", stateCode: "CA" },
  "606": { city: "Chicago", state: "Illinois", stateCode: "IL" },
  "770": { city: "Houston", state: "Texas", stateCode: "TX" },
  "331": { city: "Miami", state: "Florida", stateCode: "FL" },
  "981": { city: "Seattle", state: "Washington", stateCode: "WA" },
});

function own(table: Readonly<Record<string, PostalLookup>>, key: string): PostalLookup | null {
  return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : null;
}

function lookupIndianPin(code: string): PostalLookup | null {
  const digits = code.replace(/\D/g, "");
  if (digits.length >= 3) {
    const row = own(INDIA_PIN_PREFIXES, digits.slice(0, 3));
    if (row !== null) return row;
  }
  return digits.length >= 2 ? own(INDIA_PIN_PREFIXES_2, digits.slice(0, 2)) : null;
}

/**
 * City and state from the first characters of a postal code, to fill address forms as
 * the code is typed: Indian PIN codes by three digits, else two; US ZIP codes by three.
 * Other countries, and codes the tables do not hold, give null.
 */
export function lookupPostal(code: string | null | undefined, country: string = "IN"): PostalLookup | null {
  const cleaned = (typeof code === "string" ? code : "").trim().toUpperCase().replace(/[\s-]/g, "");
  if (cleaned === "") return null;
  switch ((country ?? "").toUpperCase()) {
    case "IN":
      return lookupIndianPin(cleaned);
    case "US":
      return own(US_ZIP_PREFIXES, cleaned.slice(0, 3));
    default:
      return null;
  }
}
