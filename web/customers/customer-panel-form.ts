// The customer details panel's form as plain data: loading a stored customer into it and what
// saving writes. Keys the panel does not show (the editor's ship-to address) pass through.

import { calendarDateProblem } from "../engine/dates";
import type { Customer, CustomerData, CustomerIdInput, CustomerInput } from "../data/customer-repository";
import {
  type AddressFields,
  EMPTY_ADDRESS,
  addressText,
  joinPhone,
  readAddress,
  splitPhone,
  validateCustomerContact,
  withProfileTexts,
} from "./customer-form";

export const ID_TYPES = [
  { value: "National ID", label: "National ID / Aadhaar" },
  { value: "Passport", label: "Passport" },
  { value: "Driver licence", label: "Driver's License" },
  { value: "Other", label: "Other Government ID" },
] as const;

export interface PanelForm {
  name: string;
  dial: string;
  number: string;
  email: string;
  country: string;
  taxId: string;
  address: AddressFields;
  birthday: string;
  anniversary: string;
  ringSize: string;
  braceletSize: string;
  preferences: string;
  notes: string;
  idType: string;
  idNumber: string;
  idCountry: string;
  idExpiry: string;
}

export const EMPTY_PANEL_FORM: PanelForm = {
  name: "",
  dial: "+91",
  number: "",
  email: "",
  country: "IN",
  taxId: "",
  address: EMPTY_ADDRESS,
  birthday: "",
  anniversary: "",
  ringSize: "",
  braceletSize: "",
  preferences: "",
  notes: "",
  idType: "National ID",
  idNumber: "",
  idCountry: "",
  idExpiry: "",
};

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function panelFormOf(customer: Customer, data: CustomerData): PanelForm {
  const country = customer.country || "IN";
  const phone = splitPhone(customer.phone, country);
  return {
    ...EMPTY_PANEL_FORM,
    name: customer.name ?? "",
    dial: phone.dial,
    number: phone.number,
    email: customer.email ?? "",
    country,
    taxId: customer.tax_id ?? "",
    address: readAddress(customer.address).fields,
    birthday: text(data.birthday),
    anniversary: text(data.anniversary),
    ringSize: text(data.ring_size),
    braceletSize: text(data.bracelet_size),
    preferences: text(data.preferences),
    notes: text(data.notes),
  };
}

export interface PanelSave {
  input: CustomerInput;
  /** The identity record to write, when a number was typed. */
  idRecord: CustomerIdInput | null;
}

/** What saving writes, or the message that stops it. */
export function panelSaveOf(
  form: PanelForm,
  loadedData: CustomerData,
  customerId: string | null,
): PanelSave | string {
  const name = form.name.trim();
  if (name === "") return "Please enter the customer full name.";
  const phone = joinPhone(form.dial, form.number);
  const email = form.email.trim() || null;
  const taxId = form.taxId.trim() || null;
  const invalid = validateCustomerContact({ phone, email, taxId, country: form.country });
  if (invalid) return invalid;
  const badDate =
    calendarDateProblem("Birthday", form.birthday) ?? calendarDateProblem("Anniversary", form.anniversary);
  if (badDate) return badDate;
  const data = withProfileTexts(
    { ...loadedData, marketingConsent: loadedData.marketingConsent ?? true },
    {
      birthday: form.birthday,
      anniversary: form.anniversary,
      ring_size: form.ringSize,
      bracelet_size: form.braceletSize,
      preferences: form.preferences,
      notes: form.notes,
    },
  );
  const idNumber = form.idNumber.trim();
  return {
    input: {
      ...(customerId ? { id: customerId } : {}),
      name,
      phone,
      email,
      address: addressText(form.address, form.country) || null,
      tax_id: taxId,
      country: form.country || null,
      data: JSON.stringify(data),
    },
    idRecord: idNumber
      ? {
          id_type: form.idType,
          id_number: idNumber,
          id_country: form.idCountry.trim() || null,
          id_expiry: form.idExpiry || null,
          id_checked_by: "Staff",
        }
      : null,
  };
}
