import { describe, expect, it } from "vitest";
import { editorFormOf, editorSaveOf } from "./customer-editor-form";
import {
  type CustomerContact,
  EMPTY_ADDRESS,
  addressText,
  readAddress,
  splitPhone,
  taxIdLabel,
  validateCustomerContact,
  withPostalFill,
} from "./customer-form";
import { maskIdNumber } from "./customer-operations";
import { chatGreetingLink, emailGreetingLink } from "./greetings";

describe("splitPhone", () => {
  it.each([
    ["+971 50 123 4567", "AE", "+971", "50 123 4567"],
    ["+91 98765 43210", "IN", "+91", "98765 43210"],
    ["  +44 20 7946 0958 ", "GB", "+44", "20 7946 0958"],
    ["020 7946 0958", "GB", "+44", "020 7946 0958"],
    ["98765 43210", null, "+91", "98765 43210"],
    ["", "US", "+1", ""],
  ])("%j (country %s) opens as %s and %j", (stored, country, dial, number) => {
    expect(splitPhone(stored, country)).toEqual({ dial, number });
  });
});

describe("addresses", () => {
  it("reads an address record with its country, and any other text whole into line 1", () => {
    const record = {
      line1: "12 MG Road",
      line2: "Flat 4",
      city: "Pune",
      region: "Maharashtra",
      postalCode: "411001",
      country: "IN",
    };
    expect(readAddress(JSON.stringify(record))).toEqual({
      fields: {
        line1: "12 MG Road",
        line2: "Flat 4",
        postalCode: "411001",
        city: "Pune",
        region: "Maharashtra",
      },
      country: "IN",
    });
    for (const text of ["12 MG Road\nPune 411001\nIN", "{not json", ""]) {
      expect(readAddress(text)).toEqual({ fields: { ...EMPTY_ADDRESS, line1: text } });
    }
  });

  it("writes lines, then city, region and postal code, then the country, leaving blanks out", () => {
    expect(
      addressText({ line1: " 12 MG Road ", line2: "", city: "Pune", region: "", postalCode: "411001" }, "IN"),
    ).toBe("12 MG Road\nPune, 411001\nIN");
    expect(addressText(EMPTY_ADDRESS, "IN")).toBe("IN");
  });

  it("fills a blank city and state from a known postal code of three or more characters, never a typed one", () => {
    const at = (postalCode: string, city = "", region = "") => ({
      ...EMPTY_ADDRESS,
      postalCode,
      city,
      region,
    });
    expect(withPostalFill(at("11"), "IN")).toEqual(at("11"));
    expect(withPostalFill(at("110001"), "IN")).toMatchObject({
      city: "New Delhi",
      region: expect.any(String),
    });
    expect(withPostalFill(at("110001", "Karol Bagh"), "IN")).toMatchObject({ city: "Karol Bagh" });
    expect(withPostalFill(at("999999"), "GB")).toEqual(at("999999"));
  });
});

describe("validateCustomerContact", () => {
  const cases: [Partial<CustomerContact>, string | null][] = [
    [{ phone: "+91 (22) 2345-6789" }, null],
    [
      { phone: "+91 98765 43210", email: "asha@mail.example.in", taxId: "27aaaaa0000a1z5", country: "IN" },
      null,
    ],
    [{ taxId: "ABCDE1234F", country: "IN" }, null],
    [{ taxId: "anything goes", country: "GB" }, null],
    [{ phone: "+91 98765 4321x" }, 'Phone Number may hold only digits, blanks, "+", "-" and brackets.'],
    [{ phone: "+91 123" }, "Phone Number must have 6 to 15 digits (it has 5)."],
    [{ phone: "+91 1234567890123456" }, "Phone Number must have 6 to 15 digits (it has 18)."],
    ...["asha@mail", "asha mail@x.com", "a@@x.com", "asha@.com", "@x.com"].map(
      (email): [Partial<CustomerContact>, string] => [
        { email },
        'Email Address must be one address such as name@example.com: one "@", a dotted domain, no blanks.',
      ],
    ),
    [
      { taxId: "27AAAAA0000A1Z", country: "IN" },
      "Tax ID must be a 15-character GSTIN (e.g. 27AAAAA0000A1Z5) or a 10-character PAN (e.g. ABCDE1234F).",
    ],
  ];
  it.each(cases)("%j gives %j", (contact, message) => {
    expect(
      validateCustomerContact({ phone: null, email: null, taxId: null, country: null, ...contact }),
    ).toBe(message);
  });
});

