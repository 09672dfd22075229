import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { ShortcutAction } from "../shell/shortcuts";
import { readAutolockSetting } from "./idle-timeout";
import type { UnlockMethod } from "./LockScreen";
import { getCurrentUser, setCurrentUser } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { useIdleAutoLock } from "./use-idle-auto-lock";
import { UserRepository } from "../data/user-repository";

/** What the access lock reads of the shop profile. */
export interface AccessProfile {
  name?: string;
  logoUrl?: string;
  isPinLockEnabled?: boolean;
}

export interface AccessLockOptions {
  profile: AccessProfile;
  /** The start-up has loaded the profile; the first lock decision is taken then. */
  ready: boolean;
  /** The set-up wizard is open: no idle lock meanwhile. */
  wizardOpen?: boolean;
  /** Called each time the terminal locks, to close what the last user left open. */
  onLock?: () => void;
  repository?: UserRepository;
}

/**
 * "deciding": the start-up has not yet found out whether a PIN lock is in force, and the shell
 * stays covered meanwhile.
 */
export type AccessPhase = "deciding" | "locked" | "open";

export interface AccessLock {
  currentUser: StaffUser;
  /** True also while deciding: nothing of the shell may be used yet. */
  locked: boolean;
  phase: AccessPhase;
  lock(): void;
  unlock(user: StaffUser, method?: UnlockMethod): void;
  /** While locked only Ctrl/Cmd+L still acts. */
  allowsShortcut(action: ShortcutAction): boolean;
  /** The owner came in with the recovery code and must choose a new PIN. */
  ownerNeedsPin: boolean;
  ownerPinSet(): void;
  profile: AccessProfile;
  users: UserRepository;
}

interface StartLock {
  owner: StaffUser | null;
  locked: boolean;
}

/** At start the owner works; the lock is in force when the shop has it on and some account has a PIN. */
async function decideStartLock(users: UserRepository, pinLockEnabled: boolean): Promise<StartLock> {
  try {
    const owner = await users.getOwner();
    return { owner, locked: pinLockEnabled && (await users.hasAnyPin()) };
  } catch (error) {
    // Unreadable accounts must not open a shop that wants a lock: the lock screen says why.
    console.error("Failed to read staff accounts at start-up:", error);
    return { owner: null, locked: pinLockEnabled };
  }
}

/** The terminal's current user and lock, kept by the application root. */
export function useAccessLock({
  profile,
  ready,
  wizardOpen = false,
  onLock,
  repository,
}: AccessLockOptions): AccessLock {
  const [users] = useState(() => repository ?? new UserRepository());
  const [phase, setPhase] = useState<AccessPhase>("deciding");
  const [currentUser, setUser] = useState<StaffUser>(() => getCurrentUser());
  const [ownerNeedsPin, setOwnerNeedsPin] = useState(false);
  const latest = useRef({ profile, wizardOpen, onLock });
  useLayoutEffect(() => {
    latest.current = { profile, wizardOpen, onLock };
  });

  const becomeUser = useCallback((user: StaffUser) => {
    setCurrentUser(user);
    setUser(user);
  }, []);

  useEffect(() => {
    if (!ready) return;
    let current = true;
    decideStartLock(users, latest.current.profile.isPinLockEnabled === true).then(({ owner, locked }) => {
      if (!current) return;
      if (owner) becomeUser(owner);
      setPhase((now) => (now === "deciding" ? (locked ? "locked" : "open") : now));
    });
    return () => {
      current = false;
    };
  }, [ready, users, becomeUser]);

  const lock = useCallback(() => {
    // A lock asked for before the start-up decided still holds once it has.
    setPhase("locked");
    setOwnerNeedsPin(false);
    latest.current.onLock?.();
  }, []);

  const lockIfPinLockOn = useCallback(() => {
    const { profile: shop, wizardOpen: settingUp } = latest.current;
    if (shop.isPinLockEnabled === true && !settingUp) lock();
  }, [lock]);

  useIdleAutoLock({
    enabled: profile.isPinLockEnabled === true && !wizardOpen,
    timeoutMinutes: readAutolockSetting(),
    onLock: lockIfPinLockOn,
  });

  const unlock = useCallback(
    (user: StaffUser, method: UnlockMethod = "pin") => {
      becomeUser(user);
      setPhase("open");
      setOwnerNeedsPin(method === "recovery");
    },
    [becomeUser],
  );

  // Without the shop's PIN lock the start can only open, so the shell is not held up meanwhile.
  const shownPhase: AccessPhase = phase === "deciding" && profile.isPinLockEnabled !== true ? "open" : phase;

  return {
    currentUser,
    locked: shownPhase !== "open",
    phase: shownPhase,
    lock,
    unlock,
    allowsShortcut: (action) => shownPhase === "open" || action === "lockTerminal",
    ownerNeedsPin,
    ownerPinSet: () => setOwnerNeedsPin(false),
    profile,
    users,
  };
}
