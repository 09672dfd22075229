import { useEffect, useState } from "react";
import type { StaffUser } from "../model/staff-user";
import { DocumentRepository } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { formatMoney } from "../engine/money";
import { errorText } from "../model/error-text";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { Checkbox } from "../shell/ui/Checkbox";
import { issueCreditNote } from "./credit-note";
import { type CreditChoice, creditQuantity, creditRefusal, initialCreditChoices } from "./dialog-rules";
import type { SalesDocument, SalesDocumentLine } from "../model/sales-document";

export interface CreditNoteDialogProps {
  isOpen: boolean;
  onClose: () => void;
  invoiceId: string;
  /** The shop's currency, for the line amounts shown. */
  currency: string;
  /** Called with the issued credit note; the ledger says "Credit note issued: {number}" and reloads. */
  onIssued: (creditNote: SalesDocument) => void;
  driver?: DbDriver;
  actor?: StaffUser;
}

const fieldClasses =
  "mt-1.5 w-full rounded-lg border border-line-strong bg-white px-3 py-2 text-[13px] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";

export function CreditNoteDialog(props: CreditNoteDialogProps) {
  // Mounted afresh each time it opens: every line ticked with its whole quantity, no reason.
  return props.isOpen ? <OpenCreditNoteDialog {...props} /> : null;
}

function lineSummary(line: SalesDocumentLine, currency: string): string {
  return [line.purity, `${line.grossGrams}g`, formatMoney(line.lineBase, currency)]
    .filter(Boolean)
    .join(" · ");
}

function OpenCreditNoteDialog({
  onClose,
  invoiceId,
  currency,
  onIssued,
  driver,
  actor,
}: CreditNoteDialogProps) {
  const [invoice, setInvoice] = useState<SalesDocument | null>(null);
  const [choices, setChoices] = useState<Record<string, CreditChoice>>({});
  const [reason, setReason] = useState("");
  const { busy: working, error, setError, submit } = useDialogSubmit();

  useEffect(() => {
    let current = true;
    new DocumentRepository(driver)
      .getInvoiceDoc(invoiceId)
      .then((loaded) => {
        if (!current) return;
        setInvoice(loaded);
        setChoices(initialCreditChoices(loaded?.lines ?? []));
      })
      .catch((failure: unknown) => current && setError(errorText(failure)));
    return () => {
      current = false;
    };
  }, [driver, invoiceId, setError]);

  const setChoice = (lineId: string, change: Partial<CreditChoice>) =>
    setChoices((previous) => ({ ...previous, [lineId]: { ...previous[lineId], ...change } }));

  const confirm = async () => {
    if (!invoice) return;
    const refusal = creditRefusal(reason, choices);
    if (refusal) return setError(refusal);
    const selections = invoice.lines
      .filter((line) => choices[line.id]?.ticked)
      .map((line) => ({ lineId: line.id, qty: choices[line.id].qty }));
    await submit(async () => {
      const note = await issueCreditNote(invoice, selections, reason.trim(), { driver, actor });
      onIssued(note);
      onClose();
    });
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title={`Issue Credit Note for ${invoice?.number || "Invoice"}`}
      description="Select items and quantities to credit. Tax will be recalculated using the original invoice tax profile and currency."
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={working}>
            Cancel
          </Button>
          <Button onClick={() => void confirm()} disabled={working || !invoice}>
            {working ? "Issuing Credit Note..." : "Issue Credit Note"}
          </Button>
        </>
      }
    >
      {invoice && (
        <div className="space-y-4">
          <ul className="divide-y divide-line-soft rounded-lg border border-line-soft">
            {invoice.lines.map((line) => {
              const choice = choices[line.id] ?? { ticked: false, qty: line.qty };
              return (
                <li key={line.id} className="flex items-center gap-3 p-3">
                  <Checkbox
                    aria-label={`Credit ${line.name}`}
                    checked={choice.ticked}
                    onChange={(event) => setChoice(line.id, { ticked: event.target.checked })}
                  />
                  <div className="min-w-0 flex-1">
                    <p className="text-[13px] font-semibold text-ink">{line.name}</p>
                    <p className="text-[11.5px] text-slate-2">{lineSummary(line, currency)}</p>
                  </div>
                  <label className="flex items-center gap-1.5 text-[12px] text-ink">
                    Qty:
                    <input
                      type="number"
                      aria-label={`Quantity of ${line.name}`}
                      className="h-8 w-16 rounded-lg border border-line-strong px-2 text-[13px]"
                      min={1}
                      max={line.qty}
                      disabled={!choice.ticked}
                      value={choice.qty}
                      onChange={(event) =>
                        setChoice(line.id, { qty: creditQuantity(event.target.value, line.qty) })
                      }
                    />
                    / {line.qty}
                  </label>
                </li>
              );
            })}
          </ul>
          <label className="block text-[12px] font-semibold text-ink">
            Reason for Credit Note <span className="text-danger">*</span>
            <input
              className={fieldClasses}
              required
              placeholder="e.g. Defective gemstone / Size mismatch / Price adjustment"
              value={reason}
              onChange={(event) => setReason(event.target.value)}
            />
          </label>
        </div>
      )}
      {error && (
        <p role="alert" className="mt-3 rounded-lg bg-danger-wash p-2 text-[12.5px] text-danger">
          {error}
        </p>
      )}
    </Modal>
  );
}
