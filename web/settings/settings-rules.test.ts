import { describe, expect, it } from "vitest";
import { getPack } from "../engine/packs";
import { DEFAULT_BOUTIQUE_PROFILE } from "../model/boutique-profile";
import { presetFromForm } from "./catalog-presets";
import { complianceSheet } from "./compliance-sheet";
import { typedPadding } from "./series-padding";
import {
  buildWizardProfile,
  draftOf,
  initialWizardValues,
  isTaxIdValid,
  resumeDraft,
  stepProblem,
  wizardPhone,
  type WizardValues,
} from "./setup-wizard-values";
import { heldTaxCodes, newTaxCode, userTaxCodes } from "./tax-codes";

const INDIA = getPack("IN");
const firstRun = (patch: Partial<WizardValues> = {}): WizardValues => ({
  ...initialWizardValues(DEFAULT_BOUTIQUE_PROFILE, true),
  ...patch,
});

describe("the wizard's values", () => {
  it.each([
    { number: "", expected: "" },
    { number: " 98200 12345 ", expected: "+91 98200 12345" },
    { number: "+44 20 7946 0000", expected: "+44 20 7946 0000" },
  ])("stores the phone $number as $expected", ({ number, expected }) => {
    expect(wizardPhone(firstRun({ phone: number }))).toBe(expected);
  });

  it("lays its fields over the profile, leaving out the empty optional ones", () => {
    const kept = { ...DEFAULT_BOUTIQUE_PROFILE, upiId: "shop@hdfc", tagline: "Old tagline" };
    const profile = buildWizardProfile(
      firstRun({ name: "  ", tagline: " ", ifscOrSwift: "hdfc0001234" }),
      kept,
    );
    expect(profile).toMatchObject({
      name: "Orvelline Boutique",
      upiId: "shop@hdfc",
      ifscOrSwift: "HDFC0001234",
      currencySymbol: "₹",
      defaultHsCode: "JEWEL_3",
      defaultTaxCodeId: "JEWEL_3",
      address: { region: "27", country: "IN" },
    });
    expect(profile).not.toHaveProperty("tagline");
    expect(profile).not.toHaveProperty("website");
  });

  it.each([
    { step: 2, values: firstRun({ name: " " }), problem: "Boutique Business Name is required." },
    { step: 2, values: firstRun({ name: "Aurum" }), problem: null },
    { step: 3, values: firstRun({ taxId: "" }), problem: "Please provide your GSTIN or toggle tax off." },
    { step: 3, values: firstRun({ taxId: "not-a-gstin" }), problem: null },
    { step: 3, values: firstRun({ isRegisteredForTax: false }), problem: null },
  ])("stops Continue on step $step: $problem", ({ step, values, problem }) => {
    expect(stepProblem(step, values, INDIA)).toBe(problem);
  });

  it.each([
    { taxId: "27AABCU9603R1ZM", valid: true },
    { taxId: "27AABCU9603R1Z", valid: false },
    { taxId: "", valid: false },
  ])("judges the GSTIN $taxId valid: $valid", ({ taxId, valid }) => {
    expect(isTaxIdValid(firstRun({ taxId }), INDIA)).toBe(valid);
  });

  it("resumes a draft with a name at its step, and starts over from one without", () => {
    const draft = {
      step: 3,
      countryCode: "US",
      name: "Aurum",
      proprietorName: "",
      tagline: "",
      phone: "555",
      email: "a@b.c",
      website: "",
      taxId: "X1",
      currency: "USD",
      weightUnit: "dwt",
    };
    expect(resumeDraft(firstRun(), draft)).toMatchObject({
      step: 3,
      values: { packCode: "US", name: "Aurum", dialCode: "+1", taxId: "X1", weightUnit: "dwt" },
    });
    expect(resumeDraft(firstRun(), { ...draft, name: "" }).step).toBe(1);
  });

  it("resumes everything entered before the draft was saved, the address included", () => {
    const entered = firstRun({
      name: "Maison Aurum",
      phone: "98200 12345",
      line1: "27, Linking Road",
      line2: "Bandra West",
      city: "Mumbai",
      postalCode: "400050",
      state: "27",
      dialCode: "+91",
      isRegisteredForTax: false,
      secondaryTaxId: "AABCU9603R",
      priceMode: "inclusive",
      tradeInReducesTaxableBase: true,
      logoUrl: "data:image/png;base64,AAAA",
      billStyle: "heritage-traditional",
      accentColor: "#8B1E1E",
      paperSize: "Letter",
      dateFormat: "DD/MM/YYYY",
      invoicePrefix: "SJ-",
      terms: "Goods once sold are not returned.",
      bankName: "HDFC Bank",
      accountNumber: "50100012345678",
      ifscOrSwift: "HDFC0001234",
      bankHolderName: "Maison Aurum LLP",
    });
    const stored = JSON.parse(JSON.stringify(draftOf(entered, 4)));
    expect(resumeDraft(firstRun(), stored)).toEqual({ step: 4, values: entered });
  });
});

