import { errorText } from "../model/error-text";
import { useState } from "react";
import { today } from "../engine/dates";
import { currencyOrDefault, formatMoney } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { tableHeadClasses } from "../shell/ui/form-look";
import { CancelJobDialog, LAYAWAY_CANCEL_TEXTS } from "./CancelJobDialog";
import { MoneySummary, Section, SidePanel, money } from "./JobParts";
import { allocateInstalmentPayments } from "./instalments";
import { cancelJob, completeLayaway } from "./job-operations";
import { LayawayAgreementPrint } from "./LayawayAgreementPrint";
import { useJob } from "./use-job";

export interface LayawayDetailProps {
  isOpen: boolean;
  onClose: () => void;
  layawayId: string;
  profile: BoutiqueProfile;
  onOpenPaymentDialog: (agreementId: string, balanceMinor: number) => void;
  onInvoiceCreatedFromLayaway: (invoice: SalesDocument) => void;
  onLayawayUpdated: () => void;
}

const STATUS_CLASSES = { paid: "text-success", overdue: "text-danger", due: "text-warning" } as const;

export function LayawayDetail(props: LayawayDetailProps) {
  return props.isOpen ? <OpenLayawayDetail key={props.layawayId} {...props} /> : null;
}

function OpenLayawayDetail({
  onClose,
  layawayId,
  profile,
  onOpenPaymentDialog,
  onInvoiceCreatedFromLayaway,
  onLayawayUpdated,
}: LayawayDetailProps) {
  const toast = useToast();
  const { record, money: figures, failed, reload } = useJob(layawayId, "Failed to load layaway details.");
  const [printing, setPrinting] = useState(false);
  const [cancelling, setCancelling] = useState(false);
  const [completing, setCompleting] = useState(false);
  if (failed) {
    return (
      <SidePanel title="Layaway" onClose={onClose}>
        <p role="alert">Failed to load layaway details.</p>
      </SidePanel>
    );
  }
  if (!record) return null;
  const currency = currencyOrDefault(record.currency);
  const completed = record.pipelineStatus === "completed";
  const cancelled = record.pipelineStatus === "cancelled";
  const open = !completed && !cancelled;
  const paidInFull = figures.balanceMinor === 0 && figures.totalMinor > 0;
  const rows = allocateInstalmentPayments(record.instalmentPlan?.schedule ?? [], figures.paidMinor, today());

  const complete = async () => {
    setCompleting(true);
    try {
      const invoice = await completeLayaway(layawayId);
      toast(`Layaway completed! Sales invoice ${invoice.number} issued.`);
      onClose();
      onInvoiceCreatedFromLayaway(invoice);
      onLayawayUpdated();
    } catch (failure) {
      console.error("Failed to complete layaway:", failure);
      toast(errorText(failure, "Failed to complete layaway."));
      setCompleting(false);
      reload();
    }
  };

  return (
    <SidePanel
      title={`Layaway ${record.number || layawayId}`}
      onClose={onClose}
      footer={
        <>
          {open && (
            <Button variant="destructive" onClick={() => setCancelling(true)}>
              Cancel Layaway
            </Button>
          )}
          {open && paidInFull && (
            <Button onClick={() => void complete()} disabled={completing}>
              {completing ? "Completing..." : "Complete & Issue Invoice"}
            </Button>
          )}
          <Button variant="secondary" onClick={onClose}>
            Close
          </Button>
        </>
      }
    >
      <div className="flex items-center gap-2 text-[13px] text-muted">
        <span className="rounded bg-gold-mist px-2 font-semibold text-gold-dark">
          {completed ? "Completed" : cancelled ? "Cancelled" : "Active Plan"}
        </span>
        <span className="flex-1">{`Client: ${record.customerSnapshot?.name ?? ""}`}</span>
        <Button size="sm" variant="secondary" onClick={() => setPrinting(true)}>
          Print Agreement
        </Button>
      </div>
      <MoneySummary
        currency={currency}
        figures={[
          ["Agreed Total Price", figures.totalMinor],
          ["Cumulative Paid", figures.paidMinor],
          ["Balance Remaining", figures.balanceMinor],
        ]}
        action={
          open && (
            <Button size="sm" onClick={() => onOpenPaymentDialog(layawayId, figures.balanceMinor)}>
              Record Instalment Payment
            </Button>
          )
        }
      />
      <Section title="Held Vault Inventory Pieces">
        <ul className="space-y-1 text-[12.5px]">
          {(record.lines ?? []).map((line) => (
            <li key={line.id} className="flex justify-between">
              <span>
                {line.name}
                <span className="block text-muted-3">{`${line.purity} ${line.metalType} | Net: ${line.netGrams}g`}</span>
              </span>
              <span>{formatMoney(line.fixedPrice ?? line.lineBase ?? 0, currency)}</span>
            </li>
          ))}
        </ul>
      </Section>
      <Section title="Instalment Schedule & Allocations">
        <table className="w-full text-[12.5px]">
          <thead className={tableHeadClasses}>
            <tr>
              {["#", "Due Date", "Amount", "Paid", "Status"].map((heading) => (
                <th key={heading} className="px-2 py-1">
                  {heading}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.index}>
                <td className="px-2 py-1">{`Instalment ${row.index}`}</td>
                <td className="px-2 py-1">{row.dueDate}</td>
                <td className="px-2 py-1">{money(row.amountMinor, currency)}</td>
                <td className="px-2 py-1">{money(row.paidMinor, currency)}</td>
                <td className={cn("px-2 py-1 font-bold", STATUS_CLASSES[row.status])}>
                  {row.status.toUpperCase()}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </Section>
      <LayawayAgreementPrint
        isOpen={printing}
        onClose={() => setPrinting(false)}
        layaway={record}
        profile={profile}
      />
      {cancelling && (
        <CancelJobDialog
          texts={LAYAWAY_CANCEL_TEXTS}
          totalMinor={figures.totalMinor}
          paidMinor={figures.paidMinor}
          currency={currency}
          initialFeePercent={record.instalmentPlan?.cancellationFeePercent ?? 10}
          onClose={() => setCancelling(false)}
          onConfirm={async (fee, reason) => {
            await cancelJob(layawayId, fee, reason);
            toast("Layaway agreement cancelled. Stock released to inventory.");
            setCancelling(false);
            reload();
            onLayawayUpdated();
          }}
        />
      )}
    </SidePanel>
  );
}
