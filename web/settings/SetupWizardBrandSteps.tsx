// Steps 4 to 6 of the set-up wizard: branding, billing preferences and bank, the owner's PIN.

import { ChevronDown } from "lucide-react";
import { useState } from "react";
import { CURRENCIES, currencyOptionLabel } from "../engine/currencies";
import { searchBanks } from "../engine/lookups/banks";
import { ACCENT_COLOURS, billStyleChoices } from "../engine/lookups/wizard-choices";
import { getPack } from "../engine/packs";
import { Checkbox } from "../shell/ui/Checkbox";
import { cn } from "../shell/ui/class-names";
import { ChoiceField, FieldShell, inputClasses, Section, TextField } from "./FormFields";
import { ImagePicker } from "./ImagePicker";
import type { WizardStepProps } from "./SetupWizardRegionSteps";
import type { DateFormatChoice, WizardValues } from "./setup-wizard-values";

const WIZARD_IMAGE_TOO_LARGE = "File size exceeds 2MB limit. Please select a smaller image.";
const BANK_LIST_LENGTH = 14;

export function BrandingStep({ values, update }: WizardStepProps) {
  const styles = billStyleChoices(values.packCode);
  return (
    <div className="space-y-5">
      <div className="grid grid-cols-2 gap-3">
        <ImagePicker
          label="Boutique Logo"
          buttonLabel="Upload Logo Image"
          hint="PNG, JPG, SVG up to 2MB"
          value={values.logoUrl}
          onChange={(logoUrl) => update({ logoUrl })}
          tooLargeMessage={WIZARD_IMAGE_TOO_LARGE}
        />
        <ImagePicker
          label="Authorized Signatory"
          buttonLabel="Upload Signature"
          hint="Transparent PNG recommended"
          value={values.signatureUrl}
          onChange={(signatureUrl) => update({ signatureUrl })}
          tooLargeMessage={WIZARD_IMAGE_TOO_LARGE}
        />
      </div>
      <Section
        title="Choose Bill Style & Visual Identity"
        hint="Sets default layout and matched color palette"
      >
        <div role="radiogroup" aria-label="Bill style" className="grid grid-cols-3 gap-2">
          {styles.map((style) => (
            <button
              key={style.id}
              type="button"
              role="radio"
              aria-checked={values.billStyle === style.id}
              onClick={() => update({ billStyle: style.id, accentColor: style.color })}
              className={cn(
                "overflow-hidden rounded-lg border text-start",
                values.billStyle === style.id ? "border-gold ring-2 ring-gold/30" : "border-line",
              )}
            >
              <span
                className="block px-2 py-1 text-[11px] font-semibold text-white"
                style={{ background: style.color }}
              >
                {style.name.split(" ")[0]}
              </span>
              <span className="block px-2 pt-1 text-[12px] font-semibold">{style.name}</span>
              <span className="block px-2 pb-2 text-[11px] text-muted">{style.desc}</span>
            </button>
          ))}
        </div>
      </Section>
      <Section title="Boutique Accent Palette">
        <div role="radiogroup" aria-label="Boutique Accent Palette" className="flex gap-2">
          {ACCENT_COLOURS.map((colour) => (
            <button
              key={colour.hex}
              type="button"
              role="radio"
              aria-checked={values.accentColor === colour.hex}
              onClick={() => update({ accentColor: colour.hex })}
              className="flex items-center gap-1.5 rounded-full border border-line px-2.5 py-1 text-[11.5px]"
            >
              <span className="size-3.5 rounded-full" style={{ background: colour.hex }} aria-hidden />
              {colour.label}
            </button>
          ))}
        </div>
      </Section>
      <Section title="Live Header Preview">
        <div className="flex items-center gap-3 rounded-lg border border-line p-3">
          <img src={values.logoUrl || "/logo.png"} alt="" className="size-10 object-contain" />
          <div className="flex-1">
            <p className="font-serif text-[15px] font-semibold">{values.name || "Boutique Name"}</p>
            <p className="text-[11px] text-muted">{values.tagline || "Fine Jewellery Atelier"}</p>
          </div>
          <span
            className="rounded px-2 py-0.5 text-[11px] font-semibold text-white"
            style={{ background: values.accentColor }}
          >
            Tax Invoice
          </span>
        </div>
      </Section>
    </div>
  );
}

