import { AlertTriangle, Info } from "lucide-react";
import { useRef, useState } from "react";
import { formatMoney } from "../engine/money";
import type { CustomerSnapshot } from "../model/sales-document";
import type { PaymentAtIssue } from "../sales/issue-settlement";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { WALK_IN_NAME } from "./build-studio-document";
import {
  ISSUE_PAYMENT_METHODS,
  type PaymentChoice,
  type PaymentMode,
  initialPaymentChoice,
  paymentAtIssueFor,
  piecesText,
  showsCashAlert,
} from "./issue-payment";

export interface IssueDocumentModalProps {
  isOpen: boolean;
  onClose: () => void;
  customerSnapshot: CustomerSnapshot | undefined;
  itemsCount: number;
  /** What is collected now: the amount payable less what the draft already received. */
  total: number;
  /** Deposits already recorded on the draft, major units; shown when above 0. */
  alreadyReceived?: number;
  /** Trade-in credit beyond the bill, owed back to the customer, major units. */
  shopOwes?: number;
  /** A caution shown above the buttons that does not stop the issue. */
  warning?: string | null;
  currency: string;
  cashThreshold: number;
  isQuote?: boolean;
  onConfirmIssue: (shouldPrint: boolean, payment?: PaymentAtIssue) => Promise<void>;
}

const MODES: { mode: PaymentMode; label: string; tag: string }[] = [
  { mode: "full", label: "Full Payment", tag: "Now" },
  { mode: "part", label: "Part Payment", tag: "Deposit" },
  { mode: "credit", label: "On Credit", tag: "Pay Later" },
];

const fieldClasses =
  "mt-1 w-full rounded-lg border border-line-strong bg-white px-3 py-2 text-[13px] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";

export function IssueDocumentModal(props: IssueDocumentModalProps) {
  // Mounted afresh on each opening and each new amount, so every value starts from its default.
  return props.isOpen ? <OpenIssueDialog key={props.total} {...props} /> : null;
}

function OpenIssueDialog(props: IssueDocumentModalProps) {
  const { total, currency, isQuote = false, customerSnapshot } = props;
  const [choice, setChoice] = useState<PaymentChoice>(() => initialPaymentChoice(total));
  const { busy, error, setError, submit } = useDialogSubmit();
  const issueAndPrint = useRef<HTMLButtonElement>(null);
  const change = (changes: Partial<PaymentChoice>) => setChoice((c) => ({ ...c, ...changes }));

  const confirm = async (shouldPrint: boolean) => {
    if (total <= 0 && props.itemsCount === 0) return setError("Cannot issue an empty document with 0 items.");
    let payment: PaymentAtIssue | undefined;
    if (!isQuote) {
      const outcome = paymentAtIssueFor(choice, total);
      if ("error" in outcome) return setError(outcome.error);
      payment = outcome.payment;
    }
    await submit(
      async () => {
        await props.onConfirmIssue(shouldPrint, payment);
        props.onClose();
      },
      isQuote ? "Failed to issue quotation." : undefined,
    );
  };

  const alert = showsCashAlert(choice, {
    isQuote,
    total,
    threshold: props.cashThreshold,
    customerTaxId: customerSnapshot?.taxId,
  });
  const what = isQuote ? "quotation" : "invoice";

  return (
    <Modal
      isOpen
      onClose={() => !busy && props.onClose()}
      title={`Issue this ${what}?`}
      footer={
        <>
          <Button variant="secondary" onClick={props.onClose} disabled={busy}>
            Cancel
          </Button>
          <Button variant="secondary" onClick={() => void confirm(false)} disabled={busy}>
            {isQuote ? "Issue quote" : "Issue only"}
          </Button>
          <Button
            ref={issueAndPrint}
            variant="accent"
            onClick={() => void confirm(true)}
            disabled={busy}
            autoFocus
          >
            {isQuote ? "Issue & print quote" : "Issue & print"}
          </Button>
        </>
      }
    >
      <p className="flex gap-2 rounded-lg bg-canvas p-3 text-[12px] text-ink-soft">
        <Info aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-gold-deep" />
        {isQuote
          ? "A permanent quotation number will be allocated and the quote will be sent/locked. Rates will remain locked for the validity period."
          : "A permanent number will be allocated and the invoice will be locked. Changes afterwards need a void reversal or credit note."}
      </p>
      <dl className="mt-4 grid grid-cols-[auto_1fr] gap-x-4 gap-y-1.5">
        <dt className="text-muted">Client:</dt>
        <dd className="text-end font-semibold">{customerSnapshot?.name || WALK_IN_NAME}</dd>
        <dt className="text-muted">Jewellery Pieces:</dt>
        <dd className="text-end">{piecesText(props.itemsCount)}</dd>
        {(props.alreadyReceived ?? 0) > 0 && (
          <>
            <dt className="text-muted">Already received:</dt>
            <dd className="text-end">{formatMoney(props.alreadyReceived ?? 0, currency)}</dd>
          </>
        )}
        <dt className="text-muted">Total Amount</dt>
        <dd className="text-end font-serif text-lg font-bold" data-testid="issue-total">
          {formatMoney(total, currency)}
        </dd>
        {(props.shopOwes ?? 0) > 0 && (
          <>
            <dt className="text-muted">Shop owes customer:</dt>
            <dd className="text-end font-semibold">{formatMoney(props.shopOwes ?? 0, currency)}</dd>
          </>
        )}
      </dl>
      {props.warning && (
        <p role="note" className="mt-3 rounded-lg bg-gold-mist p-3 text-[12px]">
          {props.warning}
        </p>
      )}
      {!isQuote && <PaymentSection choice={choice} total={total} onChange={change} />}
      {alert && (
        <p
          role="alert"
          className="mt-4 flex gap-2 rounded-lg border border-highlight bg-amber-wash p-3 text-[12px]"
        >
          <AlertTriangle aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-ochre" />
          <span>
            <strong>Cash Reporting Threshold Alert:</strong> Cash transactions of{" "}
            {formatMoney(props.cashThreshold, currency)} or more require capturing customer identification or
            tax ID for statutory compliance.
          </span>
        </p>
      )}
      {error && (
        <p role="alert" className="mt-4 rounded-lg bg-danger-wash p-3 text-[12px] text-danger">
          {error}
        </p>
      )}
    </Modal>
  );
}

