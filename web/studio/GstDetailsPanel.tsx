import { ChevronDown, Plus, X } from "lucide-react";
import { memo, useState } from "react";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { MAX_CUSTOM_FIELDS, supplyWording } from "./gst-details";
import type { StudioGstValues } from "./studio-settings";
import { FieldGroup, StudioInput, StudioSelect, studioFieldClasses } from "./StudioFields";

export interface GstDetailsPanelProps {
  values: StudioGstValues;
  onChange: (change: Partial<StudioGstValues>) => void;
  /** True while the kind follows the buyer's tax id. */
  kindAutomatic: boolean;
  onPickKind: (kind: StudioGstValues["invoiceKind"]) => void;
  supplyType: "intra" | "inter" | undefined;
  placeOptions: readonly { value: string; label: string }[];
  /** Open at first on Indian bills. */
  initiallyOpen: boolean;
  /** Why the buyer's tax id is not taken as a GSTIN, when it is not. */
  gstinError?: string | null;
}

const TRANSPORT_MODES = ["Road", "Rail", "Air", "Ship"].map((mode) => ({ value: mode, label: mode }));

/** "GST & Delivery Details": what an Indian tax invoice prints beside its pieces. */
export const GstDetailsPanel = memo(function GstDetailsPanel(props: GstDetailsPanelProps) {
  const [open, setOpen] = useState(props.initiallyOpen);
  const { values, onChange } = props;
  const wording = supplyWording(props.supplyType);
  return (
    <section aria-label="GST & Delivery Details" className="rounded-lg border border-line bg-white">
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
        className="flex w-full items-center justify-between p-4 text-start"
      >
        <span className="text-[13px] font-bold">GST &amp; Delivery Details</span>
        <span className="flex items-center gap-1 text-[12px] text-muted" data-testid="gst-summary">
          {values.invoiceKind} · {wording.summary}
          <ChevronDown aria-hidden="true" className={cn("size-3.5", open && "rotate-180")} />
        </span>
      </button>
      {open && (
        <FieldGroup className="space-y-4 border-t border-line p-4">
          <KindChoice {...props} />
          <div>
            <StudioSelect
              label="Place of Supply"
              value={values.placeOfSupply}
              onValue={(placeOfSupply) => onChange({ placeOfSupply })}
              options={props.placeOptions}
            />
            <p className="mt-1 text-[11.5px] text-muted">{wording.detail}</p>
          </div>
          <label className="flex items-start gap-2 text-[12px]">
            <input
              type="checkbox"
              checked={values.reverseCharge}
              onChange={(event) => onChange({ reverseCharge: event.target.checked })}
            />
            <span>
              <span className="font-semibold">Reverse Charge</span>
              <span className="block text-muted">Turn on only if tax is payable by the recipient</span>
            </span>
          </label>
          <ShipToFields values={values} onChange={onChange} />
          <TransportFields values={values} onChange={onChange} />
          <div className="grid grid-cols-2 gap-3">
            <StudioInput
              label="Buyer PO Number"
              placeholder="e.g. PO-2026-99"
              value={values.poNo}
              onText={(poNo) => onChange({ poNo })}
            />
            <StudioInput
              label="PO Date"
              type="date"
              value={values.poDate}
              onText={(poDate) => onChange({ poDate })}
            />
          </div>
          <EinvoiceFields values={values} onChange={onChange} />
          <CustomFields values={values} onChange={onChange} />
        </FieldGroup>
      )}
    </section>
  );
});

function KindChoice(props: GstDetailsPanelProps) {
  const kindButton = (kind: StudioGstValues["invoiceKind"], label: string) => (
    <button
      type="button"
      aria-pressed={props.values.invoiceKind === kind}
      onClick={() => props.onPickKind(kind)}
      className={cn(
        "rounded-md px-2 py-1 text-[12px] font-semibold",
        props.values.invoiceKind === kind ? "bg-ink text-white" : "bg-canvas",
      )}
    >
      {label}
    </button>
  );
  return (
    <div>
      <p className="text-[12px] font-semibold text-ink-soft">
        Invoice Kind
        {props.kindAutomatic && <span className="ms-1 rounded bg-gold-mist px-1 text-[10px]">auto</span>}
      </p>
      <div className="mt-1 flex gap-2">
        {kindButton("B2B", "B2B (Registered)")}
        {kindButton("B2C", "B2C (Consumer)")}
      </div>
      {props.gstinError && (
        <p role="alert" className="mt-1 text-[12px] font-semibold text-gold-dark">
          {props.gstinError}
        </p>
      )}
    </div>
  );
}

type Part = Pick<GstDetailsPanelProps, "values" | "onChange">;

