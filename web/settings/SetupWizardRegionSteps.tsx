// Steps 1 to 3 of the set-up wizard: region pack, identity and address, tax registration.

import { Check } from "lucide-react";
import { useEffect, useState } from "react";
import { COUNTRIES, INDIA_GST_STATES, dialOptionLabel } from "../engine/lookups/countries";
import { lookupPostal } from "../engine/lookups/postal";
import { getPack, listPacks, type CountryPack } from "../engine/packs";
import { Toggle } from "../shell/ui/Toggle";
import { cn } from "../shell/ui/class-names";
import { ChoiceField, FieldShell, inputClasses, Section, TextField } from "./FormFields";
import {
  daysSinceReview,
  isTaxIdValid,
  REVIEW_NOTICE_AFTER_DAYS,
  type WizardValues,
} from "./setup-wizard-values";

export interface WizardStepProps {
  values: WizardValues;
  update: (patch: Partial<WizardValues>) => void;
}

const STATE_OPTIONS = INDIA_GST_STATES.map((state) => ({
  value: state.code,
  label: `${state.name} (${state.code})`,
}));
const AUTO_FILL_NOTE_MS = 5000;

export function RegionStep({
  values,
  onChoosePack,
}: {
  values: WizardValues;
  onChoosePack: (pack: CountryPack) => void;
}) {
  const [search, setSearch] = useState("");
  const pack = getPack(values.packCode);
  const needle = search.trim().toLowerCase();
  const packs = listPacks().filter(
    (candidate) =>
      candidate.name.toLowerCase().includes(needle) || candidate.code.toLowerCase().includes(needle),
  );
  const reviewAge = daysSinceReview(pack, new Date());
  return (
    <div className="space-y-5">
      <div className="rounded-xl bg-ink p-5 text-white">
        <p className="text-[11px] font-semibold tracking-wider text-gold uppercase">
          Specialist Jewellery Edition
        </p>
        <h3 className="mt-1 font-serif text-[18px]">
          Welcome to Orvelline — Your Specialist Fine Jewellery Billing Suite
        </h3>
        <p className="mt-1 text-[12px] text-white/75">
          Crafted exclusively for gold, diamond, and luxury jewellery ateliers. Let&apos;s configure your
          boutique in under 2 minutes.
        </p>
      </div>
      <Section title="Select Your Country / Jurisdiction *">
        <input
          type="search"
          aria-label="Search country or jurisdiction name..."
          placeholder="Search country or jurisdiction name..."
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          className={inputClasses}
        />
        <div role="listbox" aria-label="Country packs" className="grid grid-cols-2 gap-2">
          {packs.map((candidate) => {
            const selected = candidate.code === pack.code;
            return (
              <button
                key={candidate.code}
                type="button"
                role="option"
                aria-selected={selected}
                onClick={() => onChoosePack(candidate)}
                className={cn(
                  "flex items-center gap-2 rounded-lg border px-3 py-2 text-start text-[12.5px]",
                  selected ? "border-gold bg-gold-wash" : "border-line bg-white",
                )}
              >
                <span className="font-mono text-[11px] text-muted">[{candidate.code}]</span>
                <span className="flex-1 font-medium">{candidate.name}</span>
                <span className="text-[11px] text-muted">{candidate.currency}</span>
                {selected && <Check size={14} className="text-gold-dark" aria-hidden />}
              </button>
            );
          })}
        </div>
      </Section>
      <Section title={`${pack.name} Pack Configuration`}>
        <dl className="grid grid-cols-4 gap-2 text-[12px]">
          {[
            ["Currency", pack.currency],
            ["Tax Model", pack.tax.name],
            ["Weight Unit", pack.defaultWeightUnit],
            ["Paper Size", pack.paperSize],
          ].map(([term, value]) => (
            <div key={term} className="rounded-lg bg-canvas p-2">
              <dt className="text-[11px] text-muted">{term}</dt>
              <dd className="font-semibold">{value}</dd>
            </div>
          ))}
        </dl>
      </Section>
      {reviewAge > REVIEW_NOTICE_AFTER_DAYS && (
        <div role="note" className="rounded-lg border border-highlight-gold bg-amber-wash p-3 text-[12px]">
          <p className="font-semibold">Compliance Review Notice</p>
          <p>
            Tax rates for this territory were last audited over 180 days ago ({pack.compliance.reviewedOn}).
            Please verify current statutory rates in Settings.
          </p>
        </div>
      )}
    </div>
  );
}

/** Digits, blanks and hyphens only: the dial code is chosen beside the number. */
const phoneDigits = (text: string) => text.replace(/[^0-9 -]/g, "");

