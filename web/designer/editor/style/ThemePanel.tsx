import { useState, type ReactNode } from "react";
import type { TemplateTheme } from "../../../model/template-definition";
import { cn } from "../../../shell/ui/class-names";
import { Toggle } from "../../../shell/ui/Toggle";
import { THEME_RANGES, type NumberRange } from "../../template-ranges";
import { PALETTE_PRESETS } from "../../theme-colors";
import type { DesignerPanelProps } from "../editor-contract";
import { ColorPicker } from "./ColorPicker";
import { ChoiceButtons, FIELD_LABEL, FoldingSection, RangeNumberField, SelectField } from "./panel-fields";
import {
  FRAME_STYLE_OPTIONS,
  LANGUAGE_OPTIONS,
  TABLE_GRID_OPTIONS,
  TABLE_HEADER_OPTIONS,
  THEME_COLOR_FIELDS,
  THEME_FONT_OPTIONS,
  colorChange,
  fontChange,
  fontFamilyOf,
  frameChange,
  isActivePreset,
  presetChange,
  scalarChange,
  tableChange,
  zebraChange,
  type ThemeChange,
} from "./theme-rules";

type SectionKey = "presets" | "colors" | "fonts" | "frame" | "table";

interface SectionProps {
  theme: TemplateTheme;
  update(changes: ThemeChange): void;
}

function PresetsSection({ theme, update }: SectionProps) {
  return (
    <div className="grid grid-cols-2 gap-2">
      {PALETTE_PRESETS.map((preset) => {
        const active = isActivePreset(theme, preset);
        return (
          <button
            key={preset.name}
            type="button"
            aria-pressed={active}
            onClick={() => update(presetChange(theme, preset))}
            className={cn(
              "flex items-center gap-2 rounded-md border px-2 py-2 text-left text-[11.5px] font-medium text-ink",
              active ? "border-gold bg-gold-wash" : "border-line hover:border-gold",
            )}
          >
            <span aria-hidden="true" className="flex -space-x-1">
              {[preset.primary, preset.secondary, preset.accentTint].map((color) => (
                <span
                  key={color}
                  className="size-3.5 rounded-full border border-white"
                  style={{ backgroundColor: color }}
                />
              ))}
            </span>
            {preset.name}
          </button>
        );
      })}
    </div>
  );
}

function ColorsSection({ theme, update }: SectionProps) {
  return (
    <>
      {THEME_COLOR_FIELDS.map((field) => (
        <ColorPicker
          key={field.key}
          label={field.label}
          value={theme.colors[field.key]}
          pairedColor={field.pairedWith ? theme.colors[field.pairedWith] : undefined}
          onChange={(color) => update(colorChange(theme, field.key, color))}
        />
      ))}
    </>
  );
}

function SliderField({
  label,
  value,
  range,
  shown,
  onChange,
}: {
  label: string;
  value: number;
  range: NumberRange;
  shown: string;
  onChange(value: number): void;
}) {
  return (
    <label className="flex flex-col gap-1">
      <span className={cn(FIELD_LABEL, "flex justify-between")}>
        {label}
        <span className="font-mono text-ink">{shown}</span>
      </span>
      <input
        type="range"
        min={range.min}
        max={range.max}
        step={range.step}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
        className="accent-gold"
      />
    </label>
  );
}

const FONT_SLOTS = [
  { slot: "heading", label: "Heading Font" },
  { slot: "body", label: "Body Font" },
  { slot: "numbers", label: "Numbers Font" },
] as const;

function FontsSection({ theme, update }: SectionProps) {
  const fontOptions = THEME_FONT_OPTIONS.map((font) => ({ value: font.id, label: font.label }));
  return (
    <>
      {FONT_SLOTS.map(({ slot, label }) => (
        <div key={slot} className="flex flex-col gap-1">
          <SelectField
            label={label}
            value={theme.fonts[slot]}
            options={fontOptions}
            onChange={(id) => update(fontChange(theme, slot, id))}
          />
          <span className="text-[13px] text-ink" style={{ fontFamily: fontFamilyOf(theme.fonts[slot]) }}>
            Aa Gold Necklace 1,23,456.78
          </span>
        </div>
      ))}
      <SliderField
        label="Base Font Size"
        value={theme.baseFontPt}
        range={THEME_RANGES.baseFontPt}
        shown={`${theme.baseFontPt} pt`}
        onChange={(value) => update(scalarChange("baseFontPt", value))}
      />
      <SliderField
        label="Line Height"
        value={theme.lineHeight}
        range={THEME_RANGES.lineHeight}
        shown={String(theme.lineHeight)}
        onChange={(value) => update(scalarChange("lineHeight", value))}
      />
    </>
  );
}

