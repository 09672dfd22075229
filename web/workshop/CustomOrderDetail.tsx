import { errorText } from "../model/error-text";
import { useState } from "react";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { CancelJobDialog, ORDER_CANCEL_TEXTS } from "./CancelJobDialog";
import { MoneySummary, Section, SidePanel } from "./JobParts";
import { cancelJob, createOrderInvoice } from "./job-operations";
import { ORDER_STATUSES, statusLabel } from "./pipeline-statuses";
import { StatusSelect } from "./StatusSelect";
import { useJob } from "./use-job";
import { currencyOrDefault } from "../engine/money";

export interface CustomOrderDetailProps {
  isOpen: boolean;
  onClose: () => void;
  orderId: string;
  profile: BoutiqueProfile;
  onOpenPaymentDialog: (orderId: string, balanceMinor: number) => void;
  onInvoiceCreatedFromOrder: (draft: SalesDocument) => void;
  onOrderUpdated: () => void;
}

export function CustomOrderDetail(props: CustomOrderDetailProps) {
  return props.isOpen ? <OpenOrderDetail key={props.orderId} {...props} /> : null;
}

function OpenOrderDetail({
  onClose,
  orderId,
  onOpenPaymentDialog,
  onInvoiceCreatedFromOrder,
  onOrderUpdated,
}: CustomOrderDetailProps) {
  const toast = useToast();
  const { record, money, failed, reload } = useJob(orderId, "Failed to load order details.");
  const [cancelling, setCancelling] = useState(false);
  const [invoicing, setInvoicing] = useState(false);
  const status = record?.pipelineStatus || "enquiry";
  const currency = currencyOrDefault(record?.currency);
  const number = record?.number || orderId;
  const closed = status === "completed" || status === "cancelled";

  const createInvoice = async () => {
    setInvoicing(true);
    try {
      const draft = await createOrderInvoice(orderId);
      toast("Draft invoice generated with transferred deposit.");
      onClose();
      onInvoiceCreatedFromOrder(draft);
    } catch (failure) {
      toast(errorText(failure, "Failed to generate invoice."));
      setInvoicing(false);
    }
  };

  return (
    <SidePanel
      title={`Order ${number}`}
      onClose={onClose}
      footer={
        <>
          {!closed && record && (
            <Button variant="destructive" onClick={() => setCancelling(true)}>
              Cancel Order
            </Button>
          )}
          {status === "completed" && (
            <Button onClick={() => void createInvoice()} disabled={invoicing}>
              Create Invoice
            </Button>
          )}
          <Button variant="secondary" onClick={onClose}>
            Close
          </Button>
        </>
      }
    >
      {failed && <p role="alert">Failed to load order details.</p>}
      {record && (
        <>
          <p className="text-[13px] text-muted">
            <span className="me-2 rounded bg-gold-mist px-2 font-semibold text-gold-dark">
              {statusLabel("order", status)}
            </span>
            {`Client: ${record.customerSnapshot?.name || "Walk-in Client"}`}
          </p>
          <MoneySummary
            currency={currency}
            figures={[
              ["Quoted Price", money.totalMinor],
              ["Deposits Paid", money.paidMinor],
              ["Balance Due", money.balanceMinor],
            ]}
            action={
              !closed && (
                <Button size="sm" onClick={() => onOpenPaymentDialog(orderId, money.balanceMinor)}>
                  Record Deposit Payment
                </Button>
              )
            }
          />
          <Section title="Design Brief & Specifications">
            <p className="text-[13px] whitespace-pre-wrap">{record.orderBrief || "No brief provided"}</p>
            <dl className="grid grid-cols-2 gap-2 text-[12.5px]">
              <dt className="text-muted-3">Metal & Purity</dt>
              <dd>{`${record.orderSpecs?.purity ?? ""} ${record.orderSpecs?.metal ?? ""}`.trim()}</dd>
              <dt className="text-muted-3">Size / Dimensions</dt>
              <dd>{record.orderSpecs?.dimensions || "Standard"}</dd>
              {record.orderSpecs?.stones && (
                <>
                  <dt className="text-muted-3">Stones Wanted</dt>
                  <dd>{record.orderSpecs.stones}</dd>
                </>
              )}
            </dl>
            {(record.orderPhotos?.length ?? 0) > 0 && (
              <div aria-label="Reference Images" className="flex flex-wrap gap-2">
                {record.orderPhotos?.map((photo, index) => (
                  <img
                    key={index}
                    src={photo}
                    alt={`Reference ${index + 1}`}
                    className="size-20 rounded object-cover"
                  />
                ))}
              </div>
            )}
          </Section>
          <StatusSelect
            title="Pipeline Timeline"
            dialogTitle="Update Order Status"
            job={{ id: orderId, docType: "order", number: record.number ?? null, paidMinor: money.paidMinor }}
            statuses={ORDER_STATUSES}
            current={status}
            history={record.statusHistory ?? []}
            selectable={status !== "cancelled"}
            onMoved={() => {
              reload();
              onOrderUpdated();
            }}
          />
          {cancelling && (
            <CancelJobDialog
              texts={ORDER_CANCEL_TEXTS}
              totalMinor={money.totalMinor}
              paidMinor={money.paidMinor}
              currency={currency}
              initialFeePercent={10}
              onClose={() => setCancelling(false)}
              onConfirm={async (fee, reason) => {
                await cancelJob(orderId, fee, reason);
                toast("Order cancelled and refund processed.");
                setCancelling(false);
                reload();
                onOrderUpdated();
              }}
            />
          )}
        </>
      )}
    </SidePanel>
  );
}
