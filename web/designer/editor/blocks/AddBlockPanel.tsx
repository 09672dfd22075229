import { Plus } from "lucide-react";
import { Button } from "../../../shell/ui/Button";
import { cn } from "../../../shell/ui/class-names";
import type { DesignerPanelProps } from "../editor-contract";
import { BLOCK_CATALOGUE, blockFromCatalogue, canAddFromCatalogue } from "./block-catalogue";
import { BLOCK_ICONS } from "./block-icons";

/** The "Add" tab: the blocks a template can gain, each added where the editor puts new blocks. */
export function AddBlockPanel({ def, ops }: DesignerPanelProps) {
  return (
    <section aria-labelledby="add-blocks-heading" className="flex flex-col gap-2 p-3">
      <h3 id="add-blocks-heading" className="text-[12px] font-semibold tracking-wide text-ink-soft uppercase">
        Add Blocks to Bill
      </h3>
      <ul aria-label="Block catalogue" className="flex flex-col gap-2">
        {BLOCK_CATALOGUE.map((entry) => {
          const Icon = BLOCK_ICONS[entry.kind];
          const addable = canAddFromCatalogue(entry, def.blocks);
          return (
            <li
              key={entry.kind}
              aria-label={entry.name}
              className={cn(
                "flex items-start gap-2.5 rounded-lg border border-line bg-white p-2.5",
                !addable && "opacity-50",
              )}
            >
              <span className="flex size-8 shrink-0 items-center justify-center rounded-md bg-gold-mist text-gold-dark">
                <Icon aria-hidden="true" className="size-4" />
              </span>
              <span className="min-w-0 flex-1">
                <span className="block text-[12.5px] font-semibold text-ink">{entry.name}</span>
                <span className="block text-[11.5px] leading-snug text-muted">{entry.description}</span>
              </span>
              <Button
                size="sm"
                variant="outline"
                icon={<Plus aria-hidden="true" className="size-3.5" />}
                aria-label={`Add ${entry.name}`}
                disabled={!addable}
                onClick={() => ops.onAddBlock(blockFromCatalogue(entry, def.blocks, Date.now()))}
              >
                Add
              </Button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