function NumberRow({
  label,
  unit,
  value,
  range,
  onChange,
}: {
  label: string;
  unit: string;
  value: number;
  range: NumberRange;
  onChange(value: number): void;
}) {
  return (
    <div className="flex items-center justify-between gap-2">
      <span className={FIELD_LABEL}>{label}</span>
      <span className="flex items-center gap-1 text-[11px] text-muted">
        <RangeNumberField label={label} value={value} range={range} onChange={onChange} />
        {unit}
      </span>
    </div>
  );
}

function FrameSection({ theme, update }: SectionProps) {
  const frame = theme.frame;
  return (
    <>
      <SelectField
        label="Frame Style"
        value={frame.style}
        options={FRAME_STYLE_OPTIONS}
        onChange={(style) => update(frameChange(theme, { style }))}
      />
      {frame.style !== "none" && (
        <>
          <ColorPicker
            label="Frame Color"
            value={frame.color}
            onChange={(color) => update(frameChange(theme, { color }))}
          />
          <NumberRow
            label="Border Width"
            unit="pt"
            value={frame.widthPt}
            range={THEME_RANGES.frameWidthPt}
            onChange={(widthPt) => update(frameChange(theme, { widthPt }))}
          />
          <NumberRow
            label="Inset From Edge"
            unit="mm"
            value={frame.insetMm}
            range={THEME_RANGES.frameInsetMm}
            onChange={(insetMm) => update(frameChange(theme, { insetMm }))}
          />
        </>
      )}
    </>
  );
}

function TableSection({ theme, update }: SectionProps) {
  return (
    <>
      <SelectField
        label="Grid Lines"
        value={theme.table.grid}
        options={TABLE_GRID_OPTIONS}
        onChange={(grid) => update(tableChange(theme, { grid }))}
      />
      <SelectField
        label="Header Style"
        value={theme.table.header}
        options={TABLE_HEADER_OPTIONS}
        onChange={(header) => update(tableChange(theme, { header }))}
      />
      <Toggle
        label="Zebra Striped Rows"
        checked={theme.table.zebra}
        onChange={(on) => update(zebraChange(theme, on))}
      />
      <NumberRow
        label="Row Height"
        unit="px"
        value={theme.table.rowHeightPx}
        range={THEME_RANGES.rowHeightPx}
        onChange={(rowHeightPx) => update(tableChange(theme, { rowHeightPx }))}
      />
      <NumberRow
        label="Corner Radius"
        unit="px"
        value={theme.radiusPx}
        range={THEME_RANGES.radiusPx}
        onChange={(radiusPx) => update(scalarChange("radiusPx", radiusPx))}
      />
    </>
  );
}

const SECTIONS: ReadonlyArray<{
  key: SectionKey;
  title: string;
  Body: (props: SectionProps) => ReactNode;
}> = [
  { key: "presets", title: "Palette Presets", Body: PresetsSection },
  { key: "colors", title: "Colours (10 Points)", Body: ColorsSection },
  { key: "fonts", title: "Typography & Fonts", Body: FontsSection },
  { key: "frame", title: "Page Outer Frame", Body: FrameSection },
  { key: "table", title: "Items Table & Grid", Body: TableSection },
];

/** The "Theme" tab: colours, fonts, frame, table look and language of the working template. */
export function ThemePanel({ def, ops }: DesignerPanelProps) {
  const [openSection, setOpenSection] = useState<SectionKey | null>("presets");
  const theme = def.theme;
  const update = (changes: ThemeChange) => ops.onUpdateTheme(changes);
  return (
    <div className="flex flex-col">
      {SECTIONS.map(({ key, title, Body }) => (
        <FoldingSection
          key={key}
          title={title}
          open={openSection === key}
          onToggle={() => setOpenSection((open) => (open === key ? null : key))}
        >
          <Body theme={theme} update={update} />
        </FoldingSection>
      ))}
      <div className="m-4 rounded-lg border border-line bg-surface p-3">
        <ChoiceButtons
          label="Language Mode"
          value={theme.language}
          options={LANGUAGE_OPTIONS}
          onChange={(language) => update({ language })}
        />
      </div>
    </div>
  );
}
