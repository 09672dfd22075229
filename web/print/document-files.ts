// The names and messages a printed bill leaves the program under: the PDF file and the e-mail draft.

import { isDesktopHost } from "../host/bridge";
import { openUrl } from "../host/opener";
import type { PrintModel } from "./print-model";

/**
 * Letters, digits, "_" and "-" stay; anything else becomes "_", runs of "_" collapse, and none is
 * left at either end, so a name starts with a word ("— (Draft)" is "Draft").
 */
export function sanitizeFileNamePart(text: string): string {
  return text
    .replace(/[^A-Za-z0-9_-]/g, "_")
    .replace(/_+/g, "_")
    .replace(/^_|_$/g, "");
}

/** "INV_2025-26_0007_Walk-in_Client_3copies.pdf" */
export function buildPdfFileName(
  model: Pick<PrintModel, "number" | "customerBlock">,
  suffix?: string,
): string {
  const number = sanitizeFileNamePart(model.number) || "Draft";
  const customer = sanitizeFileNamePart(model.customerBlock.name) || "Customer";
  return `${number}_${customer}${suffix ? `_${suffix}` : ""}.pdf`;
}

function documentTotal(model: PrintModel): string {
  return model.totalsRows.find((row) => row.emphasis)?.amountText ?? "";
}

// A plain address only: anything that could carry more headers ("?bcc=") is left out.
const PLAIN_ADDRESS = /^[^\s@?&#%<>"',;:/\\]+@[^\s@?&#%<>"',;:/\\]+\.[^\s@?&#%<>"',;:/\\]+$/;

/** The mailto address of the draft; the customer's address is percent-encoded and kept only when plain. */
export function buildMailtoUrl(model: PrintModel): string {
  const business = model.businessBlock.name;
  const email = model.customerBlock.email?.trim() ?? "";
  const address = PLAIN_ADDRESS.test(email) ? encodeURIComponent(email) : "";
  const subject = `${business} - Invoice #${model.number}`;
  const body = [
    `Dear ${model.customerBlock.name},`,
    "",
    `Please find attached invoice #${model.number} for your recent jewellery acquisition from ${business}.`,
    "",
    `Total: ${documentTotal(model)}`,
    `Issue Date: ${model.dates.issueDate}`,
    "",
    "Thank you for your valued patronage.",
    "",
    "Warm regards,",
    business,
  ].join("\n");
  return `mailto:${address}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}

/** Opens an e-mail draft about the bill in the system's mail program. */
export async function emailDocument(model: PrintModel): Promise<void> {
  const url = buildMailtoUrl(model);
  if (isDesktopHost()) await openUrl(url);
  else window.open(url, "_blank");
}
