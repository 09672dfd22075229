import { ChevronDown, Plus, Trash2, X } from "lucide-react";
import { type ReactNode, memo, useCallback, useEffect, useMemo, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { formatMoney } from "../engine/money";
import type { PricedLine } from "../engine/pricing";
import { PURITIES } from "../engine/purities";
import type { MetalRates } from "../model/metal-rates";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { trappedFocusTarget } from "../shell/feedback/focusables";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import {
  MAKING_METHODS,
  METAL_TYPES,
  PIECE_CATEGORIES,
  type PieceContext,
  type PieceForm,
  type StoneForm,
  TAX_TREATMENTS,
  asksBeforeClosing,
  boardRate,
  editorPack,
  formForAnother,
  newGemstone,
  pieceFormFor,
  pricePieceForm,
  rateInUse,
  savedPiece,
  taxEstimate,
} from "./piece-editor";
import { FieldGroup, StudioInput, StudioSelect } from "./StudioFields";

export interface PieceEditorDrawerProps {
  isOpen: boolean;
  initialItem: PricedLine | null;
  rates: MetalRates;
  countryCode: string;
  currency: string;
  taxRateBenchmark?: number;
  onSaveItem: (line: PricedLine, addAnother: boolean) => void;
  onClose: () => void;
}

const PURITY_OPTIONS = Object.entries(PURITIES).map(([value, purity]) => ({ value, label: purity.label }));
const CATEGORY_OPTIONS = PIECE_CATEGORIES.map((c) => ({ value: c, label: c }));

/** The drawer in which a piece is typed in or changed, priced live as it is typed. */
export function PieceEditorDrawer(props: PieceEditorDrawerProps) {
  if (!props.isOpen) return null;
  return createPortal(<OpenPieceEditor key={props.initialItem?.id ?? "new"} {...props} />, document.body);
}

function OpenPieceEditor(props: PieceEditorDrawerProps) {
  const { rates, countryCode, currency } = props;
  const confirm = useConfirm();
  const [context, setContext] = useState<PieceContext>(() => ({
    initialItem: props.initialItem,
    rates,
    countryCode,
    currency,
  }));
  const [form, setForm] = useState<PieceForm>(() => pieceFormFor(context));
  const [opened, setOpened] = useState<PieceForm>(form);
  const [formulaOpen, setFormulaOpen] = useState(false);
  const drawer = useRef<HTMLDivElement>(null);
  const pricingContext = useMemo(() => ({ ...context, rates }), [context, rates]);
  const line = useMemo(() => pricePieceForm(form, pricingContext), [form, pricingContext]);
  const pack = editorPack(countryCode);
  const change = useCallback((changes: Partial<PieceForm>) => setForm((f) => ({ ...f, ...changes })), []);

  const save = (addAnother: boolean) => {
    props.onSaveItem(savedPiece(form, pricingContext), addAnother);
    if (!addAnother) return props.onClose();
    const next = formForAnother(form, context.initialItem !== null, pricingContext);
    setContext((c) => ({ ...c, initialItem: null }));
    setForm(next);
    setOpened(next);
    drawer.current?.querySelector<HTMLInputElement>("input")?.focus();
  };

  const requestClose = async () => {
    if (asksBeforeClosing(form, opened)) {
      const discard = await confirm({
        title: "Discard Changes?",
        body: "You have unsaved changes in this piece. Are you sure you want to close without saving?",
        confirmLabel: "Discard",
        tone: "danger",
      });
      if (!discard) return;
    }
    props.onClose();
  };

  const latest = useRef({ save, requestClose });
  useEffect(() => {
    latest.current = { save, requestClose };
  });

  useEffect(() => {
    drawer.current?.querySelector<HTMLInputElement>("input")?.focus();
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
        // The studio's own Ctrl+Enter (issue) must not fire while a piece is being typed.
        event.preventDefault();
        event.stopImmediatePropagation();
        latest.current.save(false);
      } else if (event.key === "Escape" && drawer.current?.contains(document.activeElement)) {
        event.preventDefault();
        event.stopImmediatePropagation();
        void latest.current.requestClose();
      } else if (event.key === "Tab" && drawer.current) {
        const target = trappedFocusTarget(drawer.current, document.activeElement, event.shiftKey);
        if (target) {
          event.preventDefault();
          target.focus();
        }
      }
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);

  const title = context.initialItem ? "Edit Jewellery Piece" : "Add New Custom Piece";
  return (
    <div
      className="fixed inset-0 z-[80] flex justify-end bg-ink/40"
      onMouseDown={(e) => e.target === e.currentTarget && void requestClose()}
    >
      <div
        ref={drawer}
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="flex h-full w-full max-w-[560px] flex-col bg-white shadow-2xl animate-[fade-in_120ms_ease-out]"
      >
        <FieldGroup className="flex min-h-0 flex-1 flex-col">
          <header className="flex items-start justify-between border-b border-line px-6 py-4">
            <div className="min-w-0 flex-1">
              <p className="text-[11px] font-bold uppercase tracking-wider text-gold-deep">{title}</p>
              {/* One line of its own height: the description typed below lays out this title alone. */}
              <h2 className="h-7 truncate font-serif text-xl font-bold text-ink [contain:size_layout]">
                {form.description || "Fine Jewellery Article"}
              </h2>
            </div>
            <button
              type="button"
              aria-label="Close"
              onClick={() => void requestClose()}
              className="rounded-md p-1.5 text-muted-2 hover:bg-canvas"
            >
              <X aria-hidden="true" className="size-4" />
            </button>
          </header>
          <div className="min-h-0 flex-1 space-y-3 overflow-y-auto px-6 py-4">
            <BasicsSection
              form={form}
              change={change}
              hallmark={pack.fields.hallmarkId}
              fromStock={Boolean(context.initialItem?.stockItemId)}
            />
            <MetalSection
              form={form}
              change={change}
              rates={rates}
              currency={currency}
              netGrams={line.netGrams}
            />
            <MakingSection
              form={form}
              change={change}
              currency={currency}
              makingAmount={line.makingAmount}
              wastageAmount={line.wastageAmount}
            />
            <StonesSection form={form} change={change} currency={currency} total={line.stonesAmount} />
            <DiscountSection form={form} change={change} currency={currency} />
          </div>
          <footer className="border-t border-line px-6 py-4">
            <div className="flex items-center justify-between">
              <p className="text-[13px]">
                Line Base: <strong data-testid="line-base">{formatMoney(line.lineBase, currency)}</strong>
              </p>
              <button
                type="button"
                className="text-[12px] font-semibold text-gold-deep underline"
                onClick={() => setFormulaOpen((o) => !o)}
              >
                How is this calculated?
              </button>
            </div>
            {formulaOpen && (
              <FormulaPanel
                line={line}
                estimate={taxEstimate(line.lineBase, pack, props.taxRateBenchmark)}
                makingLabel={
                  MAKING_METHODS.find((m) => m.value === form.makingMethod)?.label ?? form.makingMethod
                }
                onClose={() => setFormulaOpen(false)}
              />
            )}
            <div className="mt-3 flex justify-end gap-2">
              <Button variant="secondary" onClick={() => void requestClose()}>
                Cancel
              </Button>
              <Button variant="secondary" onClick={() => save(true)}>
                Save &amp; add another
              </Button>
              <Button variant="accent" onClick={() => save(false)}>
                Save piece (Ctrl+Enter)
              </Button>
            </div>
          </footer>
        </FieldGroup>
      </div>
    </div>
  );
}

interface SectionProps {
  form: PieceForm;
  change: (changes: Partial<PieceForm>) => void;
}

/**
 * A section drawn again only when one of its own fields of the form, or another of its props,
 * changed: a key typed in one field leaves the other sections as they are.
 */
function formSection<P extends SectionProps>(
  Section: (props: P) => ReactNode,
  fields: readonly (keyof PieceForm)[],
) {
  return memo(
    Section,
    (before, after) =>
      fields.every((field) => before.form[field] === after.form[field]) &&
      (Object.keys(after) as (keyof P)[]).every((key) => key === "form" || before[key] === after[key]),
  );
}

function Section({ number, title, children }: { number: number; title: ReactNode; children: ReactNode }) {
  const [open, setOpen] = useState(true);
  return (
    // Contained, so that a key typed in one section lays out and paints only that section.
    <section className="rounded-lg border border-line [contain:layout_paint]">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="flex w-full items-center gap-2 px-4 py-2.5 text-start text-[12.5px] font-bold"
      >
        <span className="flex size-5 items-center justify-center rounded-full bg-gold-mist text-[10px] text-gold-dark">
          {number}
        </span>
        <span className="flex-1">{title}</span>
        <ChevronDown
          aria-hidden="true"
          className={cn("size-4 transition-transform", !open && "-rotate-90")}
        />
      </button>
      {open && <div className="grid grid-cols-2 gap-3 px-4 pb-4">{children}</div>}
    </section>
  );
}

const BasicsSection = formSection(
  function BasicsSection({
    form,
    change,
    hallmark,
    fromStock,
  }: SectionProps & { hallmark: boolean; fromStock: boolean }) {
    return (
      <Section number={1} title="Article Basics & Classification">
        <StudioInput
          className="col-span-2"
          label="Piece Description"
          placeholder="e.g. Solitaire Diamond Ring"
          value={form.description}
          onText={(description) => change({ description })}
          enterMovesOn
        />
        <StudioSelect
          label="Category"
          value={form.category}
          onValue={(category) => change({ category })}
          options={CATEGORY_OPTIONS}
        />
        <StudioInput
          label="Quantity"
          type="number"
          min={1}
          step={1}
          value={form.quantity}
          onText={(quantity) => change({ quantity })}
          readOnly={fromStock}
          enterMovesOn
        />
        <StudioInput
          label="HS / HSN Code"
          value={form.hsCode}
          onText={(hsCode) => change({ hsCode })}
          enterMovesOn
        />
        {hallmark && (
          <StudioInput
            label="HUID Hallmark"
            placeholder="6-char ID"
            maxLength={6}
            value={form.hallmarkId}
            onText={(text) => change({ hallmarkId: text.toUpperCase().slice(0, 6) })}
            enterMovesOn
          />
        )}
        <StudioInput
          label="Lab / Certifier"
          placeholder="e.g. GIA, IGI, HRD"
          value={form.certificateLab}
          onText={(certificateLab) => change({ certificateLab })}
        />
        <StudioInput
          label="Certificate #"
          placeholder="e.g. 24901823"
          value={form.certificateNumber}
          onText={(certificateNumber) => change({ certificateNumber })}
        />
      </Section>
    );
  },
  ["description", "category", "quantity", "hsCode", "hallmarkId", "certificateLab", "certificateNumber"],
);

const MetalSection = formSection(
  function MetalSection({
    form,
    change,
    rates,
    currency,
    netGrams,
  }: SectionProps & { rates: MetalRates; currency: string; netGrams: number }) {
    const rate = rateInUse(form, rates);
    return (
      <Section number={2} title="Precious Metal & Weights">
        <StudioSelect
          label="Metal Type"
          value={form.metalType}
          onValue={(metalType) => change({ metalType })}
          options={METAL_TYPES}
        />
        <StudioSelect
          label="Purity Karat"
          value={form.purity}
          onValue={(purity) => change({ purity })}
          options={PURITY_OPTIONS}
        />
        <StudioInput
          label="Gross Wt (g)"
          type="number"
          min={0}
          step={0.001}
          value={form.grossGrams}
          onText={(grossGrams) => change({ grossGrams })}
        />
        <StudioInput
          label="Stone Ded (g)"
          type="number"
          min={0}
          step={0.001}
          value={form.stoneDeductionGrams}
          onText={(stoneDeductionGrams) => change({ stoneDeductionGrams })}
        />
        <p className="text-[12px]">
          Net Weight (g): <strong>{netGrams.toFixed(3)}</strong>
        </p>
        <p className="text-[12px]">
          Rate/g: <strong>{formatMoney(rate, currency)}</strong>
          {form.rateOverridden && (
            <span className="ms-1 rounded bg-gold-mist px-1.5 text-[10px] font-bold text-gold-dark">
              Custom rate
            </span>
          )}
        </p>
        <Button
          size="sm"
          variant="secondary"
          className="col-span-2 justify-self-start"
          onClick={() => change({ rateOverridden: !form.rateOverridden, customRate: "" })}
        >
          {form.rateOverridden ? "Reset to board rate" : "Override rate"}
        </Button>
        {form.rateOverridden && (
          <StudioInput
            label={`Custom Rate per Gram (${currency})`}
            type="number"
            step={0.01}
            placeholder={String(boardRate(rates, form.purity))}
            value={form.customRate}
            onText={(customRate) => change({ customRate })}
          />
        )}
      </Section>
    );
  },
  ["metalType", "purity", "grossGrams", "stoneDeductionGrams", "rateOverridden", "customRate"],
);

const MakingSection = formSection(
  function MakingSection({
    form,
    change,
    currency,
    makingAmount,
    wastageAmount,
  }: SectionProps & { currency: string; makingAmount: number; wastageAmount: number }) {
    const percent = form.makingMethod === "percent";
    return (
      <Section number={3} title="Craftsmanship / Making Charges & Wastage">
        <div role="group" aria-label="Making Method" className="col-span-2 flex gap-2">
          {MAKING_METHODS.map((method) => (
            <Button
              key={method.value}
              size="sm"
              variant={form.makingMethod === method.value ? "primary" : "secondary"}
              aria-pressed={form.makingMethod === method.value}
              onClick={() => change({ makingMethod: method.value })}
            >
              {method.label}
            </Button>
          ))}
        </div>
        <StudioInput
          label={percent ? "Making Percent (%)" : `Making Rate (${currency})`}
          type="number"
          step={percent ? 0.5 : 1}
          value={form.makingRate}
          onText={(makingRate) => change({ makingRate })}
        />
        <StudioInput
          label="Wastage / Tundal (%)"
          type="number"
          step={0.5}
          value={form.wastagePercent}
          onText={(wastagePercent) => change({ wastagePercent })}
        />
        <p className="text-[12px]">
          Making Total: <strong>{formatMoney(makingAmount, currency)}</strong>
        </p>
        {wastageAmount > 0 && (
          <p className="text-[12px]">
            Wastage Metal: <strong>{formatMoney(wastageAmount, currency)}</strong>
          </p>
        )}
      </Section>
    );
  },
  ["makingMethod", "makingRate", "wastagePercent"],
);

const StonesSection = formSection(
  function StonesSection({
    form,
    change,
    currency,
    total,
  }: SectionProps & { currency: string; total: number }) {
    const setStone = (index: number, changes: Partial<StoneForm>) =>
      change({ stones: form.stones.map((s, i) => (i === index ? { ...s, ...changes } : s)) });
    return (
      <Section
        number={4}
        title={
          <>
            Diamonds &amp; Gemstones ({form.stones.length}){" "}
            <span className="ms-2 font-normal">{formatMoney(total, currency)}</span>
          </>
        }
      >
        {form.stones.map((stone, index) => (
          <div key={stone.id} className="col-span-2 grid grid-cols-3 gap-2 rounded-md bg-canvas p-2">
            <div className="col-span-3 flex items-center justify-between text-[11px] font-bold">
              Stone #{index + 1}
              <button
                type="button"
                aria-label={`Remove stone ${index + 1}`}
                onClick={() => change({ stones: form.stones.filter((_, i) => i !== index) })}
              >
                <Trash2 aria-hidden="true" className="size-3.5" />
              </button>
            </div>
            <StudioInput
              label="Stone Type"
              placeholder="Diamond"
              value={stone.type ?? ""}
              onText={(type) => setStone(index, { type })}
            />
            <StudioInput
              label="Carats (cts)"
              type="number"
              step={0.01}
              value={stone.carats}
              onText={(carats) => setStone(index, { carats })}
            />
            <StudioInput
              label={`Valuation (${currency})`}
              type="number"
              step={1}
              value={stone.price}
              onText={(price) => setStone(index, { price })}
            />
          </div>
        ))}
        <Button
          size="sm"
          variant="secondary"
          icon={<Plus aria-hidden="true" className="size-3.5" />}
          onClick={() => change({ stones: [...form.stones, newGemstone()] })}
        >
          Add Gemstone
        </Button>
      </Section>
    );
  },
  ["stones"],
);

const DiscountSection = formSection(
  function DiscountSection({ form, change, currency }: SectionProps & { currency: string }) {
    return (
      <Section number={5} title="Discounts, Tax Treatment & Margin">
        <StudioInput
          label={`Item Discount (${currency})`}
          type="number"
          step={10}
          value={form.itemDiscount}
          onText={(itemDiscount) => change({ itemDiscount })}
        />
        <StudioSelect
          label="Tax Treatment"
          value={form.taxTreatment}
          onValue={(taxTreatment) => change({ taxTreatment })}
          options={TAX_TREATMENTS}
        />
        {form.taxTreatment === "margin" && (
          <>
            <StudioInput
              label={`Dealer Purchase Cost (${currency})`}
              type="number"
              step={10}
              value={form.purchaseCost}
              onText={(purchaseCost) => change({ purchaseCost })}
            />
            <p className="text-[11.5px] text-muted">
              Tax applies only on profit margin (Selling Price - Purchase Cost).
            </p>
          </>
        )}
      </Section>
    );
  },
  ["itemDiscount", "taxTreatment", "purchaseCost"],
);

function FormulaPanel({
  line,
  estimate,
  makingLabel,
  onClose,
}: {
  line: PricedLine;
  estimate: { rate: number; tax: number; total: number };
  makingLabel: string;
  onClose: () => void;
}) {
  const row = (label: string, value: number, minus = false) => (
    <div className="flex justify-between">
      <dt>{label}</dt>
      <dd>
        {minus ? "-" : ""}
        {value.toFixed(2)}
      </dd>
    </div>
  );
  return (
    <section
      aria-label="Price Calculation Formula"
      className="mt-3 rounded-lg border border-line bg-surface-3 p-3 text-[12px]"
    >
      <div className="mb-1 flex justify-between font-bold">
        Price Calculation Formula
        <button type="button" aria-label="Close formula" onClick={onClose}>
          <X aria-hidden="true" className="size-3.5" />
        </button>
      </div>
      <dl className="space-y-0.5">
        {row(`Metal (${line.netGrams.toFixed(3)}g × ${line.ratePerGram}):`, line.metalAmount)}
        {row(`Making Charges (${makingLabel}):`, line.makingAmount)}
        {line.wastageAmount > 0 && row("Wastage Metal:", line.wastageAmount)}
        {line.stonesAmount > 0 && row("Stones & Diamonds:", line.stonesAmount)}
        {line.itemDiscount > 0 && row("Item Discount:", line.itemDiscount, true)}
        {row("Line Base:", line.lineBase)}
        {estimate.rate > 0 && row(`Est. Tax (${estimate.rate}%):`, estimate.tax)}
        {estimate.rate > 0 && row("Est. Line Total:", estimate.total)}
      </dl>
    </section>
  );
}
