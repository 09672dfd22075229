// What may be done with a customer's identity and personal data, each checked against the acting
// user's rights before anything is read or written, and each recorded under that user.

import { getCurrentUser, requirePermission } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import {
  CustomerRepository,
  type CustomerDossier,
  customerDossierFileName,
} from "../data/customer-repository";
import type { DbDriver } from "../data/driver";

export interface CustomerOperationContext {
  /** The acting user; default the terminal's current user. */
  actor?: StaffUser;
  driver?: DbDriver;
}

function actorOf(ctx: CustomerOperationContext): StaffUser {
  return ctx.actor ?? getCurrentUser();
}

/** The identity number in full; the reveal is logged under the acting user before it is answered. */
export async function revealCustomerIdNumber(
  customerId: string,
  ctx: CustomerOperationContext = {},
): Promise<string | null> {
  const actor = actorOf(ctx);
  requirePermission("viewCustomerId", actor);
  return new CustomerRepository(ctx.driver).revealId(customerId, actor.id);
}

/**
 * The customer's whole record as a download. It carries the identity number out of the program,
 * so it needs both the right to export and the right to see identity documents.
 */
export async function exportCustomerDossier(
  customerId: string,
  ctx: CustomerOperationContext = {},
): Promise<{ dossier: CustomerDossier; fileName: string; text: string }> {
  const actor = actorOf(ctx);
  requirePermission("exportData", actor);
  requirePermission("viewCustomerId", actor);
  const dossier = await new CustomerRepository(ctx.driver).exportCustomerData(customerId, actor.id);
  return {
    dossier,
    fileName: customerDossierFileName(dossier.customer.name, dossier.customer.id),
    text: JSON.stringify(dossier, null, 2),
  };
}

export async function anonymiseCustomer(
  customerId: string,
  ctx: CustomerOperationContext = {},
): Promise<void> {
  const actor = actorOf(ctx);
  requirePermission("manageCustomers", actor);
  await new CustomerRepository(ctx.driver).anonymise(customerId, actor.id);
}

/** The identity number as shown before a reveal: at most its last four characters. */
export function maskIdNumber(number: string | null | undefined): string {
  const text = (number ?? "").replace(/\s+/g, "");
  if (text === "") return "—";
  const shown = text.length > 4 ? text.slice(-4) : text.slice(Math.ceil(text.length / 2));
  return `${"•".repeat(Math.max(4, text.length - shown.length))}${shown}`;
}
