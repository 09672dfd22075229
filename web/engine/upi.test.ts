import { describe, expect, it } from "vitest";
import { buildUpiLink, isValidUpiVpa } from "./upi";

describe("isValidUpiVpa", () => {
  it.each<[string, boolean]>([
    ["shop.name@okbank", true],
    ["  ab@ybl ", true],
    ["a@okbank", false],
    ["shop@b", false],
    ["shop@bank1", false],
    ["shop@ok@bank", false],
    ["", false],
  ])("%s is %s", (value, valid) => {
    expect(isValidUpiVpa(value)).toBe(valid);
  });
});

describe("buildUpiLink", () => {
  const base = {
    vpa: " shop@okbank ",
    businessName: " Rao & Sons Jewellers ",
    amount: 1234.5,
    invoiceNumber: "INV/1",
  };

  it("builds the payment link with the name and note percent-encoded", () => {
    expect(buildUpiLink(base)).toBe(
      "upi://pay?pa=shop@okbank&pn=Rao%20%26%20Sons%20Jewellers&am=1234.50&cu=INR&tn=INV%2F1",
    );
  });

  it("always sends the note, empty without an invoice number", () => {
    expect(buildUpiLink({ ...base, invoiceNumber: undefined })).toMatch(/&cu=INR&tn=$/);
  });

  it("encodes non-ASCII names as UTF-8 and leaves the unreserved marks alone", () => {
    expect(buildUpiLink({ ...base, businessName: "Ratna's (Gold)* ₹" })).toContain(
      "pn=Ratna's%20(Gold)*%20%E2%82%B9&",
    );
  });

  it.each([
    ["another currency", { currency: "USD" }],
    ["an amount of 0", { amount: 0 }],
    ["an amount that is not a number", { amount: Number.NaN }],
    ["a blank business name", { businessName: "   " }],
    ["an invalid address", { vpa: "shop" }],
  ])("gives null for %s", (_name, change) => {
    expect(buildUpiLink({ ...base, ...change })).toBeNull();
  });

  it("accepts the rupee code in any case", () => {
    expect(buildUpiLink({ ...base, currency: "inr" })).not.toBeNull();
  });
});
