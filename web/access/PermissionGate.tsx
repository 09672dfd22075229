import { ShieldAlert } from "lucide-react";
import type { ReactNode } from "react";
import {
  getCurrentUser,
  permissionRefusal,
  type PermissionAction,
  type PermissionContext,
} from "../model/permissions";
import type { StaffUser } from "../model/staff-user";

export interface PermissionGateProps {
  action: PermissionAction;
  /** The terminal's current user when not given. */
  user?: StaffUser;
  context?: PermissionContext;
  children: ReactNode;
}

/**
 * Shows its content only to a user allowed to do `action`; anyone else sees why not. Screens that
 * belong to one permission (settings, the staff panel, the backup vault) wrap themselves in it, so
 * reaching them some other way than the sidebar still shows nothing.
 */
export function PermissionGate({ action, user, context, children }: PermissionGateProps) {
  const refusal = permissionRefusal(user ?? getCurrentUser(), action, context);
  if (refusal === null) return <>{children}</>;
  return (
    <div
      role="alert"
      className="mx-auto flex max-w-[420px] flex-col items-center gap-3 px-6 py-16 text-center"
    >
      <span className="flex size-12 items-center justify-center rounded-full bg-danger-wash text-danger">
        <ShieldAlert aria-hidden="true" className="size-6" />
      </span>
      <h2 className="font-serif text-lg font-bold text-ink">Not available for your role</h2>
      <p className="text-[12.5px] text-muted">{refusal}</p>
    </div>
  );
}
