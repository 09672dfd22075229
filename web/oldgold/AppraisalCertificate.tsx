import { formatMoney } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { Appraisal } from "./appraisal";
import { PAPER_SIZES, type SheetPaper } from "./print-sheet";

const GOLD = "#B39252";

export interface CertificateBusiness {
  name?: string;
  address?: BoutiqueProfile["address"];
  logoUrl?: string;
  signatureUrl?: string;
  accentColor?: string;
}

export interface AppraisalCertificateProps {
  appraisalNumber: string;
  appraisal: Appraisal;
  customer: { name?: string; phone?: string };
  business: CertificateBusiness;
  currency: string;
  paperSize?: SheetPaper;
}

/** Where the certificate was issued: the address when it is one text, else its city. */
export function issuePlace(address: CertificateBusiness["address"]): string {
  if (typeof address === "string") return address.trim() || "Atelier";
  return address?.city?.trim() || "Atelier";
}

function DetailRow({ label, value }: { label: string; value: string }) {
  return (
    <tr className="border-b border-line">
      <th
        scope="row"
        className="w-[38%] py-2 pe-3 text-left align-top text-[11px] font-semibold tracking-wider text-muted uppercase"
      >
        {label}
      </th>
      <td className="py-2 text-[13px]">{value}</td>
    </tr>
  );
}

/** The one-page valuation certificate, framed in the shop's gold. */
export function AppraisalCertificate({
  appraisalNumber,
  appraisal,
  customer,
  business,
  currency,
  paperSize = "a4",
}: AppraisalCertificateProps) {
  const paper = PAPER_SIZES[paperSize];
  const accent = business.accentColor || GOLD;
  const appraiser = appraisal.appraiserCredentials
    ? `${appraisal.appraiserName} (${appraisal.appraiserCredentials})`
    : appraisal.appraiserName;
  return (
    <article
      className="invoice-page relative box-border overflow-hidden bg-white p-[10mm] font-serif text-ink shadow-lg"
      style={{ width: paper.width, height: paper.height }}
      aria-label={`Valuation certificate ${appraisalNumber}`}
    >
      <div
        aria-hidden="true"
        className="pointer-events-none absolute inset-[10mm] border-2"
        style={{ borderColor: GOLD }}
      />
      <div
        aria-hidden="true"
        className="pointer-events-none absolute inset-[calc(10mm+6px)] border opacity-60"
        style={{ borderColor: GOLD }}
      />
      <div className="relative flex h-full flex-col px-[10mm] py-[8mm]">
        <header className="text-center">
          <img
            src={business.logoUrl || "/logo.png"}
            alt={business.logoUrl ? business.name || "Logo" : "Orvelline"}
            className="mx-auto max-h-[56px] max-w-[140px] object-contain"
          />
          <p className="mt-2 text-[11px] tracking-[0.3em] uppercase">
            {business.name || "Orvelline Fine Jewellery Atelier"}
          </p>
          <h1 className="mt-2 text-[24px] font-bold tracking-wide uppercase" style={{ color: accent }}>
            Jewellery Valuation Certificate
          </h1>
          <p className="mt-1 font-mono text-[12px]">Certificate Reference: #{appraisalNumber}</p>
        </header>
        <section className="mt-5 grid grid-cols-2 gap-6 border-y border-line-strong py-3 text-[12px]">
          <div>
            <p className="font-semibold">Valuation Prepared For:</p>
            <p>{customer.name || "Private Client"}</p>
            {customer.phone && <p>{customer.phone}</p>}
          </div>
          <div className="text-right">
            <p className="font-semibold">Valuation Details:</p>
            <p>Purpose: {appraisal.valuationPurpose} Valuation</p>
            <p>Date: {appraisal.valuationDate}</p>
          </div>
        </section>
        <section className="mt-5 flex gap-5">
          <table className="flex-1 border-collapse">
            <tbody>
              <DetailRow label="Article Description" value={appraisal.pieceDescription} />
              <DetailRow
                label="Precious Metal"
                value={`${appraisal.purity} ${appraisal.metalType.toUpperCase()}`}
              />
              <DetailRow label="Net Weight" value={`${appraisal.netWeightGrams.toFixed(3)} grams`} />
              <DetailRow
                label="Diamonds & Stones"
                value={appraisal.stonesSummary || "None recorded / All metal piece"}
              />
              <DetailRow label="Appraiser" value={appraiser} />
              <DetailRow label="Recommended Validity" value={appraisal.validityText} />
            </tbody>
          </table>
          {appraisal.photoUrl && (
            <div
              className="flex size-[192px] shrink-0 items-center justify-center border p-1"
              style={{ borderColor: GOLD }}
            >
              <img
                src={appraisal.photoUrl}
                alt="Photo of the piece"
                className="max-h-full max-w-full object-contain"
              />
            </div>
          )}
        </section>
        <section className="mt-6 border p-4 text-center" style={{ borderColor: GOLD }}>
          <p className="text-[11px] tracking-wider uppercase">
            Estimated Retail Replacement Value (Excluding Regional Taxes)
          </p>
          <p className="mt-1 text-[26px] font-bold">
            {formatMoney(appraisal.estimatedReplacementValue, currency)}
          </p>
        </section>
        <p className="mt-5 text-[10px] leading-relaxed italic text-muted">{appraisal.disclaimer}</p>
        <footer className="mt-auto flex items-end justify-between pt-6 text-[11px]">
          <div>
            <p>Issued at {issuePlace(business.address)}</p>
            <p className="mt-8 font-semibold tracking-wider uppercase">Seal &amp; Stamp</p>
          </div>
          <div className="text-center">
            {business.signatureUrl ? (
              <img src={business.signatureUrl} alt="Signature" className="mx-auto max-h-[48px]" />
            ) : (
              <div className="h-[48px] w-[180px] border-b border-ink" />
            )}
            <p className="mt-1 font-semibold">{appraisal.appraiserName}</p>
            <p>Certified Jewellery Valuer</p>
          </div>
        </footer>
      </div>
    </article>
  );
}
