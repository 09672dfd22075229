// What the workshop tells a client: the storage notice on a repair ticket, the pickup message and
// the links that hand it to a chat or mail program. Everything typed about a client is
// percent-encoded, so a phone, message or address can never change where a link goes or add keys.

import services from "../../config/services.json";

/** The chat service's click-to-chat address, without a trailing "/"; a setting of the build. */
export const CHAT_SERVICE_URL = services.chatServiceUrl.replace(/\/+$/, "");

export function storageNoticeText(days = 90): string {
  return `Items not collected within ${days} days may be charged storage.`;
}

export function repairReadyMessage(clientName: string, ticketNumber: string, shopName: string): string {
  return `Hello ${clientName}, your repair ${ticketNumber} is ready for collection at ${shopName}.`;
}

/** A click-to-chat link to the phone's digits alone, with the message as its text. */
export function buildWhatsAppLink(phone: string, message: string, base: string = CHAT_SERVICE_URL): string {
  return `${base}/${phone.replace(/\D/g, "")}?text=${encodeURIComponent(message)}`;
}

/**
 * A mail draft. The address is encoded too (its "@" kept readable): an address holding "?" or "&"
 * would otherwise add recipients or replace the subject.
 */
export function buildMailtoLink(address: string, subject: string, body: string): string {
  const to = encodeURIComponent(address).replace(/%40/g, "@");
  return `mailto:${to}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}
