import { Check, ChevronDown } from "lucide-react";
import { useState } from "react";
import { cn } from "../shell/ui/class-names";
import { DOCUMENT_TITLES } from "./studio-settings";
import { usePressOutside } from "../shell/ui/use-press-outside";

export interface DocumentNatureProps {
  title: string;
  onChoose: (title: string) => void;
  compositionDeclaration: boolean;
  onCompositionDeclaration: (on: boolean) => void;
  originalInvoiceNumber: string;
  originalInvoiceDate: string;
  onOriginalInvoice: (change: { originalInvoiceNumber?: string; originalInvoiceDate?: string }) => void;
}

/** The bill's printed title, and the fields a bill of supply or a credit note adds to it. */
export function DocumentNatureMenu(props: DocumentNatureProps) {
  const [open, setOpen] = useState(false);
  const box = usePressOutside(open, () => setOpen(false));
  return (
    <div className="flex items-center gap-3">
      <div ref={box} className="relative">
        <button
          type="button"
          title="Change Document Nature / Title"
          aria-haspopup="menu"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
          className="flex items-center gap-1 rounded-md border border-line-strong px-2 py-1 text-[12px] font-bold"
        >
          {props.title}
          <ChevronDown aria-hidden="true" className="size-3.5" />
        </button>
        {open && (
          <div
            role="menu"
            aria-label="Document Nature / Title"
            className="absolute start-0 top-full z-30 mt-1 w-64 rounded-lg border border-line bg-white py-1 shadow-lg"
          >
            <p className="px-3 py-1 text-[11px] font-bold text-muted">Document Nature / Title</p>
            {DOCUMENT_TITLES.map((title) => (
              <button
                key={title}
                type="button"
                role="menuitemradio"
                aria-checked={title === props.title}
                onClick={() => {
                  setOpen(false);
                  props.onChoose(title);
                }}
                className={cn(
                  "flex w-full items-center justify-between px-3 py-1.5 text-start text-[12.5px] hover:bg-canvas",
                  title === props.title && "font-bold",
                )}
              >
                {title}
                {title === props.title && <Check aria-hidden="true" className="size-3.5" />}
              </button>
            ))}
          </div>
        )}
      </div>
      {props.title === "BILL OF SUPPLY" && (
        <label className="flex items-center gap-1 text-[12px]">
          <input
            type="checkbox"
            checked={props.compositionDeclaration}
            onChange={(event) => props.onCompositionDeclaration(event.target.checked)}
          />
          Composition Declaration
        </label>
      )}
      {props.title === "CREDIT NOTE" && (
        <span className="flex items-center gap-1 text-[12px]">
          Original Inv:
          <input
            aria-label="Original invoice number"
            placeholder="Number"
            className="w-28 rounded-md border border-line-strong px-2 py-1"
            value={props.originalInvoiceNumber}
            onChange={(event) => props.onOriginalInvoice({ originalInvoiceNumber: event.target.value })}
          />
          <input
            aria-label="Original invoice date"
            type="date"
            className="rounded-md border border-line-strong px-2 py-1"
            value={props.originalInvoiceDate}
            onChange={(event) => props.onOriginalInvoice({ originalInvoiceDate: event.target.value })}
          />
        </span>
      )}
    </div>
  );
}
