import { LockedLayer } from "./LockedLayer";
import { LockScreen, SecuringTerminal } from "./LockScreen";
import { NewOwnerPinPrompt } from "./NewOwnerPinPrompt";
import type { AccessLock } from "./use-access-lock";

/**
 * Everything the access lock shows above the shell: a covering panel while the start-up decides,
 * the lock screen while locked, and the owner's new-PIN prompt after a recovery.
 */
export function AccessLockLayer({ access }: { access: AccessLock }) {
  if (access.phase === "deciding") {
    return (
      <LockedLayer>
        <div className="flex h-full w-full items-center justify-center bg-canvas">
          <SecuringTerminal />
        </div>
      </LockedLayer>
    );
  }
  if (access.phase === "locked") {
    return (
      <LockScreen
        boutiqueName={access.profile.name ?? ""}
        logoUrl={access.profile.logoUrl}
        pinLockEnabled={access.profile.isPinLockEnabled === true}
        onUnlock={access.unlock}
        repository={access.users}
      />
    );
  }
  if (access.ownerNeedsPin) {
    return <NewOwnerPinPrompt owner={access.currentUser} users={access.users} onDone={access.ownerPinSet} />;
  }
  return null;
}
