import { errorText } from "../model/error-text";
import { useState } from "react";
import { currencyOrDefault, storedMinor, toMinor } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses } from "../shell/ui/form-look";
import { AmountField, MoneySummary, Section, SidePanel, money } from "./JobParts";
import { collectRepair, remainingOnCollection } from "./job-operations";
import { buildMailtoLink, buildWhatsAppLink, repairReadyMessage } from "./notices";
import { REPAIR_STATUSES, statusLabel } from "./pipeline-statuses";
import { RepairTicketPrint } from "./RepairTicketPrint";
import { StatusSelect } from "./StatusSelect";
import { useJob } from "./use-job";

export interface RepairDetailProps {
  isOpen: boolean;
  onClose: () => void;
  repairId: string;
  profile: BoutiqueProfile;
  onOpenPaymentDialog: (ticketId: string, balanceMinor: number) => void;
  onInvoiceCreatedFromRepair: (draft: SalesDocument) => void;
  onRepairUpdated: () => void;
}

export function RepairDetail(props: RepairDetailProps) {
  return props.isOpen ? <OpenRepairDetail key={props.repairId} {...props} /> : null;
}

function OpenRepairDetail({
  onClose,
  repairId,
  profile,
  onOpenPaymentDialog,
  onInvoiceCreatedFromRepair,
  onRepairUpdated,
}: RepairDetailProps) {
  const { record, money: figures, failed, reload } = useJob(repairId, "Failed to load repair details.");
  const [printing, setPrinting] = useState(false);
  const [collecting, setCollecting] = useState(false);
  if (failed) {
    return (
      <SidePanel title="Repair" onClose={onClose}>
        <p role="alert">Failed to load repair details.</p>
      </SidePanel>
    );
  }
  if (!record) return null;
  const status = record.repairStatus || record.pipelineStatus || "received";
  const currency = currencyOrDefault(record.currency);
  const number = record.number || repairId;
  const client = record.customerSnapshot?.name || "Customer";
  const ended = status === "collected" || status === "declined";
  // The panel's own total is the estimate, whatever the ticket's line says.
  const estimate = storedMinor(record.estimatedCost);
  const balance = Math.max(0, estimate - figures.paidMinor);

  return (
    <SidePanel
      title={`Repair ${number}`}
      onClose={onClose}
      footer={
        <>
          {status === "ready" && (
            <Button onClick={() => setCollecting(true)}>Collect & Create Invoice</Button>
          )}
          <Button variant="secondary" onClick={onClose}>
            Close
          </Button>
        </>
      }
    >
      <div className="flex items-center gap-2 text-[13px] text-muted">
        <span className="font-mono">{record.repairTagNo || "TAG-0001"}</span>
        <span className="rounded bg-gold-mist px-2 font-semibold text-gold-dark">
          {statusLabel("repair", status)}
        </span>
        <span className="flex-1">{`Client: ${client}`}</span>
        <Button size="sm" variant="secondary" onClick={() => setPrinting(true)}>
          Print Ticket
        </Button>
      </div>
      {status === "ready" && (
        <PickupAlert record={record} number={number} client={client} shopName={profile.name ?? ""} />
      )}
      <Section title="Jewellery Piece & Work Requested">
        <dl className="grid grid-cols-[10rem_1fr] gap-1 text-[12.5px]">
          <dt className="text-muted-3">Description</dt>
          <dd>{record.itemDescription}</dd>
          {record.conditionNotes && (
            <>
              <dt className="text-muted-3">Condition at Intake</dt>
              <dd>{record.conditionNotes}</dd>
            </>
          )}
          <dt className="text-muted-3">Work Undertaken</dt>
          <dd className="flex flex-wrap gap-1">
            {[...(record.workRequested ?? []), ...(record.otherWorkText ? [record.otherWorkText] : [])].map(
              (work) => (
                <span key={work} className="rounded-full bg-canvas px-2">
                  {work}
                </span>
              ),
            )}
          </dd>
        </dl>
        {(record.photosBefore?.length ?? 0) > 0 && (
          <div aria-label="Condition Photos at Intake" className="flex flex-wrap gap-2">
            {record.photosBefore?.map((photo, index) => (
              <img
                key={index}
                src={photo}
                alt={`Intake ${index + 1}`}
                className="size-20 rounded object-cover"
              />
            ))}
          </div>
        )}
      </Section>
      <MoneySummary
        currency={currency}
        figures={[
          ["Estimated Cost", estimate],
          ...(record.customerAuthorisedMax
            ? ([["Customer Authorised Up To", toMinor(record.customerAuthorisedMax)]] as [string, number][])
            : []),
          ["Deposits Paid", figures.paidMinor],
          ["Balance Remaining", balance],
        ]}
        action={
          !ended && (
            <Button size="sm" onClick={() => onOpenPaymentDialog(repairId, balance)}>
              Record Deposit
            </Button>
          )
        }
      />
      <StatusSelect
        title="Workshop Timeline"
        dialogTitle="Update Repair Status"
        job={{ id: repairId, docType: "repair", number: record.number ?? null, paidMinor: figures.paidMinor }}
        statuses={REPAIR_STATUSES}
        current={status}
        history={record.statusHistory ?? []}
        selectable={!ended}
        onMoved={() => {
          reload();
          onRepairUpdated();
        }}
      />
      <RepairTicketPrint
        isOpen={printing}
        onClose={() => setPrinting(false)}
        repair={record}
        profile={profile}
      />
      {collecting && (
        <CollectRepairDialog
          record={record}
          paidMinor={figures.paidMinor}
          onClose={() => setCollecting(false)}
          onCollected={(draft) => {
            setCollecting(false);
            onClose();
            onInvoiceCreatedFromRepair(draft);
            onRepairUpdated();
          }}
        />
      )}
    </SidePanel>
  );
}