const WEIGHT_UNIT_OPTIONS: { value: WizardValues["weightUnit"]; label: string }[] = [
  { value: "g", label: "Grams (g)" },
  { value: "oz_t", label: "Troy Ounces (oz t)" },
  { value: "dwt", label: "Pennyweight (dwt)" },
  { value: "tola", label: "Tola (tola)" },
];
const PAPER_OPTIONS: { value: WizardValues["paperSize"]; label: string }[] = [
  { value: "A4", label: "A4 (210 × 297 mm)" },
  { value: "Letter", label: "US Letter (8.5 × 11 in)" },
];
const DATE_FORMAT_OPTIONS: { value: DateFormatChoice; label: string }[] = [
  { value: "YYYY-MM-DD", label: "YYYY-MM-DD (ISO)" },
  { value: "DD/MM/YYYY", label: "DD/MM/YYYY (UK/India)" },
  { value: "MM/DD/YYYY", label: "MM/DD/YYYY (US)" },
];
const CURRENCY_OPTIONS = Object.values(CURRENCIES).map((info) => ({
  value: info.code,
  label: currencyOptionLabel(info),
}));

function BankNameField({ values, update }: WizardStepProps) {
  const [open, setOpen] = useState(false);
  const banks = searchBanks(values.bankName, values.packCode).slice(0, BANK_LIST_LENGTH);
  const choose = (name: string, ifscPrefix: string | null) => {
    const fillIfsc = values.packCode === "IN" && values.ifscOrSwift.trim() === "" && ifscPrefix;
    update({ bankName: name, ...(fillIfsc ? { ifscOrSwift: ifscPrefix } : {}) });
    setOpen(false);
  };
  return (
    <FieldShell label="Bank Name" className="relative">
      {(id) => (
        <>
          <div className="flex gap-1">
            <input
              id={id}
              value={values.bankName}
              onFocus={() => setOpen(true)}
              onChange={(event) => {
                update({ bankName: event.target.value });
                setOpen(true);
              }}
              className={inputClasses}
            />
            <button
              type="button"
              aria-label="Show banks"
              onClick={() => setOpen((shown) => !shown)}
              className="mt-1.5 rounded-lg border border-line-strong px-2"
            >
              <ChevronDown size={14} aria-hidden />
            </button>
          </div>
          {open && (
            <div className="absolute z-10 mt-1 max-h-64 w-full overflow-auto rounded-lg border border-line bg-white shadow-lg">
              <ul role="listbox" aria-label="Banks">
                {banks.map((bank) => (
                  <li key={bank.id}>
                    <button
                      type="button"
                      role="option"
                      aria-selected={bank.name === values.bankName}
                      onClick={() => choose(bank.name, bank.ifscPrefix)}
                      className="flex w-full justify-between px-3 py-1.5 text-start text-[12px] hover:bg-canvas"
                    >
                      <span>{bank.name}</span>
                      <span className="text-[11px] text-muted">
                        {[bank.popularName, bank.ifscPrefix].filter(Boolean).join(" · ")}
                      </span>
                    </button>
                  </li>
                ))}
              </ul>
              <div className="flex items-center justify-between border-t border-line px-3 py-1.5 text-[11px] text-muted">
                You can also type custom bank name
                <button type="button" onClick={() => setOpen(false)} className="font-semibold">
                  Close
                </button>
              </div>
            </div>
          )}
        </>
      )}
    </FieldShell>
  );
}

