const UPI_VPA_SHAPE = /^[a-zA-Z0-9.\-_]{2,256}@[a-zA-Z]{2,64}$/;

/** A UPI payment address such as "shop.name@okbank": false for empty text. */
export function isValidUpiVpa(value: string | null | undefined): boolean {
  if (typeof value !== "string" || value === "") return false;
  return UPI_VPA_SHAPE.test(value.trim());
}

export interface UpiLinkInput {
  readonly vpa?: string | null;
  readonly businessName?: string | null;
  readonly amount?: number | null;
  readonly invoiceNumber?: string | null;
  /** Default "INR"; UPI pays only in rupees. */
  readonly currency?: string | null;
}

function trimmed(value: string | null | undefined): string {
  return typeof value === "string" ? value.trim() : "";
}

/**
 * The UPI payment link printed as a QR code on Indian bills, or null when the bill
 * cannot be paid by UPI (another currency, no valid address or shop name, nothing to pay).
 * The name and invoice number are percent-encoded as UTF-8; the address is sent as typed.
 */
export function buildUpiLink(input: UpiLinkInput): string | null {
  const currency = (input.currency ?? "INR").toUpperCase();
  const vpa = trimmed(input.vpa);
  const name = trimmed(input.businessName);
  const amount = input.amount;
  if (currency !== "INR" || !isValidUpiVpa(vpa) || name === "") return null;
  if (typeof amount !== "number" || !Number.isFinite(amount) || amount <= 0) return null;
  const note = encodeURIComponent(trimmed(input.invoiceNumber));
  return `upi://pay?pa=${vpa}&pn=${encodeURIComponent(name)}&am=${amount.toFixed(2)}&cu=INR&tn=${note}`;
}
