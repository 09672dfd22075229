import { previewNumberPattern, type ResetFrequency } from "../data/number-patterns";
import { cn } from "../shell/ui/class-names";
import { ChoiceField, FieldShell, inputClasses, Section, TextField } from "./FormFields";
import { typedPadding } from "./series-padding";
import type { SettingsDraft } from "./use-settings-draft";

const RESET_POLICIES: { value: ResetFrequency; label: string }[] = [
  { value: "FINANCIAL_YEAR", label: "Per Financial Year (April 1st)" },
  { value: "YEARLY", label: "Per Calendar Year (Jan 1st)" },
  { value: "MONTHLY", label: "Per Month" },
  { value: "NEVER", label: "Never Reset" },
];
const MAX_NUMBER_LENGTH = 16;

/** The INVOICE series' prefix, padding, reset and pattern, with a live sample number. */
export function InvoiceSeriesEditor({ draft }: { draft: SettingsDraft }) {
  const edits = draft.seriesEdits;
  if (!edits) return null;
  const preview = previewNumberPattern({ ...edits, sampleNumber: 1, date: new Date() });
  const length = preview.sampleNumber.length;
  return (
    <Section
      title="Invoice Number Series (India GST Rule 46(b))"
      hint="Max 16 Chars · Alphanumeric, Hyphen, Slash only"
    >
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label="Series Prefix"
          value={edits.prefix}
          onChange={(prefix) => draft.editSeries({ prefix: prefix.toUpperCase() })}
        />
        <FieldShell label="Number Padding">
          {(id) => (
            <input
              id={id}
              type="number"
              min={1}
              max={8}
              value={edits.padding}
              onChange={(event) => draft.editSeries({ padding: typedPadding(event.target.value) })}
              className={inputClasses}
            />
          )}
        </FieldShell>
        <ChoiceField
          label="Reset Policy"
          value={edits.reset_frequency}
          onChange={(reset_frequency) => draft.editSeries({ reset_frequency })}
          options={RESET_POLICIES}
        />
        <TextField
          label="Pattern Format (Allowed tokens: {PREFIX}, {FY}, {YYYY}, {YY}, {NUMBER})"
          placeholder="{PREFIX}/{FY}/{NUMBER}"
          value={edits.pattern}
          onChange={(pattern) => draft.editSeries({ pattern })}
        />
      </div>
      <div className="rounded-lg bg-canvas p-3 text-[12px]">
        <p>
          Live Example Preview: <span className="font-mono font-semibold">{preview.sampleNumber || "—"}</span>
        </p>
        {!preview.valid && <p className="text-danger">{preview.error}</p>}
        <p className={cn(length > MAX_NUMBER_LENGTH ? "text-danger" : "text-success-mid")}>
          Length: {length} / 16 chars
        </p>
      </div>
    </Section>
  );
}
