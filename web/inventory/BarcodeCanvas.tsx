import JsBarcode from "jsbarcode";
import { useEffect, useRef } from "react";

export interface BarcodeCanvasProps {
  text: string;
  /** Width of the narrowest bar, in pixels. */
  width?: number;
  /** Height of the bars, in pixels. */
  height?: number;
  className?: string;
}

/** The text as a CODE128 barcode, drawn as SVG so the printer gets sharp bars at any scale. */
export function BarcodeCanvas({ text, width = 1.2, height = 30, className }: BarcodeCanvasProps) {
  const svg = useRef<SVGSVGElement>(null);
  useEffect(() => {
    const target = svg.current;
    if (!target) return;
    try {
      JsBarcode(target, text, { format: "CODE128", width, height, displayValue: false, margin: 0 });
    } catch (error) {
      // A text the encoder refuses leaves the area empty; the other labels still print.
      target.replaceChildren();
      console.error(`Failed to draw the barcode of "${text}":`, error);
    }
  }, [text, width, height]);
  return (
    <svg
      ref={svg}
      role="img"
      aria-label={`Barcode ${text}`}
      className={className}
      style={{ maxWidth: "100%", height: "auto" }}
    />
  );
}