describe("the settings screen's rules", () => {
  it.each([
    { typed: "0", stored: 4 },
    { typed: "x", stored: 4 },
    { typed: "", stored: 4 },
    { typed: "-2", stored: 1 },
    { typed: "6", stored: 6 },
    { typed: "12", stored: 12 },
  ])("stores the padding typed as '$typed' as $stored", ({ typed, stored }) => {
    expect(typedPadding(typed)).toBe(stored);
  });

  it("stores user codes in lower case beside the pack's, and never the pack's own", () => {
    const luxury = newTaxCode({ code: " LUXURY ", name: "Luxury", rate: "abc", treatment: "standard" });
    const exempt = newTaxCode({ code: "EXEMPT", name: "Exempt too", rate: "0", treatment: "exempt" });
    expect(luxury).toMatchObject({ id: "luxury", components: [{ name: "Luxury", rate: 0 }] });
    expect(newTaxCode({ code: "", name: "x", rate: "1", treatment: "standard" })).toEqual({
      error: "Code ID and Name are required.",
    });
    const held = heldTaxCodes(INDIA, [luxury, exempt, { id: "JEWEL_3", label: "Shadow", components: [] }]);
    expect(held.map((code) => code.id)).toContain("exempt");
    expect(held.filter((code) => code.id === "JEWEL_3")).toHaveLength(1);
    expect(userTaxCodes(INDIA, held).map((code) => code.id)).toEqual(["luxury", "exempt"]);
  });

  it("writes a compliance sheet for the generic pack without a secondary id or jurisdictions", () => {
    const pack = getPack("XX");
    const sheet = complianceSheet({
      pack,
      taxCodes: heldTaxCodes(pack, []),
      jurisdictions: [],
      options: { roundingMethod: "per_line", cashAlertThreshold: 0, tradeInReducesTaxableBase: false },
      now: new Date("2026-12-17T08:00:00.000Z"),
    });
    const lines = sheet.split("\n");
    expect(lines.slice(0, 2)).toEqual([
      "=".repeat(72),
      "ORVELINE POS COMPLIANCE & STATUTORY SPECIFICATION SHEET",
    ]);
    expect(lines).toContain("Cash Transaction Alert Threshold: None / Disabled");
    expect(sheet).not.toContain("Secondary ID:");
    expect(lines[lines.indexOf("3. LOCAL JURISDICTIONS") + 1]).toBe("");
    expect(lines.at(-1)).toBe("End of Compliance Specification");
  });

  it("makes a preset with the fixed making rate, the profile's HSN when none is typed, and no empty tag", () => {
    const form = {
      skuTag: " ",
      name: " Jhumka ",
      category: "Earrings",
      purity: "22K" as const,
      grossWeight: "x",
      hsn: "",
      makingMethod: "flat" as const,
    };
    expect(presetFromForm(form, "7113.19")).toMatchObject({
      name: "Jhumka",
      hsn: "7113.19",
      defaultGrossWeight: 0,
      defaultMakingRate: 450,
      defaultWastageValue: 0,
    });
    expect(presetFromForm(form, undefined)).not.toHaveProperty("skuTag");
    expect(presetFromForm({ ...form, name: "" }, undefined)).toEqual({ error: "Please enter an item name." });
  });
});