export function BillingStep({ values, update }: WizardStepProps) {
  return (
    <div className="space-y-5">
      <div className="grid grid-cols-2 gap-3">
        <ChoiceField
          label="Billing Currency (ISO Code)"
          value={values.currency}
          onChange={(currency) => update({ currency })}
          options={CURRENCY_OPTIONS}
        />
        <ChoiceField
          label="Primary Weight Unit"
          value={values.weightUnit}
          onChange={(weightUnit) => update({ weightUnit })}
          options={WEIGHT_UNIT_OPTIONS}
        />
        <ChoiceField
          label="Paper Size"
          value={values.paperSize}
          onChange={(paperSize) => update({ paperSize })}
          options={PAPER_OPTIONS}
        />
        <ChoiceField
          label="Date Format"
          value={values.dateFormat}
          onChange={(dateFormat) => update({ dateFormat })}
          options={DATE_FORMAT_OPTIONS}
        />
        <TextField
          label="Invoice Prefix"
          value={values.invoicePrefix}
          onChange={(invoicePrefix) => update({ invoicePrefix })}
        />
        <FieldShell label="Invoice Terms & Conditions" className="col-span-2">
          {(id) => (
            <textarea
              id={id}
              rows={2}
              value={values.terms}
              onChange={(event) => update({ terms: event.target.value })}
              className={cn(inputClasses, "h-auto py-2")}
            />
          )}
        </FieldShell>
      </div>
      <Section
        title="Bank Settlement Details (Optional)"
        hint="Printed on invoices for customer NEFT / RTGS / Wire payments"
      >
        <div className="grid grid-cols-2 gap-3">
          <BankNameField values={values} update={update} />
          <TextField
            label="Account Number"
            value={values.accountNumber}
            onChange={(accountNumber) => update({ accountNumber })}
          />
          <TextField
            label="IFSC / Routing / SWIFT"
            value={values.ifscOrSwift}
            onChange={(ifscOrSwift) => update({ ifscOrSwift: ifscOrSwift.toUpperCase() })}
          />
          <TextField
            label="Account Holder Name"
            value={values.bankHolderName}
            onChange={(bankHolderName) => update({ bankHolderName })}
          />
        </div>
      </Section>
    </div>
  );
}

export interface SecurityStepProps {
  values: WizardValues;
  pin: string;
  pinConfirm: string;
  onPinChange: (pin: string, pinConfirm: string) => void;
  pinMessage: string | null;
  firstRun: boolean;
  loadSampleData: boolean;
  onLoadSampleDataChange: (load: boolean) => void;
}

const pinDigits = (text: string) => text.replace(/[^0-9]/g, "").slice(0, 6);

export function SecurityStep({
  values,
  pin,
  pinConfirm,
  onPinChange,
  pinMessage,
  firstRun,
  loadSampleData,
  onLoadSampleDataChange,
}: SecurityStepProps) {
  const pack = getPack(values.packCode);
  const summary: [string, string][] = [
    ["Territory / Pack", `[${pack.code}] ${pack.name}`],
    ["Boutique Name", values.name.trim() || "Orvelline"],
    ["Tax ID", values.taxId.trim() || "Not Registered"],
    ["Currency", values.currency],
    ["Default Weight Unit", values.weightUnit],
    ["Security PIN", pin ? "Configured" : "Disabled"],
  ];
  return (
    <div className="space-y-5">
      <Section
        title="Staff PIN Lock (Optional)"
        hint="Lock terminal with a 4-6 digit numerical PIN to prevent unauthorized billing."
      >
        <div className="grid grid-cols-2 gap-3">
          <TextField
            label="Set PIN (4-6 digits)"
            type="password"
            inputMode="numeric"
            autoComplete="new-password"
            value={pin}
            onChange={(typed) => onPinChange(pinDigits(typed), pinConfirm)}
          />
          <TextField
            label="Confirm PIN"
            type="password"
            inputMode="numeric"
            autoComplete="new-password"
            value={pinConfirm}
            onChange={(typed) => onPinChange(pin, pinDigits(typed))}
          />
        </div>
        {pinMessage && (
          <p role="alert" className="text-[12px] font-medium text-danger">
            {pinMessage}
          </p>
        )}
      </Section>
      {firstRun && (
        <Checkbox
          checked={loadSampleData}
          onChange={(event) => onLoadSampleDataChange(event.target.checked)}
          label={
            <span>
              <span className="font-semibold">Load Sample Data</span>
              <span className="block text-[11.5px] text-muted">
                Load sample jewellery catalog and invoices so you can explore immediately
              </span>
            </span>
          }
        />
      )}
      <Section title="Configuration Summary">
        <dl className="grid grid-cols-2 gap-2 text-[12px]">
          {summary.map(([term, value]) => (
            <div key={term} className="flex justify-between rounded-md bg-canvas px-3 py-1.5">
              <dt className="text-muted">{term}</dt>
              <dd className="font-semibold">{value}</dd>
            </div>
          ))}
        </dl>
      </Section>
    </div>
  );
}
