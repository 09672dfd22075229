// What the government, the customer's payments and the shop's bank add to the bill: the e-invoice
// reference, the payment status and the bank and UPI details.

import type { CSSProperties } from "react";
import { BilingualLabel } from "../bilingual-label";
import { BlockFrame } from "../block-frame";
import { type LooseRecord, EMPTY_RECORD, firstText } from "../loose-record";
import type { BlockInputs } from "../render-context";
import type { PrintModel } from "../print-model";
import type { TemplateTheme } from "../../model/template-definition";
import { bodyFont, numbersFont, smallHeading } from "./block-style";
import { QrCode } from "./qr-code";
import { codeLabel } from "../../model/code-labels";

/** The IRN's 64 characters do not fit one line of the box; they print in lines of 32. */
export function splitIrn(irn: string, width = 32): string[] {
  const lines: string[] = [];
  for (let i = 0; i < irn.length; i += width) lines.push(irn.slice(i, i + width));
  return lines;
}

export function EinvoiceBlock({ block, model, theme, ctx }: BlockInputs) {
  const e = model.gst?.einvoice;
  if (!e || !(e.irn || e.ackNo || e.signedQr)) return null;
  const numbers = numbersFont(theme);
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div
        style={{
          minHeight: "40mm",
          border: `1px solid ${theme.colors.border}`,
          background: theme.colors.accentTint,
          padding: 8,
          borderRadius: 3,
          display: "flex",
          gap: 12,
          boxSizing: "border-box",
        }}
      >
        <div style={{ flex: 1, minWidth: 0, fontSize: "0.8em" }}>
          <div
            style={{
              display: "flex",
              justifyContent: "space-between",
              borderBottom: `1px solid ${theme.colors.border}`,
              marginBottom: 4,
            }}
          >
            <span style={smallHeading(theme, { color: theme.colors.primary, fontSize: "1em" })}>
              E-Invoice
            </span>
            <span style={{ color: theme.colors.mutedText, fontSize: "0.85em" }}>
              Details as provided by the government e-invoice portal
            </span>
          </div>
          <div>
            {"IRN: "}
            <span style={{ ...numbers, fontSize: "7.5pt", wordBreak: "break-all" }}>
              {e.irn
                ? splitIrn(e.irn).map((line, i) => (
                    <span key={i} data-irn-line style={{ display: "block" }}>
                      {line}
                    </span>
                  ))
                : "-"}
            </span>
          </div>
          {e.ackNo && (
            <div>
              {"Ack No: "}
              <span style={{ ...numbers, fontWeight: 600 }}>{e.ackNo}</span>
            </div>
          )}
          {e.ackDate && <div>{`Ack Date: ${e.ackDate}`}</div>}
        </div>
        {e.signedQr && (
          <div style={{ textAlign: "center" }}>
            <div style={{ background: "#FFFFFF", border: "1px solid #000000", padding: 4 }}>
              <QrCode text={e.signedQr} level="L" sizeMm={28} label="E-invoice QR code" />
            </div>
            <div style={{ fontSize: "6pt", color: theme.colors.mutedText }}>Verified QR</div>
          </div>
        )}
      </div>
    </BlockFrame>
  );
}

const STATUS_COLOURS: Record<string, { color: string; background: string }> = {
  PAID: { color: "#1E5E2B", background: "#E8F3EA" },
  "PARTIALLY PAID": { color: "#854D0E", background: "#FFF8E1" },
  PARTIAL: { color: "#854D0E", background: "#FFF8E1" },
};
const UNPAID_COLOURS = { color: "#991B1B", background: "#FDF2F2" };

/** How many payments the block lists; the rest stay in the ledger. */
export const LISTED_PAYMENTS = 4;

export function PaymentBlock({ block, model, theme, ctx }: BlockInputs) {
  const info = model.paymentInfo;
  if (!info) return null;
  const status = info.statusText || "UNPAID";
  const colours = STATUS_COLOURS[status] ?? UNPAID_COLOURS;
  const numbers = numbersFont(theme);
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div style={{ fontSize: "0.85em" }}>
        <div style={{ display: "flex", alignItems: "center", gap: 8 }}>
          <span style={smallHeading(theme, { fontWeight: 400 })}>Payment Status:</span>
          <span
            data-payment-status
            style={{
              ...smallHeading(theme, { color: colours.color }),
              background: colours.background,
              border: `1px solid ${colours.color}`,
              borderRadius: 4,
              padding: "1px 6px",
              opacity: 0.9,
            }}
          >
            {status}
          </span>
          <span style={{ marginLeft: "auto", display: "flex", gap: 12, ...numbers }}>
            {info.paidText && (
              <span>
                {"Paid: "}
                <strong style={{ color: theme.colors.text }}>{info.paidText}</strong>
              </span>
            )}
            {info.balanceText && (
              <span>
                {"Balance: "}
                <strong style={{ color: theme.colors.primary }}>{info.balanceText}</strong>
              </span>
            )}
          </span>
        </div>
        {info.payments.length > 0 && (
          <div style={{ borderTop: `1px solid ${theme.colors.border}`, marginTop: 4, paddingTop: 2 }}>
            {info.payments.slice(0, LISTED_PAYMENTS).map((p, i) => (
              <div
                key={i}
                data-payment-line
                style={{
                  display: "flex",
                  justifyContent: "space-between",
                  fontSize: "0.8em",
                  color: theme.colors.mutedText,
                }}
              >
                <span>{`${p.date} · ${codeLabel("paymentMethod", p.method)}${p.receiptNumber ? ` (Rec: ${p.receiptNumber})` : ""}`}</span>
                <span style={{ ...numbers, fontWeight: 600, color: theme.colors.text }}>{p.amountText}</span>
              </div>
            ))}
          </div>
        )}
      </div>
    </BlockFrame>
  );
}

