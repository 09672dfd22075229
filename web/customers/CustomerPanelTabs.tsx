import { ShieldCheck } from "lucide-react";
import type { CustomerSensitive } from "../data/customer-repository";
import type { DocumentListRow } from "../data/document-repository";
import { LIFE_DATE_YEARS } from "../engine/dates";
import { formatMinor } from "../engine/money";
import { SearchableSelect } from "../shell/ui/SearchableSelect";
import { Button } from "../shell/ui/Button";
import { maskIdNumber } from "./customer-operations";
import { taxIdLabel, taxIdPlaceholder } from "./customer-form";
import { ID_TYPES, type PanelForm } from "./customer-panel-form";
import {
  cardClasses,
  cardTitleClasses,
  hintClasses,
  inputClasses,
  labelClasses,
  mutedTextClasses,
  rowClasses,
  tableHeadClasses,
} from "../shell/ui/form-look";
import { type AddressLabels, AddressFieldset, CountryField, PhoneField, TextField } from "./FormParts";

type Patch = (patch: Partial<PanelForm>) => void;

const ADDRESS_LABELS: AddressLabels = {
  line1: ["Address Line 1", "Street, Building, Flat"],
  line2: ["Address Line 2 (Optional)", "Landmark, Area"],
  postalCode: ["Postal / PIN Code", "PIN Code"],
  city: ["City", "e.g. Mumbai"],
  region: ["State / Region", "State"],
};

export function ProfileTab({ form, set }: { form: PanelForm; set: Patch }) {
  return (
    <div className="space-y-4">
      <section className={cardClasses}>
        <h3 className={cardTitleClasses}>Contact Information</h3>
        <TextField
          label="Full Legal Name *"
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
          type="email"
          placeholder="e.g. meera@example.com"
          value={form.email}
          onChange={(event) => set({ email: event.target.value })}
        />
        <CountryField country={form.country} onChange={(country, dial) => set({ country, dial })} />
        <TextField
          label={taxIdLabel(form.country, "panel")}
          placeholder={taxIdPlaceholder(form.country === "IN" ? "IN" : "other")}
          value={form.taxId}
          onChange={(event) =>
            set({ taxId: form.country === "IN" ? event.target.value.toUpperCase() : event.target.value })
          }
        />
      </section>
      <section className={cardClasses}>
        <h3 className={cardTitleClasses}>
          Residential / Business Address <span className={hintClasses}>Auto-fill on Postal Code</span>
        </h3>
        <AddressFieldset
          fields={form.address}
          country={form.country}
          labels={ADDRESS_LABELS}
          onChange={(address) => set({ address })}
        />
      </section>
      <section className={cardClasses}>
        <h3 className={cardTitleClasses}>Celebrations & Anniversaries</h3>
        <div className="grid grid-cols-2 gap-3">
          <TextField
            label="Birthday"
            type="date"
            min={LIFE_DATE_MIN}
            max={LIFE_DATE_MAX}
            value={form.birthday}
            onChange={(event) => set({ birthday: event.target.value })}
          />
          <TextField
            label="Anniversary"
            type="date"
            min={LIFE_DATE_MIN}
            max={LIFE_DATE_MAX}
            value={form.anniversary}
            onChange={(event) => set({ anniversary: event.target.value })}
          />
        </div>
      </section>
    </div>
  );
}

const LIFE_DATE_MIN = `${LIFE_DATE_YEARS.from}-01-01`;
const LIFE_DATE_MAX = `${LIFE_DATE_YEARS.to}-12-31`;

