import { Plus, Trash2 } from "lucide-react";
import { Button } from "../shell/ui/Button";
import { NumberField, Section, TextField } from "./form-fields";
import { changeStone, newStoneRow, type StoneRow } from "./piece-form";

export function PieceStonesSection({
  stones,
  onChange,
}: {
  stones: StoneRow[];
  onChange: (stones: StoneRow[]) => void;
}) {
  const update = (id: string, patch: Parameters<typeof changeStone>[1]) =>
    onChange(stones.map((row) => (row.id === id ? changeStone(row, patch) : row)));
  return (
    <Section
      title={`4. Gemstones (${stones.length})`}
      aside={
        <Button
          size="sm"
          variant="secondary"
          icon={<Plus className="size-3.5" />}
          onClick={() => onChange([...stones, newStoneRow()])}
        >
          Add Stone
        </Button>
      }
    >
      {stones.length === 0 && <p className="text-[12px] text-muted-2">No stones added to this piece.</p>}
      <div className="space-y-3">
        {stones.map((row, index) => (
          <fieldset key={row.id} className="rounded-lg border border-line p-3">
            <legend className="flex w-full items-center justify-between px-1 text-[12px] font-semibold">
              Stone #{index + 1}
              <button
                type="button"
                aria-label={`Remove stone ${index + 1}`}
                onClick={() => onChange(stones.filter((stone) => stone.id !== row.id))}
                className="rounded p-1 text-muted-2 hover:text-danger"
              >
                <Trash2 aria-hidden="true" className="size-3.5" />
              </button>
            </legend>
            <div className="grid grid-cols-4 gap-2">
              <TextField label="Type" value={row.type} onValueChange={(type) => update(row.id, { type })} />
              <NumberField
                label="Pieces"
                value={row.pieces}
                emptyAs={1}
                onValueChange={(pieces) => update(row.id, { pieces })}
              />
              <NumberField
                label="Carats"
                value={row.carat}
                onValueChange={(carat) => update(row.id, { carat })}
              />
              <NumberField
                label="Rate / Carat"
                value={row.ratePerCarat}
                onValueChange={(ratePerCarat) => update(row.id, { ratePerCarat })}
              />
              <TextField
                label="Cut"
                value={row.cut}
                placeholder="e.g. Round"
                onValueChange={(cut) => update(row.id, { cut })}
              />
              <TextField
                label="Clarity"
                value={row.clarity}
                placeholder="e.g. VVS1"
                onValueChange={(clarity) => update(row.id, { clarity })}
              />
              <TextField
                label="Color"
                value={row.color}
                placeholder="e.g. F"
                onValueChange={(color) => update(row.id, { color })}
              />
              <div className="self-end pb-2 text-end text-[12px] font-semibold">{row.amount.toFixed(2)}</div>
            </div>
          </fieldset>
        ))}
      </div>
    </Section>
  );
}
