// What each role may do. One pure decision, `can`, answers every question of the page; `isAllowed`
// and `requirePermission` reduce it to yes or no, and to an error for operations.

import { OWNER_USER_ID, type StaffUser } from "./staff-user";

export const PERMISSION_ACTIONS = [
  "createInvoice",
  "applyDiscount",
  "editRates",
  "recordPayment",
  "refund",
  "voidInvoice",
  "issueCreditNote",
  "deleteDraft",
  "viewCost",
  "manageStock",
  "manageCustomers",
  "viewCustomerId",
  "viewReports",
  "exportData",
  "closeDay",
  "manageTemplates",
  "manageSettings",
  "manageUsers",
  "manageBackups",
] as const;

export type PermissionAction = (typeof PERMISSION_ACTIONS)[number];

/** "approval_required": a manager or the owner must approve; it is not an allowance. */
export type PermissionResult = "allowed" | "denied" | "approval_required";

export interface PermissionContext {
  /** The discount asked for, in percent; absent means none. */
  discountPercent?: number;
  /** The user id that created the draft in question. */
  draftOwnerId?: string;
  /** The report shows only the asking user's own figures. */
  isOwnReport?: boolean;
}

type Rule = PermissionResult | ((user: StaffUser, context: PermissionContext) => PermissionResult);

/** A cashier's limit when the record carries none. */
const FALLBACK_DISCOUNT_LIMIT = 5;

const MANAGER_RULES: Readonly<Record<PermissionAction, Rule>> = {
  createInvoice: "allowed",
  applyDiscount: "allowed",
  editRates: "allowed",
  recordPayment: "allowed",
  refund: "allowed",
  voidInvoice: "allowed",
  issueCreditNote: "allowed",
  deleteDraft: "allowed",
  viewCost: "allowed",
  manageStock: "allowed",
  manageCustomers: "allowed",
  viewCustomerId: "allowed",
  viewReports: "allowed",
  exportData: "allowed",
  closeDay: "allowed",
  manageTemplates: "allowed",
  manageSettings: "denied",
  manageUsers: "denied",
  manageBackups: "denied",
};

const CASHIER_RULES: Readonly<Record<PermissionAction, Rule>> = {
  createInvoice: "allowed",
  applyDiscount: (user, { discountPercent = 0 }) =>
    discountPercent <= (user.discountLimitPercent ?? FALLBACK_DISCOUNT_LIMIT)
      ? "allowed"
      : "approval_required",
  editRates: "denied",
  recordPayment: "allowed",
  refund: "approval_required",
  voidInvoice: "approval_required",
  issueCreditNote: "approval_required",
  deleteDraft: (user, { draftOwnerId }) =>
    draftOwnerId !== undefined && draftOwnerId === user.id ? "allowed" : "denied",
  viewCost: "denied",
  manageStock: "denied",
  manageCustomers: "allowed",
  viewCustomerId: "denied",
  viewReports: (_user, { isOwnReport }) => (isOwnReport === true ? "allowed" : "denied"),
  exportData: "denied",
  closeDay: "denied",
  manageTemplates: "denied",
  manageSettings: "denied",
  manageUsers: "denied",
  manageBackups: "denied",
};

export function isPermissionAction(value: unknown): value is PermissionAction {
  return typeof value === "string" && (PERMISSION_ACTIONS as readonly string[]).includes(value);
}

function applyRule(rule: Rule, user: StaffUser, context: PermissionContext): PermissionResult {
  return typeof rule === "function" ? rule(user, context) : rule;
}

/**
 * What `user` may do about `action`. No user, a deactivated one, an unknown role and an unknown
 * action (a misspelt name must never open anything) are all denied; the owner may do the rest.
 */
export function can(
  user: StaffUser | null | undefined,
  action: string,
  context: PermissionContext = {},
): PermissionResult {
  if (!user || !user.active) return "denied";
  if (!isPermissionAction(action)) return "denied";
  const role: string = user.role ?? "cashier";
  if (role === "owner") return "allowed";
  if (role === "manager") return applyRule(MANAGER_RULES[action], user, context);
  if (role === "cashier") return applyRule(CASHIER_RULES[action], user, context);
  return "denied";
}

