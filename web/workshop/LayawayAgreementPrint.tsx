import { formatMoney } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";
import { money } from "./JobParts";
import { JobPrintSheet, printJobPaper, shopAddressLine } from "./job-print";
import { shopCurrency } from "../model/boutique-profile";

const DEFAULT_TERMS =
  "All payments are applied toward full balance. Merchandise remains in vault until paid in full.";

export function LayawayAgreementPrint({
  isOpen,
  onClose,
  layaway,
  profile,
}: {
  isOpen: boolean;
  onClose: () => void;
  layaway: SalesDocument;
  profile: BoutiqueProfile;
}) {
  if (!isOpen) return null;
  const agreement = <Agreement layaway={layaway} profile={profile} />;
  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="Print Layaway Agreement"
      footer={
        <Button variant="accent" onClick={() => void printJobPaper()}>
          Print Agreement
        </Button>
      }
    >
      <div className="max-h-[60vh] overflow-auto">{agreement}</div>
      <JobPrintSheet>{agreement}</JobPrintSheet>
    </Modal>
  );
}

function Agreement({ layaway, profile }: { layaway: SalesDocument; profile: BoutiqueProfile }) {
  const currency = layaway.currency || shopCurrency(profile);
  const plan = layaway.instalmentPlan;
  const schedule = plan?.schedule ?? [];
  const client = layaway.customerSnapshot;
  return (
    <div
      className="job-paper w-full space-y-3 rounded-lg border border-line bg-white p-6 text-[12px] text-black shadow-sm"
      aria-label="Layaway agreement"
    >
      <header className="flex justify-between">
        <div>
          <p className="text-[10px] font-bold uppercase">Instalment & Layaway Agreement</p>
          <p className="font-serif text-[16px] font-bold">{profile.name}</p>
          <p>{`${shopAddressLine(profile)} | ${profile.phone ?? ""}`}</p>
        </div>
        <div className="text-end">
          <p className="font-mono font-bold">{layaway.number || layaway.id}</p>
          <p>{`Date: ${layaway.issueDate ?? ""}`}</p>
          <p>{`Currency: ${currency}`}</p>
        </div>
      </header>
      <div className="grid grid-cols-2 gap-4">
        <div>
          <p className="font-bold">Customer / Purchaser</p>
          <p>{client?.name}</p>
          <p>{client?.phone}</p>
          <p>{client?.email}</p>
        </div>
        <div>
          <p className="font-bold">Plan Summary</p>
          <p>{`Total Purchase Value: ${formatMoney(layaway.engineResult?.grandTotal ?? 0, currency)}`}</p>
          <p>{`Instalments: ${schedule.length} (${plan?.frequency ?? ""})`}</p>
        </div>
      </div>
      <p className="font-bold">Held Inventory Pieces</p>
      <table className="w-full">
        <thead>
          <tr className="border-b border-black text-start">
            <th className="text-start">Item Description</th>
            <th className="text-end">Agreed Price</th>
          </tr>
        </thead>
        <tbody>
          {(layaway.lines ?? []).map((line) => (
            <tr key={line.id}>
              <td>{line.name}</td>
              <td className="text-end">{formatMoney(line.fixedPrice ?? line.lineBase ?? 0, currency)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="font-bold">Instalment Payment Schedule</p>
      <table className="w-full">
        <thead>
          <tr className="border-b border-black">
            <th className="text-start">#</th>
            <th className="text-start">Scheduled Due Date</th>
            <th className="text-end">Amount Due</th>
          </tr>
        </thead>
        <tbody>
          {schedule.map((row) => (
            <tr key={row.index}>
              <td>{`Instalment ${row.index}`}</td>
              <td>{row.dueDate}</td>
              <td className="text-end">{money(row.amountMinor, currency)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="font-bold">Cancellation & Forfeiture Terms</p>
      <p>{plan?.cancellationPolicy || DEFAULT_TERMS}</p>
      <div className="flex justify-between pt-8">
        <p className="border-t border-black pt-1">Purchaser Signature</p>
        <p className="border-t border-black pt-1">Boutique Authorised Representative</p>
      </div>
    </div>
  );
}
