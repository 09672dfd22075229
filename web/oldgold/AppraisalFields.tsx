import { NumberInput } from "../shell/ui/NumberInput";
import { type Appraisal, VALUATION_PURPOSES } from "./appraisal";
import { Field, SelectField, TextField, inputClass } from "./fields";

const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

export function AppraisalFields({
  appraisal,
  currency,
  onChange,
  onPhoto,
}: {
  appraisal: Appraisal;
  currency: string;
  onChange: (patch: Partial<Appraisal>) => void;
  onPhoto: (file: File) => void;
}) {
  return (
    <div className="grid grid-cols-2 gap-3">
      <TextField
        label="Article Description"
        value={appraisal.pieceDescription}
        onChange={(pieceDescription) => onChange({ pieceDescription })}
        className="col-span-2"
      />
      <SelectField
        label="Valuation Purpose"
        value={appraisal.valuationPurpose}
        options={VALUATION_PURPOSES}
        onChange={(valuationPurpose) => onChange({ valuationPurpose })}
      />
      <TextField
        label="Metal"
        value={capitalised(appraisal.metalType)}
        onChange={(metal) => onChange({ metalType: metal.toLowerCase() })}
      />
      <TextField label="Purity" value={appraisal.purity} onChange={(purity) => onChange({ purity })} />
      <Field label="Net Weight (grams)">
        <NumberInput
          value={appraisal.netWeightGrams}
          step={0.001}
          min={0}
          onValueChange={(value) =>
            onChange({ netWeightGrams: value !== undefined && value > 0 ? value : 0 })
          }
        />
      </Field>
      <TextField
        label="Diamonds & Gemstones Breakdown"
        value={appraisal.stonesSummary ?? ""}
        placeholder="e.g. 1x Oval Cut Diamond (1.20 ct, D VVS2, GIA cert)"
        onChange={(stonesSummary) => onChange({ stonesSummary })}
        className="col-span-2"
      />
      <Field label={`Estimated Replacement Value (${currency})`}>
        <NumberInput
          value={appraisal.estimatedReplacementValue}
          step={50}
          min={1}
          onValueChange={(value) => onChange({ estimatedReplacementValue: value ?? 0 })}
        />
      </Field>
      <Field label="Photo of Piece (Optional, max 800px)">
        <span className="flex items-center gap-2">
          <input
            type="file"
            accept="image/*"
            aria-label="Photo of Piece (Optional, max 800px)"
            className="text-[12px]"
            onChange={(event) => {
              const file = event.target.files?.[0];
              if (file) onPhoto(file);
            }}
          />
          {appraisal.photoUrl && <span className="font-semibold text-success-bright">Loaded</span>}
        </span>
      </Field>
      <TextField
        label="Appraiser Name & Title"
        value={appraisal.appraiserName}
        onChange={(appraiserName) => onChange({ appraiserName })}
      />
      <Field label="Credentials / Accreditations">
        <input
          className={inputClass}
          value={appraisal.appraiserCredentials}
          placeholder="e.g. FGA, GG (GIA), NAJA"
          onChange={(event) => onChange({ appraiserCredentials: event.target.value })}
        />
      </Field>
    </div>
  );
}
