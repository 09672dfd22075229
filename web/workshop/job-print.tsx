// A printed job paper (a repair ticket, a layaway agreement) apart from the screen: while it is
// shown, printing gives that paper alone, without its frame; the user picks the paper size.

import QRCode from "qrcode";
import { useEffect, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { isDesktopHost } from "../host/bridge";
import { printWebview } from "../host/host-commands";
import type { BoutiqueProfile } from "../model/boutique-profile";

const PRINT_RULES = `
.job-print { display: none; }
@media print {
  @page { margin: 0; }
  html, body, #root { height: auto !important; overflow: visible !important; background: white !important; }
  body > *:not(.job-print) { display: none !important; }
  .job-print { display: block; }
  .job-print .job-paper { border: none !important; box-shadow: none !important; }
}`;

/** Renders `children` only for the printer, while mounted. */
export function JobPrintSheet({ children }: { children: ReactNode }) {
  return createPortal(
    <div className="job-print" data-print-sheet>
      <style>{PRINT_RULES}</style>
      {children}
    </div>,
    document.body,
  );
}

export async function printJobPaper(): Promise<void> {
  if (isDesktopHost()) await printWebview();
  else window.print();
}

/** The shop's address as one line: its text, or the first line of a postal address. */
export function shopAddressLine(profile: BoutiqueProfile): string {
  const address = profile.address;
  if (!address) return "";
  return typeof address === "string" ? address : (address.line1 ?? "");
}

/** A QR code of `text`, drawn once it is ready. */
export function QrImage({ text, size, label }: { text: string; size: number; label: string }) {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    // Whole pixels per module: a QR drawn at a fractional scale has uneven modules that
    // scanners misread. The picture is then shown at the asked size.
    QRCode.toDataURL(text, { scale: 4, margin: 2 }).then(
      (made) => current && setUrl(made),
      (failure: unknown) => console.error("Failed to draw QR code:", failure),
    );
    return () => {
      current = false;
    };
  }, [text]);
  return url ? (
    <img src={url} alt={label} width={size} height={size} />
  ) : (
    <span style={{ width: size, height: size }} />
  );
}
