import { shopCurrency } from "../model/boutique-profile";
import { useEffect, useState } from "react";
import { StockRepository, type StockListItem } from "../data/stock-repository";
import { today } from "../engine/dates";
import { formatMoney, fromMinor } from "../engine/money";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses, tableHeadClasses } from "../shell/ui/form-look";
import type { JobEditorProps } from "./CustomOrderEditor";
import { AmountField, ClientSection, Section, TextField, money } from "./JobParts";
import { INSTALMENT_FREQUENCIES, type InstalmentFrequency, buildInstalmentSchedule } from "./instalments";
import { requiredDeposit } from "./job-money";
import { issueJob } from "./job-operations";
import {
  type LayawayForm,
  buildLayawayAgreement,
  defaultLayawayForm,
  layawayFormRefusal,
  layawayTotal,
} from "./job-records";

export function LayawayCreateDialog(props: JobEditorProps) {
  return props.isOpen ? <OpenLayawayCreate {...props} /> : null;
}

function OpenLayawayCreate({ onClose, onSaved, profile }: JobEditorProps) {
  const toast = useToast();
  const currency = shopCurrency(profile);
  const [form, setForm] = useState<LayawayForm>(() => defaultLayawayForm(today()));
  const [stock, setStock] = useState<StockListItem[]>([]);
  const [selected, setSelected] = useState("");
  const { busy: saving, error, setError, submit } = useDialogSubmit();
  const set = (patch: Partial<LayawayForm>) => setForm((current) => ({ ...current, ...patch }));
  const total = layawayTotal(form.pieces);
  const schedule =
    total > 0
      ? buildInstalmentSchedule(total, form.numberOfInstalments || 1, form.frequency, form.firstDueDate)
      : [];
  const priceText = (minor: number | null) => formatMoney(fromMinor(minor ?? 0), currency);

  useEffect(() => {
    let current = true;
    new StockRepository().list({ status: "in_stock", limit: 100 }).then(
      (page) => current && setStock(page.items),
      (failure: unknown) => console.error("Failed to load stock pieces:", failure),
    );
    return () => {
      current = false;
    };
  }, []);

  const addPiece = () => {
    const piece = stock.find((p) => p.id === selected);
    if (!piece) return;
    if (form.pieces.some((p) => p.id === piece.id)) {
      toast("Item already added.");
      return;
    }
    set({ pieces: [...form.pieces, piece] });
    setSelected("");
  };

  const save = async () => {
    const refusal = layawayFormRefusal(form);
    if (refusal) {
      setError(refusal);
      return;
    }
    await submit(async () => {
      const issued = await issueJob(buildLayawayAgreement(form, currency));
      toast(`Layaway agreement ${issued.number} created.`);
      onSaved(issued);
      onClose();
    }, "Failed to create layaway agreement.");
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="Create Layaway Instalment Agreement"
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            Cancel
          </Button>
          <Button onClick={() => void save()} disabled={saving}>
            {saving ? "Creating..." : "Issue Layaway Agreement"}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <ClientSection client={form} onChange={(client) => set(client)} />
        <Section title="Reserved Inventory Pieces (Marked 'on_hold')">
          <div className="flex gap-2">
            <select
              aria-label="Stock piece"
              className={inputClasses}
              value={selected}
              onChange={(e) => setSelected(e.target.value)}
            >
              <option value="">-- Select piece from available stock --</option>
              {stock.map((piece) => (
                <option key={piece.id} value={piece.id}>
                  {`${piece.tag} - ${piece.name} (${piece.purity ?? ""} ${piece.metal_type ?? ""}) - ${priceText(piece.fixed_price_minor)}`}
                </option>
              ))}
            </select>
            <Button variant="secondary" onClick={addPiece}>
              Add Piece
            </Button>
          </div>
          <ul className="space-y-1 text-[12.5px]">
            {form.pieces.map((piece) => (
              <li key={piece.id} className="flex items-center gap-2">
                <span className="font-mono">{piece.tag}</span>
                <span className="flex-1">{`${piece.name} (${piece.purity ?? ""} ${piece.metal_type ?? ""})`}</span>
                <span>{priceText(piece.fixed_price_minor)}</span>
                <Button
                  size="sm"
                  variant="ghost"
                  aria-label={`Remove ${piece.tag}`}
                  onClick={() => set({ pieces: form.pieces.filter((p) => p.id !== piece.id) })}
                >
                  Remove
                </Button>
              </li>
            ))}
          </ul>
          <p className="text-[13px]">
            Total Layaway Price: <strong>{formatMoney(total, currency)}</strong>
          </p>
        </Section>
        <Section title="Payment Plan & Instalments">
          <div className="grid grid-cols-4 gap-3">
            <AmountField
              label="Number of Instalments (1-24)"
              value={form.numberOfInstalments}
              onChange={(numberOfInstalments) => set({ numberOfInstalments })}
            />
            <label className={labelClasses}>
              Frequency
              <select
                className={inputClasses}
                value={form.frequency}
                onChange={(e) => set({ frequency: e.target.value as InstalmentFrequency })}
              >
                {INSTALMENT_FREQUENCIES.map((frequency) => (
                  <option key={frequency.id} value={frequency.id}>
                    {frequency.label}
                  </option>
                ))}
              </select>
            </label>
            <TextField
              label="First Due Date"
              type="date"
              value={form.firstDueDate}
              onChange={(firstDueDate) => set({ firstDueDate })}
            />
            <AmountField
              label="Min. Deposit %"
              value={form.depositPercent}
              onChange={(v) => set({ depositPercent: v ?? 0 })}
            />
          </div>
          <p className="text-[12.5px]">
            {`Minimum Deposit Required (${form.depositPercent}%): `}
            <strong>{formatMoney(requiredDeposit(total, form.depositPercent), currency)}</strong>
          </p>
          {schedule.length > 0 && (
            <table className="w-full text-[12.5px]" aria-label="Calculated Schedule">
              <caption className="text-start font-semibold">Calculated Schedule</caption>
              <thead className={tableHeadClasses}>
                <tr>
                  <th className="px-2 py-1">#</th>
                  <th className="px-2 py-1">Due Date</th>
                  <th className="px-2 py-1">Instalment Amount</th>
                </tr>
              </thead>
              <tbody>
                {schedule.map((row) => (
                  <tr key={row.index}>
                    <td className="px-2 py-1">{`Instalment ${row.index}`}</td>
                    <td className="px-2 py-1">{row.dueDate}</td>
                    <td className="px-2 py-1">{money(row.amountMinor, currency)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </Section>
        <Section title="Cancellation Policy & Restocking Fee">
          <AmountField
            label="Fee:"
            value={form.cancellationFeePercent}
            onChange={(v) => set({ cancellationFeePercent: v ?? 0 })}
          />
          <TextField
            label="Cancellation Policy"
            multiline
            value={form.cancellationPolicy}
            onChange={(cancellationPolicy) => set({ cancellationPolicy })}
          />
        </Section>
        {error && (
          <p role="alert" className={errorBoxClasses}>
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