describe("tax id label", () => {
  it.each([
    ["IN", "GSTIN / PAN", "Tax ID / GSTIN / PAN"],
    ["AE", "TRN (Tax Reg #)", "TRN (Tax Reg #)"],
    ["US", "Tax ID / EIN", "Tax ID / VAT"],
    ["GB", "VAT / Tax ID", "Tax ID / VAT"],
  ])("%s reads %j in the editor and %j in the panel", (country, editor, panel) => {
    expect(taxIdLabel(country, "editor")).toBe(editor);
    expect(taxIdLabel(country, "panel")).toBe(panel);
  });
});

describe("the editor's form", () => {
  const stored = {
    id: "c1",
    name: "Asha",
    phone: "+971 50 123 4567",
    country: "IN",
    address: JSON.stringify({ line1: "Villa 9", city: "Dubai", country: "AE" }),
    data: JSON.stringify({
      birthday: "1990-04-02",
      shippingAddress: { line1: "Warehouse 2", country: "AE" },
    }),
  };

  it("opens a stored customer with its dial code, address record and ship-to", () => {
    expect(editorFormOf(stored)).toMatchObject({
      dial: "+971",
      number: "50 123 4567",
      country: "AE",
      billing: { line1: "Villa 9", city: "Dubai" },
      sameAsBilling: false,
      shipToCountry: "AE",
      shipTo: { line1: "Warehouse 2" },
    });
    expect(editorFormOf(null, "US")).toMatchObject({ dial: "+1", country: "US", sameAsBilling: true });
  });

  it("keeps the other profile keys and sets or drops the ship-to address", () => {
    const form = editorFormOf(stored);
    const kept = editorSaveOf(form, stored);
    if (typeof kept === "string") throw new Error(kept);
    expect(JSON.parse(kept.input.data as string)).toEqual({
      birthday: "1990-04-02",
      shippingAddress: { line1: "Warehouse 2", city: "", country: "AE" },
    });
    const dropped = editorSaveOf({ ...form, sameAsBilling: true }, stored);
    if (typeof dropped === "string") throw new Error(dropped);
    expect(JSON.parse(dropped.input.data as string)).toEqual({ birthday: "1990-04-02" });
    expect(dropped.shipTo).toBeNull();
    const fresh = editorSaveOf(
      {
        ...editorFormOf(null),
        name: " Ravi ",
        sameAsBilling: false,
        shipTo: { ...EMPTY_ADDRESS, line1: "Dock 4" },
      },
      null,
    );
    if (typeof fresh === "string") throw new Error(fresh);
    expect(fresh.input).toMatchObject({ name: "Ravi", phone: null, email: null, address: "IN" });
    expect(fresh.input.id).toBeUndefined();
    expect(Object.keys(JSON.parse(fresh.input.data as string))).toEqual(["shippingAddress"]);
  });

  it("stops at a blank name or a contact that does not check", () => {
    expect(editorSaveOf({ ...editorFormOf(null), name: "   " }, null)).toBe(
      "Please enter customer full name.",
    );
    expect(editorSaveOf({ ...editorFormOf(null), name: "Asha", email: "asha@mail" }, null)).toMatch(
      /^Email Address/,
    );
  });
});

describe("identity number mask", () => {
  it.each([
    ["1234 5678 9012", "••••••••9012"],
    ["Z123", "••••23"],
    ["", "—"],
  ])("%j shows %j", (number, masked) => {
    expect(maskIdNumber(number)).toBe(masked);
    expect(maskIdNumber(number).replace(/•/g, "").length).toBeLessThanOrEqual(4);
  });
});

describe("greetings", () => {
  const date = {
    customer_name: "Asha & Co",
    eventType: "Birthday" as const,
    email: "a+b@x.com",
    phone: "+91 98200 12345",
  };

  it("encodes every part of the e-mail link, the address included", () => {
    const link = emailGreetingLink(date, "Gold & Co");
    expect(link).toBe(
      `mailto:a%2Bb%40x.com?subject=${encodeURIComponent("Warm wishes on your Birthday from Gold & Co")}&body=${encodeURIComponent(
        "Dear Asha & Co,\n\nWishing you a wonderful Birthday! Everyone at Gold & Co sends our warmest regards.\n\nWarm regards,\nGold & Co",
      )}`,
    );
    expect(emailGreetingLink({ ...date, email: null }, "Shop")).toBeNull();
  });

  it("sends the phone's digits, dial code first, to the chat service", () => {
    expect(chatGreetingLink(date, "Gold", "https://chat.example")).toBe(
      `https://chat.example/919820012345?text=${encodeURIComponent("Dear Asha & Co, wishing you a joyful Birthday from Gold! \u2728")}`,
    );
    expect(chatGreetingLink({ ...date, phone: " " }, "Gold")).toBeNull();
  });
});
