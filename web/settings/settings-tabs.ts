// The settings screen's tabs, in the order of its tab bar, and who may open each.

import { isAllowed, type PermissionAction } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";

export type SettingsTab =
  "tax" | "profile" | "catalog" | "users" | "security" | "vault" | "about" | "activity";

export interface SettingsTabEntry {
  id: SettingsTab;
  /** The catalogue tab's label carries the number of presets. */
  label: (catalogCount: number) => string;
  permission: PermissionAction;
}

export const SETTINGS_TABS: readonly SettingsTabEntry[] = [
  { id: "tax", label: () => "Region & Tax", permission: "manageSettings" },
  { id: "profile", label: () => "Identity & Assets", permission: "manageSettings" },
  { id: "catalog", label: (count) => `Item Catalog (${count})`, permission: "manageSettings" },
  { id: "users", label: () => "Staff & Roles", permission: "manageUsers" },
  { id: "security", label: () => "PIN Lock & Security", permission: "manageSettings" },
  { id: "vault", label: () => "Vault & Backup", permission: "manageBackups" },
  { id: "about", label: () => "About", permission: "manageSettings" },
  { id: "activity", label: () => "Activity Log", permission: "viewReports" },
];

/** The tabs `user` may open, among those this build has. */
export function visibleSettingsTabs(
  user: StaffUser,
  available: ReadonlySet<SettingsTab> = new Set(SETTINGS_TABS.map((tab) => tab.id)),
): SettingsTabEntry[] {
  return SETTINGS_TABS.filter((tab) => available.has(tab.id) && isAllowed(user, tab.permission));
}
