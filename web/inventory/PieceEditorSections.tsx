import { useState } from "react";
import type { MetalRates } from "../model/metal-rates";
import { Checkbox } from "../shell/ui/Checkbox";
import { cn } from "../shell/ui/class-names";
import { NumberField, Section, SelectField, TextAreaField, TextField } from "./form-fields";
import type { MakingMethod } from "../engine/pricing";
import { netGrams, shopRatePerGram, type PieceForm } from "./piece-form";
import {
  STOCK_CATEGORIES,
  STOCK_DISPLAY_UNITS,
  STOCK_METALS,
  STOCK_PURITY_CODES,
} from "./stock-vocabularies";

interface SectionProps {
  form: PieceForm;
  patch: (changes: Partial<PieceForm>) => void;
}

/** Basics, metal and weight, making and pricing. */
export function PieceDetailsSections({
  form,
  patch,
  isNew,
  rates,
  currency,
}: SectionProps & { isNew: boolean; rates: MetalRates; currency: string }) {
  return (
    <>
      <Section title="1. Basics" badge={isNew ? "Auto Tag Allocated If Empty" : undefined}>
        <div className="grid grid-cols-2 gap-3">
          <TextField
            label="Tag / Barcode"
            value={form.tag}
            upperCase
            placeholder={isNew ? "e.g. TAG-00101" : form.tag}
            onValueChange={(tag) => patch({ tag })}
          />
          <SelectField
            label="Category *"
            value={form.category}
            options={withCurrent(STOCK_CATEGORIES, form.category)}
            onValueChange={(category) => patch({ category })}
          />
          <TextField
            className="col-span-2"
            label="Piece Name / Title *"
            value={form.name}
            placeholder="e.g. Royal Solitaire Diamond Ring (1.20 ct)"
            onValueChange={(name) => patch({ name })}
          />
        </div>
      </Section>
      <Section
        title="2. Metal & Weight"
        aside={
          <span className="text-[12px] font-semibold text-gold-dark">
            Net: {netGrams(form.gross, form.stoneDeduction)} g
          </span>
        }
      >
        <div className="grid grid-cols-3 gap-3">
          <SelectField
            label="Metal"
            value={form.metal}
            options={withCurrent(STOCK_METALS, form.metal)}
            onValueChange={(metal) => patch({ metal })}
          />
          <SelectField
            label="Purity"
            value={form.purity}
            options={withCurrent(STOCK_PURITY_CODES, form.purity)}
            onValueChange={(purity) => patch({ purity })}
          />
          <SelectField
            label="Display Unit"
            value={form.displayUnit}
            options={STOCK_DISPLAY_UNITS}
            onValueChange={(displayUnit) => patch({ displayUnit })}
          />
          <NumberField
            label="Gross Weight (grams) *"
            value={form.gross}
            onValueChange={(gross) => patch({ gross })}
          />
          <NumberField
            label="Stone Deduction (grams)"
            value={form.stoneDeduction}
            onValueChange={(stoneDeduction) => patch({ stoneDeduction })}
          />
        </div>
      </Section>
      <PricingSection form={form} patch={patch} rates={rates} currency={currency} />
    </>
  );
}

/** A stored value outside the list (an imported "gold") stays selectable as it is. */
function withCurrent(options: readonly string[], current: string): string[] {
  return options.includes(current) ? [...options] : [current, ...options];
}

const MAKING_METHODS = (currency: string): { value: MakingMethod; label: string }[] => [
  { value: "per_unit", label: `Per Gram (${currency}/g)` },
  { value: "flat", label: `Flat Amount (${currency})` },
  { value: "percent", label: "Percentage (% of metal)" },
];

