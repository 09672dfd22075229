// The document's facts (number, date, place of supply...) and the parties to it.

import type { CSSProperties, ReactNode } from "react";
import { BilingualLabel } from "../bilingual-label";
import { BlockFrame } from "../block-frame";
import type { BlockInputs } from "../render-context";
import type { PrintModel } from "../print-model";
import type { TemplateTheme } from "../../model/template-definition";
import { codeLabel } from "../../model/code-labels";
import { propList, propString } from "./block-props";
import { smallHeading } from "./block-style";

export const DEFAULT_META_FIELDS = [
  "invoiceNo",
  "invoiceDate",
  "placeOfSupply",
  "supplyType",
  "reverseCharge",
  "invoiceKind",
] as const;

export interface MetaEntry {
  labelKey: string;
  label: string;
  value: string;
}

function ewayBillNumber(model: PrintModel): string | undefined {
  const line = model.gst?.transportLines?.find((l) => l.includes("E-Way"));
  return line?.replace("E-Way Bill: ", "");
}

function metaField(field: string, model: PrintModel): MetaEntry[] {
  const gst = model.gst;
  const one = (labelKey: string, label: string, value: string | undefined): MetaEntry[] =>
    value ? [{ labelKey, label, value }] : [];
  switch (field) {
    case "invoiceNo":
      return one("invoiceNo", "Invoice No.", model.number);
    case "invoiceDate":
      return one("date", "Date", model.dates.issueDate);
    case "dueDate":
      return one("dueDate", "Due Date", model.dates.dueDate);
    case "placeOfSupply":
      return one("placeOfSupply", "Place of Supply", gst?.placeOfSupplyText);
    case "supplyType":
      return one("supplyType", "Supply Type", gst?.supplyTypeText);
    case "reverseCharge":
      return one("reverseCharge", "Reverse Charge", gst?.reverseChargeText);
    case "invoiceKind":
      return one("invoiceKind", "Invoice Kind", gst?.invoiceKind);
    case "poNo":
      return one("poNo", "PO No.", gst?.poLine);
    case "ewayBillNo":
      return one("ewayBillNo", "E-Way Bill No.", ewayBillNumber(model));
    case "paymentMethod":
      return one("paymentMethod", "Payment Mode", paymentModeText(model.paymentInfo.payments[0]?.method));
    case "customFields":
      return (gst?.customFields ?? [])
        .filter((f) => f.value)
        .map((f) => ({ labelKey: f.label, label: f.label, value: f.value }));
    default:
      return [];
  }
}

/** The first payment's method in capitals, in words ("DIGITAL WALLET"); none when nothing was paid. */
function paymentModeText(method: string | undefined): string | undefined {
  return method === undefined ? undefined : codeLabel("paymentMethod", method).toUpperCase();
}

/** The entries a meta block prints, in the order of its fields; empty values are left out. */
export function metaEntries(fields: readonly string[], model: PrintModel): MetaEntry[] {
  return fields.flatMap((field) => metaField(field, model));
}

const META_COLUMNS: Record<string, number> = { grid3: 3, grid2: 2, list: 1 };

export function MetaBlock({ block, model, theme, ctx }: BlockInputs) {
  const entries = metaEntries(propList(block, "fields", DEFAULT_META_FIELDS), model);
  if (entries.length === 0) return null;
  const columns = META_COLUMNS[propString(block, "layout", "grid3")] ?? 3;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div
        style={{
          display: "grid",
          gridTemplateColumns: `repeat(${columns}, minmax(0, 1fr))`,
          columnGap: 16,
          rowGap: 4,
          fontSize: "0.85em",
        }}
      >
        {entries.map((entry, i) => (
          <div key={i} style={{ display: "flex", gap: 4, minWidth: 0, alignItems: "baseline" }}>
            <span
              style={{
                color: theme.colors.mutedText,
                fontSize: "0.85em",
                fontWeight: 500,
                whiteSpace: "nowrap",
              }}
            >
              <BilingualLabel labelKey={entry.labelKey} lang={theme.language} defaultEn={entry.label} />:
            </span>
            <span
              style={{
                color: theme.colors.text,
                fontWeight: 600,
                overflow: "hidden",
                textOverflow: "ellipsis",
                whiteSpace: "nowrap",
              }}
            >
              {entry.value}
            </span>
          </div>
        ))}
      </div>
    </BlockFrame>
  );
}

function PartyHeading({ theme, labelKey, text }: { theme: TemplateTheme; labelKey: string; text: string }) {
  return (
    <div style={smallHeading(theme, { marginBottom: 4 })}>
      <BilingualLabel labelKey={labelKey} lang={theme.language} defaultEn={text} />
    </div>
  );
}

