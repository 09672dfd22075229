import { afterEach, describe, expect, it } from "vitest";
import {
  can,
  DEFAULT_OWNER_USER,
  getCurrentUser,
  isAllowed,
  PERMISSION_ACTIONS,
  PermissionDeniedError,
  requirePermission,
  setCurrentUser,
  type PermissionAction,
  type PermissionContext,
  type PermissionResult,
} from "../model/permissions";
import type { StaffRole, StaffUser } from "../model/staff-user";

function staff(role: StaffRole, changes: Partial<StaffUser> = {}): StaffUser {
  return {
    ...DEFAULT_OWNER_USER,
    id: `user_${role}`,
    name: role === "owner" ? "Owner" : role === "manager" ? "Vikram" : "Meera",
    role,
    discountLimitPercent: role === "owner" ? 100 : role === "manager" ? 20 : 5,
    ...changes,
  };
}

afterEach(() => setCurrentUser(DEFAULT_OWNER_USER));

describe("can", () => {
  // Every action of the matrix for the two limited roles, with no context.
  const matrix: Record<PermissionAction, [manager: PermissionResult, cashier: PermissionResult]> = {
    createInvoice: ["allowed", "allowed"],
    applyDiscount: ["allowed", "allowed"],
    editRates: ["allowed", "denied"],
    recordPayment: ["allowed", "allowed"],
    refund: ["allowed", "approval_required"],
    voidInvoice: ["allowed", "approval_required"],
    issueCreditNote: ["allowed", "approval_required"],
    deleteDraft: ["allowed", "denied"],
    viewCost: ["allowed", "denied"],
    manageStock: ["allowed", "denied"],
    manageCustomers: ["allowed", "allowed"],
    viewCustomerId: ["allowed", "denied"],
    viewReports: ["allowed", "denied"],
    exportData: ["allowed", "denied"],
    closeDay: ["allowed", "denied"],
    manageTemplates: ["allowed", "denied"],
    manageSettings: ["denied", "denied"],
    manageUsers: ["denied", "denied"],
    manageBackups: ["denied", "denied"],
  };

  it.each(PERMISSION_ACTIONS.map((action) => [action, ...matrix[action]] as const))(
    "%s: owner allowed, manager %s, cashier %s",
    (action, manager, cashier) => {
      expect(can(staff("owner"), action)).toBe("allowed");
      expect(can(staff("manager"), action)).toBe(manager);
      expect(can(staff("cashier"), action)).toBe(cashier);
    },
  );

  it.each<[string, Partial<StaffUser>, string, PermissionContext, PermissionResult]>([
    ["a discount at the cashier's limit", {}, "applyDiscount", { discountPercent: 5 }, "allowed"],
    ["a discount just above it", {}, "applyDiscount", { discountPercent: 5.01 }, "approval_required"],
    [
      "a discount within a raised limit",
      { discountLimitPercent: 12 },
      "applyDiscount",
      { discountPercent: 10 },
      "allowed",
    ],
    [
      "any discount with a limit of 0",
      { discountLimitPercent: 0 },
      "applyDiscount",
      { discountPercent: 0.5 },
      "approval_required",
    ],
    ["the cashier's own draft", {}, "deleteDraft", { draftOwnerId: "user_cashier" }, "allowed"],
    ["someone else's draft", {}, "deleteDraft", { draftOwnerId: "user_manager" }, "denied"],
    ["the cashier's own report", {}, "viewReports", { isOwnReport: true }, "allowed"],
    ["a report of the whole shop", {}, "viewReports", { isOwnReport: false }, "denied"],
  ])("a cashier asking for %s", (_case, changes, action, context, expected) => {
    expect(can(staff("cashier", changes), action, context)).toBe(expected);
  });

  it("a record without a role counts as a cashier, one without a limit as 5 %", () => {
    const bare = {
      ...staff("cashier"),
      role: undefined,
      discountLimitPercent: undefined,
    } as unknown as StaffUser;
    expect(can(bare, "editRates")).toBe("denied");
    expect(can(bare, "applyDiscount", { discountPercent: 5 })).toBe("allowed");
    expect(can(bare, "applyDiscount", { discountPercent: 6 })).toBe("approval_required");
  });

  it("denies no user, deactivated users, unknown roles and unknown actions, the owner included", () => {
    expect(can(null, "createInvoice")).toBe("denied");
    expect(can(undefined, "createInvoice")).toBe("denied");
    expect(can(staff("owner", { active: false }), "createInvoice")).toBe("denied");
    expect(can({ ...staff("manager"), role: "auditor" } as unknown as StaffUser, "createInvoice")).toBe(
      "denied",
    );
    for (const role of ["owner", "manager", "cashier"] as const) {
      expect(can(staff(role), "launchRockets")).toBe("denied");
    }
  });
});

describe("isAllowed and requirePermission", () => {
  it("treat needing approval as not allowed", () => {
    const cashier = staff("cashier");
    expect(can(cashier, "refund")).toBe("approval_required");
    expect(isAllowed(cashier, "refund")).toBe(false);
    expect(() => requirePermission("refund", cashier)).toThrow(
      "Not allowed without approval: Meera (cashier) needs a manager's or the owner's approval to refund payments.",
    );
  });

  it("ask about the terminal's current user when no user is given", () => {
    expect(getCurrentUser()).toBe(DEFAULT_OWNER_USER);
    expect(isAllowed("manageUsers")).toBe(true);
    expect(() => requirePermission("manageUsers")).not.toThrow();
    setCurrentUser(staff("manager"));
    expect(isAllowed("manageUsers")).toBe(false);
    expect(isAllowed("applyDiscount", { discountPercent: 50 })).toBe(true);
    expect(() => requirePermission("manageBackups")).toThrow(
      "Not allowed: Vikram (manager) may not manage backups.",
    );
  });

  it("throw a PermissionDeniedError naming the action and the answer", () => {
    let caught: unknown;
    try {
      requirePermission("voidInvoice", staff("cashier", { active: false }));
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(PermissionDeniedError);
    expect(caught).toMatchObject({
      action: "voidInvoice",
      result: "denied",
      message: "Not allowed: the account of Meera is deactivated.",
    });
    expect(() => requirePermission("editRates", null)).toThrow(
      "Not allowed: no staff member is signed in to change the metal rates.",
    );
  });
});
