import { Loader2 } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { Button } from "../shell/ui/Button";
import { getLockStatus } from "../model/lockout";
import { LockedLayer } from "./LockedLayer";
import { AccountTiles, Keypad, LockoutPanel, PinDots } from "./LockScreenParts";
import { DEFAULT_OWNER_USER } from "../model/permissions";
import { failureMessage, offeredAccounts, pinKeyOf, pressPinKey, type PinKey } from "./pin-entry";
import { RecoveryKeyDialog } from "./RecoveryKeyDialog";
import { hasPin, type StaffUser } from "../model/staff-user";
import { useRecoveryKeyReset } from "./use-recovery-key-reset";
import { UserRepository } from "../data/user-repository";

/** How the terminal was opened: "recovery" means the owner's PIN was just cleared. */
export type UnlockMethod = "pin" | "open" | "recovery";

export interface LockScreenProps {
  boutiqueName: string;
  logoUrl?: string;
  /** Called exactly once, with the account that unlocked. */
  onUnlock: (user: StaffUser, method: UnlockMethod) => void;
  /** While on, owner and manager accounts without a PIN are not offered. */
  pinLockEnabled?: boolean;
  repository?: UserRepository;
}

type Phase = "loading" | "ready" | "error";
interface Message {
  text: string;
  /** A lock notice is left out once the lock has run out. */
  kind: "info" | "lock";
}

const SHAKE: Keyframe[] = [
  { transform: "translateX(0)" },
  { transform: "translateX(-6px)", offset: 0.2 },
  { transform: "translateX(6px)", offset: 0.4 },
  { transform: "translateX(-4px)", offset: 0.6 },
  { transform: "translateX(4px)", offset: 0.8 },
  { transform: "translateX(0)" },
];

interface StaffList {
  active: StaffUser[];
  recoveryStored: boolean;
}

async function readStaffList(users: UserRepository): Promise<StaffList> {
  const [active, recoveryStored] = await Promise.all([users.list(), users.hasOwnerRecoveryCode()]);
  return { active, recoveryStored };
}

function shake(card: HTMLElement | null): void {
  if (!card || typeof card.animate !== "function") return;
  if (window.matchMedia?.("(prefers-reduced-motion: reduce)").matches) return;
  card.animate(SHAKE, { duration: 200, easing: "ease-in-out" });
}

