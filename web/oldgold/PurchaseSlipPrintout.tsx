import { formatMoney, fromMinor } from "../engine/money";
import type { PricedSlipItem } from "./purchase-slip-rules";

export interface IssuedSlipView {
  number: string;
  date: string;
  shopName: string;
  seller: { name: string; phone: string; address: string; idType: string };
  items: readonly PricedSlipItem[];
  payoutMinor: number;
  currency: string;
  declaration: string;
}

/** The slip handed over with the cash. The seller's ID number stays in the sealed register only. */
export function PurchaseSlipPrintout({ slip }: { slip: IssuedSlipView }) {
  const money = (amount: number) => formatMoney(amount, slip.currency);
  return (
    <article
      className="invoice-page mx-auto bg-white p-[12mm] font-serif text-[12px] text-black"
      aria-label={`Purchase slip ${slip.number}`}
    >
      <header className="border-b border-black pb-3 text-center">
        <p className="text-[11px] tracking-[0.2em] uppercase">{slip.shopName}</p>
        <h1 className="mt-1 text-[20px] font-bold uppercase">Old Gold Purchase Slip</h1>
        <p className="font-mono">
          Slip {slip.number} · {slip.date}
        </p>
      </header>
      <section className="mt-4 grid grid-cols-2 gap-2">
        <div>
          <p className="font-bold">Seller</p>
          <p>{slip.seller.name}</p>
          {slip.seller.phone && <p>{slip.seller.phone}</p>}
          {slip.seller.address && <p>{slip.seller.address}</p>}
        </div>
        <div className="text-right">
          <p className="font-bold">Identity</p>
          <p>{slip.seller.idType} (verified at the counter)</p>
        </div>
      </section>
      <table className="mt-4 w-full border-collapse text-[11px]">
        <thead>
          <tr className="border-y border-black text-left">
            <th className="py-1">Description</th>
            <th>Purity</th>
            <th>Assay</th>
            <th className="text-right">Gross (g)</th>
            <th className="text-right">Deduction (g)</th>
            <th className="text-right">Net (g)</th>
            <th className="text-right">Rate / g</th>
            <th className="text-right">Valuation</th>
          </tr>
        </thead>
        <tbody>
          {slip.items.map((item) => (
            <tr key={item.id} className="border-b border-grey">
              <td className="py-1">{item.description}</td>
              <td>{item.purity}</td>
              <td>{item.testMethod}</td>
              <td className="text-right">{item.grossGrams.toFixed(3)}</td>
              <td className="text-right">{item.impurityDeductionGrams.toFixed(3)}</td>
              <td className="text-right">{item.netGrams.toFixed(3)}</td>
              <td className="text-right">{money(item.ratePerGram)}</td>
              <td className="text-right">{money(item.valuation)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <p className="mt-3 text-right text-[14px] font-bold">
        Total Payout: {money(fromMinor(slip.payoutMinor))}
      </p>
      <p className="mt-6 text-[10.5px] italic">{slip.declaration}</p>
      <footer className="mt-14 grid grid-cols-2 gap-10 text-center text-[11px]">
        <p className="border-t border-black pt-1">Seller&apos;s Signature</p>
        <p className="border-t border-black pt-1">For {slip.shopName}</p>
      </footer>
    </article>
  );
}
