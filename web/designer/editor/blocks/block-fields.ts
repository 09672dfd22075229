// The inspector's content fields of each block kind, and how a field reads and writes its prop.
// A field edits the same prop the bill block prints from; numbers are kept within the ranges a
// template file may carry, so whatever the owner types can be exported and imported back as is.

import { clampNumber } from "../../block-prop-types";
import { sanitizeTemplateText } from "../../template-text";
import type { BlockProps, BlockType } from "../../../model/template-definition";
import { DEFAULT_INVOCATION_TEXT } from "./block-catalogue";

export type FieldType = "text" | "textarea" | "segmented" | "switch" | "multiselect" | "number" | "select";

export interface FieldOption {
  value: string;
  label: string;
}

export interface BlockField {
  /** The prop the field edits. */
  id: string;
  label: string;
  type: FieldType;
  options?: readonly FieldOption[];
  placeholder?: string;
  min?: number;
  max?: number;
  step?: number;
  unit?: string;
  /** A switch over one member of a list prop: on while the list holds it. */
  listMember?: string;
  /** A switch storing these texts instead of true and false. */
  onValue?: string;
  offValue?: string;
  /** A switch that is off unless the prop is exactly true. */
  offUnlessTrue?: boolean;
}

const options = (...pairs: [value: string, label: string][]): FieldOption[] =>
  pairs.map(([value, label]) => ({ value, label }));

const text = (id: string, label: string, placeholder?: string): BlockField => ({
  id,
  label,
  type: "text",
  ...(placeholder === undefined ? {} : { placeholder }),
});
const textarea = (id: string, label: string): BlockField => ({ id, label, type: "textarea" });
const toggle = (id: string, label: string, extra: Partial<BlockField> = {}): BlockField => ({
  id,
  label,
  type: "switch",
  ...extra,
});
const segmented = (id: string, label: string, choices: FieldOption[]): BlockField => ({
  id,
  label,
  type: "segmented",
  options: choices,
});

const CAPS_SWITCH = toggle("variant", "All Uppercase Capital Letters", {
  onValue: "caps",
  offValue: "normal",
});

