import { Download, Globe2 } from "lucide-react";
import { useState } from "react";
import type { Jurisdiction } from "../engine/packs";
import { useToast } from "../shell/feedback/ToastProvider";
import { getLocale, setLocale } from "../shell/i18n/locale";
import { Button } from "../shell/ui/Button";
import { Toggle } from "../shell/ui/Toggle";
import { complianceSheet, complianceSheetFileName, type TaxOptions } from "./compliance-sheet";
import { ChoiceField, Section, TextField } from "./FormFields";
import { TaxCodesTable } from "./TaxCodesTable";
import type { SettingsDraft } from "./use-settings-draft";
import { saveBytes } from "../host/downloads";

const LANGUAGES = [
  { value: "en", label: "English (US / International)" },
  { value: "fr", label: "Français (Canada / France)" },
  { value: "ar", label: "العربية (Gulf & Middle East — RTL)" },
  { value: "hi", label: "हिन्दी (India / South Asia)" },
];

const ROUNDING_METHODS = [
  { value: "per_invoice_by_component", label: "Per Invoice By Component (Standard)" },
  { value: "per_line", label: "Per Line Item" },
  { value: "per_invoice_after_sum", label: "Per Invoice After Sum" },
];

const PAYABLE_STEPS = [
  { value: "0.05", label: "0.05" },
  { value: "0.50", label: "0.50" },
  { value: "1.00", label: "1.00" },
];

export function RegionTaxTab({
  draft,
  onOpenOnboarding,
}: {
  draft: SettingsDraft;
  onOpenOnboarding: () => void;
}) {
  const toast = useToast();
  const { pack } = draft;
  const [language, setLanguage] = useState(() => getLocale().slice(0, 2));
  const [jurisdictions, setJurisdictions] = useState<Jurisdiction[]>(() => [
    ...(pack.tax.jurisdictions ?? []),
  ]);
  const [options, setOptions] = useState<TaxOptions>(() => ({
    roundingMethod: pack.tax.rounding.method ?? "per_invoice_by_component",
    cashAlertThreshold: pack.compliance.cashAlertAmount ?? 0,
    tradeInReducesTaxableBase: pack.tax.tradeInReducesTaxableBase,
  }));
  const [roundPayable, setRoundPayable] = useState(false);
  const [payableStep, setPayableStep] = useState("0.05");

  const exportSheet = () => {
    const now = new Date();
    const text = complianceSheet({ pack, taxCodes: draft.taxCodes, jurisdictions, options, now });
    saveBytes(complianceSheetFileName(pack, now), text, "text/plain;charset=utf-8");
    toast("Compliance notes exported as .txt");
  };

  const changeJurisdictionRate = (code: string, rate: number) =>
    setJurisdictions((now) =>
      now.map((place) =>
        place.code === code ? { ...place, components: [{ name: place.name, rate }] } : place,
      ),
    );

  return (
    <div className="space-y-6">
      <div className="flex items-center justify-between rounded-xl border border-line bg-gold-wash p-4">
        <div>
          <p className="font-mono text-[12px] text-gold-dark">[{pack.code}]</p>
          <h3 className="font-serif text-[17px] font-semibold">{pack.name} Market Pack</h3>
          <p className="text-[12px] text-muted">
            Currency: {pack.currency} · Model: {pack.tax.name.toUpperCase()} · Reviewed:{" "}
            {pack.compliance.reviewedOn}
          </p>
        </div>
        <div className="flex gap-2">
          <Button
            variant="secondary"
            onClick={exportSheet}
            title="Download statutory tax and compliance specification sheet"
          >
            <Download size={14} aria-hidden /> Export Compliance Notes
          </Button>
          <Button variant="secondary" onClick={onOpenOnboarding} title="Change active country pack">
            <Globe2 size={14} aria-hidden /> Change Country
          </Button>
        </div>
      </div>

      <Section
        title="Interface Language & Script"
        hint="Select your preferred regional language. Arabic activates right-to-left (RTL) mirror layouts."
      >
        <ChoiceField
          label="Interface Language"
          value={language}
          onChange={(code) => {
            setLanguage(code);
            setLocale(code);
            toast("Language updated.");
          }}
          options={LANGUAGES}
          className="max-w-sm"
        />
      </Section>

      <TaxCodesTable draft={draft} />

      {jurisdictions.length > 0 && (
        <Section
          title="Jurisdictions & Regional Rates"
          hint="Sub-territory benchmarks and local tax authorities."
        >
          <div className="grid grid-cols-3 gap-2">
            {jurisdictions.map((place) => (
              <label
                key={place.code}
                className="flex items-center justify-between gap-2 rounded-lg border border-line px-3 py-2 text-[12px]"
              >
                <span>
                  {place.name} <span className="font-mono text-muted">[{place.code}]</span>
                </span>
                <input
                  type="number"
                  step={0.01}
                  aria-label={`${place.name} rate %`}
                  value={place.components[0]?.rate ?? 0}
                  onChange={(event) =>
                    changeJurisdictionRate(place.code, Number.parseFloat(event.target.value) || 0)
                  }
                  className="w-20 rounded border border-line-strong px-2 py-1 text-end"
                />
              </label>
            ))}
          </div>
        </Section>
      )}

      <Section title="Tax Options">
        <div className="grid grid-cols-2 gap-3">
          <ChoiceField
            label="Tax Calculation Rounding Method"
            value={options.roundingMethod}
            onChange={(roundingMethod) => setOptions({ ...options, roundingMethod })}
            options={ROUNDING_METHODS}
          />
          <TextField
            label={`Cash Transaction Alert Threshold (${pack.currency})`}
            placeholder="0 = disabled"
            value={String(options.cashAlertThreshold)}
            onChange={(text) => setOptions({ ...options, cashAlertThreshold: Number.parseFloat(text) || 0 })}
          />
          <Toggle
            checked={options.tradeInReducesTaxableBase}
            onChange={(tradeInReducesTaxableBase) => setOptions({ ...options, tradeInReducesTaxableBase })}
            label={
              <span>
                <span className="font-semibold">Old-for-New Trade-In Reduces Taxable Base</span>
                <span className="block text-[11px] text-muted">
                  When checked, old gold trade-in credit reduces the taxable base before tax calculation (US
                  sales tax statutory rule).
                </span>
              </span>
            }
          />
          <div className="space-y-2">
            <Toggle
              checked={roundPayable}
              onChange={setRoundPayable}
              label={
                <span>
                  <span className="font-semibold">Round Payable to Nearest Currency Unit</span>
                  <span className="block text-[11px] text-muted">
                    Automatically round final cash settlement (e.g. to nearest 0.05 for Australia or 0.50 for
                    India).
                  </span>
                </span>
              }
            />
            {roundPayable && (
              <ChoiceField
                label="Rounding Step"
                value={payableStep}
                onChange={setPayableStep}
                options={PAYABLE_STEPS}
              />
            )}
          </div>
        </div>
      </Section>

      <div className="flex justify-end">
        <Button onClick={() => void draft.save()} loading={draft.saving}>
          Save Regional &amp; Tax Settings
        </Button>
      </div>
    </div>
  );
}
