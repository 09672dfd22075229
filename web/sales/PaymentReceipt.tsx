import { Printer } from "lucide-react";
import { errorText } from "../model/error-text";
import { useEffect } from "react";
import type { Payment } from "../data/payment-repository";
import { formatMinor } from "../engine/money";
import { PRINT_ONLY_AREA_CLASS, printView } from "../print/print-view";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { receiptMethodText, receiptNumberOf } from "./payment-rules";

export interface PaymentReceiptProps {
  isOpen: boolean;
  onClose: () => void;
  payment: Payment | null;
  documentNumber?: string | null;
  customerName?: string | null;
  balanceAfterMinor: number;
  profile: BoutiqueProfile;
  currency: string;
}

function shopAddress(address: BoutiqueProfile["address"]): string {
  if (!address) return "";
  if (typeof address === "string") return address;
  return [address.line1, address.city, address.country].filter(Boolean).join(", ");
}

/** A printable receipt or refund acknowledgement for one payment row; printing it allocates nothing. */
export function PaymentReceipt(props: PaymentReceiptProps) {
  if (!props.isOpen || !props.payment) return null;
  return <OpenReceipt {...props} payment={props.payment} />;
}

function OpenReceipt({
  onClose,
  payment,
  documentNumber,
  customerName,
  balanceAfterMinor,
  profile,
  currency,
}: PaymentReceiptProps & { payment: Payment }) {
  const toast = useToast();
  const refund = payment.kind === "refund";
  const shopName = profile.name || "Orvelline Boutique";
  const now = new Date();

  // The printout carries the receipt alone while the receipt is open.
  useEffect(() => {
    document.documentElement.classList.add(PRINT_ONLY_AREA_CLASS);
    return () => document.documentElement.classList.remove(PRINT_ONLY_AREA_CLASS);
  }, []);

  const print = () => printView().catch((error: unknown) => toast(errorText(error, "Printing failed")));

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="Print Payment Receipt"
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Close
          </Button>
          <Button icon={<Printer className="size-3.5" aria-hidden="true" />} onClick={() => void print()}>
            Print Receipt
          </Button>
        </>
      }
    >
      <article
        id="payment-receipt-print-area"
        data-print-area
        className="space-y-4 bg-white p-2 text-[12.5px] text-ink"
      >
        <header className="text-center">
          <img src={profile.logoUrl || "/logo.png"} alt="" className="mx-auto mb-2 h-12 object-contain" />
          <p className="font-serif text-lg font-bold">{shopName}</p>
          {profile.tagline && <p className="text-muted-3">{profile.tagline}</p>}
          {shopAddress(profile.address) && <p>{shopAddress(profile.address)}</p>}
          {profile.phone && <p>Tel: {profile.phone}</p>}
          {profile.taxId && <p>Tax ID: {profile.taxId}</p>}
        </header>
        <p className="text-center">
          <span className="rounded-full border border-ink px-3 py-1 text-[11px] font-bold tracking-wider">
            {refund ? "REFUND ACKNOWLEDGEMENT" : "OFFICIAL PAYMENT RECEIPT"}
          </span>
        </p>
        <dl className="grid grid-cols-2 gap-x-4 gap-y-1">
          <dt className="font-semibold">Receipt Number:</dt>
          <dd>{receiptNumberOf(payment)}</dd>
          <dt className="font-semibold">Receipt Date:</dt>
          <dd>{payment.date}</dd>
          <dt className="font-semibold">Applied To Invoice:</dt>
          <dd>{documentNumber || "—"}</dd>
          <dt className="font-semibold">Customer:</dt>
          <dd>{customerName || "Walk-in Buyer"}</dd>
        </dl>
        <table className="w-full border-y border-line">
          <thead className="text-left text-[11px] text-muted-3 uppercase">
            <tr>
              <th className="py-1">Method / Description</th>
              <th className="py-1">Reference</th>
              <th className="py-1 text-right">Amount</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <td className="py-1">
                {receiptMethodText(payment.method)}
                {payment.notes && <p className="text-[11px] text-muted-3">{payment.notes}</p>}
              </td>
              <td className="py-1">{payment.reference || "—"}</td>
              <td className="py-1 text-right font-bold">
                {refund ? "-" : ""}
                {formatMinor(payment.amount_minor, currency)}
              </td>
            </tr>
          </tbody>
        </table>
        <dl className="grid grid-cols-2 gap-x-4 gap-y-1">
          <dt className="font-semibold">Tender Status</dt>
          <dd>Confirmed</dd>
          <dt className="font-semibold">Remaining Invoice Balance Due:</dt>
          <dd>{formatMinor(balanceAfterMinor, currency)}</dd>
        </dl>
        <footer className="flex items-end justify-between pt-6 text-[11px] text-muted-3">
          <p>
            Generated by Orvelline POS · {now.toLocaleTimeString()} · {now.toISOString().slice(0, 10)}
          </p>
          <p className="border-t border-ink pt-1 text-center text-ink">
            Authorized Signatory
            <br />
            {shopName}
          </p>
        </footer>
      </article>
    </Modal>
  );
}
