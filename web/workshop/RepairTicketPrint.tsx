import { useState } from "react";
import { currencyOrDefault, formatMoney } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";
import { repairWorkText } from "./invoice-drafts";
import { JobPrintSheet, QrImage, printJobPaper } from "./job-print";
import { storageNoticeText } from "./notices";

export type TicketLayout = "a5_two_copy" | "thermal_80mm";

export const TICKET_LAYOUTS: readonly { id: TicketLayout; label: string }[] = [
  { id: "a5_two_copy", label: "A5 Two-Copy (Customer + Shop)" },
  { id: "thermal_80mm", label: "80mm Thermal Receipt" },
];

export interface TicketValues {
  number: string;
  tag: string;
  client: string;
  phone: string;
  item: string;
  work: string;
  promised: string;
  estimate: string;
  issueDate: string;
}

/** What both layouts print of a ticket, with their fallbacks. */
export function ticketValues(repair: SalesDocument, shopCurrency: string | undefined): TicketValues {
  const estimate = repair.engineResult?.grandTotal ?? repair.estimatedCost ?? 0;
  return {
    number: repair.number || repair.id,
    tag: repair.repairTagNo || "TAG-0001",
    client: repair.customerSnapshot?.name || "Customer",
    phone: repair.customerSnapshot?.phone ?? "",
    item: repair.itemDescription || "Jewellery piece",
    work: repairWorkText(repair) ?? "Inspection & Repair",
    promised: repair.dueDate || repair.promisedDate || "On quotation",
    estimate: formatMoney(estimate, currencyOrDefault(repair.currency || shopCurrency)),
    issueDate: repair.issueDate ?? "",
  };
}

export function RepairTicketPrint({
  isOpen,
  onClose,
  repair,
  profile,
}: {
  isOpen: boolean;
  onClose: () => void;
  repair: SalesDocument;
  profile: BoutiqueProfile;
}) {
  const [layout, setLayout] = useState<TicketLayout>("a5_two_copy");
  if (!isOpen) return null;
  const values = ticketValues(repair, profile.currency);
  const ticket =
    layout === "a5_two_copy" ? (
      <TwoCopyTicket values={values} profile={profile} />
    ) : (
      <ThermalTicket values={values} profile={profile} />
    );
  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="Print Workshop Repair Ticket"
      footer={
        <>
          {TICKET_LAYOUTS.map((option) => (
            <Button
              key={option.id}
              variant={layout === option.id ? "primary" : "secondary"}
              aria-pressed={layout === option.id}
              onClick={() => setLayout(option.id)}
            >
              {option.label}
            </Button>
          ))}
          <Button variant="accent" onClick={() => void printJobPaper()}>
            Print Ticket
          </Button>
        </>
      }
    >
      <div className="max-h-[60vh] overflow-auto">{ticket}</div>
      <JobPrintSheet>{ticket}</JobPrintSheet>
    </Modal>
  );
}

function TicketCopy({
  name,
  values,
  profile,
}: {
  name: string;
  values: TicketValues;
  profile: BoutiqueProfile;
}) {
  return (
    <div className="space-y-2 p-4 text-[12px] text-black">
      <div className="flex justify-between">
        <div>
          <p className="text-[10px] font-bold uppercase">{name}</p>
          <p className="font-serif text-[15px] font-bold">{profile.name}</p>
          <p>{`${profile.phone ?? ""} | ${profile.email ?? ""}`}</p>
        </div>
        <div className="text-end">
          <p className="font-mono font-bold">{values.number}</p>
          <p>{`Tag: ${values.tag}`}</p>
          <p>{values.issueDate}</p>
        </div>
      </div>
      <div className="flex gap-4">
        <dl className="grid flex-1 grid-cols-[8rem_1fr] gap-1">
          <dt className="font-semibold">Client</dt>
          <dd>{values.phone ? `${values.client} (${values.phone})` : values.client}</dd>
          <dt className="font-semibold">Item</dt>
          <dd>{values.item}</dd>
          <dt className="font-semibold">Work Requested</dt>
          <dd>{values.work}</dd>
          <dt className="font-semibold">Promised</dt>
          <dd>{values.promised}</dd>
          <dt className="font-semibold">Estimated Cost</dt>
          <dd>{values.estimate}</dd>
        </dl>
        <div className="text-center">
          <QrImage text={values.number} size={64} label={`QR code ${values.number}`} />
          <p className="font-mono text-[10px]">{values.tag}</p>
        </div>
      </div>
      <p className="text-[10px]">{storageNoticeText(90)}</p>
      <p className="pt-4 text-[10px]">Authorised Signature ____________________</p>
    </div>
  );
}

function TwoCopyTicket({ values, profile }: { values: TicketValues; profile: BoutiqueProfile }) {
  return (
    <div
      className="job-paper w-full rounded-lg border border-line bg-white shadow-sm"
      aria-label="Repair ticket"
    >
      <TicketCopy name="Customer copy" values={values} profile={profile} />
      <p className="border-t border-dashed border-black text-center text-[9px] tracking-widest">Cut line</p>
      <TicketCopy name="Shop copy" values={values} profile={profile} />
    </div>
  );
}

function ThermalTicket({ values, profile }: { values: TicketValues; profile: BoutiqueProfile }) {
  const rows: [string, string][] = [
    ["CUSTOMER:", values.client],
    ["ITEM:", values.item],
    ["WORK:", values.work],
    ["PROMISED:", values.promised],
    ["ESTIMATE:", values.estimate],
  ];
  return (
    <div
      className="job-paper mx-auto w-[80mm] space-y-1 border border-line bg-white p-3 font-mono text-[11px] text-black"
      aria-label="Repair ticket"
    >
      <p className="text-center font-bold">{(profile.name ?? "").toUpperCase()}</p>
      <p className="text-center">{profile.phone}</p>
      <p className="text-center font-bold">{values.number}</p>
      <p className="text-center">{`Tag: ${values.tag}`}</p>
      {rows.map(([label, value]) => (
        <p key={label}>
          <strong>{label}</strong> {value}
        </p>
      ))}
      <div className="flex flex-col items-center">
        <QrImage text={values.number} size={72} label={`QR code ${values.number}`} />
        <span>{values.tag}</span>
      </div>
      <p className="text-center text-[10px]">{storageNoticeText(90)}</p>
    </div>
  );
}
