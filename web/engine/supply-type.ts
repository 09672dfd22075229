import type { SupplyType } from "./tax-profile";

/** An Indian GST number: 15 characters, the first two the registering state's code. */
const GSTIN_SHAPE = /^\d{2}/;

/**
 * Whether an Indian sale stays within the seller's state ("intra": CGST and SGST) or
 * crosses into another ("inter": IGST). The buyer's value is a state code or a GST
 * number, whose first two digits name its state. No buyer value means a local sale.
 */
export function detectSupplyType(
  sellerStateCode: string | null | undefined,
  buyerStateOrTaxId: string | null | undefined,
): SupplyType {
  const buyer = typeof buyerStateOrTaxId === "string" ? buyerStateOrTaxId.trim() : "";
  if (buyer === "") return "intra";
  const buyerState = buyer.length === 15 && GSTIN_SHAPE.test(buyer) ? buyer.slice(0, 2) : buyer;
  const seller = typeof sellerStateCode === "string" ? sellerStateCode : "";
  return buyerState.toLowerCase() === seller.toLowerCase() ? "intra" : "inter";
}