function PaymentSection({
  choice,
  total,
  onChange,
}: {
  choice: PaymentChoice;
  total: number;
  onChange: (changes: Partial<PaymentChoice>) => void;
}) {
  return (
    <fieldset className="mt-5">
      <legend className="text-[11px] font-bold uppercase tracking-wider text-muted">Payment at Issue</legend>
      <div role="radiogroup" aria-label="Payment at Issue" className="mt-2 grid grid-cols-3 gap-2">
        {MODES.map(({ mode, label, tag }) => (
          <button
            key={mode}
            type="button"
            role="radio"
            aria-checked={choice.mode === mode}
            onClick={() => onChange({ mode })}
            className={cn(
              "rounded-lg border px-2 py-2 text-center text-[12px] font-semibold",
              choice.mode === mode ? "border-gold bg-gold-wash" : "border-line-strong bg-white",
            )}
          >
            {label}
            <span className="block text-[10px] font-normal text-muted">{tag}</span>
          </button>
        ))}
      </div>
      {choice.mode !== "credit" && (
        <div className="mt-3 grid gap-3">
          <label className="text-[12px] font-semibold">
            Method
            <select
              className={fieldClasses}
              value={choice.method}
              onChange={(e) => onChange({ method: e.target.value })}
            >
              {ISSUE_PAYMENT_METHODS.map((m) => (
                <option key={m.value} value={m.value}>
                  {m.label}
                </option>
              ))}
            </select>
          </label>
          {choice.mode === "part" && (
            <label className="text-[12px] font-semibold">
              Amount Paid Now
              <input
                className={fieldClasses}
                type="number"
                inputMode="decimal"
                min={0.01}
                max={total}
                step={0.01}
                value={choice.partAmount}
                onChange={(e) => onChange({ partAmount: e.target.value })}
              />
            </label>
          )}
          <label className="text-[12px] font-semibold">
            Transaction Reference (e.g. Card Auth / Cheque #)
            <input
              className={fieldClasses}
              value={choice.reference}
              onChange={(e) => onChange({ reference: e.target.value })}
            />
          </label>
        </div>
      )}
    </fieldset>
  );
}
