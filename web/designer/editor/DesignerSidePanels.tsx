import type { ComponentType } from "react";
import type { TemplateDefinition } from "../../model/template-definition";
import { cn } from "../../shell/ui/class-names";
import { AddBlockPanel } from "./blocks/AddBlockPanel";
import { BlockInspector } from "./blocks/BlockInspector";
import { LayersPanel } from "./blocks/LayersPanel";
import type { DesignerPanelProps } from "./editor-contract";
import { DefaultTemplatesPanel } from "../DefaultTemplatesPanel";
import { ColumnsPanel } from "./style/ColumnsPanel";
import { PagePanel } from "./style/PagePanel";
import { ThemePanel } from "./style/ThemePanel";

/** What a side panel is handed: the editor's panel props and the screen's full template list. */
export interface DesignerSidePanelProps extends DesignerPanelProps {
  allTemplates: readonly TemplateDefinition[];
}

export interface DesignerTab<Key extends string> {
  key: Key;
  label: string;
  /** A tab without its panel yet shows an empty pane. */
  Panel?: ComponentType<DesignerSidePanelProps>;
}

export type LeftTabKey = "layers" | "add" | "defaults";
export type RightTabKey = "block" | "theme" | "columns" | "page";

// Each panel joins its tab here with one line.
export const LEFT_TABS: ReadonlyArray<DesignerTab<LeftTabKey>> = [
  { key: "layers", label: "Layers", Panel: LayersPanel },
  { key: "add", label: "Add", Panel: AddBlockPanel },
  { key: "defaults", label: "Defaults", Panel: DefaultTemplatesPanel },
];

export const RIGHT_TABS: ReadonlyArray<DesignerTab<RightTabKey>> = [
  { key: "block", label: "Block", Panel: BlockInspector },
  { key: "theme", label: "Theme", Panel: ThemePanel },
  { key: "columns", label: "Columns", Panel: ColumnsPanel },
  { key: "page", label: "Page", Panel: PagePanel },
];

interface SidePanelProps<Key extends string> {
  label: string;
  tabs: ReadonlyArray<DesignerTab<Key>>;
  activeTab: Key;
  onTabChange(key: Key): void;
  panelProps: DesignerSidePanelProps;
  className?: string;
}

/** One side of the editor: a row of tabs over the active tab's panel. */
export function DesignerSidePanel<Key extends string>({
  label,
  tabs,
  activeTab,
  onTabChange,
  panelProps,
  className,
}: SidePanelProps<Key>) {
  const active = tabs.find((tab) => tab.key === activeTab) ?? tabs[0]!;
  const Panel = active.Panel;
  return (
    <aside aria-label={label} className={cn("flex min-h-0 flex-col border-line bg-white", className)}>
      <div role="tablist" aria-label={label} className="flex shrink-0 border-b border-line">
        {tabs.map((tab) => (
          <button
            key={tab.key}
            type="button"
            role="tab"
            aria-selected={tab.key === active.key}
            onClick={() => onTabChange(tab.key)}
            className={cn(
              "flex-1 px-2 py-2.5 text-[12px] font-semibold transition-colors",
              tab.key === active.key
                ? "border-b-2 border-gold text-ink"
                : "border-b-2 border-transparent text-muted hover:text-ink",
            )}
          >
            {tab.label}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={active.label} className="min-h-0 flex-1 overflow-y-auto">
        {Panel && <Panel {...panelProps} />}
      </div>
    </aside>
  );
}
