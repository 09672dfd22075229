import { shopCurrency } from "../model/boutique-profile";
import { useEffect, useState } from "react";
import { StockRepository, type StockListItem } from "../data/stock-repository";
import { today } from "../engine/dates";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import type { JobEditorProps } from "./CustomOrderEditor";
import { AmountField, ClientSection, PhotoPicker, Section, SidePanel, TextField } from "./JobParts";
import { issueJob } from "./job-operations";
import {
  REPAIR_WORK_TYPES,
  type RepairForm,
  buildRepairTicket,
  defaultRepairForm,
  repairFormRefusal,
} from "./job-records";

const pieceText = (piece: StockListItem) =>
  `${piece.tag} - ${piece.name} (${piece.purity ?? ""} ${piece.metal_type ?? ""})`;

/** Toggling a work type keeps the order in which types were chosen. */
export function toggleWork(chosen: readonly string[], work: string): string[] {
  return chosen.includes(work) ? chosen.filter((w) => w !== work) : [...chosen, work];
}

export function RepairIntakeDialog(props: JobEditorProps) {
  return props.isOpen ? <OpenRepairIntake {...props} /> : null;
}

function OpenRepairIntake({ onClose, onSaved, profile }: JobEditorProps) {
  const toast = useToast();
  const [form, setForm] = useState<RepairForm>(() => defaultRepairForm(today()));
  const [pieces, setPieces] = useState<StockListItem[]>([]);
  const { busy: saving, error, setError, submit } = useDialogSubmit();
  const set = (patch: Partial<RepairForm>) => setForm((current) => ({ ...current, ...patch }));

  useEffect(() => {
    let current = true;
    new StockRepository().list({ status: "in_stock", limit: 100 }).then(
      (page) => current && setPieces(page.items),
      (failure: unknown) => console.error("Failed to load stock pieces:", failure),
    );
    return () => {
      current = false;
    };
  }, []);

  const linkPiece = (id: string) => {
    const piece = pieces.find((p) => p.id === id);
    set({
      shopStockId: id,
      ...(piece && !form.itemDescription.trim()
        ? { itemDescription: `${piece.tag}: ${piece.name} (${piece.purity ?? ""} ${piece.metal_type ?? ""})` }
        : {}),
    });
  };

  const save = async () => {
    const refusal = repairFormRefusal(form);
    if (refusal) {
      setError(refusal);
      return;
    }
    await submit(async () => {
      const issued = await issueJob(buildRepairTicket(form, shopCurrency(profile)));
      toast(`Repair ticket ${issued.number} created.`);
      onSaved(issued);
      onClose();
    }, "Failed to create repair ticket.");
  };

  return (
    <SidePanel
      title="Repair & Restoration Intake"
      onClose={onClose}
      wide
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            Cancel
          </Button>
          <Button onClick={() => void save()} disabled={saving}>
            {saving ? "Creating..." : "Issue Repair Ticket"}
          </Button>
        </>
      }
    >
      <p className="text-[12.5px] text-muted">Issue two-copy ticket and track job through workshop</p>
      <ClientSection client={form} onChange={(client) => set(client)} />
      <Section title="Item Details & Intake Condition">
        <TextField
          label="Item Description (e.g. 18K White Gold Solitaire Diamond Ring) *"
          value={form.itemDescription}
          onChange={(itemDescription) => set({ itemDescription })}
        />
        <TextField
          label="Condition Notes (Existing scratches, missing stones, metal fatigue)"
          multiline
          value={form.conditionNotes}
          onChange={(conditionNotes) => set({ conditionNotes })}
        />
        <PhotoPicker
          label="Intake Condition Photos"
          photos={form.photos}
          max={4}
          fullMessage="Maximum 4 photos before repair."
          onChange={(photos) => set({ photos })}
          onMessage={toast}
        />
        <label className={labelClasses}>
          Link Shop Stock Piece (Optional: for internal inventory repair)
          <select
            className={inputClasses}
            value={form.shopStockId}
            onChange={(e) => linkPiece(e.target.value)}
          >
            <option value="">-- Customer Owned Jewellery --</option>
            {pieces.map((piece) => (
              <option key={piece.id} value={piece.id}>
                {pieceText(piece)}
              </option>
            ))}
          </select>
        </label>
      </Section>
      <Section title="Work Requested">
        <div className="flex flex-wrap gap-2" role="group" aria-label="Work Requested">
          {REPAIR_WORK_TYPES.map((work) => {
            const chosen = form.workRequested.includes(work);
            return (
              <button
                key={work}
                type="button"
                aria-pressed={chosen}
                onClick={() => set({ workRequested: toggleWork(form.workRequested, work) })}
                className={cn(
                  "rounded-full border px-3 py-1 text-[12px]",
                  chosen ? "border-gold bg-gold-mist text-gold-dark" : "border-line bg-white text-muted",
                )}
              >
                {work}
              </button>
            );
          })}
        </div>
        {form.workRequested.includes("Other") && (
          <TextField
            label="Specify Other Work"
            value={form.otherWorkText}
            onChange={(otherWorkText) => set({ otherWorkText })}
          />
        )}
      </Section>
      <Section title="Valuation & Authorization">
        <div className="grid grid-cols-3 gap-3">
          <AmountField
            label="Insured / Declared Value"
            value={form.insuredValue}
            onChange={(v) => set({ insuredValue: v ?? 0 })}
          />
          <AmountField
            label="Estimated Repair Cost *"
            value={form.estimatedCost}
            onChange={(v) => set({ estimatedCost: v ?? 0 })}
          />
          <AmountField
            label="Customer Authorised Up To"
            value={form.customerAuthorisedMax}
            onChange={(v) => set({ customerAuthorisedMax: v ?? 0 })}
          />
        </div>
      </Section>
      <Section title="Promised Collection & Goldsmith">
        <div className="grid grid-cols-2 gap-3">
          <TextField
            label="Promised Date *"
            type="date"
            value={form.promisedDate}
            onChange={(promisedDate) => set({ promisedDate })}
          />
          <TextField
            label="Assigned Workshop Specialist"
            value={form.assignedTo}
            onChange={(assignedTo) => set({ assignedTo })}
          />
        </div>
      </Section>
      {error && (
        <p role="alert" className={errorBoxClasses}>
          {error}
        </p>
      )}
    </SidePanel>
  );
}
