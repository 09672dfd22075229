import { shopCurrency } from "../model/boutique-profile";
import { useState } from "react";
import { today } from "../engine/dates";
import { formatMoney } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import { AmountField, ClientSection, PhotoPicker, Section, TextField } from "./JobParts";
import { requiredDeposit } from "./job-money";
import { issueJob } from "./job-operations";
import {
  ORDER_METALS,
  ORDER_PURITIES,
  type OrderForm,
  buildCustomOrder,
  defaultOrderForm,
  orderFormRefusal,
} from "./job-records";

export interface JobEditorProps {
  isOpen: boolean;
  onClose: () => void;
  onSaved: (issued: SalesDocument) => void;
  profile: BoutiqueProfile;
}

export function CustomOrderEditor(props: JobEditorProps) {
  return props.isOpen ? <OpenOrderEditor {...props} /> : null;
}

function OpenOrderEditor({ onClose, onSaved, profile }: JobEditorProps) {
  const toast = useToast();
  const currency = shopCurrency(profile);
  const [form, setForm] = useState<OrderForm>(() => defaultOrderForm(today()));
  const { busy: saving, error, setError, submit } = useDialogSubmit();
  const set = (patch: Partial<OrderForm>) => setForm((current) => ({ ...current, ...patch }));

  const save = async () => {
    const refusal = orderFormRefusal(form);
    if (refusal) {
      setError(refusal);
      return;
    }
    await submit(async () => {
      const issued = await issueJob(buildCustomOrder(form, currency));
      toast(`Custom order ${issued.number} created.`);
      onSaved(issued);
      onClose();
    }, "Failed to save order.");
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="New Custom Bespoke Order"
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            Cancel
          </Button>
          <Button onClick={() => void save()} disabled={saving}>
            {saving ? "Saving..." : "Create & Issue Order"}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <ClientSection client={form} onChange={(client) => set(client)} />
        <Section title="Bespoke Brief & References">
          <TextField
            label="Design Brief (Client Vision, Notes, Instructions) *"
            multiline
            value={form.brief}
            onChange={(brief) => set({ brief })}
          />
          <PhotoPicker
            label="Reference Photos"
            photos={form.photos}
            max={6}
            fullMessage="Maximum 6 reference photos allowed."
            onChange={(photos) => set({ photos })}
            onMessage={toast}
          />
        </Section>
        <Section title="Specifications">
          <div className="grid grid-cols-2 gap-3">
            <label className={labelClasses}>
              Metal
              <select
                className={inputClasses}
                value={form.metal}
                onChange={(e) => set({ metal: e.target.value })}
              >
                {ORDER_METALS.map((metal) => (
                  <option key={metal}>{metal}</option>
                ))}
              </select>
            </label>
            <label className={labelClasses}>
              Purity
              <select
                className={inputClasses}
                value={form.purity}
                onChange={(e) => set({ purity: e.target.value })}
              >
                {ORDER_PURITIES.map((purity) => (
                  <option key={purity.value} value={purity.value}>
                    {purity.label}
                  </option>
                ))}
              </select>
            </label>
            <TextField
              label="Size / Dimensions"
              value={form.dimensions}
              onChange={(dimensions) => set({ dimensions })}
            />
            <TextField
              label="Engraving Text"
              value={form.engraving}
              onChange={(engraving) => set({ engraving })}
            />
            <TextField label="Stones Wanted" value={form.stones} onChange={(stones) => set({ stones })} />
          </div>
        </Section>
        <Section title="Pricing & Required Deposit">
          <div className="grid grid-cols-2 gap-3">
            <AmountField
              label="Budget Min"
              value={form.budgetMin}
              onChange={(v) => set({ budgetMin: v ?? 0 })}
            />
            <AmountField
              label="Budget Max"
              value={form.budgetMax}
              onChange={(v) => set({ budgetMax: v ?? 0 })}
            />
            <AmountField
              label="Quoted Price *"
              value={form.quotedPrice}
              onChange={(v) => set({ quotedPrice: v ?? 0 })}
            />
            <AmountField
              label="Deposit % (Default 50%)"
              value={form.depositPercent}
              onChange={(v) => set({ depositPercent: v ?? 0 })}
            />
          </div>
          <p className="text-[12.5px] text-ink">
            {`Deposit Required (${form.depositPercent}% of Quoted Price): `}
            <strong>{formatMoney(requiredDeposit(form.quotedPrice, form.depositPercent), currency)}</strong>
          </p>
        </Section>
        <Section title="Promised Delivery & Assignment">
          <div className="grid grid-cols-2 gap-3">
            <TextField
              label="Promised Date"
              type="date"
              value={form.promisedDate}
              onChange={(promisedDate) => set({ promisedDate })}
            />
            <TextField
              label="Assigned To (Goldsmith / Setter)"
              value={form.assignedTo}
              onChange={(assignedTo) => set({ assignedTo })}
            />
          </div>
        </Section>
        {error && (
          <p role="alert" className={errorBoxClasses}>
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
