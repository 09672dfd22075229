import { Copy, RotateCcw, Save, Send } from "lucide-react";
import { memo } from "react";
import type { TemplateDefinition } from "../model/template-definition";
import { Button } from "../shell/ui/Button";
import { DocumentNatureMenu } from "./DocumentNatureMenu";
import type { StudioGstValues } from "./studio-settings";
import { ComplianceChip, TemplatePicker } from "./TemplatePicker";

export interface StudioHeaderProps {
  quoteMode: boolean;
  /** A stored document that is not a draft: it may only be duplicated. */
  readOnly: boolean;
  /** The chip beside the title: the document's number, or the kind of draft. */
  badge: string;
  /** "Saved HH:MM" once the draft is stored. */
  lastSavedAt: string | null | undefined;
  gst: Pick<
    StudioGstValues,
    "documentTitle" | "compositionDeclaration" | "originalInvoiceNumber" | "originalInvoiceDate"
  >;
  onChooseTitle: (title: string) => void;
  onGstChange: (change: Partial<StudioGstValues>) => void;
  templates: readonly TemplateDefinition[];
  template: TemplateDefinition;
  templateKind: string;
  defaultTemplateId: string | undefined;
  packCode: string;
  onPickTemplate: (id: string) => void;
  onCustomizeTemplate: () => void;
  onOpenDesigner: () => void;
  onDuplicate: () => void;
  onReset: () => void;
  onSave: () => void;
  onIssue: () => void;
}

/**
 * The studio's title bar: the bill's nature, its template and the draft's actions. Its handlers
 * are stable, so a key typed in a field of the bill does not draw it again.
 */
export const StudioHeader = memo(function StudioHeader(props: StudioHeaderProps) {
  const { quoteMode, readOnly, gst } = props;
  const what = quoteMode ? "quotation" : "invoice";
  return (
    // At the smallest window the actions wrap under the title rather than run off the right edge.
    <header className="flex flex-wrap items-center justify-between gap-3 border-b border-line bg-white px-5 py-3">
      <div className="flex items-center gap-3">
        <h1 className="font-serif text-xl font-bold">{quoteMode ? "New quotation" : "New invoice"}</h1>
        <span className="rounded-full bg-gold-mist px-2 py-0.5 text-[11px] font-bold text-gold-dark">
          {props.badge}
        </span>
        {!quoteMode && !readOnly && (
          <DocumentNatureMenu
            title={gst.documentTitle}
            onChoose={props.onChooseTitle}
            compositionDeclaration={gst.compositionDeclaration}
            onCompositionDeclaration={(on) => props.onGstChange({ compositionDeclaration: on })}
            originalInvoiceNumber={gst.originalInvoiceNumber}
            originalInvoiceDate={gst.originalInvoiceDate}
            onOriginalInvoice={props.onGstChange}
          />
        )}
        {props.lastSavedAt && <span className="text-[12px] text-muted">{props.lastSavedAt}</span>}
      </div>
      <div className="ms-auto flex flex-wrap items-center justify-end gap-2">
        <ComplianceChip template={props.template} packCode={props.packCode} kind={props.templateKind} />
        {!readOnly && (
          <TemplatePicker
            list={props.templates}
            current={props.template}
            kind={props.templateKind}
            packCode={props.packCode}
            defaultId={props.defaultTemplateId}
            onPick={props.onPickTemplate}
            onCustomize={props.onCustomizeTemplate}
            onOpenDesigner={props.onOpenDesigner}
          />
        )}
        {readOnly ? (
          <Button
            variant="accent"
            icon={<Copy aria-hidden="true" className="size-3.5" />}
            onClick={props.onDuplicate}
          >
            Duplicate as new draft
          </Button>
        ) : (
          <>
            <Button
              variant="ghost"
              title="Reset Invoice Draft"
              icon={<RotateCcw aria-hidden="true" className="size-3.5" />}
              onClick={props.onReset}
            >
              Reset
            </Button>
            <Button
              variant="secondary"
              title="Save draft to SQLite (Ctrl+S)"
              icon={<Save aria-hidden="true" className="size-3.5" />}
              onClick={props.onSave}
            >
              Save draft
            </Button>
            <Button
              variant="accent"
              title={`Issue ${what}, allocate number, lock document (Ctrl+Enter)`}
              icon={<Send aria-hidden="true" className="size-3.5" />}
              onClick={props.onIssue}
            >
              {quoteMode ? "Issue quotation" : "Issue invoice"}
            </Button>
          </>
        )}
      </div>
    </header>
  );
});
