// What a checklist's "Fix" does to the working template: show the missing block (adding one when
// the template has none of that kind), show the missing column, or open the page options.

import type { BlockDef, ColumnDef, TemplateDefinition } from "../../../model/template-definition";
import type { FixAction } from "../../../print/compliance";
import { newBlockId } from "../blocks/block-ids";
import { showColumn } from "./column-rules";

export type FixStep =
  | { kind: "showBlock"; blockId: string }
  | { kind: "addBlock"; block: BlockDef }
  | { kind: "showColumn"; columns: ColumnDef[] }
  | { kind: "openPage" };

export function planComplianceFix(def: TemplateDefinition, action: FixAction, nowMs: number): FixStep {
  switch (action.type) {
    case "showBlock": {
      const existing = def.blocks.find((block) => block.type === action.target);
      if (existing) return { kind: "showBlock", blockId: existing.id };
      const block: BlockDef = {
        id: newBlockId(
          action.target,
          def.blocks.map((block) => block.id),
          nowMs,
        ),
        type: action.target,
        visible: true,
        locked: false,
        keepTogether: false,
        style: {},
        props: {},
      };
      return { kind: "addBlock", block };
    }
    case "showColumn":
      return { kind: "showColumn", columns: showColumn(def.columns, action.target) };
    case "openSettings":
      return { kind: "openPage" };
  }
}