function PricingSection({
  form,
  patch,
  rates,
  currency,
}: SectionProps & { rates: MetalRates; currency: string }) {
  const [override, setOverride] = useState(false);
  const [typedRate, setTypedRate] = useState(0);
  // The rate is for reference only: pieces are priced from the day's rates when billed.
  const shownRate = override ? typedRate : shopRatePerGram(rates, form.purity);
  const modes = [
    ["formula", "Formula (Spot + Making)"],
    ["fixed", "Fixed Price"],
  ] as const;
  return (
    <Section
      title="3. Making & Pricing"
      aside={
        <div
          role="radiogroup"
          aria-label="Pricing"
          className="flex rounded-lg border border-line-strong p-0.5 text-[11.5px]"
        >
          {modes.map(([mode, label]) => (
            <button
              key={mode}
              type="button"
              role="radio"
              aria-checked={form.pricingMode === mode}
              onClick={() => patch({ pricingMode: mode })}
              className={cn(
                "rounded-md px-2.5 py-1 font-semibold",
                form.pricingMode === mode ? "bg-ink text-white" : "text-muted",
              )}
            >
              {label}
            </button>
          ))}
        </div>
      }
    >
      {form.pricingMode === "fixed" ? (
        <div className="space-y-2">
          <NumberField
            label={`Fixed Retail Price (${currency}) *`}
            value={form.fixedPrice}
            onValueChange={(fixedPrice) => patch({ fixedPrice })}
          />
          <p className="text-[11.5px] text-muted-2">
            Fixed price items ignore daily spot rate changes and bill directly at this amount.
          </p>
        </div>
      ) : (
        <div className="grid grid-cols-2 gap-3">
          <div>
            <NumberField
              label="Rate Per Gram"
              value={shownRate}
              disabled={!override}
              onValueChange={setTypedRate}
            />
            <Checkbox
              className="mt-1"
              label="Override"
              checked={override}
              onChange={(event) => {
                setTypedRate(shownRate);
                setOverride(event.target.checked);
              }}
            />
          </div>
          <SelectField
            label="Making Method"
            value={form.makingMethod}
            options={MAKING_METHODS(currency)}
            onValueChange={(makingMethod) => patch({ makingMethod: makingMethod as MakingMethod })}
          />
          <NumberField
            label={`Making Rate (${form.makingMethod === "percent" ? "%" : currency})`}
            value={form.makingRate}
            onValueChange={(makingRate) => patch({ makingRate })}
          />
          <NumberField
            label="Wastage / Shrinkage (%)"
            value={form.wastage}
            onValueChange={(wastage) => patch({ wastage })}
          />
        </div>
      )}
    </Section>
  );
}

export function PieceCertificateSection({ form, patch }: SectionProps) {
  return (
    <Section title="5. Certificate & Compliance">
      <div className="grid grid-cols-3 gap-3">
        <TextField
          label="Cert Lab"
          value={form.certLab}
          upperCase
          placeholder="GIA / IGI / SGL"
          onValueChange={(certLab) => patch({ certLab })}
        />
        <TextField
          label="Cert Number"
          value={form.certNumber}
          placeholder="e.g. 219482910"
          onValueChange={(certNumber) => patch({ certNumber })}
        />
        <TextField
          label="Cert Date"
          type="date"
          value={form.certDate}
          onValueChange={(certDate) => patch({ certDate })}
        />
        <TextField
          label="Hallmark ID (HUID / Assay)"
          value={form.hallmark}
          upperCase
          placeholder="e.g. HM8921"
          onValueChange={(hallmark) => patch({ hallmark })}
        />
        <TextField
          label="HS / Tariff Code"
          value={form.hsCode}
          placeholder="7113"
          onValueChange={(hsCode) => patch({ hsCode })}
        />
      </div>
    </Section>
  );
}

export function PieceTrackingSection({ form, patch, currency }: SectionProps & { currency: string }) {
  return (
    <Section title="7. Tracking Details">
      <div className="grid grid-cols-2 gap-3">
        <NumberField
          label={`Cost Price (${currency})`}
          value={form.cost}
          onValueChange={(cost) => patch({ cost })}
        />
        <TextField
          label="Supplier / Artisan"
          value={form.supplier}
          placeholder="e.g. Ravi Gold Works"
          onValueChange={(supplier) => patch({ supplier })}
        />
        <TextField
          label="Acquired Date"
          type="date"
          value={form.acquiredOn}
          onValueChange={(acquiredOn) => patch({ acquiredOn })}
        />
        <TextField
          label="Tray / Safe Location"
          value={form.location}
          placeholder="e.g. Counter 1, Tray 4"
          onValueChange={(location) => patch({ location })}
        />
        <TextAreaField
          className="col-span-2"
          label="Internal Notes"
          value={form.notes}
          placeholder="Optional private notes about workmanship or origin..."
          onValueChange={(notes) => patch({ notes })}
        />
      </div>
    </Section>
  );
}