/** The bank record the block prints: the structured one, else the older shape. */
function bankRecord(model: PrintModel): LooseRecord {
  return (model.bankBlock ?? model.bankDetails ?? EMPTY_RECORD) as LooseRecord;
}

export interface BankLines {
  holder?: string;
  bank?: string;
  accountNumber?: string;
  ifsc?: string;
  upiId?: string;
  notes?: string;
}

/** The bank details as printed; each line only when the record carries its value. */
export function bankLines(model: PrintModel): BankLines | null {
  const r = bankRecord(model);
  const holder = firstText(r.accountHolder, r.accountName);
  const bankName = firstText(r.bankName);
  const branch = firstText(r.branch, r.bankBranch);
  const number = firstText(r.accountNumber);
  const type = firstText(r.accountType);
  const ifsc = firstText(r.ifsc, r.ifscOrRouting);
  if (!(holder || bankName || number || ifsc)) return null;
  return {
    holder,
    bank: bankName && (branch ? `${bankName} (${branch})` : bankName),
    accountNumber: number && (type ? `${number} (${type})` : number),
    ifsc,
    upiId: firstText(r.upiId),
    notes: firstText(r.notes),
  };
}

/** The payment link the model carries; the block never builds one of its own. */
export function upiPaymentLink(model: PrintModel): string | undefined {
  return model.upiBlock.uri || model.upiQrData || undefined;
}

function BankLine({
  label,
  value,
  theme,
  valueStyle,
}: {
  label: string;
  value?: string;
  theme: TemplateTheme;
  valueStyle?: CSSProperties;
}) {
  if (!value) return null;
  return (
    <div>
      <span style={{ color: theme.colors.mutedText }}>{label}</span>
      <span style={{ color: theme.colors.text, fontWeight: 600, ...valueStyle }}>{value}</span>
    </div>
  );
}

export function BankUpiBlock({ block, model, theme, ctx }: BlockInputs) {
  const bank = bankLines(model);
  const link = upiPaymentLink(model);
  if (!bank && !link) return null;
  const numbers = numbersFont(theme);
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div
        style={{
          border: `1px solid ${theme.colors.border}`,
          background: theme.colors.accentTint,
          padding: 10,
          display: "flex",
          gap: 16,
        }}
      >
        {bank && (
          <div style={{ flex: 1, minWidth: 0, fontSize: "0.8em" }}>
            <div style={smallHeading(theme, { color: theme.colors.primary, fontSize: "0.85em" })}>
              <BilingualLabel
                labelKey="bankDetails"
                lang={theme.language}
                defaultEn="Bank & Payment Details"
              />
            </div>
            <BankLine label="A/c Name: " value={bank.holder} theme={theme} />
            <BankLine label="Bank: " value={bank.bank} theme={theme} />
            <BankLine
              label="A/c No: "
              value={bank.accountNumber}
              theme={theme}
              valueStyle={{ ...numbers, fontWeight: 700, letterSpacing: "0.04em" }}
            />
            <BankLine
              label="IFSC: "
              value={bank.ifsc}
              theme={theme}
              valueStyle={{ ...numbers, fontWeight: 700 }}
            />
            <BankLine label="UPI ID: " value={bank.upiId} theme={theme} />
            {bank.notes && (
              <div style={{ fontStyle: "italic", color: theme.colors.mutedText, fontSize: "0.9em" }}>
                {bank.notes}
              </div>
            )}
          </div>
        )}
        {link && (
          <div style={{ textAlign: "center" }}>
            <div style={{ background: "#FFFFFF", border: `1px solid ${theme.colors.border}`, padding: 6 }}>
              <QrCode text={link} level="M" sizeMm={26} label="UPI payment QR code" />
            </div>
            <div
              style={{ fontSize: "6.5pt", fontFamily: bodyFont(theme), fontWeight: 500, textAlign: "center" }}
            >
              <BilingualLabel labelKey="scanToPay" lang={theme.language} defaultEn="Scan to Pay via UPI" />
            </div>
          </div>
        )}
      </div>
    </BlockFrame>
  );
}
