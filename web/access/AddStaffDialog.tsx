import { useState } from "react";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { PinField } from "./PinField";
import { defaultDiscountLimit, type StaffRole } from "../model/staff-user";
import type { UserRepository } from "../data/user-repository";

type AddableRole = Extract<StaffRole, "cashier" | "manager">;

const ROLE_CHOICES: ReadonlyArray<{ role: AddableRole; label: string }> = [
  { role: "cashier", label: "Cashier (Billing & Drafts)" },
  { role: "manager", label: "Manager (Discounts & Voids)" },
];

const limitText = (role: AddableRole) => defaultDiscountLimit(role).toFixed(1);
const fieldClasses =
  "mt-1.5 h-10 w-full rounded-lg border border-line-strong bg-white px-3 text-[13px] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";
const labelClasses = "block text-[12px] font-semibold text-ink";

/** An empty or unreadable limit gives the cashier's 5; 0 stays 0. */
export function readDiscountLimit(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isFinite(value) ? value : 5;
}

export interface AddStaffDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onAdded: () => void;
  users: UserRepository;
  actingUserId: string;
}

export function AddStaffDialog({ isOpen, onClose, onAdded, users, actingUserId }: AddStaffDialogProps) {
  const toast = useToast();
  const [name, setName] = useState("");
  const [role, setRole] = useState<AddableRole>("cashier");
  const [limit, setLimit] = useState(limitText("cashier"));
  const [pin, setPin] = useState("");
  const { busy: saving, submit } = useDialogSubmit({ onError: toast });

  const reset = () => {
    setName("");
    setRole("cashier");
    setLimit(limitText("cashier"));
    setPin("");
  };

  const save = async () => {
    const trimmed = name.trim();
    if (!trimmed) return toast("Please enter staff member name");
    if (pin && !/^[0-9]{4,8}$/.test(pin)) return toast("PIN must be 4 to 8 digits numeric");
    await submit(async () => {
      await users.create(
        { name: trimmed, role, pin: pin || null, discountLimitPercent: readDiscountLimit(limit) },
        actingUserId,
      );
      toast(`Staff member ${trimmed} added successfully`);
      reset();
      onClose();
      onAdded();
    }, "Failed to create user");
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      title="Add Staff Member"
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button type="submit" form="add-staff-form" loading={saving}>
            Save Account
          </Button>
        </>
      }
    >
      <form
        id="add-staff-form"
        className="space-y-4"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <label className={labelClasses}>
          Staff Member Name
          <input
            required
            value={name}
            onChange={(event) => setName(event.target.value)}
            placeholder="e.g. Priya Sharma"
            className={fieldClasses}
          />
        </label>
        <label className={labelClasses}>
          Security Role
          <select
            value={role}
            onChange={(event) => {
              const next = event.target.value as AddableRole;
              setRole(next);
              setLimit(limitText(next));
            }}
            className={fieldClasses}
          >
            {ROLE_CHOICES.map((choice) => (
              <option key={choice.role} value={choice.role}>
                {choice.label}
              </option>
            ))}
          </select>
        </label>
        <label className={labelClasses}>
          Discount Limit (%)
          <input
            type="number"
            min={0}
            max={100}
            step={0.1}
            value={limit}
            onChange={(event) => setLimit(event.target.value)}
            className={fieldClasses}
          />
        </label>
        <label className={labelClasses}>
          Initial PIN Code (4–8 digits)
          <PinField value={pin} onChange={setPin} placeholder="4 to 8 digits" className={fieldClasses} />
        </label>
      </form>
    </Modal>
  );
}
