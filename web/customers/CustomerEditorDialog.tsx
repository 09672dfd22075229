import { useState } from "react";
import { type Customer, CustomerRepository } from "../data/customer-repository";
import type { DbDriver } from "../data/driver";
import type { AddressRecord } from "../engine/doc-format";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { Checkbox } from "../shell/ui/Checkbox";
import { type EditorCustomer, type EditorForm, editorFormOf, editorSaveOf } from "./customer-editor-form";
import { duplicateQuestion, taxIdLabel, taxIdPlaceholder } from "./customer-form";
import { cardTitleClasses, hintClasses } from "../shell/ui/form-look";
import { type AddressLabels, AddressFieldset, CountryField, PhoneField, TextField } from "./FormParts";

export interface CustomerEditorDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onCustomerSaved: (customer: Customer, billing: AddressRecord, shipTo: AddressRecord | null) => void;
  /** The customer to edit (with `id`) or to start from (without). */
  initialCustomer?: EditorCustomer | null;
  defaultCountryCode?: string;
  title?: string;
  driver?: DbDriver;
}

const BILLING_LABELS: AddressLabels = {
  line1: ["Address Line 1 (Street, Building, Flat)", "e.g. 12 Residency Road, Flat 4B"],
  line2: ["Address Line 2 (Area, Landmark - Optional)", "e.g. Near Central Park / Landmark"],
  postalCode: ["Postal / PIN Code", "e.g. 110001"],
  city: ["City / Locality", "e.g. New Delhi"],
  region: ["State / Region", "e.g. Delhi"],
};

const SHIP_TO_LABELS: AddressLabels = {
  line1: ["Ship-To Address Line 1", "Delivery building, street"],
  line2: ["Ship-To Address Line 2 (Optional)", "Area, Landmark"],
  postalCode: ["Postal / PIN Code", "Postal Code"],
  city: ["City / Locality", "City"],
  region: ["State / Region", "State"],
};

/** Adds or corrects a bill's customer; hands the saved customer and both addresses back. */
export function CustomerEditorDialog(props: CustomerEditorDialogProps) {
  // Mounted afresh on each opening, so the form loads once per opening.
  return props.isOpen ? <OpenCustomerEditor {...props} /> : null;
}

function OpenCustomerEditor({
  onClose,
  onCustomerSaved,
  initialCustomer,
  defaultCountryCode = "IN",
  title,
  driver,
}: CustomerEditorDialogProps) {
  const [form, setForm] = useState<EditorForm>(() => editorFormOf(initialCustomer, defaultCountryCode));
  const toast = useToast();
  const { busy: saving, submit } = useDialogSubmit({ onError: toast });
  const confirm = useConfirm();
  const editing = Boolean(initialCustomer?.id);
  const set = (patch: Partial<EditorForm>) => setForm((current) => ({ ...current, ...patch }));

  const save = async () => {
    const plan = editorSaveOf(form, initialCustomer);
    if (typeof plan === "string") return toast(plan);
    await submit(async () => {
      const customers = new CustomerRepository(driver);
      if (!editing) {
        const match = await customers.checkDuplicate(plan.input.phone, plan.input.email);
        if (match && !(await confirm(duplicateQuestion(match.name)))) return;
      }
      const saved = await customers.save(plan.input);
      toast(editing ? "Customer updated." : `Customer added: ${saved.name}`);
      onCustomerSaved(saved, plan.billing, plan.shipTo);
      onClose();
    }, "Failed to save customer.");
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title={title ?? (editing ? "Edit Customer Record" : "Add New Customer")}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            Cancel
          </Button>
          <Button type="submit" form="customer-editor-form" loading={saving}>
            {editing ? "Update Customer" : "Save & Select"}
          </Button>
        </>
      }
    >
      <form
        id="customer-editor-form"
        className="max-h-[76vh] space-y-4 overflow-y-auto pe-1"
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <TextField
          label={
            <>
              Customer or Business Name <span className="text-danger">*</span>
            </>
          }
          placeholder="e.g. Meera Kapoor"
          value={form.name}
          onChange={(event) => set({ name: event.target.value })}
        />
        <PhoneField
          dial={form.dial}
          number={form.number}
          onDialChange={(dial) => set({ dial })}
          onNumberChange={(number) => set({ number })}
        />
        <TextField
          label="Email Address"
          hint="Optional"
          type="email"
          placeholder="e.g. meera@example.com"
          value={form.email}
          onChange={(event) => set({ email: event.target.value })}
        />
        <CountryField country={form.country} onChange={(country, dial) => set({ country, dial })} />
        <TextField
          label={taxIdLabel(form.country, "editor")}
          hint="Optional"
          placeholder={taxIdPlaceholder(form.country)}
          value={form.taxId}
          onChange={(event) =>
            set({ taxId: form.country === "IN" ? event.target.value.toUpperCase() : event.target.value })
          }
        />
        <section className="space-y-3">
          <h3 className={cardTitleClasses}>
            Billing Address <span className={hintClasses}>Auto-fill active on Postal Code</span>
          </h3>
          <AddressFieldset
            fields={form.billing}
            country={form.country}
            labels={BILLING_LABELS}
            onChange={(billing) => set({ billing })}
          />
        </section>
        <section className="space-y-3">
          <h3 className={cardTitleClasses}>Shipping Address (Ship-To)</h3>
          <Checkbox
            label="Same as billing address"
            checked={form.sameAsBilling}
            onChange={(event) => set({ sameAsBilling: event.target.checked })}
          />
          {!form.sameAsBilling && (
            <AddressFieldset
              fields={form.shipTo}
              country={form.shipToCountry}
              labels={SHIP_TO_LABELS}
              onChange={(shipTo) => set({ shipTo })}
            />
          )}
        </section>
      </form>
    </Modal>
  );
}