function PickupAlert({
  record,
  number,
  client,
  shopName,
}: {
  record: SalesDocument;
  number: string;
  client: string;
  shopName: string;
}) {
  const message = repairReadyMessage(client, number, shopName);
  const phone = record.customerSnapshot?.phone;
  const email = record.customerSnapshot?.email;
  const link =
    "rounded-lg border border-success-line bg-white px-3 py-1 text-[12px] font-semibold text-success";
  return (
    <Section title="Item Ready for Collection">
      <p className="text-[12px] font-semibold text-muted-3">Send Pickup Alert</p>
      <p className="text-[13px]">{`"${message}"`}</p>
      <div className="flex gap-2">
        {phone && (
          <a
            className={link}
            href={buildWhatsAppLink(phone, message)}
            target="_blank"
            rel="noopener noreferrer"
          >
            Notify via WhatsApp
          </a>
        )}
        {email && (
          <a
            className={link}
            href={buildMailtoLink(email, `Your Jewellery Repair is Ready: ${number}`, message)}
            target="_blank"
            rel="noopener noreferrer"
          >
            Notify via Email
          </a>
        )}
      </div>
    </Section>
  );
}

function CollectRepairDialog({
  record,
  paidMinor,
  onClose,
  onCollected,
}: {
  record: SalesDocument;
  paidMinor: number;
  onClose: () => void;
  onCollected: (draft: SalesDocument) => void;
}) {
  const toast = useToast();
  const [finalCost, setFinalCost] = useState<number | null>(record.finalCost ?? record.estimatedCost ?? 0);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const currency = currencyOrDefault(record.currency);
  const costMinor = toMinor(Math.max(0, finalCost ?? 0));
  const confirm = async () => {
    setBusy(true);
    setError(null);
    try {
      const draft = await collectRepair(record.id, finalCost ?? 0);
      toast("Repair collected! Draft invoice created with transferred deposits.");
      onCollected(draft);
    } catch (failure) {
      console.error("Failed to create repair invoice:", failure);
      setError(errorText(failure, "Failed to create repair invoice."));
      setBusy(false);
    }
  };
  return (
    <Modal
      isOpen
      onClose={onClose}
      title="Complete Repair & Issue Invoice"
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={() => void confirm()} disabled={busy}>
            {busy ? "Creating Invoice..." : "Complete & Open Invoice"}
          </Button>
        </>
      }
    >
      <div className="space-y-3 text-[13px]">
        <p className="text-muted">
          Confirm the final billed repair charge. A draft sales invoice will be generated with deposits
          automatically applied.
        </p>
        <AmountField label="Final Repair Cost *" value={finalCost} onChange={setFinalCost} />
        <p className="flex justify-between">
          <span>Deposits Transferred:</span>
          <strong>{money(paidMinor, currency)}</strong>
        </p>
        <p className="flex justify-between">
          <span>Remaining to Pay on Collection:</span>
          <strong>{money(remainingOnCollection(costMinor, paidMinor), currency)}</strong>
        </p>
        {error && (
          <p role="alert" className={errorBoxClasses}>
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