export const BLOCK_FIELD_SCHEMA: Partial<Record<BlockType, readonly BlockField[]>> = {
  invocation: [text("text", "Invocation Text", DEFAULT_INVOCATION_TEXT)],
  header: [
    segmented("layout", "Layout", options(["left", "Left"], ["center", "Center"], ["split", "Split"])),
    toggle("showLogo", "Show Shop Logo"),
    toggle("showName", "Show Business Name"),
    toggle("showAddress", "Show Address"),
    toggle("showGstin", "Show GSTIN / Tax ID"),
    toggle("showPhone", "Show Phone Number"),
    toggle("showEmail", "Show Email Address"),
  ],
  title: [
    {
      id: "variant",
      label: "Title Style",
      type: "select",
      options: options(
        ["plain", "Plain"],
        ["boxed", "Boxed Frame"],
        ["banded", "Colored Band"],
        ["letterSpaced", "Letter Spaced"],
        ["underlined", "Underlined"],
      ),
    },
    toggle("showCopyLabel", "Print Copy Label (Original/Duplicate)"),
  ],
  meta: [
    segmented(
      "layout",
      "Layout",
      options(["grid2", "2 Columns"], ["grid3", "3 Columns"], ["list", "Stacked List"]),
    ),
    {
      id: "fields",
      label: "Metadata Fields",
      type: "multiselect",
      options: options(
        ["invoiceNo", "Invoice No"],
        ["invoiceDate", "Invoice Date"],
        ["dueDate", "Due Date"],
        ["placeOfSupply", "Place of Supply"],
        ["reverseCharge", "Reverse Charge"],
        ["poNo", "PO Number"],
        ["vehicleNo", "Vehicle Number"],
      ),
    },
  ],
  parties: [
    segmented(
      "layout",
      "Layout",
      options(["side_by_side", "Side by Side"], ["stacked", "Stacked"], ["three_col", "3 Columns"]),
    ),
    toggle("show", "Show Buyer Details", { listMember: "buyer" }),
    toggle("showBuyerTaxId", "Show Buyer GSTIN / PAN"),
    toggle("show", "Show Delivery (Ship-to) Address", { listMember: "shipTo" }),
  ],
  items: [toggle("showSubtotalRow", "Show Items Subtotal Row")],
  hsnSummary: [toggle("compact", "Compact HSN Summary Table")],
  taxSummary: [toggle("showRates", "Display Individual Tax Rates")],
  totals: [
    segmented(
      "layout",
      "Layout",
      options(["box_right", "Right Box"], ["full_width", "Full Width"], ["two_col", "Two Columns"]),
    ),
    segmented(
      "emphasis",
      "Grand Total Emphasis",
      options(["bold", "Bold"], ["boxed", "Boxed"], ["band", "Band"]),
    ),
  ],
  oldGold: [toggle("compact", "Compact Scrap Exchange Layout")],
  amountInWords: [CAPS_SWITCH],
  taxInWords: [CAPS_SWITCH],
  einvoice: [
    toggle("showQr", "Display Signed Government QR Code"),
    toggle("showIrn", "Display 64-digit IRN & Ack Details"),
  ],
  payment: [
    toggle("showStatus", "Show Paid / Unpaid Status Badge"),
    toggle("showHistory", "Show Payment Transactions Table"),
  ],
  bankUpi: [
    toggle("showBank", "Show Bank Account Details"),
    toggle("showUpiQr", "Show Dynamic UPI Payment QR Code"),
  ],
  terms: [text("title", "Terms Section Title", "Terms & Conditions"), textarea("text", "Terms Text")],
  declaration: [textarea("text", "Declaration Statement")],
  signature: [
    text("title", "Signatory Title", "Authorised Signatory"),
    toggle("showReceiverBox", "Include Customer's Signature Box", { offUnlessTrue: true }),
  ],
  notes: [textarea("text", "Customer Notes")],
  customText: [textarea("text", "Custom Message / Notice")],
  customFields: [segmented("layout", "Layout", options(["grid2", "2 Columns"], ["list", "List"]))],
  divider: [
    segmented("style", "Line Style", options(["line", "Solid"], ["dashed", "Dashed"], ["dotted", "Dotted"])),
  ],
  spacer: [{ id: "heightMm", label: "Height (mm)", type: "number", min: 2, max: 50, step: 1, unit: "mm" }],
  footer: [textarea("thanks", "Footer Notice")],
};

export function fieldsOfKind(kind: BlockType): readonly BlockField[] {
  return BLOCK_FIELD_SCHEMA[kind] ?? [];
}

/** Parties print the buyer and the ship-to address unless told otherwise. */
const DEFAULT_PARTIES_SHOW = ["buyer", "shipTo"];

function listProp(props: BlockProps, field: BlockField, fallback: readonly string[]): string[] {
  const value = props[field.id];
  return Array.isArray(value)
    ? value.filter((item): item is string => typeof item === "string")
    : [...fallback];
}

export function switchIsOn(field: BlockField, props: BlockProps): boolean {
  const value = props[field.id];
  if (field.listMember !== undefined)
    return listProp(props, field, DEFAULT_PARTIES_SHOW).includes(field.listMember);
  if (field.onValue !== undefined) return value === field.onValue;
  if (field.offUnlessTrue) return value === true;
  return value !== false;
}

/** The chosen option of a segmented control or select: the prop, else the first option. */
export function chosenOption(field: BlockField, props: BlockProps): string {
  const value = props[field.id];
  return typeof value === "string" ? value : (field.options?.[0]?.value ?? "");
}

export function selectedMembers(field: BlockField, props: BlockProps): string[] {
  return listProp(
    props,
    field,
    (field.options ?? []).map((option) => option.value),
  );
}