export function IdentityStep({ values, update }: WizardStepProps) {
  const pack = getPack(values.packCode);
  const [autoFilled, setAutoFilled] = useState<string | null>(null);
  useEffect(() => {
    if (!autoFilled) return;
    const timer = window.setTimeout(() => setAutoFilled(null), AUTO_FILL_NOTE_MS);
    return () => window.clearTimeout(timer);
  }, [autoFilled]);

  const changePostalCode = (postalCode: string) => {
    const place = lookupPostal(postalCode, pack.code);
    if (!place) return update({ postalCode });
    update({ postalCode, city: place.city, ...(pack.code === "IN" ? { state: place.stateCode } : {}) });
    setAutoFilled(`Auto-filled: ${place.city}, ${place.state}`);
  };

  return (
    <div className="space-y-5">
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label="Boutique / Store Name *"
          value={values.name}
          onChange={(name) => update({ name })}
          required
        />
        <TextField
          label="Proprietor / Managing Director"
          value={values.proprietorName}
          onChange={(proprietorName) => update({ proprietorName })}
        />
        <TextField
          label="Tagline / Sub-brand"
          value={values.tagline}
          onChange={(tagline) => update({ tagline })}
        />
        <FieldShell label="Phone">
          {(id) => (
            <div className="flex gap-2">
              <select
                aria-label="Dial code"
                value={values.dialCode}
                onChange={(event) => update({ dialCode: event.target.value })}
                className={cn(inputClasses, "w-32")}
              >
                {[...new Map(COUNTRIES.map((country) => [country.dial, country])).values()].map((country) => (
                  <option key={country.code} value={country.dial}>
                    {dialOptionLabel(country)}
                  </option>
                ))}
              </select>
              <input
                id={id}
                type="tel"
                value={values.phone}
                onChange={(event) => update({ phone: phoneDigits(event.target.value) })}
                className={inputClasses}
              />
            </div>
          )}
        </FieldShell>
        <TextField label="Email" type="email" value={values.email} onChange={(email) => update({ email })} />
        <TextField label="Website" value={values.website} onChange={(website) => update({ website })} />
      </div>
      <Section title={`Boutique Physical Address (${pack.name})`}>
        <div className="grid grid-cols-2 gap-3">
          <TextField label="Address Line 1" value={values.line1} onChange={(line1) => update({ line1 })} />
          <TextField
            label="Address Line 2 (Optional)"
            value={values.line2}
            onChange={(line2) => update({ line2 })}
          />
          <TextField label="City / Town" value={values.city} onChange={(city) => update({ city })} />
          <TextField
            label="Postal Code / PIN"
            value={values.postalCode}
            onChange={changePostalCode}
            hint={autoFilled ?? undefined}
          />
          {pack.code === "IN" && (
            <ChoiceField
              label="State / Province"
              value={values.state}
              onChange={(state) => update({ state })}
              options={STATE_OPTIONS}
            />
          )}
        </div>
      </Section>
    </div>
  );
}

export function TaxStep({ values, update }: WizardStepProps) {
  const pack = getPack(values.packCode);
  const secondary = pack.fields.secondaryTaxId;
  const idLabel = pack.tax.idLabel || "Tax ID";
  const valid = isTaxIdValid(values, pack);
  return (
    <div className="space-y-5">
      <div className="flex items-start justify-between gap-4 rounded-lg border border-line p-3">
        <div>
          <p className="text-[13px] font-semibold">Registered for Tax / VAT / GST?</p>
          <p className="text-[11.5px] text-muted">
            Enable to collect statutory taxes and print legal tax registration on bills
          </p>
        </div>
        <Toggle
          label={<span className="sr-only">Registered for Tax / VAT / GST?</span>}
          checked={values.isRegisteredForTax}
          onChange={(isRegisteredForTax) => update({ isRegisteredForTax })}
        />
      </div>
      {values.isRegisteredForTax && (
        <div className="grid grid-cols-2 gap-3">
          <div>
            <TextField
              label={`${idLabel} *`}
              value={values.taxId}
              onChange={(taxId) => update({ taxId: taxId.toUpperCase() })}
              placeholder={`e.g. ${pack.tax.idHint || pack.tax.idPattern || ""}`}
              invalid={values.taxId !== "" && !valid}
              inputClassName={values.taxId !== "" && valid ? "border-success-mid" : undefined}
            />
            {values.taxId !== "" && (
              <p className={cn("mt-1 text-[11px]", valid ? "text-success-mid" : "text-danger")}>
                {valid ? "Valid format" : "Invalid format"}
              </p>
            )}
          </div>
          {secondary && (
            <TextField
              label={secondary.label}
              value={values.secondaryTaxId}
              onChange={(secondaryTaxId) => update({ secondaryTaxId: secondaryTaxId.toUpperCase() })}
              placeholder={`Enter ${secondary.label}`}
            />
          )}
          {pack.code === "IN" && (
            <ChoiceField
              label="Supplier State / Union Territory (Place of Supply)"
              value={values.state}
              onChange={(state) => update({ state })}
              options={STATE_OPTIONS}
            />
          )}
          <ChoiceField
            label="Pricing Mode (Price Tag Display)"
            value={values.priceMode}
            onChange={(priceMode) => update({ priceMode })}
            options={[
              {
                value: "exclusive",
                label: "Tax-Exclusive (US/CA standard) — Tax added at bottom of receipt",
              },
              {
                value: "inclusive",
                label: "Tax-Inclusive (UK/EU/AU standard) — Tax extracted from item price",
              },
            ]}
          />
          <div className="col-span-2 flex items-start justify-between gap-4 rounded-lg border border-line p-3">
            <div>
              <p className="text-[12.5px] font-semibold">Old-for-New Trade-In Reduces Taxable Base</p>
              <p className="text-[11.5px] text-muted">
                When enabled, trade-in credit reduces the taxable base before tax calculation (US sales tax
                rules)
              </p>
            </div>
            <Toggle
              label={<span className="sr-only">Old-for-New Trade-In Reduces Taxable Base</span>}
              checked={values.tradeInReducesTaxableBase}
              onChange={(tradeInReducesTaxableBase) => update({ tradeInReducesTaxableBase })}
            />
          </div>
        </div>
      )}
    </div>
  );
}
