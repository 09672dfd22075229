import { Plus, Trash2 } from "lucide-react";
import { errorText } from "../model/error-text";
import { useState } from "react";
import { formatWeight } from "../engine/weights";
import type { CatalogPreset } from "../data/legacy-samples";
import type { LegacyStore } from "../data/legacy-store";
import { PURITIES } from "../engine/purities";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import type { BoutiqueProfile } from "../model/boutique-profile";
import {
  CATALOG_CATEGORIES,
  CATALOG_PRESET_PURITIES,
  defaultHsn,
  MAKING_METHODS,
  presetFromForm,
  searchPresets,
  type PresetForm,
} from "./catalog-presets";
import { ChoiceField, inputClasses, Section, TextField } from "./FormFields";

export interface CatalogTabProps {
  legacy: LegacyStore;
  profile: BoutiqueProfile;
  onCountChange: (count: number) => void;
}

function readCatalog(legacy: LegacyStore): CatalogPreset[] {
  try {
    return legacy.getCatalog();
  } catch (error) {
    console.error("Failed to read the catalogue presets:", error);
    return [];
  }
}

/** Pieces set up once and added to a bill with one click. */
export function CatalogTab({ legacy, profile, onCountChange }: CatalogTabProps) {
  const toast = useToast();
  const confirm = useConfirm();
  const [presets, setPresets] = useState(() => readCatalog(legacy));
  const [search, setSearch] = useState("");
  const [formOpen, setFormOpen] = useState(false);
  const emptyForm = (kept?: PresetForm): PresetForm => ({
    skuTag: "",
    name: "",
    grossWeight: "10.000",
    category: kept?.category ?? "Ring",
    purity: kept?.purity ?? "22K",
    hsn: kept?.hsn ?? defaultHsn(profile.defaultHsn),
    makingMethod: kept?.makingMethod ?? "per_unit",
  });
  const [form, setForm] = useState<PresetForm>(() => emptyForm());

  const replaceAll = (next: CatalogPreset[]) => {
    setPresets(next);
    onCountChange(next.length);
  };

  const save = () => {
    const preset = presetFromForm(form, profile.defaultHsn);
    if ("error" in preset) return toast(preset.error);
    try {
      legacy.addCatalogItem(preset);
      replaceAll(readCatalog(legacy));
      setForm(emptyForm(form));
      setFormOpen(false);
    } catch (error) {
      toast(`Failed to save settings: ${errorText(error)}`);
    }
  };

  const remove = async (preset: CatalogPreset) => {
    const sure = await confirm({
      title: "Delete SKU Preset?",
      body: "Delete this SKU preset from your catalog?",
      confirmLabel: "Delete",
      tone: "danger",
    });
    if (!sure) return;
    legacy.deleteCatalogItem(preset.id);
    replaceAll(readCatalog(legacy));
    toast("SKU preset deleted");
  };

  return (
    <Section
      title="Jewellery Catalog & SKU Presets"
      hint="Pre-configured pieces that can be added to any invoice with 1 click."
    >
      <div className="flex gap-2">
        <input
          type="search"
          aria-label="Search SKUs or pieces..."
          placeholder="Search SKUs or pieces..."
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          className={inputClasses}
        />
        <Button onClick={() => setFormOpen(true)}>
          <Plus size={14} aria-hidden /> New SKU
        </Button>
      </div>
      {formOpen && (
        <div
          role="group"
          aria-label="Add New Catalog Piece Preset"
          className="space-y-3 rounded-lg border border-line p-3"
        >
          <p className="text-[12.5px] font-semibold">Add New Catalog Piece Preset</p>
          <div className="grid grid-cols-4 gap-2">
            <TextField
              label="SKU Tag"
              value={form.skuTag}
              onChange={(skuTag) => setForm({ ...form, skuTag })}
            />
            <TextField
              label="Item Title *"
              value={form.name}
              onChange={(name) => setForm({ ...form, name })}
            />
            <ChoiceField
              label="Category"
              value={form.category}
              onChange={(category) => setForm({ ...form, category })}
              options={CATALOG_CATEGORIES.map((value) => ({ value, label: value }))}
            />
            <ChoiceField
              label="Purity"
              value={form.purity}
              onChange={(purity) => setForm({ ...form, purity })}
              options={CATALOG_PRESET_PURITIES.map((value) => ({ value, label: PURITIES[value].label }))}
            />
            <TextField
              label="Default Gross Wt (g)"
              value={form.grossWeight}
              onChange={(grossWeight) => setForm({ ...form, grossWeight })}
            />
            <TextField label="HSN / HS Code" value={form.hsn} onChange={(hsn) => setForm({ ...form, hsn })} />
            <ChoiceField
              label="Making Method"
              value={form.makingMethod}
              onChange={(makingMethod) => setForm({ ...form, makingMethod })}
              options={MAKING_METHODS}
            />
          </div>
          <div className="flex justify-end gap-2">
            <Button variant="secondary" onClick={() => setFormOpen(false)}>
              Cancel
            </Button>
            <Button onClick={save}>Save to Catalog</Button>
          </div>
        </div>
      )}
      <table className="w-full text-[12.5px]">
        <thead className="text-[11px] text-muted uppercase">
          <tr>
            <th className="py-1 text-start">SKU</th>
            <th className="text-start">Item Name</th>
            <th className="text-start">Category</th>
            <th className="text-start">Purity</th>
            <th className="text-start">Default Wt</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {searchPresets(presets, search).map((preset) => (
            <tr key={preset.id} className="border-t border-line">
              <td className="py-1.5 font-mono">{preset.skuTag || "—"}</td>
              <td>{preset.name}</td>
              <td>{preset.category}</td>
              <td>{preset.purity}</td>
              <td>{formatWeight(preset.defaultGrossWeight, profile.defaultWeightUnit)}</td>
              <td className="text-end">
                <button
                  type="button"
                  aria-label={`Delete ${preset.name}`}
                  onClick={() => void remove(preset)}
                  className="rounded p-1 text-danger"
                >
                  <Trash2 size={14} aria-hidden />
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </Section>
  );
}
