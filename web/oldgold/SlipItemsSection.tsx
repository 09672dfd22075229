import { Plus, Trash2 } from "lucide-react";
import { formatMoney } from "../engine/money";
import { Button } from "../shell/ui/Button";
import { NumberInput } from "../shell/ui/NumberInput";
import { Field, SelectField, TextField, asOptions } from "./fields";
import {
  ASSAY_TESTS,
  type PricedSlipItem,
  type PurchaseSlipItem,
  SCRAP_PURITIES,
} from "./purchase-slip-rules";

interface ItemsProps {
  items: readonly PricedSlipItem[];
  currency: string;
  onChange: (id: string, patch: Partial<PurchaseSlipItem>) => void;
  onPurityChange: (id: string, purity: string) => void;
  onAdd: () => void;
  onRemove: (id: string) => void;
}

function SlipItemRow({
  item,
  index,
  currency,
  onChange,
  onPurityChange,
  onRemove,
}: Omit<ItemsProps, "items" | "onAdd"> & { item: PricedSlipItem; index: number }) {
  const change = (patch: Partial<PurchaseSlipItem>) => onChange(item.id, patch);
  const grams = (value: number | undefined) => (value !== undefined && value > 0 ? value : 0);
  return (
    <fieldset className="rounded-lg border border-line-faint p-3">
      <legend className="px-1 text-[11.5px] font-bold text-amber-text">Item #{index + 1}</legend>
      <div className="grid grid-cols-6 gap-3">
        <TextField
          label="Description"
          value={item.description}
          onChange={(description) => change({ description })}
          className="col-span-2"
        />
        <SelectField
          label="Purity"
          value={item.purity}
          options={asOptions(SCRAP_PURITIES)}
          onChange={(purity) => onPurityChange(item.id, purity)}
        />
        <SelectField
          label="Assay Test"
          value={item.testMethod}
          options={asOptions(ASSAY_TESTS)}
          onChange={(testMethod) => change({ testMethod })}
        />
        <div className="col-span-2 flex items-end justify-end">
          <Button
            variant="ghost"
            size="sm"
            icon={<Trash2 className="size-3.5" />}
            onClick={() => onRemove(item.id)}
          >
            Remove Item #{index + 1}
          </Button>
        </div>
        <Field label="Gross (g)">
          <NumberInput
            value={item.grossGrams}
            step={0.001}
            min={0}
            onValueChange={(v) => change({ grossGrams: grams(v) })}
          />
        </Field>
        <Field label="Deduction (g)">
          <NumberInput
            value={item.impurityDeductionGrams}
            step={0.001}
            min={0}
            onValueChange={(v) => change({ impurityDeductionGrams: grams(v) })}
          />
        </Field>
        <Field label={`Rate / g (${currency})`}>
          <NumberInput
            value={item.ratePerGram}
            step={1}
            min={0}
            onValueChange={(v) => change({ ratePerGram: grams(v) })}
          />
        </Field>
        <div className="col-span-3 flex flex-col items-end justify-end text-[11.5px] font-semibold text-muted">
          <span>Valuation</span>
          <output
            className="font-mono text-[15px] font-bold text-ink"
            aria-label={`Item #${index + 1} valuation`}
          >
            {formatMoney(item.valuation, currency)}
          </output>
        </div>
      </div>
    </fieldset>
  );
}

export function SlipItemsSection({ items, onAdd, ...rowProps }: ItemsProps) {
  return (
    <section aria-labelledby="slip-items-heading" className="rounded-xl border border-line p-4">
      <div className="mb-3 flex items-center justify-between">
        <h3 id="slip-items-heading" className="font-serif text-[15px] font-bold">
          Scrap Items ({items.length})
        </h3>
        <Button variant="secondary" size="sm" icon={<Plus className="size-3.5" />} onClick={onAdd}>
          Add Scrap Row
        </Button>
      </div>
      <div className="flex flex-col gap-3">
        {items.map((item, index) => (
          <SlipItemRow key={item.id} item={item} index={index} {...rowProps} />
        ))}
      </div>
    </section>
  );
}