/** The record used while no staff record is at hand. */
export const DEFAULT_OWNER_USER: Readonly<StaffUser> = Object.freeze({
  id: OWNER_USER_ID,
  name: "Owner",
  role: "owner",
  pinHash: null,
  pinSalt: null,
  pinIterations: null,
  active: true,
  discountLimitPercent: 100,
  createdAt: new Date().toISOString(),
  lastLoginAt: null,
  failedAttempts: 0,
  lockedUntil: null,
});

let currentUser: StaffUser = DEFAULT_OWNER_USER;

/** The terminal's current user: the one last unlocked, the owner before that. */
export function getCurrentUser(): StaffUser {
  return currentUser;
}

/** Called by the access lock whenever the terminal's user changes. */
export function setCurrentUser(user: StaffUser): void {
  currentUser = user;
}

/**
 * Whether `can` answers "allowed". The short form `isAllowed(action, context)` asks about the
 * terminal's current user.
 */
export function isAllowed(action: PermissionAction, context?: PermissionContext): boolean;
export function isAllowed(
  user: StaffUser | null | undefined,
  action: PermissionAction,
  context?: PermissionContext,
): boolean;
export function isAllowed(
  first: StaffUser | PermissionAction | null | undefined,
  second?: PermissionAction | PermissionContext,
  third?: PermissionContext,
): boolean {
  if (typeof first === "string") {
    return can(getCurrentUser(), first, (second as PermissionContext | undefined) ?? {}) === "allowed";
  }
  return can(first, second as string, third ?? {}) === "allowed";
}

/** What each action lets someone do, as the refusals say it. */
const ACTION_DESCRIPTIONS: Readonly<Record<PermissionAction, string>> = {
  createInvoice: "create invoices",
  applyDiscount: "give this discount",
  editRates: "change the metal rates",
  recordPayment: "record payments",
  refund: "refund payments",
  voidInvoice: "void invoices",
  issueCreditNote: "issue credit notes",
  deleteDraft: "delete this draft",
  viewCost: "see cost figures",
  manageStock: "manage stock",
  manageCustomers: "manage customers",
  viewCustomerId: "see customers' identity documents",
  viewReports: "see these reports",
  exportData: "export data",
  closeDay: "close the day",
  manageTemplates: "manage bill templates",
  manageSettings: "change the shop's settings",
  manageUsers: "manage staff accounts",
  manageBackups: "manage backups",
};

/** An operation refused by the permission matrix. */
export class PermissionDeniedError extends Error {
  override readonly name = "PermissionDeniedError";
  constructor(
    message: string,
    readonly action: string,
    readonly result: Exclude<PermissionResult, "allowed">,
  ) {
    super(message);
  }
}

function refusalText(user: StaffUser | null | undefined, action: string, result: PermissionResult): string {
  if (!isPermissionAction(action)) return `Not allowed: "${action}" is not a known permission.`;
  const what = ACTION_DESCRIPTIONS[action];
  if (!user) return `Not allowed: no staff member is signed in to ${what}.`;
  if (!user.active) return `Not allowed: the account of ${user.name} is deactivated.`;
  const who = `${user.name} (${user.role ?? "cashier"})`;
  if (result === "approval_required") {
    return `Not allowed without approval: ${who} needs a manager's or the owner's approval to ${what}.`;
  }
  return `Not allowed: ${who} may not ${what}.`;
}

/** Why `user` may not do `action`, or null when it may. */
export function permissionRefusal(
  user: StaffUser | null | undefined,
  action: string,
  context: PermissionContext = {},
): string | null {
  const result = can(user, action, context);
  return result === "allowed" ? null : refusalText(user, action, result);
}

/**
 * The one check every guarded operation makes before it writes: throws `PermissionDeniedError`
 * unless `user` (the terminal's current user by default) is allowed. Needing approval is a refusal.
 */
export function requirePermission(
  action: PermissionAction,
  user: StaffUser | null | undefined = getCurrentUser(),
  context: PermissionContext = {},
): void {
  const result = can(user, action, context);
  if (result === "allowed") return;
  throw new PermissionDeniedError(refusalText(user, action, result), action, result);
}
