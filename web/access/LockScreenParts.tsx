import { Delete, Lock } from "lucide-react";
import { cn } from "../shell/ui/class-names";
import { formatCountdown } from "../model/lockout";
import { MAX_PIN_DIGITS, type PinKey } from "./pin-entry";
import { initialsOf, type StaffUser } from "../model/staff-user";

const ROLE_LABELS: Record<string, string> = { owner: "Owner", manager: "Manager", cashier: "Cashier" };

export function roleLabel(role: string): string {
  return ROLE_LABELS[role] ?? role;
}

export function AccountTiles({
  accounts,
  onSelect,
}: {
  accounts: readonly StaffUser[];
  onSelect: (account: StaffUser) => void;
}) {
  return (
    <ul className="grid max-h-[260px] grid-cols-2 gap-2.5 overflow-y-auto p-0.5" aria-label="Staff accounts">
      {accounts.map((account) => (
        <li key={account.id}>
          <button
            type="button"
            onClick={() => onSelect(account)}
            className="flex w-full flex-col items-center gap-1.5 rounded-xl border border-line bg-surface-2 px-2 py-3 transition-colors hover:border-gold hover:bg-gold-wash focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
          >
            <span
              aria-hidden="true"
              className="flex size-10 items-center justify-center rounded-full bg-ink text-[14px] font-bold text-gold-line"
            >
              {initialsOf(account.name)}
            </span>
            <span className="w-full truncate text-[13px] font-semibold text-ink">{account.name}</span>
            <span className="text-[10px] font-semibold tracking-wider text-faint uppercase">
              {roleLabel(account.role)}
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}

export function PinDots({ count }: { count: number }) {
  return (
    <div
      role="img"
      aria-label={`${count} of ${MAX_PIN_DIGITS} PIN digits entered`}
      className="flex justify-center gap-2.5"
    >
      {Array.from({ length: MAX_PIN_DIGITS }, (_, index) => (
        <span
          key={index}
          data-filled={index < count || undefined}
          className={cn(
            "size-3 rounded-full border transition-colors",
            index < count ? "border-gold bg-gold" : "border-line-strong bg-white",
          )}
        />
      ))}
    </div>
  );
}

export function LockoutPanel({ remainingSeconds }: { remainingSeconds: number }) {
  return (
    <div
      role="alert"
      className="rounded-xl border border-danger-line bg-danger-wash px-4 py-3 text-center text-danger"
    >
      <p className="flex items-center justify-center gap-1.5 text-[13px] font-bold">
        <Lock aria-hidden="true" className="size-3.5" /> Terminal Locked
      </p>
      <p className="mt-1 text-[11.5px]">Too many incorrect attempts. Try again in:</p>
      <p className="mt-1 font-mono text-[22px] font-bold" aria-live="polite">
        {formatCountdown(remainingSeconds)}
      </p>
    </div>
  );
}

const keyClasses =
  "flex size-14 items-center justify-center rounded-full border border-line bg-white font-semibold text-ink transition-colors hover:bg-gold-wash active:bg-line-faint focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold disabled:cursor-not-allowed disabled:opacity-40";

export function Keypad({ disabled, onKey }: { disabled: boolean; onKey: (key: PinKey) => void }) {
  const digit = (value: string) => (
    <button
      key={value}
      type="button"
      disabled={disabled}
      className={cn(keyClasses, "text-[18px]")}
      onClick={() => onKey({ kind: "digit", digit: value })}
    >
      {value}
    </button>
  );
  return (
    <div className="mx-auto grid w-fit grid-cols-3 gap-3">
      {["1", "2", "3", "4", "5", "6", "7", "8", "9"].map(digit)}
      <button
        type="button"
        disabled={disabled}
        className={cn(keyClasses, "text-[11.5px]")}
        onClick={() => onKey({ kind: "clear" })}
      >
        Clear
      </button>
      {digit("0")}
      <button
        type="button"
        disabled={disabled}
        title="Backspace"
        aria-label="Backspace"
        className={cn(keyClasses, "text-[18px]")}
        onClick={() => onKey({ kind: "backspace" })}
      >
        <Delete aria-hidden="true" className="size-5" />
      </button>
    </div>
  );
}
