// The one-click greetings of the client directory: an e-mail draft and a chat link for a
// birthday or an anniversary. Every part that comes from a customer is percent-encoded, so a name
// or an address can never add keys or change where the link goes.

import services from "../../config/services.json";
import type { UpcomingDate } from "../data/customer-repository";

/** The chat service's click-to-chat address, without a trailing "/"; a setting of the build. */
export const CHAT_SERVICE_URL = services.chatServiceUrl.replace(/\/+$/, "");

type Greeted = Pick<UpcomingDate, "customer_name" | "eventType" | "email" | "phone">;

/** A "mailto:" link with subject and body, or null without an e-mail address. */
export function emailGreetingLink(date: Greeted, shopName: string): string | null {
  const address = date.email?.trim();
  if (!address) return null;
  const subject = `Warm wishes on your ${date.eventType} from ${shopName}`;
  const body = [
    `Dear ${date.customer_name},`,
    "",
    `Wishing you a wonderful ${date.eventType}! Everyone at ${shopName} sends our warmest regards.`,
    "",
    "Warm regards,",
    shopName,
  ].join("\n");
  return `mailto:${encodeURIComponent(address)}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(body)}`;
}

/** A click-to-chat link to the phone's digits (dial code first), or null without a phone. */
export function chatGreetingLink(
  date: Greeted,
  shopName: string,
  base: string = CHAT_SERVICE_URL,
): string | null {
  const digits = (date.phone ?? "").replace(/\D/g, "");
  if (!digits) return null;
  const text = `Dear ${date.customer_name}, wishing you a joyful ${date.eventType} from ${shopName}! \u2728`;
  return `${base}/${digits}?text=${encodeURIComponent(text)}`;
}
