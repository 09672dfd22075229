import { UserPlus } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { AddStaffDialog } from "./AddStaffDialog";
import { PermissionGate } from "./PermissionGate";
import { SetPinDialog } from "./SetPinDialog";
import { StaffAccountsTable } from "./StaffAccountsTable";
import { errorText } from "../model/error-text";
import { hasPin, type StaffUser } from "../model/staff-user";
import { useOwnerPinActivation } from "./use-owner-pin-activation";
import { MAX_ACTIVE_USERS, UserRepository } from "../data/user-repository";

export interface StaffAccountsPanelProps {
  /** The signed-in user: the one allowed in, and the acting user of every change. */
  currentUser: StaffUser;
  repository?: UserRepository;
}

/** Where the owner manages the shop's staff accounts; nobody else may see it. */
export function StaffAccountsPanel({ currentUser, repository }: StaffAccountsPanelProps) {
  return (
    <PermissionGate action="manageUsers" user={currentUser}>
      <StaffAccounts currentUser={currentUser} repository={repository} />
    </PermissionGate>
  );
}

function StaffAccounts({ currentUser, repository }: StaffAccountsPanelProps) {
  const toast = useToast();
  const confirm = useConfirm();
  const [users] = useState(() => repository ?? new UserRepository());
  const [accounts, setAccounts] = useState<StaffUser[]>([]);
  const [reloads, setReloads] = useState(0);
  const [adding, setAdding] = useState(false);
  const [pinTarget, setPinTarget] = useState<StaffUser | null>(null);
  const pinSave = useDialogSubmit({ onError: toast });

  const reload = useCallback(() => setReloads((count) => count + 1), []);
  const ownerPin = useOwnerPinActivation(users, currentUser.id, reload);

  useEffect(() => {
    let current = true;
    users.list(true).then(
      (list) => current && setAccounts(list),
      (error: unknown) => {
        console.error("Failed to load user accounts:", error);
        if (current) toast("Failed to load user accounts");
      },
    );
    return () => {
      current = false;
    };
  }, [users, toast, reloads]);

  const activeCount = accounts.filter((account) => account.active).length;
  const ownerWithoutPin = accounts.some(
    (account) => account.role === "owner" && account.active && !hasPin(account),
  );

  const savePin = async (account: StaffUser, pin: string) => {
    if (account.role === "owner") {
      setPinTarget(null);
      ownerPin.begin(account.id, pin);
      return;
    }
    await pinSave.submit(async () => {
      await users.setPin(account.id, pin, currentUser.id);
      toast(`PIN code updated for ${account.name}`);
      setPinTarget(null);
      reload();
    }, "Failed to update PIN");
  };

  const deactivate = async (account: StaffUser) => {
    if (account.role === "owner") return toast("Primary Owner account cannot be deactivated.");
    const yes = await confirm({
      title: "Deactivate Staff Account",
      body: `Deactivate ${account.name}? They will no longer be able to log in or issue documents. Past invoices created by this account will remain attributed for tax records.`,
      confirmLabel: "Deactivate",
      tone: "danger",
    });
    if (!yes) return;
    try {
      await users.deactivate(account.id, currentUser.id);
      toast(`Account for ${account.name} deactivated`);
      reload();
    } catch (error) {
      toast(errorText(error, "Failed to deactivate account"));
    }
  };

  return (
    <section aria-labelledby="staff-accounts-title" className="space-y-5">
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h2 id="staff-accounts-title" className="font-serif text-xl font-bold text-ink">
            Staff Accounts &amp; Security Roles
          </h2>
          <p className="mt-1 text-[12.5px] text-muted">
            Manage boutique team permissions, individual PIN codes, and discount thresholds (max 10 accounts).
          </p>
        </div>
        <div className="flex items-center gap-3">
          {ownerWithoutPin && (
            <span className="animate-pulse rounded-full border border-warning-line bg-warning-wash px-3 py-1 text-[11px] font-bold text-warning-text">
              No Owner PIN Set
            </span>
          )}
          <Button
            icon={<UserPlus aria-hidden="true" className="size-4" />}
            disabled={activeCount >= MAX_ACTIVE_USERS}
            onClick={() => setAdding(true)}
          >
            {`Add Staff (${activeCount}/${MAX_ACTIVE_USERS})`}
          </Button>
        </div>
      </header>

      <StaffAccountsTable
        accounts={accounts}
        onSetPin={setPinTarget}
        onDeactivate={(account) => void deactivate(account)}
      />

      <AddStaffDialog
        isOpen={adding}
        onClose={() => setAdding(false)}
        onAdded={reload}
        users={users}
        actingUserId={currentUser.id}
      />
      <SetPinDialog
        key={pinTarget?.id ?? "none"}
        accountName={pinTarget?.name ?? null}
        saving={pinSave.busy}
        onClose={() => setPinTarget(null)}
        onInvalid={() => toast("PIN must be between 4 and 8 digits (numbers only)")}
        onSave={(pin) => pinTarget && void savePin(pinTarget, pin)}
      />
      {ownerPin.dialog}
    </section>
  );
}