export function numberShown(field: BlockField, props: BlockProps): number {
  const value = props[field.id];
  return typeof value === "number" && Number.isFinite(value) ? value : (field.min ?? 0);
}

export function textShown(field: BlockField, props: BlockProps): string {
  const value = props[field.id];
  return typeof value === "string" || typeof value === "number" ? String(value) : "";
}

/** The props with one field's new value: the value a template file may carry. */
export function propsWithField(field: BlockField, props: BlockProps, value: unknown): BlockProps {
  return { ...props, [field.id]: storedFieldValue(field, props, value) };
}

function storedFieldValue(field: BlockField, props: BlockProps, value: unknown): unknown {
  switch (field.type) {
    case "switch":
      return storedSwitchValue(field, props, value === true);
    case "multiselect":
      return toggledMember(selectedMembers(field, props), String(value));
    case "number":
      return storedNumber(field, value);
    case "text":
    case "textarea":
      // Angle brackets and overlong texts never survive an import, so they do not enter here either.
      return sanitizeTemplateText(typeof value === "string" ? value : "").text;
    default:
      return value;
  }
}

function storedSwitchValue(field: BlockField, props: BlockProps, on: boolean): unknown {
  if (field.listMember !== undefined) {
    const list = listProp(props, field, DEFAULT_PARTIES_SHOW).filter((member) => member !== field.listMember);
    return on ? [...list, field.listMember] : list;
  }
  if (field.onValue !== undefined) return on ? field.onValue : field.offValue;
  return on;
}

function toggledMember(selected: readonly string[], member: string): string[] {
  return selected.includes(member) ? selected.filter((value) => value !== member) : [...selected, member];
}

/** An emptied field stores the lowest value; a typed one is held to the range a template file allows. */
function storedNumber(field: BlockField, value: unknown): number {
  const range = numberRange(field);
  const typed = typeof value === "number" && Number.isFinite(value) ? value : 0;
  return clampNumber(typed, range.min, range.max);
}

/** A field's range; a number prop a template file may carry has the same range there. */
export function numberRange(field: BlockField): { min: number; max: number } {
  return { min: field.min ?? 0, max: field.max ?? 100 };
}

export interface TemplateVariable {
  label: string;
  text: string;
}

export const TEMPLATE_VARIABLES: readonly TemplateVariable[] = [
  { label: "Business Name", text: "{{business.name}}" },
  { label: "Business Address", text: "{{business.address}}" },
  { label: "Business City", text: "{{business.city}}" },
  { label: "Business Phone", text: "{{business.phone}}" },
  { label: "Business Email", text: "{{business.email}}" },
  { label: "Business GSTIN", text: "{{business.gstin}}" },
  { label: "Business PAN", text: "{{business.pan}}" },
  { label: "Invoice Number", text: "{{invoice.number}}" },
  { label: "Invoice Date", text: "{{invoice.date}}" },
  { label: "Due Date", text: "{{invoice.dueDate}}" },
  { label: "Customer Name", text: "{{customer.name}}" },
  { label: "Customer Phone", text: "{{customer.phone}}" },
  { label: "Customer Address", text: "{{customer.address}}" },
  { label: "Customer GSTIN", text: "{{customer.gstin}}" },
  { label: "Bank Name", text: "{{bank.name}}" },
  { label: "Bank Account No", text: "{{bank.accountNumber}}" },
  { label: "Bank IFSC", text: "{{bank.ifsc}}" },
  { label: "Place of Supply", text: "{{gst.placeOfSupply}}" },
  { label: "Reverse Charge", text: "{{gst.reverseCharge}}" },
];

/** The text with the placeholder appended, after a blank when the text is not empty. */
export function withVariableAppended(text: string, placeholder: string): string {
  return text === "" ? placeholder : `${text} ${placeholder}`;
}
