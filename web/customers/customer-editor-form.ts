// The customer editor's form as plain data: how a customer loads into it and what saving makes
// of it. The studio opens the editor with the bill's customer or just a typed name.

import type { AddressRecord } from "../engine/doc-format";
import type { Customer, CustomerInput } from "../data/customer-repository";
import {
  type AddressFields,
  EMPTY_ADDRESS,
  addressRecord,
  addressText,
  dialCodeOf,
  joinPhone,
  readAddress,
  readCustomerData,
  splitPhone,
  validateCustomerContact,
  withShippingAddress,
} from "./customer-form";

export interface EditorForm {
  name: string;
  dial: string;
  number: string;
  email: string;
  country: string;
  taxId: string;
  billing: AddressFields;
  sameAsBilling: boolean;
  shipToCountry: string;
  shipTo: AddressFields;
}

export type EditorCustomer = Partial<Customer>;

function shipToOf(
  data: Record<string, unknown>,
  country: string,
): Pick<EditorForm, "sameAsBilling" | "shipToCountry" | "shipTo"> {
  const stored = data.shippingAddress;
  if (stored && typeof stored === "object") {
    const read = readAddress(JSON.stringify(stored));
    return { sameAsBilling: false, shipToCountry: read.country ?? country, shipTo: read.fields };
  }
  if (typeof stored === "string" && stored !== "") {
    return { sameAsBilling: false, shipToCountry: country, shipTo: { ...EMPTY_ADDRESS, line1: stored } };
  }
  return { sameAsBilling: true, shipToCountry: country, shipTo: EMPTY_ADDRESS };
}

export function editorFormOf(initial: EditorCustomer | null | undefined, defaultCountry = "IN"): EditorForm {
  if (!initial) {
    return {
      name: "",
      dial: dialCodeOf(defaultCountry),
      number: "",
      email: "",
      country: defaultCountry,
      taxId: "",
      billing: EMPTY_ADDRESS,
      sameAsBilling: true,
      shipToCountry: defaultCountry,
      shipTo: EMPTY_ADDRESS,
    };
  }
  const address = readAddress(initial.address);
  const country = address.country ?? (initial.country || defaultCountry);
  const phone = splitPhone(initial.phone, initial.country || defaultCountry);
  return {
    name: initial.name ?? "",
    dial: phone.dial,
    number: phone.number,
    email: initial.email ?? "",
    country,
    taxId: initial.tax_id ?? "",
    billing: address.fields,
    ...shipToOf(readCustomerData(initial.data), initial.country || defaultCountry),
  };
}

export interface EditorSave {
  input: CustomerInput;
  billing: AddressRecord;
  shipTo: AddressRecord | null;
}

const textOrNull = (text: string) => text.trim() || null;

/** What saving writes, or the message that stops it. */
export function editorSaveOf(
  form: EditorForm,
  initial: EditorCustomer | null | undefined,
): EditorSave | string {
  const name = form.name.trim();
  if (name === "") return "Please enter customer full name.";
  const phone = joinPhone(form.dial, form.number);
  const email = textOrNull(form.email);
  const taxId = textOrNull(form.taxId);
  const invalid = validateCustomerContact({ phone, email, taxId, country: form.country });
  if (invalid) return invalid;
  const billing = addressRecord(form.billing, form.country);
  const shipTo =
    !form.sameAsBilling && form.shipTo.line1.trim() !== ""
      ? addressRecord(form.shipTo, form.shipToCountry)
      : null;
  const data = withShippingAddress(readCustomerData(initial?.data), shipTo);
  return {
    input: {
      ...(initial?.id ? { id: initial.id } : {}),
      name,
      phone,
      email,
      tax_id: taxId,
      address: textOrNull(addressText(form.billing, form.country)),
      country: form.country,
      data: JSON.stringify(data),
    },
    billing,
    shipTo,
  };
}
