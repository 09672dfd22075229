import { Lock } from "lucide-react";
import { errorText } from "../model/error-text";
import { useState } from "react";
import { AUTOLOCK_STORAGE_KEY, readAutolockSetting } from "../access/idle-timeout";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { ChoiceField, Section } from "./FormFields";

const AUTOLOCK_CHOICES = [
  { value: "1", label: "1 minute of inactivity" },
  { value: "5", label: "5 minutes (recommended)" },
  { value: "10", label: "10 minutes" },
  { value: "30", label: "30 minutes" },
  { value: "never", label: "Never auto-lock" },
];

export function SecurityTab({
  onLockTerminal,
  onManageStaff,
}: {
  onLockTerminal: () => void;
  onManageStaff: () => void;
}) {
  const toast = useToast();
  const [autolock, setAutolock] = useState(() => readAutolockSetting());
  const choose = (value: string) => {
    setAutolock(value);
    try {
      window.localStorage.setItem(AUTOLOCK_STORAGE_KEY, value);
      toast("Auto-lock interval updated");
    } catch (error) {
      toast(`Failed to save settings: ${errorText(error)}`);
    }
  };
  return (
    <Section
      title="Terminal Security & Auto-Lock"
      hint="Configure automatic locking schedules, idle timers, and quick lock hotkeys."
    >
      <Button onClick={onLockTerminal}>
        <Lock size={14} aria-hidden /> Lock Terminal Now (Ctrl+L)
      </Button>
      <div className="max-w-md">
        <ChoiceField
          label="Inactivity Auto-Lock Timer"
          value={autolock}
          onChange={choose}
          options={AUTOLOCK_CHOICES}
        />
        <p className="mt-1 text-[11px] text-muted">
          Automatically lock the terminal during cashier inactivity to prevent unauthorized access.
        </p>
      </div>
      <div className="rounded-lg border border-line p-3 text-[12px]">
        <p className="font-semibold">Window Blur Auto-Lock</p>
        <p>
          Terminal automatically locks after 2 minutes if the application window is minimized or unfocused.
        </p>
        <button type="button" onClick={onManageStaff} className="mt-1 font-semibold text-gold-dark">
          Manage Staff PINs &amp; Roles →
        </button>
      </div>
    </Section>
  );
}
