import { UserX } from "lucide-react";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { roleLabel } from "./LockScreenParts";
import { hasPin, type StaffUser } from "../model/staff-user";

const ROLE_BADGES: Record<string, string> = {
  owner: "border-warning-line bg-warning-wash text-warning-text",
  manager: "border-info-line bg-slate-wash text-info-bright",
  cashier: "border-success-line bg-slate-wash text-success-deep",
};

function lastLoginText(lastLoginAt: string | null): string {
  if (!lastLoginAt) return "Never";
  const date = new Date(lastLoginAt);
  return Number.isNaN(date.getTime()) ? "Never" : date.toLocaleDateString();
}

export interface StaffAccountsTableProps {
  accounts: readonly StaffUser[];
  onSetPin: (account: StaffUser) => void;
  onDeactivate: (account: StaffUser) => void;
}

export function StaffAccountsTable({ accounts, onSetPin, onDeactivate }: StaffAccountsTableProps) {
  return (
    <div className="overflow-x-auto rounded-xl border border-line bg-white">
      <table className="w-full text-start text-[12.5px]">
        <thead className="border-b border-line bg-surface-2 text-[10.5px] tracking-wider text-faint uppercase">
          <tr>
            {["Staff Member", "Role & Scope", "PIN Status", "Max Discount", "Last Login", "Actions"].map(
              (title) => (
                <th key={title} scope="col" className="px-4 py-2.5 text-start font-semibold">
                  {title}
                </th>
              ),
            )}
          </tr>
        </thead>
        <tbody>
          {accounts.map((account) => (
            <tr
              key={account.id}
              className={cn("border-b border-surface-4 last:border-0", !account.active && "opacity-50")}
            >
              <td className="px-4 py-3">
                <span className="flex items-center gap-2.5">
                  <span
                    aria-hidden="true"
                    className="flex size-8 shrink-0 items-center justify-center rounded-full bg-ink text-[12px] font-bold text-gold-line"
                  >
                    {account.name.charAt(0).toUpperCase()}
                  </span>
                  <span className="font-semibold text-ink">{account.name}</span>
                  {!account.active && (
                    <span className="text-[11px] font-semibold text-danger">Deactivated</span>
                  )}
                </span>
              </td>
              <td className="px-4 py-3">
                <span
                  className={cn(
                    "rounded-full border px-2 py-0.5 text-[10.5px] font-bold tracking-wide uppercase",
                    ROLE_BADGES[account.role],
                  )}
                >
                  {roleLabel(account.role)}
                </span>
              </td>
              <td className="px-4 py-3 text-ink-mid">{hasPin(account) ? "Hashed (PBKDF2)" : "No PIN"}</td>
              <td className="px-4 py-3 font-mono">
                {account.role === "owner" ? "100% (Full)" : `${account.discountLimitPercent}%`}
              </td>
              <td className="px-4 py-3 text-ink-mid">{lastLoginText(account.lastLoginAt)}</td>
              <td className="px-4 py-3">
                <span className="flex items-center gap-2">
                  <Button size="sm" variant="secondary" onClick={() => onSetPin(account)}>
                    {hasPin(account) ? "Reset PIN" : "Set PIN"}
                  </Button>
                  {account.active && account.role !== "owner" && (
                    <Button
                      size="sm"
                      variant="ghost"
                      title="Deactivate Account"
                      aria-label={`Deactivate Account ${account.name}`}
                      onClick={() => onDeactivate(account)}
                    >
                      <UserX aria-hidden="true" className="size-4 text-danger" />
                    </Button>
                  )}
                </span>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
