import { Printer } from "lucide-react";
import { QRCodeSVG } from "qrcode.react";
import { useEffect, useState } from "react";
import { createPortal } from "react-dom";
import type { StockItem } from "../data/stock-repository";
import { isDesktopHost } from "../host/bridge";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { printWebview } from "../host/host-commands";
import { Button } from "../shell/ui/Button";
import { BarcodeCanvas } from "./BarcodeCanvas";
import { LabelSettingsForm, type LabelSettings, START_SETTINGS } from "./LabelSettingsForm";
import {
  LABEL_STYLE_ELEMENT_ID,
  expandLabels,
  labelCopies,
  labelDetails,
  labelPrice,
  labelPrintCss,
  labelQrSideMm,
  labelSizeMm,
} from "./labels";

export interface LabelPrintModalProps {
  isOpen: boolean;
  onClose: () => void;
  items: readonly StockItem[];
  currency?: string;
}

/** Takes the label rules away, so a bill printed later keeps its own page size. */
function withdrawLabelRules(): void {
  document.getElementById(LABEL_STYLE_ELEMENT_ID)?.remove();
}

function applyLabelRules(width: number, height: number): void {
  const style = document.getElementById(LABEL_STYLE_ELEMENT_ID) ?? document.createElement("style");
  style.id = LABEL_STYLE_ELEMENT_ID;
  style.textContent = labelPrintCss(width, height);
  // Last in the head, so its page size wins over any rule a bill print left behind.
  document.head.appendChild(style);
}

export default function LabelPrintModal({ isOpen, onClose, items, currency = "USD" }: LabelPrintModalProps) {
  const toast = useToast();
  // Kept while the stock screen is shown: the shop sets its label stock once.
  const [settings, setSettings] = useState<LabelSettings>(START_SETTINGS);
  const size = labelSizeMm(settings.preset, settings.customWidth, settings.customHeight);
  const labels = expandLabels(items, labelCopies(settings.copies));

  useEffect(() => {
    if (!isOpen) return;
    window.addEventListener("afterprint", withdrawLabelRules);
    return () => {
      window.removeEventListener("afterprint", withdrawLabelRules);
      withdrawLabelRules();
    };
  }, [isOpen]);

  const print = async () => {
    applyLabelRules(size.width, size.height);
    try {
      // WebKitGTK ignores @page sizes: the host reads the rule and sets the paper itself.
      if (isDesktopHost()) await printWebview();
      else window.print();
    } catch (error) {
      console.error("Failed to print labels:", error);
      toast("Failed to print labels.");
    }
  };

  if (!isOpen) return null;
  const first = items[0];
  return (
    <>
      <Modal
        isOpen
        onClose={onClose}
        size="lg"
        title="Print Jewellery Barcode Tags"
        description={`${items.length} item(s) selected · ${labels.length} total tag(s) to print`}
        footer={
          <>
            <span className="me-auto text-[12px] text-muted">
              Label size: {size.width} x {size.height} mm
            </span>
            <Button variant="secondary" onClick={onClose}>
              Cancel
            </Button>
            <Button
              icon={<Printer className="size-4" />}
              disabled={labels.length === 0}
              onClick={() => void print()}
            >
              Print {labels.length} Label(s)
            </Button>
          </>
        }
      >
        <LabelSettingsForm settings={settings} onChange={setSettings} />
        <h3 className="mt-5 mb-2 text-[11px] font-semibold tracking-wide text-muted uppercase">
          Tag Layout Preview (1:1 Ratio)
        </h3>
        {first ? (
          <LabelPreview
            item={first}
            settings={settings}
            currency={currency}
            widthMm={size.width}
            heightMm={size.height}
          />
        ) : (
          <p className="text-[12.5px] text-muted-2">No items selected for preview.</p>
        )}
      </Modal>
      {createPortal(
        <div className="print-label-sheet hidden" aria-hidden="true" data-print-sheet>
          {labels.map((item, index) => (
            <PrintedLabel
              key={`${item.id}-${index}`}
              item={item}
              settings={settings}
              currency={currency}
              qrSideMm={labelQrSideMm(size.height)}
            />
          ))}
        </div>,
        document.body,
      )}
    </>
  );
}

interface LabelProps {
  item: StockItem;
  settings: LabelSettings;
  currency: string;
}

function bottomLine(item: StockItem, settings: LabelSettings, currency: string) {
  return {
    details: labelDetails(item, { purity: settings.showPurity, weight: settings.showWeight }),
    price: settings.showPrice ? labelPrice(item, currency) : null,
  };
}

/** One printed label: its box and padding come from the print rules. */
function PrintedLabel({ item, settings, currency, qrSideMm }: LabelProps & { qrSideMm: number }) {
  const { details, price } = bottomLine(item, settings, currency);
  return (
    <div className="print-label-item" style={{ color: "#000", fontFamily: "sans-serif" }}>
      <div style={{ display: "flex", justifyContent: "space-between", gap: "1mm" }}>
        <div style={{ minWidth: 0 }}>
          <div style={{ fontFamily: "monospace", fontWeight: 700, fontSize: "9pt" }}>{item.tag}</div>
          <div
            style={{
              fontSize: "7.5pt",
              fontWeight: 600,
              color: "#222",
              whiteSpace: "nowrap",
              overflow: "hidden",
              textOverflow: "ellipsis",
            }}
          >
            {item.name}
          </div>
        </div>
        {settings.format === "qr" && (
          <div style={{ width: `${qrSideMm}mm`, height: `${qrSideMm}mm`, flexShrink: 0 }}>
            <QRCodeSVG value={item.tag} size={48} style={{ width: "100%", height: "100%" }} />
          </div>
        )}
      </div>
      {settings.format === "code128" && (
        <div style={{ textAlign: "center", margin: "1mm 0" }}>
          <BarcodeCanvas text={item.tag} width={1.2} height={22} />
        </div>
      )}
      <div
        style={{
          display: "flex",
          justifyContent: "space-between",
          fontSize: "7pt",
          color: "#444",
          borderTop: "0.5pt solid #ccc",
          paddingTop: "1mm",
        }}
      >
        <span>{details}</span>
        {price && <span style={{ fontFamily: "monospace", fontWeight: 700 }}>{price}</span>}
      </div>
    </div>
  );
}

const PX_PER_MM = 3.78;

function LabelPreview({
  item,
  settings,
  currency,
  widthMm,
  heightMm,
}: LabelProps & { widthMm: number; heightMm: number }) {
  const { details, price } = bottomLine(item, settings, currency);
  return (
    <div
      data-testid="label-preview"
      className="flex flex-col justify-between overflow-hidden rounded border border-line-strong bg-white text-black"
      style={{ width: widthMm * PX_PER_MM, height: heightMm * PX_PER_MM, padding: 1.5 * PX_PER_MM }}
    >
      <div className="flex justify-between gap-1">
        <div className="min-w-0">
          <div className="font-mono font-bold" style={{ fontSize: 11 }}>
            {item.tag}
          </div>
          <div className="truncate font-semibold" style={{ fontSize: 9.5, maxWidth: 110 }}>
            {item.name}
          </div>
        </div>
        {settings.format === "qr" && <QRCodeSVG value={item.tag} size={32} />}
      </div>
      {settings.format === "code128" && (
        <div className="text-center">
          <BarcodeCanvas text={item.tag} height={20} />
        </div>
      )}
      <div className="flex justify-between border-t border-grey-line" style={{ fontSize: 8.5 }}>
        <span>{details}</span>
        {price && <span className="font-mono font-bold">{price}</span>}
      </div>
    </div>
  );
}
