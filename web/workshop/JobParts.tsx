// Pieces the workshop's editors and panels share: the side panel frame, the client fields, the
// money summary, the timeline, photo pickers and small labelled fields.

import { X } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";
import { currencyOrDefault, formatMoney, fromMinor } from "../engine/money";
import type { StatusHistoryEntry } from "../model/sales-document";
import { processPhotoFile } from "../shell/photos/process-photo-file";
import { Button } from "../shell/ui/Button";
import { NumberInput } from "../shell/ui/NumberInput";
import { cardClasses, cardTitleClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import type { ClientFields } from "./job-records";
import { statusLabel } from "./pipeline-statuses";

/** Money in hundredths as the workshop shows it. */
export function money(minor: number, currency: string): string {
  return formatMoney(fromMinor(minor), currencyOrDefault(currency));
}

export function SidePanel({
  title,
  onClose,
  children,
  footer,
  wide = false,
}: {
  title: string;
  onClose: () => void;
  children: ReactNode;
  footer?: ReactNode;
  wide?: boolean;
}) {
  return (
    <div className="fixed inset-0 z-[70] flex justify-end bg-ink/35">
      <aside
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className={`flex h-full w-full flex-col bg-surface-3 shadow-2xl ${wide ? "max-w-[720px]" : "max-w-[600px]"}`}
      >
        <header className="flex items-center gap-3 border-b border-line bg-white p-5">
          <h2 className="flex-1 truncate font-serif text-lg font-bold text-ink">{title}</h2>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded-md p-1.5 hover:bg-canvas"
          >
            <X className="size-4" aria-hidden="true" />
          </button>
        </header>
        <div className="flex-1 space-y-4 overflow-y-auto p-5">{children}</div>
        {footer && (
          <footer className="flex flex-wrap justify-end gap-2 border-t border-line bg-white p-4">
            {footer}
          </footer>
        )}
      </aside>
    </div>
  );
}

export function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className={cardClasses} aria-label={title}>
      <h3 className={cardTitleClasses}>{title}</h3>
      {children}
    </section>
  );
}

export function TextField({
  label,
  value,
  onChange,
  type = "text",
  multiline = false,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  type?: string;
  multiline?: boolean;
}) {
  return (
    <label className={labelClasses}>
      {label}
      {multiline ? (
        <textarea
          className={inputClasses}
          rows={3}
          value={value}
          onChange={(e) => onChange(e.target.value)}
        />
      ) : (
        <input
          type={type}
          className={inputClasses}
          value={value}
          onChange={(e) => onChange(e.target.value)}
        />
      )}
    </label>
  );
}

export function AmountField({
  label,
  value,
  onChange,
}: {
  label: string;
  value: number | null;
  onChange: (value: number | null) => void;
}) {
  return (
    <label className={labelClasses}>
      {label}
      <NumberInput className="mt-1" value={value} onValueChange={(next) => onChange(next ?? null)} />
    </label>
  );
}

export function ClientSection({
  client,
  onChange,
}: {
  client: ClientFields;
  onChange: (next: ClientFields) => void;
}) {
  return (
    <Section title="Customer Information">
      <div className="grid grid-cols-3 gap-3">
        <TextField label="Name *" value={client.name} onChange={(name) => onChange({ ...client, name })} />
        <TextField label="Phone" value={client.phone} onChange={(phone) => onChange({ ...client, phone })} />
        <TextField label="Email" value={client.email} onChange={(email) => onChange({ ...client, email })} />
      </div>
    </Section>
  );
}

/** The three figures every panel shows, with the panel's payment button under them. */
export function MoneySummary({
  figures,
  currency,
  action,
}: {
  figures: readonly [string, number][];
  currency: string;
  action?: ReactNode;
}) {
  return (
    <section className={cardClasses} aria-label="Money">
      <dl className="grid grid-cols-3 gap-3">
        {figures.map(([label, minor]) => (
          <div key={label}>
            <dt className="text-[11px] font-semibold text-muted-3 uppercase">{label}</dt>
            <dd className="text-[15px] font-bold text-ink" aria-label={label}>
              {money(minor, currency)}
            </dd>
          </div>
        ))}
      </dl>
      {action}
    </section>
  );
}

export function Timeline({ docType, history }: { docType: string; history: readonly StatusHistoryEntry[] }) {
  return (
    <ol className="space-y-2">
      {history.map((entry, index) => (
        <li key={`${entry.at}_${index}`} className="border-s-2 border-gold-line ps-3 text-[12.5px]">
          <span className="font-semibold text-ink">{statusLabel(docType, entry.status)}</span>{" "}
          <span className="text-muted-3">{new Date(entry.at).toLocaleDateString()}</span>
          {entry.note && <p className="text-muted">{entry.note}</p>}
        </li>
      ))}
    </ol>
  );
}

/** Photo upload with a limit; each file is resized to a JPEG of at most 1000 pixels a side. */
export function PhotoPicker({
  label,
  photos,
  max,
  fullMessage,
  onChange,
  onMessage,
}: {
  label: string;
  photos: readonly string[];
  max: number;
  fullMessage: string;
  onChange: (photos: string[]) => void;
  onMessage: (message: string) => void;
}) {
  const input = useRef<HTMLInputElement>(null);
  const [resizing, setResizing] = useState(false);
  const add = async (files: File[]) => {
    if (photos.length >= max) {
      onMessage(fullMessage);
      return;
    }
    setResizing(true);
    const taken = [...photos];
    try {
      for (const file of files.slice(0, max - photos.length)) taken.push((await processPhotoFile(file)).full);
    } catch {
      onMessage("Failed to process image file.");
    } finally {
      onChange(taken);
      setResizing(false);
      if (input.current) input.current.value = "";
    }
  };
  return (
    <div className="space-y-2">
      <p className={labelClasses}>{`${label} (${photos.length}/${max})`}</p>
      <div className="flex flex-wrap gap-2">
        {photos.map((photo, index) => (
          <div key={index} className="relative">
            <img src={photo} alt={`Photo ${index + 1}`} className="size-16 rounded-md object-cover" />
            <button
              type="button"
              aria-label={`Remove photo ${index + 1}`}
              className="absolute -end-1 -top-1 rounded-full bg-white p-0.5 shadow"
              onClick={() => onChange(photos.filter((_, i) => i !== index))}
            >
              <X className="size-3" aria-hidden="true" />
            </button>
          </div>
        ))}
      </div>
      {photos.length < max && (
        <>
          <input
            ref={input}
            type="file"
            accept="image/*"
            multiple
            hidden
            aria-label={label}
            onChange={(e) => void add(Array.from(e.target.files ?? []))}
          />
          <Button size="sm" variant="secondary" onClick={() => input.current?.click()} disabled={resizing}>
            {resizing ? "Resizing..." : "Upload Photo"}
          </Button>
        </>
      )}
    </div>
  );
}
