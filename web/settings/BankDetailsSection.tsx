import { isValidIfsc } from "../engine/lookups/banks";
import { isValidUpiVpa } from "../engine/upi";
import { Toggle } from "../shell/ui/Toggle";
import { ChoiceField, FieldShell, inputClasses, Section, TextField } from "./FormFields";
import type { SettingsDraft } from "./use-settings-draft";

const ACCOUNT_TYPES: { value: "Current" | "Savings"; label: string }[] = [
  { value: "Current", label: "Current Account" },
  { value: "Savings", label: "Savings Account" },
];

/** The shop's bank and UPI address, printed on tax invoices. */
export function BankDetailsSection({ draft }: { draft: SettingsDraft }) {
  const { profile, editProfile } = draft;
  const ifscInvalid = Boolean(profile.ifscOrSwift) && !isValidIfsc(profile.ifscOrSwift);
  const upiInvalid = Boolean(profile.upiId) && !isValidUpiVpa(profile.upiId);
  return (
    <Section
      title="Business Bank Details & UPI Payment QR (Tax Invoices)"
      hint="Printed on GST / Tax Invoices"
    >
      <div className="flex gap-6">
        <Toggle
          checked={profile.showBankDetailsOnInvoice !== false}
          onChange={(showBankDetailsOnInvoice) => editProfile({ showBankDetailsOnInvoice })}
          label="Show Bank Details on Invoices"
        />
        <Toggle
          checked={profile.showUpiQrOnInvoice !== false}
          onChange={(showUpiQrOnInvoice) => editProfile({ showUpiQrOnInvoice })}
          label="Show Scan-to-Pay UPI QR Code (India Region)"
        />
      </div>
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label="Bank Name"
          value={profile.bankName ?? ""}
          onChange={(bankName) => editProfile({ bankName })}
        />
        <TextField
          label="Account Holder / Beneficiary Name"
          value={profile.bankHolderName ?? ""}
          onChange={(bankHolderName) => editProfile({ bankHolderName })}
        />
        <TextField
          label="Bank Account Number"
          value={profile.accountNumber ?? ""}
          onChange={(accountNumber) => editProfile({ accountNumber })}
        />
        <TextField
          label="IFSC Code / SWIFT / Routing Code"
          value={profile.ifscOrSwift ?? ""}
          onChange={(code) => editProfile({ ifscOrSwift: code.toUpperCase() })}
          invalid={ifscInvalid}
          hint={
            ifscInvalid ? <span className="text-danger">Invalid IFSC (e.g. HDFC0001234)</span> : undefined
          }
        />
        <TextField
          label="Branch Name & City"
          value={profile.bankBranch ?? ""}
          onChange={(bankBranch) => editProfile({ bankBranch })}
        />
        <ChoiceField
          label="Account Type"
          value={profile.accountType ?? "Current"}
          onChange={(accountType) => editProfile({ accountType })}
          options={ACCOUNT_TYPES}
        />
        <TextField
          label="UPI ID / VPA (Instant QR Generation)"
          value={profile.upiId ?? ""}
          onChange={(upiId) => editProfile({ upiId: upiId.toLowerCase().trim() })}
          invalid={upiInvalid}
          hint={upiInvalid ? <span className="text-danger">Invalid UPI ID</span> : undefined}
        />
        <FieldShell label="Additional Payment Notes (Terms & Bank Notes on Bills)" className="col-span-2">
          {(id) => (
            <textarea
              id={id}
              rows={2}
              value={profile.bankNotes ?? profile.bankDetails ?? ""}
              onChange={(event) =>
                editProfile({ bankNotes: event.target.value, bankDetails: event.target.value })
              }
              className={`${inputClasses} h-auto py-2`}
            />
          )}
        </FieldShell>
      </div>
    </Section>
  );
}
