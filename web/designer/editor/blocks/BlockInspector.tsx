import { Lock, MousePointerClick, RotateCcw } from "lucide-react";
import type { ReactNode } from "react";
import { Button } from "../../../shell/ui/Button";
import { Toggle } from "../../../shell/ui/Toggle";
import type { BlockDef, BlockStyle } from "../../../model/template-definition";
import type { DesignerPanelProps } from "../editor-contract";
import { ColorPicker } from "../style/ColorPicker";
import { ChoiceButtons, FIELD_LABEL, RangeNumberField, SelectField } from "../style/panel-fields";
import { blockIdLabel } from "./block-ids";
import { fieldsOfKind, propsWithField } from "./block-fields";
import { mustStayVisibleReason } from "./block-list-rules";
import { BlockFieldControl } from "./BlockFieldControl";
import {
  ALIGN_OPTIONS,
  BORDER_OPTIONS,
  DEFAULT_BLOCK_BG,
  DEFAULT_BLOCK_BORDER_COLOR,
  FONT_SCALE_PERCENT,
  PADDING_MM,
  SPACE_ABOVE_MM,
  borderChoice,
  fontScalePercent,
  showsBorderColor,
  styleWithChange,
  type StyleChange,
} from "./box-style";

/** The "Block" tab: the selected block's content and its box style. */
export function BlockInspector({ def, selectedBlockId, ops }: DesignerPanelProps) {
  const block = def.blocks.find((candidate) => candidate.id === selectedBlockId);
  if (!block) {
    return (
      <div className="flex flex-col items-center gap-2 px-6 py-12 text-center">
        <MousePointerClick aria-hidden="true" className="size-6 text-faint" />
        <p className="text-[12.5px] font-semibold text-ink">No block selected on the bill canvas.</p>
        <p className="text-[11.5px] text-muted">
          Click any block on the page or pick one from the Layers list.
        </p>
      </div>
    );
  }
  const fields = fieldsOfKind(block.type);
  const changeStyle = (change: StyleChange) =>
    ops.onUpdateBlock(block.id, { style: styleWithChange(block.style, change) });

  return (
    <div aria-label="Block inspector" className="flex flex-col">
      <InspectorHead
        block={block}
        mustStayVisible={mustStayVisibleReason(block, def)}
        onVisibleChange={(visible) => ops.onUpdateBlock(block.id, { visible })}
      />
      {fields.length > 0 && (
        <InspectorSection title="Content & Configuration">
          {fields.map((field) => (
            <BlockFieldControl
              key={field.label}
              field={field}
              props={block.props}
              onChange={(value) =>
                ops.onUpdateBlock(block.id, { props: propsWithField(field, block.props, value) })
              }
            />
          ))}
        </InspectorSection>
      )}
      <InspectorSection title="Layout & Box Style">
        <BoxStyleFields style={block.style} bodyTextColor={def.theme.colors.text} onChange={changeStyle} />
        <Button
          variant="outline"
          size="sm"
          icon={<RotateCcw aria-hidden="true" className="size-3.5" />}
          onClick={() => ops.onResetBlock(block.id)}
        >
          Reset block to template default
        </Button>
      </InspectorSection>
    </div>
  );
}

function InspectorHead(props: {
  block: BlockDef;
  mustStayVisible: string | null;
  onVisibleChange(visible: boolean): void;
}) {
  const { block, mustStayVisible } = props;
  return (
    <header className="flex items-start justify-between gap-3 border-b border-line px-4 py-3">
      <div className="min-w-0">
        <h3 className="flex items-center gap-1.5 text-[13px] font-semibold text-ink">
          <span className="truncate">{blockIdLabel(block.id)}</span>
          {block.locked && (
            <span title="Locked block (Mandatory for GST invoices)" className="text-faint">
              <Lock aria-label="Locked block (Mandatory for GST invoices)" className="size-3.5" />
            </span>
          )}
        </h3>
        <p className="text-[11.5px] text-muted">Type: {block.type}</p>
      </div>
      {block.locked ? (
        <span className="rounded-full bg-gold-mist px-2 py-0.5 text-[11px] font-semibold text-gold-dark">
          Mandatory
        </span>
      ) : (
        <span title={mustStayVisible ?? undefined}>
          <Toggle
            label="Visible"
            checked={block.visible}
            disabled={mustStayVisible !== null}
            onChange={props.onVisibleChange}
          />
        </span>
      )}
    </header>
  );
}

function InspectorSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 border-b border-line px-4 py-3">
      <h4 className="text-[11.5px] font-semibold tracking-wide text-ink-soft uppercase">{title}</h4>
      {children}
    </section>
  );
}

function BoxStyleFields(props: {
  style: BlockStyle;
  bodyTextColor: string;
  onChange(change: StyleChange): void;
}) {
  const { style, onChange } = props;
  const percent = fontScalePercent(style);
  return (
    <>
      <ChoiceButtons
        label="Alignment"
        value={style.align ?? "left"}
        options={ALIGN_OPTIONS}
        onChange={(value) => onChange({ member: "align", value })}
      />
      <label className="flex flex-col gap-1">
        <span className={FIELD_LABEL}>
          Font Size <span className="font-mono text-muted">{percent}%</span>
        </span>
        <input
          type="range"
          aria-label="Font Size"
          min={FONT_SCALE_PERCENT.min}
          max={FONT_SCALE_PERCENT.max}
          step={FONT_SCALE_PERCENT.step}
          value={percent}
          onChange={(event) => onChange({ member: "fontScalePercent", value: Number(event.target.value) })}
          className="accent-gold"
        />
      </label>
      <ColorPicker
        label="Background Color"
        value={style.bg ?? DEFAULT_BLOCK_BG}
        pairedColor={props.bodyTextColor}
        onChange={(value) => onChange({ member: "bg", value })}
      />
      <SelectField
        label="Border Style"
        value={borderChoice(style)}
        options={BORDER_OPTIONS}
        onChange={(value) => onChange({ member: "borderStyle", value })}
      />
      {showsBorderColor(style) && (
        <ColorPicker
          label="Border Color"
          value={style.borderColor ?? DEFAULT_BLOCK_BORDER_COLOR}
          onChange={(value) => onChange({ member: "borderColor", value })}
        />
      )}
      <MillimetreField
        label="Inner Padding"
        value={style.paddingMm ?? 0}
        range={PADDING_MM}
        onChange={(value) => onChange({ member: "paddingMm", value })}
      />
      <MillimetreField
        label="Space Above"
        value={style.marginTopMm ?? 0}
        range={SPACE_ABOVE_MM}
        onChange={(value) => onChange({ member: "marginTopMm", value })}
      />
    </>
  );
}

function MillimetreField(props: {
  label: string;
  value: number;
  range: { min: number; max: number; step: number };
  onChange(value: number): void;
}) {
  return (
    <label className="flex items-center justify-between gap-2">
      <span className={FIELD_LABEL}>{props.label} (mm)</span>
      <RangeNumberField
        label={props.label}
        value={props.value}
        range={props.range}
        onChange={props.onChange}
      />
    </label>
  );
}