const muted = (theme: TemplateTheme): CSSProperties => ({ color: theme.colors.mutedText });

function SellerPart({ model, theme }: { model: PrintModel; theme: TemplateTheme }) {
  const b = model.businessBlock;
  return (
    <div>
      <PartyHeading theme={theme} labelKey="seller" text="Seller" />
      <div style={{ fontWeight: 700 }}>{b.name}</div>
      {b.addressLines.length > 0 && <div style={muted(theme)}>{b.addressLines.join(", ")}</div>}
      {b.phone && <div style={muted(theme)}>{`Tel: ${b.phone}`}</div>}
      {b.taxId?.value && (
        <div style={{ fontWeight: 500 }}>{`${b.taxId.label || "GSTIN"}: ${b.taxId.value}`}</div>
      )}
    </div>
  );
}

/** "Maharashtra (27)", or whichever of the two the customer record holds. */
export function customerStateText(name: string, code: string): string {
  return [name, code ? `(${code})` : ""].filter(Boolean).join(" ");
}

function BuyerPart({ model, theme, title }: { model: PrintModel; theme: TemplateTheme; title: string }) {
  const c = model.customerBlock;
  const state = customerStateText(c.stateName, c.stateCode);
  return (
    <div>
      <PartyHeading theme={theme} labelKey="billTo" text={title} />
      <div style={{ fontWeight: 700 }}>{c.name || "Walk-in Customer"}</div>
      {c.addressLines.length > 0 && <div style={muted(theme)}>{c.addressLines.join(", ")}</div>}
      {c.phone && <div style={muted(theme)}>{`Tel: ${c.phone}`}</div>}
      {c.taxId?.value ? (
        <div style={{ fontWeight: 500 }}>{`${c.taxId.label || "GSTIN"}: ${c.taxId.value}`}</div>
      ) : (
        <div style={muted(theme)}>GSTIN: Unregistered</div>
      )}
      {state && <div style={{ ...muted(theme), fontSize: "0.9em" }}>{`State: ${state}`}</div>}
    </div>
  );
}

function shipToLines(model: PrintModel): string[] {
  const own = model.gst?.shipToLines;
  return own && own.length > 0 ? own : (model.shippingBlock?.addressLines ?? []);
}

function ShipToPart({ model, theme, lines }: { model: PrintModel; theme: TemplateTheme; lines: string[] }) {
  return (
    <div>
      <PartyHeading theme={theme} labelKey="shipTo" text="Ship to" />
      {model.shippingBlock && <div style={{ fontWeight: 700 }}>{model.shippingBlock.name}</div>}
      <div style={muted(theme)}>{lines.join(", ")}</div>
    </div>
  );
}

function partyParts(block: BlockInputs["block"], model: PrintModel, theme: TemplateTheme): ReactNode[] {
  const show = propList(block, "show", ["buyer", "shipTo"]);
  const parts: ReactNode[] = [];
  if (show.includes("seller")) parts.push(<SellerPart key="seller" model={model} theme={theme} />);
  const c = model.customerBlock;
  if (show.includes("buyer") && (c.name || c.phone || c.addressLines.length > 0))
    parts.push(
      <BuyerPart
        key="buyer"
        model={model}
        theme={theme}
        title={propString(block, "buyerTitle", "Bill to")}
      />,
    );
  const lines = shipToLines(model);
  if (show.includes("shipTo") && lines.length > 0)
    parts.push(<ShipToPart key="shipTo" model={model} theme={theme} lines={lines} />);
  return parts;
}

export function PartiesBlock({ block, model, theme, ctx }: BlockInputs) {
  const parts = partyParts(block, model, theme);
  if (parts.length === 0) return null;
  const stacked = propString(block, "layout", "side_by_side") === "stacked";
  const text: CSSProperties = { fontSize: "0.85em", lineHeight: 1.3 };
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      {stacked ? (
        <div style={{ ...text, display: "flex", flexDirection: "column", gap: 12 }}>{parts}</div>
      ) : (
        <div style={{ ...text, display: "flex" }}>
          {parts.map((part, i) => (
            <div
              key={i}
              style={{
                flex: "1 1 0",
                minWidth: 0,
                paddingLeft: i > 0 ? 16 : 0,
                paddingRight: i < parts.length - 1 ? 16 : 0,
                borderLeft: i > 0 ? `1px solid ${theme.colors.border}` : undefined,
              }}
            >
              {part}
            </div>
          ))}
        </div>
      )}
    </BlockFrame>
  );
}
