import { CheckCircle2, AlertTriangle } from "lucide-react";
import { useState } from "react";
import type { TemplateDefinition, TemplateDocType } from "../../model/template-definition";
import { Modal } from "../../shell/feedback/Modal";
import { useDialogSubmit } from "../../shell/feedback/use-dialog-submit";
import { Button } from "../../shell/ui/Button";
import { cn } from "../../shell/ui/class-names";
import { inputClasses } from "../../shell/ui/form-look";
import { SAMPLE_B2B_INTER_MODEL, SAMPLE_PRINT_MODELS, getSamplePrintModel } from "../sample-print-models";
import { bestForText, complianceBox, previewDefaultButton, previewScale } from "./gallery-rules";
import { ScaledPages } from "./ScaledPages";

interface TemplatePreviewModalProps {
  def: TemplateDefinition;
  docType: TemplateDocType;
  isDefault: boolean;
  activePack: string;
  onClose(): void;
  onCustomize?(def: TemplateDefinition): void;
  /** Resolves to whether the default was stored; the preview closes when it was. */
  onSetDefault(def: TemplateDefinition, docType: TemplateDocType): Promise<boolean>;
}

/** A template on every sample, what it is for and whether it passes the GST checks. */
export function TemplatePreviewModal(props: TemplatePreviewModalProps) {
  const { def, docType, activePack } = props;
  const [sampleId, setSampleId] = useState("b2b_inter");
  const { busy, submit } = useDialogSubmit();
  // The gallery has no document of the shop's at hand: its last invoice is shown as the business sample.
  const model = getSamplePrintModel(sampleId, SAMPLE_B2B_INTER_MODEL);
  const box = complianceBox(def, activePack, docType);
  const defaultButton = previewDefaultButton(def, docType, props.isDefault, activePack);
  const tags = Array.isArray(def.styleTags) ? def.styleTags : [];

  const setAsDefault = () =>
    submit(async () => {
      if (await props.onSetDefault(def, docType)) props.onClose();
    });

  return (
    <Modal isOpen onClose={props.onClose} size="xl" title={def.name} className="h-[min(85vh,720px)]">
      <div className="flex min-h-0 flex-col gap-5 md:flex-row">
        <section aria-label="Live Preview" className="flex min-w-0 flex-col gap-3 md:w-3/5">
          <div className="flex items-center justify-between gap-3">
            <h3 className="text-[13px] font-bold text-ink">Live Preview</h3>
            <label className="flex items-center gap-2 text-[12px] text-muted">
              Sample
              <select
                value={sampleId}
                onChange={(event) => setSampleId(event.target.value)}
                className={cn(inputClasses, "mt-0 w-52 py-1 text-[12px]")}
              >
                {SAMPLE_PRINT_MODELS.map(({ id, label }) => (
                  <option key={id} value={id}>
                    {label}
                  </option>
                ))}
              </select>
            </label>
          </div>
          <div className="flex h-[520px] justify-center overflow-auto rounded-lg bg-canvas pt-3">
            <ScaledPages def={def} model={model} scale={previewScale(def.page)} />
          </div>
        </section>
        <aside className="flex flex-col gap-3 md:w-2/5">
          <p className="text-[12px] text-muted">
            Page size: {def.page?.size} ({def.page?.orientation})
          </p>
          <p className="text-[12.5px] text-ink">{def.description}</p>
          <div className="rounded-lg border border-gold-line bg-gold-wash p-3">
            <h4 className="text-[11px] font-bold uppercase tracking-wide text-gold-dark">Best For</h4>
            <p className="mt-1 text-[12.5px] text-ink">{bestForText(def.id)}</p>
          </div>
          {tags.length > 0 && (
            <ul aria-label="Style tags" className="flex flex-wrap gap-1.5">
              {tags.map((tag) => (
                <li key={tag} className="rounded-full bg-slate-wash px-2 py-0.5 text-[11px] text-slate">
                  {tag}
                </li>
              ))}
            </ul>
          )}
          <section
            aria-label="Statutory GST Check"
            className={cn(
              "rounded-lg border p-3",
              box.passes ? "border-success-line bg-success-wash" : "border-warning-line bg-warning-wash",
            )}
          >
            <h4 className="flex items-center justify-between text-[12px] font-bold text-ink">
              Statutory GST Check <span className="font-semibold text-muted">{box.counts}</span>
            </h4>
            <p
              className={cn(
                "mt-1 flex items-start gap-1.5 text-[12px]",
                box.passes ? "text-success" : "text-warning-text",
              )}
            >
              {box.passes ? (
                <CheckCircle2 aria-hidden="true" className="mt-0.5 size-3.5 shrink-0" />
              ) : (
                <AlertTriangle aria-hidden="true" className="mt-0.5 size-3.5 shrink-0" />
              )}
              {box.verdict}
            </p>
          </section>
          <div className="mt-auto flex flex-col gap-2">
            <Button
              variant="accent"
              disabled={defaultButton.disabled}
              loading={busy}
              title={defaultButton.title}
              onClick={() => void setAsDefault()}
            >
              {defaultButton.label}
            </Button>
            {props.onCustomize && (
              <Button
                variant="primary"
                onClick={() => {
                  props.onClose();
                  props.onCustomize?.(def);
                }}
              >
                Customize
              </Button>
            )}
            <Button variant="secondary" onClick={props.onClose}>
              Close
            </Button>
          </div>
        </aside>
      </div>
    </Modal>
  );
}