function ShipToFields({ values, onChange }: Part) {
  const shipTo = (change: Partial<StudioGstValues["shipTo"]>) =>
    onChange({ shipTo: { ...values.shipTo, ...change } });
  return (
    <div>
      <label className="flex items-center gap-2 text-[12px] font-semibold">
        <input
          type="checkbox"
          checked={values.shipToOn}
          onChange={(event) => onChange({ shipToOn: event.target.checked })}
        />
        Deliver to different address (Ship-To)
      </label>
      {values.shipToOn && (
        <div className="mt-2 grid grid-cols-2 gap-3">
          <StudioInput
            className="col-span-2"
            label="Recipient / Consignee Name"
            value={values.shipTo.name ?? ""}
            onText={(name) => shipTo({ name })}
          />
          <StudioInput
            className="col-span-2"
            label="Street Address Line 1"
            value={values.shipTo.line1 ?? ""}
            onText={(line1) => shipTo({ line1 })}
          />
          <StudioInput
            className="col-span-2"
            label="Line 2 (Area / Locality)"
            value={values.shipTo.line2 ?? ""}
            onText={(line2) => shipTo({ line2 })}
          />
          <StudioInput label="City" value={values.shipTo.city ?? ""} onText={(city) => shipTo({ city })} />
          <StudioInput
            label="PIN Code"
            value={values.shipTo.postalCode ?? ""}
            onText={(postalCode) => shipTo({ postalCode })}
          />
        </div>
      )}
    </div>
  );
}

function TransportFields({ values, onChange }: Part) {
  const transport = (change: Partial<StudioGstValues["transport"]>) =>
    onChange({ transport: { ...values.transport, ...change } });
  const t = values.transport;
  return (
    <fieldset className="grid grid-cols-2 gap-3">
      <legend className="mb-1 text-[12px] font-bold">Transport &amp; Dispatch</legend>
      <StudioSelect
        label="Mode"
        value={t.mode ?? "Road"}
        onValue={(mode) => transport({ mode })}
        options={TRANSPORT_MODES}
      />
      <StudioInput
        label="Vehicle No"
        placeholder="e.g. DL-01-AB-1234"
        value={t.vehicleNo ?? ""}
        onText={(vehicleNo) => transport({ vehicleNo: vehicleNo.toUpperCase() })}
      />
      <StudioInput
        label="LR / Bilty No"
        placeholder="e.g. LR-4921"
        value={t.lrNo ?? ""}
        onText={(lrNo) => transport({ lrNo })}
      />
      <StudioInput
        label="E-Way Bill No"
        placeholder="12-digit number"
        value={t.ewayBillNo ?? ""}
        onText={(ewayBillNo) => transport({ ewayBillNo })}
      />
      <StudioInput
        label="Dispatch Date"
        type="date"
        value={t.dispatchDate ?? ""}
        onText={(dispatchDate) => transport({ dispatchDate })}
      />
    </fieldset>
  );
}

function EinvoiceFields({ values, onChange }: Part) {
  const einvoice = (change: Partial<StudioGstValues["einvoice"]>) =>
    onChange({ einvoice: { ...values.einvoice, ...change } });
  const e = values.einvoice;
  return (
    <fieldset className="grid grid-cols-2 gap-3">
      <legend className="mb-1 text-[12px] font-bold">E-Invoice (Govt Portal)</legend>
      <p className="col-span-2 text-[11.5px] text-muted">
        Paste what the government e-invoice portal gave you. Orvelline does not generate e-invoices.
      </p>
      <StudioInput
        className="col-span-2"
        label="IRN (Invoice Reference Number, 64-char hex)"
        value={e.irn ?? ""}
        onText={(irn) => einvoice({ irn })}
      />
      <StudioInput label="Ack Number" value={e.ackNo ?? ""} onText={(ackNo) => einvoice({ ackNo })} />
      <StudioInput
        label="Ack Date"
        type="date"
        value={e.ackDate ?? ""}
        onText={(ackDate) => einvoice({ ackDate })}
      />
      <textarea
        aria-label="Signed QR data"
        rows={2}
        className={cn(studioFieldClasses, "col-span-2")}
        placeholder="Signed QR data string from IRP..."
        value={e.signedQr ?? ""}
        onChange={(event) => einvoice({ signedQr: event.target.value })}
      />
    </fieldset>
  );
}

function CustomFields({ values, onChange }: Part) {
  const fields = values.customFields;
  const set = (index: number, change: Partial<StudioGstValues["customFields"][number]>) =>
    onChange({ customFields: fields.map((field, i) => (i === index ? { ...field, ...change } : field)) });
  return (
    <div>
      <div className="flex items-center justify-between">
        <p className="text-[12px] font-bold">
          Custom Fields ({fields.length}/{MAX_CUSTOM_FIELDS})
        </p>
        {fields.length < MAX_CUSTOM_FIELDS && (
          <Button
            size="sm"
            variant="ghost"
            icon={<Plus aria-hidden="true" className="size-3.5" />}
            onClick={() => onChange({ customFields: [...fields, { label: "", value: "" }] })}
          >
            Add Field
          </Button>
        )}
      </div>
      {fields.map((field, index) => (
        <div key={index} className="mt-2 flex items-center gap-2">
          <input
            aria-label={`Custom field ${index + 1} label`}
            className={cn(studioFieldClasses, "mt-0")}
            placeholder="Label (e.g. Sales Agent)"
            value={field.label}
            onChange={(event) => set(index, { label: event.target.value })}
          />
          <input
            aria-label={`Custom field ${index + 1} value`}
            className={cn(studioFieldClasses, "mt-0")}
            placeholder="Value"
            value={field.value}
            onChange={(event) => set(index, { value: event.target.value })}
          />
          <button
            type="button"
            aria-label="Remove custom field"
            title="Remove custom field"
            onClick={() => onChange({ customFields: fields.filter((_, i) => i !== index) })}
          >
            <X aria-hidden="true" className="size-4" />
          </button>
        </div>
      ))}
    </div>
  );
}