/** The full-window screen on which a staff member picks their account and types their PIN. */
export function LockScreen({
  boutiqueName,
  logoUrl,
  onUnlock,
  pinLockEnabled = true,
  repository,
}: LockScreenProps) {
  const [users] = useState(() => repository ?? new UserRepository());
  const [phase, setPhase] = useState<Phase>("loading");
  const [accounts, setAccounts] = useState<StaffUser[]>([]);
  const [ownerHidden, setOwnerHidden] = useState(false);
  const [hasRecoveryCode, setHasRecoveryCode] = useState(false);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [digits, setDigits] = useState("");
  const [message, setMessage] = useState<Message | null>(null);
  const [now, setNow] = useState(() => new Date());
  const card = useRef<HTMLDivElement>(null);
  const entry = useRef("");
  const checking = useRef(false);
  const unlocked = useRef(false);

  const shopName = boutiqueName.trim() || "Owner";
  const selected = accounts.find((account) => account.id === selectedId) ?? null;
  const lockStatus = getLockStatus(selected?.lockedUntil, now);
  const lockedOut = lockStatus.isLocked;

  const unlockOnce = useCallback(
    (user: StaffUser, method: UnlockMethod) => {
      if (unlocked.current) return;
      unlocked.current = true;
      onUnlock(user, method);
    },
    [onUnlock],
  );

  const showAccounts = useCallback(
    ({ active, recoveryStored }: StaffList) => {
      const offered = offeredAccounts(active, pinLockEnabled);
      if (offered.length === 0) {
        // Nobody has a PIN, so there is nothing to guard: open as the owner.
        const owner = active.find((account) => account.role === "owner");
        unlockOnce(
          owner ?? { ...DEFAULT_OWNER_USER, name: shopName, createdAt: new Date().toISOString() },
          "open",
        );
        return;
      }
      setAccounts(offered);
      setOwnerHidden(active.some((account) => account.role === "owner" && !offered.includes(account)));
      setHasRecoveryCode(recoveryStored);
      setNow(new Date());
      if (offered.length === 1) {
        setSelectedId(offered[0].id);
        if (!hasPin(offered[0])) unlockOnce(offered[0], "open");
      }
      setPhase("ready");
    },
    [pinLockEnabled, shopName, unlockOnce],
  );

  const [attempt, setAttempt] = useState(0);
  useEffect(() => {
    let current = true;
    readStaffList(users).then(
      (list) => current && showAccounts(list),
      (error: unknown) => {
        console.error("Failed to load staff accounts:", error);
        if (current) setPhase("error");
      },
    );
    return () => {
      current = false;
    };
  }, [users, showAccounts, attempt]);

  // The countdown of a lockout, from the account's lock time.
  const lockedUntil = selected?.lockedUntil ?? null;
  useEffect(() => {
    if (!lockedUntil) return;
    const timer = window.setInterval(() => setNow(new Date()), 1000);
    return () => window.clearInterval(timer);
  }, [lockedUntil]);

  const setEntry = (next: string) => {
    entry.current = next;
    setDigits(next);
  };

  const select = (account: StaffUser) => {
    setSelectedId(account.id);
    setEntry("");
    setMessage(null);
    setNow(new Date());
    if (!hasPin(account)) unlockOnce(account, "open");
  };

  const switchUser = () => {
    setSelectedId(null);
    setEntry("");
    setMessage(null);
  };

  const submit = async (account: StaffUser, pin: string) => {
    // One check at a time: a key pressed while a PIN is being checked is not a second attempt.
    if (checking.current) return;
    checking.current = true;
    setMessage(null);
    try {
      const result = await users.verifyUserPin(account.id, pin);
      setEntry("");
      if (result.success) {
        unlockOnce(result.user ?? account, "pin");
        return;
      }
      shake(card.current);
      setMessage({ text: failureMessage(result), kind: result.isLocked ? "lock" : "info" });
      const updated = result.user;
      if (updated) setAccounts((current) => current.map((item) => (item.id === updated.id ? updated : item)));
      setNow(new Date());
    } catch {
      setEntry("");
      setMessage({ text: "Authentication error. Please retry.", kind: "info" });
    } finally {
      checking.current = false;
    }
  };

  const press = (key: PinKey) => {
    if (!selected || lockedOut || checking.current) return;
    const step = pressPinKey(entry.current, key);
    setEntry(step.digits);
    if (key.kind !== "enter") setMessage(null);
    if (step.submit) void submit(selected, step.digits);
  };

  const recovery = useRecoveryKeyReset(users, (owner) =>
    unlockOnce(owner ?? { ...DEFAULT_OWNER_USER, name: shopName }, "recovery"),
  );

  const onKeyDown = (event: KeyboardEvent) => {
    if (recovery.open) {
      if (event.key === "Escape") recovery.close();
      return;
    }
    const key = pinKeyOf(event);
    if (!key || !selected) return;
    event.preventDefault();
    press(key);
  };

  // Keeps the keys on the lock screen even when nothing in it has the focus.
  useLayoutEffect(() => {
    card.current?.focus();
  }, [phase]);

  const offersRecovery = hasRecoveryCode && (selected?.role === "owner" || ownerHidden);
  const showsMessage = message !== null && !lockedOut && !(message.kind === "lock");

  return (
    <LockedLayer onKeyDown={onKeyDown}>
      <div className="flex h-full w-full items-center justify-center bg-canvas bg-[radial-gradient(circle_at_top,#F9F5EC,#EFEBE1)] p-4">
        {phase === "loading" ? (
          <SecuringTerminal />
        ) : (
          <div
            ref={card}
            tabIndex={-1}
            role="dialog"
            aria-modal="true"
            aria-label="Terminal locked"
            className="w-full max-w-[360px] rounded-2xl border border-line bg-white p-6 shadow-2xl outline-none"
          >
            <header className="mb-5 flex flex-col items-center gap-2 text-center">
              <img src={logoUrl || "/logo.png"} alt="" className="size-14 rounded-xl object-contain" />
              <h1 className="font-serif text-xl font-bold text-ink">{shopName}</h1>
              <p className="text-[12px] text-muted">
                {selected ? `Signed in as ${selected.name}` : phase === "ready" ? "Select Staff Member" : ""}
              </p>
            </header>

            {phase === "error" && (
              <div role="alert" className="space-y-3 text-center">
                <p className="text-[12.5px] text-danger">
                  The staff list could not be read, so the terminal stays locked.
                </p>
                <Button
                  variant="secondary"
                  onClick={() => {
                    setPhase("loading");
                    setAttempt((count) => count + 1);
                  }}
                >
                  Try Again
                </Button>
              </div>
            )}

            {phase === "ready" && !selected && <AccountTiles accounts={accounts} onSelect={select} />}

            {phase === "ready" && selected && (
              <div className="space-y-4">
                {lockedOut ? (
                  <LockoutPanel remainingSeconds={lockStatus.remainingSeconds} />
                ) : (
                  <div className="space-y-2 text-center">
                    <PinDots count={digits.length} />
                    <p className="text-[11px] text-faint">Enter PIN (4–8 digits)</p>
                  </div>
                )}
                {showsMessage && (
                  <p role="status" className="text-center text-[12px] font-semibold text-danger">
                    {message.text}
                  </p>
                )}
                <Keypad disabled={lockedOut} onKey={press} />
              </div>
            )}

            <footer className="mt-4 flex flex-col items-center gap-1">
              {phase === "ready" && selected && accounts.length > 1 && (
                <Button variant="ghost" size="sm" onClick={switchUser}>
                  Switch User
                </Button>
              )}
              {phase === "ready" && offersRecovery && (
                <Button variant="ghost" size="sm" className="text-gold-deep" onClick={recovery.show}>
                  Forgot Master PIN?
                </Button>
              )}
            </footer>
          </div>
        )}
        {recovery.open && (
          <RecoveryKeyDialog
            busy={recovery.busy}
            error={recovery.error}
            onSubmit={(text) => void recovery.submit(text)}
            onCancel={recovery.close}
          />
        )}
      </div>
    </LockedLayer>
  );
}

export function SecuringTerminal() {
  return (
    <div role="status" className="flex flex-col items-center gap-3 text-muted">
      <Loader2 aria-hidden="true" className="size-7 animate-spin text-gold" />
      <p className="text-[13px] font-semibold">Securing Terminal...</p>
    </div>
  );
}
