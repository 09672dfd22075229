import { Check, Share2 } from "lucide-react";
import { Fragment, type RefObject, useEffect, useState } from "react";
import { flushSync } from "react-dom";
import { isBrowserPreview } from "../host/bridge";
import { PRINT_FAILED_EVENT } from "../host/host-commands";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { STATUTORY_COPIES } from "./copies";
import { CopySelectionDialog } from "./copy-selection-dialog";
import type { PrintModel } from "./print-model";
import { emailWithNotice, exportWithNotice, printWithNotice } from "./share-actions";
import { usePressOutside } from "../shell/ui/use-press-outside";

export interface DocumentActionBarProps {
  model: PrintModel;
  containerRef: RefObject<HTMLElement | null>;
  disabled?: boolean;
  docType?: string;
  activeCopies?: string[];
  onChangeCopies: (copies: string[]) => void;
  includeAllCopies?: boolean;
  onToggleIncludeAllCopies: (on: boolean) => void;
}

type ShareAction =
  "printOriginal" | "printThree" | "customCopies" | "savePdf" | "saveThreePdf" | "email" | "copyNumber";

interface MenuEntry {
  action: ShareAction;
  title: string;
  description: string;
}

/** The menu's entries in three groups, separated by rules. */
function menuGroups(number: string): MenuEntry[][] {
  return [
    [
      { action: "printOriginal", title: "Print (Original only)", description: "Single recipient copy" },
      {
        action: "printThree",
        title: "Print 3 Copies (GST)",
        description: "Original, Duplicate & Triplicate",
      },
      {
        action: "customCopies",
        title: "Custom copies...",
        description: "Select specific copies & office copies",
      },
    ],
    [
      { action: "savePdf", title: "Save as PDF", description: "High-resolution print PDF" },
      {
        action: "saveThreePdf",
        title: "Save 3 Copies as PDF",
        description: "Sequential pages with copy labels",
      },
      { action: "email", title: "Email Invoice", description: "Save PDF & open default mail client" },
    ],
    [{ action: "copyNumber", title: "Copy Invoice Number", description: number }],
  ];
}

const THREE_COPIES = [...STATUTORY_COPIES];

/** The "Share" menu under a drawn bill: print, copies, PDF, e-mail and the number. */
export function DocumentActionBar(props: DocumentActionBarProps) {
  const { model, containerRef, disabled = false, docType = "invoice" } = props;
  const toast = useToast();
  const [open, setOpen] = useState(false);
  const [exporting, setExporting] = useState(false);
  const [copied, setCopied] = useState(false);
  const [dialogOpen, setDialogOpen] = useState(false);
  const menuRef = usePressOutside(open, () => setOpen(false));

  // The host reports a print job that failed after its dialog closed.
  useEffect(() => {
    const failed = (event: Event) => {
      const detail = (event as CustomEvent<{ error?: unknown }>).detail;
      toast(`Printing failed: ${String(detail?.error ?? "unknown error")}`);
    };
    window.addEventListener(PRINT_FAILED_EVENT, failed);
    return () => window.removeEventListener(PRINT_FAILED_EVENT, failed);
  }, [toast]);

  // Drawn at once, so the pages printed or saved next are already the chosen copies.
  const chooseCopies = (copies: string[], all: boolean) =>
    flushSync(() => {
      props.onChangeCopies(copies);
      props.onToggleIncludeAllCopies(all);
    });
  const print = async (copies: string[], all: boolean) => {
    setOpen(false);
    chooseCopies(copies, all);
    await printWithNotice(containerRef.current, model, toast);
  };
  const runExporting = async (work: (container: HTMLElement) => Promise<unknown>) => {
    const container = containerRef.current;
    if (!container) return;
    setExporting(true);
    setOpen(false);
    try {
      await work(container);
    } finally {
      setExporting(false);
    }
  };
  const exportPdf = (suffix?: string) => runExporting((c) => exportWithNotice(c, model, toast, suffix));
  const exportCopies = async (copies: string[], all: boolean, suffix: string) => {
    chooseCopies(copies, all);
    setOpen(false);
    await exportPdf(suffix);
  };
  const copyNumber = async () => {
    if (!model.number) return;
    await navigator.clipboard.writeText(model.number).catch(() => undefined);
    toast(`Copied invoice number: ${model.number}`);
    setCopied(true);
    window.setTimeout(() => setCopied(false), 2000);
    setOpen(false);
  };

  const act = (action: ShareAction) => {
    switch (action) {
      case "printOriginal":
        return void print(["original"], false);
      case "printThree":
        return void print(THREE_COPIES, true);
      case "customCopies":
        setOpen(false);
        return setDialogOpen(true);
      case "savePdf":
        return void exportPdf();
      case "saveThreePdf":
        return void exportCopies(THREE_COPIES, true, "3copies");
      case "email":
        return void runExporting((c) => emailWithNotice(c, model, toast));
      case "copyNumber":
        return void copyNumber();
    }
  };
  const groups = menuGroups(model.number);

  return (
    <div ref={menuRef} className="no-print relative inline-block">
      <Button
        variant="primary"
        icon={<Share2 size={16} aria-hidden />}
        disabled={disabled || exporting}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((o) => !o)}
      >
        {exporting ? "Exporting..." : "Share"}
      </Button>
      {open && (
        <div
          role="menu"
          className="absolute left-0 z-30 mt-1 w-80 rounded-md border border-stone-200 bg-white py-1 shadow-lg"
        >
          {groups.map((entries, g) => (
            <Fragment key={g}>
              {g > 0 && <div role="separator" className="my-1 border-t border-stone-200" />}
              {entries.map((entry) => (
                <button
                  key={entry.title}
                  type="button"
                  role="menuitem"
                  className="flex w-full items-start gap-2 px-3 py-2 text-left hover:bg-stone-100"
                  onClick={() => act(entry.action)}
                >
                  <span className="flex-1">
                    <span className="block text-sm font-medium text-stone-900">{entry.title}</span>
                    <span className="block text-xs text-stone-500">{entry.description}</span>
                  </span>
                  {entry.action === "copyNumber" && copied && (
                    <Check size={16} aria-label="Copied" className="text-emerald-700" />
                  )}
                </button>
              ))}
            </Fragment>
          ))}
          {isBrowserPreview() && (
            <p className="border-t border-stone-200 px-3 py-2 text-xs text-stone-500">
              Notice: V1 PDFs are image-based high-res documents (text is not selectable).
            </p>
          )}
        </div>
      )}
      <CopySelectionDialog
        isOpen={dialogOpen}
        onClose={() => setDialogOpen(false)}
        docType={docType}
        onConfirmPrint={(copies) => void print(copies, false)}
        onConfirmPdf={(copies) => void exportCopies(copies, false, "copies")}
      />
    </div>
  );
}
