import { Checkbox } from "../shell/ui/Checkbox";
import { SelectField, TextField } from "./form-fields";
import { LABEL_PRESETS, type LabelCodeFormat, type LabelPreset } from "./labels";

export interface LabelSettings {
  preset: LabelPreset;
  customWidth: string;
  customHeight: string;
  format: LabelCodeFormat;
  showPurity: boolean;
  showWeight: boolean;
  showPrice: boolean;
  /** As typed; read with labelCopies. */
  copies: string;
}

export const START_SETTINGS: LabelSettings = {
  preset: "50x25",
  customWidth: "50",
  customHeight: "25",
  format: "qr",
  showPurity: true,
  showWeight: true,
  showPrice: true,
  copies: "1",
};

export function LabelSettingsForm({
  settings,
  onChange,
}: {
  settings: LabelSettings;
  onChange: (settings: LabelSettings) => void;
}) {
  const set = (patch: Partial<LabelSettings>) => onChange({ ...settings, ...patch });
  return (
    <div className="grid grid-cols-2 gap-3">
      <SelectField
        label="Label Size"
        value={settings.preset}
        options={LABEL_PRESETS}
        onValueChange={(preset) => set({ preset: preset as LabelPreset })}
      />
      <SelectField
        label="Code Format"
        value={settings.format}
        options={[
          { value: "qr", label: "QR Code" },
          { value: "code128", label: "Code 128" },
        ]}
        onValueChange={(format) => set({ format: format as LabelCodeFormat })}
      />
      {settings.preset === "custom" && (
        <>
          <TextField
            label="Width (mm)"
            inputMode="decimal"
            value={settings.customWidth}
            onValueChange={(customWidth) => set({ customWidth })}
          />
          <TextField
            label="Height (mm)"
            inputMode="decimal"
            value={settings.customHeight}
            onValueChange={(customHeight) => set({ customHeight })}
          />
        </>
      )}
      <div className="col-span-2 flex flex-wrap gap-4">
        <Checkbox
          label="Show Metal & Purity"
          checked={settings.showPurity}
          onChange={(e) => set({ showPurity: e.target.checked })}
        />
        <Checkbox
          label="Show Net Weight (grams)"
          checked={settings.showWeight}
          onChange={(e) => set({ showWeight: e.target.checked })}
        />
        <Checkbox
          label="Show Price (Fixed only)"
          checked={settings.showPrice}
          onChange={(e) => set({ showPrice: e.target.checked })}
        />
      </div>
      <TextField
        label="Copies per piece:"
        inputMode="numeric"
        value={settings.copies}
        onValueChange={(copies) => set({ copies })}
      />
    </div>
  );
}