export function HistoryTab({ rows, currency }: { rows: readonly DocumentListRow[]; currency: string }) {
  if (rows.length === 0) {
    return (
      <div className="py-10 text-center">
        <p className="font-semibold text-ink">No invoice history yet</p>
        <p className={mutedTextClasses}>Invoices issued to this customer will be listed here.</p>
      </div>
    );
  }
  return (
    <table className="w-full text-[12.5px]">
      <thead className={tableHeadClasses}>
        <tr>
          {["Date", "Number", "Total", "Balance Due", "Status"].map((column) => (
            <th key={column} scope="col" className="px-2 py-2">
              {column}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.id} className={rowClasses}>
            <td className="px-2 py-1.5">{row.date}</td>
            <td className="px-2 py-1.5">{row.number ?? "—"}</td>
            <td className="px-2 py-1.5">{formatMinor(row.total_minor, currency)}</td>
            <td className="px-2 py-1.5">
              {row.balance_due_minor > 0 ? formatMinor(row.balance_due_minor, currency) : "—"}
            </td>
            <td className="px-2 py-1.5">{row.status}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}

export interface IdTabProps {
  form: PanelForm;
  set: Patch;
  record: CustomerSensitive | null;
  revealedNumber: string | null;
  existing: boolean;
  canReveal: boolean;
  canExport: boolean;
  canAnonymise: boolean;
  onReveal: () => void;
  onExport: () => void;
  onAnonymise: () => void;
}

export function IdTab(props: IdTabProps) {
  const { form, set, record, revealedNumber } = props;
  return (
    <div className="space-y-4">
      <section className={cardClasses}>
        <h3 className={`${cardTitleClasses} flex items-center gap-2`}>
          Sensitive Identification Data
          {record && (
            <span className="rounded-full bg-success-wash px-2 py-0.5 text-[10.5px] font-bold text-success">
              VERIFIED ON FILE
            </span>
          )}
        </h3>
        {record ? (
          <dl className="space-y-1.5 text-[12.5px]">
            <div>
              <dt className="inline font-semibold">ID Type: </dt>
              <dd className="inline">{record.id_type}</dd>
            </div>
            <div className="flex items-center gap-2">
              <dt className="font-semibold">ID Number: </dt>
              <dd aria-label="ID Number" className="font-mono">
                {revealedNumber ?? maskIdNumber(record.id_number)}
              </dd>
              {revealedNumber !== null ? (
                <span className="rounded-full bg-danger-wash px-2 py-0.5 text-[10.5px] font-bold text-danger">
                  Unmasked (Logged)
                </span>
              ) : (
                props.canReveal && (
                  <Button size="sm" variant="secondary" onClick={props.onReveal}>
                    Reveal Full ID
                  </Button>
                )
              )}
            </div>
            <p>Checked by: {record.id_checked_by || "Staff"}</p>
            <p>Expiry: {record.id_expiry || "No expiry"}</p>
          </dl>
        ) : (
          <>
            <p className={mutedTextClasses}>
              Record official government identification (Aadhaar, Passport, PAN, Driver's License) for
              anti-money laundering and large cash billing compliance.
            </p>
            <div className="grid grid-cols-2 gap-3">
              <div className={labelClasses}>
                <span>ID Type</span>
                <SearchableSelect
                  className="mt-1"
                  aria-label="ID Type"
                  value={form.idType}
                  onChange={(idType) => set({ idType })}
                  options={ID_TYPES.map((type) => ({ value: type.value, label: type.label }))}
                />
              </div>
              <TextField
                label="ID Number"
                placeholder="e.g. 1234 5678 9012"
                value={form.idNumber}
                onChange={(event) => set({ idNumber: event.target.value.toUpperCase() })}
              />
              <TextField
                label="Issuing Country"
                placeholder="India / USA"
                value={form.idCountry}
                onChange={(event) => set({ idCountry: event.target.value })}
              />
              <TextField
                label="Expiry Date"
                type="date"
                value={form.idExpiry}
                onChange={(event) => set({ idExpiry: event.target.value })}
              />
            </div>
          </>
        )}
      </section>
      {props.existing && (props.canExport || props.canAnonymise) && (
        <section className={cardClasses}>
          <h3 className={`${cardTitleClasses} flex items-center gap-2`}>
            <ShieldCheck className="size-4" aria-hidden="true" /> Privacy & Compliance Controls
          </h3>
          {props.canExport && (
            <div className="flex items-center justify-between gap-3">
              <div>
                <p className="text-[12.5px] font-semibold">Export Customer Dossier</p>
                <p className={mutedTextClasses}>Download complete JSON profile and purchases</p>
              </div>
              <Button size="sm" variant="secondary" onClick={props.onExport}>
                Export Data
              </Button>
            </div>
          )}
          {props.canAnonymise && (
            <div className="flex items-center justify-between gap-3">
              <div>
                <p className="text-[12.5px] font-semibold">Anonymise Customer (GDPR)</p>
                <p className={mutedTextClasses}>Erase personal identity while preserving ledger aggregates</p>
              </div>
              <Button size="sm" variant="destructive" onClick={props.onAnonymise}>
                Anonymise
              </Button>
            </div>
          )}
        </section>
      )}
    </div>
  );
}

export function NotesTab({ form, set }: { form: PanelForm; set: Patch }) {
  return (
    <section className={cardClasses}>
      <h3 className={cardTitleClasses}>Jewellery Sizing & Preferences</h3>
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label="Ring Size"
          placeholder="e.g. 14 (IN) / 7 (US)"
          value={form.ringSize}
          onChange={(event) => set({ ringSize: event.target.value })}
        />
        <TextField
          label="Bangle / Bracelet Size"
          placeholder="e.g. 2-6 (2.375 in)"
          value={form.braceletSize}
          onChange={(event) => set({ braceletSize: event.target.value })}
        />
      </div>
      <TextField
        label="Metal / Design Preferences"
        placeholder="e.g. Prefers 18K Yellow Gold & Rose Cut Diamonds"
        value={form.preferences}
        onChange={(event) => set({ preferences: event.target.value })}
      />
      <label className={labelClasses}>
        Internal Notes
        <textarea
          className={inputClasses}
          rows={4}
          placeholder="Private boutique notes about client tastes or history..."
          value={form.notes}
          onChange={(event) => set({ notes: event.target.value })}
        />
      </label>
    </section>
  );
}
