// Which screens need which permission. A screen not listed is open to every signed-in user.

import { getCurrentUser, isAllowed, type PermissionAction } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";

export const ROUTE_PERMISSIONS: Readonly<Record<string, PermissionAction>> = {
  templates: "manageTemplates",
  settings: "manageSettings",
};

/** Whether `user` (the terminal's current user by default) may open the screen of `route`. */
export function isRouteAllowed(route: string, user: StaffUser = getCurrentUser()): boolean {
  const action = ROUTE_PERMISSIONS[route];
  return action === undefined || isAllowed(user, action);
}
