import { describe, expect, it } from "vitest";
import { BANKS, isValidIfsc, searchBanks } from "./banks";
import { COUNTRIES, dialOptionLabel } from "./countries";
import { INDIA_PIN_PREFIXES, INDIA_PIN_PREFIXES_2, lookupPostal } from "./postal";
import {
  ACCENT_COLOURS,
  BILL_STYLE_CHOICES_IN,
  BILL_STYLE_CHOICES_INTL,
  billStyleChoices,
} from "./wizard-choices";

describe("lookupPostal", () => {
  it.each<[string, string | undefined, object | null]>([
    ["110 001", "IN", { city: "New Delhi", state: "Delhi", stateCode: "07" }],
    ["110-001", "IN", { city: "New Delhi", state: "Delhi", stateCode: "07" }],
    ["560", undefined, { city: "Bengaluru", state: "Karnataka", stateCode: "29" }],
    ["790001", "IN", { city: "Shillong / Agartala", state: "Meghalaya / Northeast", stateCode: "17" }],
    ["826001", "IN", { city: "Dhanbad", state: "Jharkhand", stateCode: "20" }],
    ["829001", "IN", { city: "Gaya / Dhanbad", state: "Bihar / Jharkhand", stateCode: "10" }],
    ["999999", "IN", null],
    ["11", "IN", { city: "New Delhi", state: "Delhi", stateCode: "07" }],
    ["1", "IN", null],
    ["", "IN", null],
    ["10001", "US", { city: "New York", state: "New York", stateCode: "NY" }],
    ["10001-1234", "us", { city: "New York", state: "New York", stateCode: "NY" }],
    ["SW1A 1AA", "GB", null],
    ["10001", "CA", null],
  ])("lookupPostal(%s, %s)", (code, country, expected) => {
    expect(lookupPostal(code, country)).toEqual(expected);
  });

  it("holds 119 three-digit and 69 two-digit Indian rows, each with its state's name", () => {
    expect(Object.keys(INDIA_PIN_PREFIXES)).toHaveLength(119);
    expect(Object.keys(INDIA_PIN_PREFIXES_2)).toHaveLength(69);
    for (const row of [...Object.values(INDIA_PIN_PREFIXES), ...Object.values(INDIA_PIN_PREFIXES_2)]) {
      expect(row.state, row.city).not.toBe("");
    }
  });
});

describe("banks", () => {
  it("finds a bank by its IFSC prefix", () => {
    expect(searchBanks("sbin")[0].name).toBe("State Bank of India");
  });

  it("lists the given country's matches first", () => {
    const found = searchBanks("bank", "AE");
    expect(found.slice(0, 4).map((bank) => bank.id)).toEqual(["fab", "adcb", "dib", "mashreq"]);
    expect(found[4]).toMatchObject({ id: "sbi", country: "IN" });
  });

  it("returns all 38 banks for an empty query, the country's first", () => {
    const all = searchBanks("  ", "US");
    expect(all).toHaveLength(38);
    expect(BANKS).toHaveLength(38);
    expect(all.slice(0, 4).every((bank) => bank.country === "US")).toBe(true);
    expect(searchBanks("")[0].id).toBe("sbi");
  });

  it.each<[string, boolean]>([
    ["SBIN0001234", true],
    ["  sbin0001234 ", true],
    ["SBIN1001234", false],
    ["SBI00001234", false],
    ["", false],
  ])("isValidIfsc(%s) is %s", (value, valid) => {
    expect(isValidIfsc(value)).toBe(valid);
  });
});

describe("countries and wizard choices", () => {
  it("lists 22 countries, India first", () => {
    expect(COUNTRIES).toHaveLength(22);
    expect(COUNTRIES[0]).toEqual({ code: "IN", name: "India", dial: "+91" });
    expect(dialOptionLabel(COUNTRIES[1])).toBe("+971 (AE)");
  });

  it("offers four accent colours and six bill styles per region", () => {
    expect(ACCENT_COLOURS.map((colour) => colour.hex)).toEqual(["#C4A66A", "#9E2A2B", "#2B4C7E", "#2E5A44"]);
    expect(BILL_STYLE_CHOICES_IN.map((style) => style.id)).toEqual([
      "classic-gst",
      "modern-minimal",
      "luxury-gold-black",
      "heritage-traditional",
      "bilingual-en-hi",
      "thermal-receipt",
    ]);
    expect(BILL_STYLE_CHOICES_INTL).toHaveLength(6);
    expect(billStyleChoices("in")).toBe(BILL_STYLE_CHOICES_IN);
    expect(billStyleChoices("GB")).toBe(BILL_STYLE_CHOICES_INTL);
  });
});
