import { useEffect, useState, type FormEvent } from "react";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { TemplateRepository } from "../data/template-repository";
import { BUILTIN_TEMPLATES_BY_ID } from "../print/builtin-templates";
import { Button } from "../shell/ui/Button";
import { Toggle } from "../shell/ui/Toggle";
import { BankDetailsSection } from "./BankDetailsSection";
import {
  defaultInvoiceTemplateId,
  FALLBACK_TEMPLATE_CARD,
  templateCard,
  type TemplateCard,
} from "./default-template-card";
import { Section, TextField } from "./FormFields";
import { ImagePicker } from "./ImagePicker";
import { InvoiceSeriesEditor } from "./InvoiceSeriesEditor";
import { ShopDetailsSection } from "./ShopDetailsSection";
import type { SettingsDraft } from "./use-settings-draft";

const SETTINGS_IMAGE_TOO_LARGE = "Image file is too large. Please select an image under 2MB.";
const MAX_REGISTRATIONS = 4;

function useDefaultTemplateCard(draft: SettingsDraft): TemplateCard {
  const [card, setCard] = useState(FALLBACK_TEMPLATE_CARD);
  useEffect(() => {
    let current = true;
    (async () => {
      const driver = await draft.driverSource();
      const defaults = await new SettingsRepository(driver).get(SETTING_KEYS.templateDefaults);
      const id = defaultInvoiceTemplateId(defaults, draft.profile, draft.pack);
      const def = BUILTIN_TEMPLATES_BY_ID[id] ?? (await new TemplateRepository(driver).get(id))?.def;
      if (current) setCard(templateCard(def));
    })().catch((error) => console.error("Failed to read the default template:", error));
    return () => {
      current = false;
    };
    // Read once, when the tab opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  return card;
}

export function IdentityTab({
  draft,
  onNavigateToTemplates,
}: {
  draft: SettingsDraft;
  onNavigateToTemplates: () => void;
}) {
  const { profile, editProfile } = draft;
  const card = useDefaultTemplateCard(draft);
  const registrations = profile.extraRegistrations ?? [];
  const submit = (event: FormEvent) => {
    event.preventDefault();
    void draft.save();
  };
  const image = (field: "logoUrl" | "signatureUrl" | "stampUrl") => ({
    value: profile[field] ?? "",
    onChange: (dataUrl: string) => editProfile({ [field]: dataUrl }),
    tooLargeMessage: SETTINGS_IMAGE_TOO_LARGE,
  });

  return (
    <form className="space-y-6" onSubmit={submit}>
      <Section
        title="Active Bill Template & Styling"
        hint="Default layout and typography for newly created invoices"
      >
        <div className="flex items-center justify-between rounded-lg border border-line p-3">
          <div className="flex items-center gap-3">
            <span className="size-8 rounded" style={{ background: card.primary }} aria-hidden />
            <div>
              <p className="text-[13px] font-semibold">{card.name}</p>
              <p className="text-[11px] text-muted">{card.tags.join(" · ")}</p>
            </div>
          </div>
          <Button variant="secondary" onClick={onNavigateToTemplates}>
            Change in Bill Designer
          </Button>
        </div>
      </Section>

      <Section title="Boutique Visual Assets" hint="Images appear directly on printed A4 invoices">
        <div className="grid grid-cols-3 gap-3">
          <ImagePicker
            label="Boutique Logo"
            buttonLabel={profile.logoUrl ? "Change Logo..." : "Upload Logo..."}
            emptyText="Default Orvelline Monogram Active"
            {...image("logoUrl")}
          />
          <ImagePicker
            label="Authorized Signatory Signature"
            buttonLabel={profile.signatureUrl ? "Change Signature..." : "Upload Signature..."}
            emptyText="No signature uploaded"
            {...image("signatureUrl")}
          />
          <ImagePicker
            label="Official Seal / Stamp"
            buttonLabel={profile.stampUrl ? "Change Stamp..." : "Upload Stamp..."}
            emptyText="No seal / stamp uploaded"
            {...image("stampUrl")}
          />
        </div>
        <Toggle
          checked={profile.printSignatureOnBills !== false}
          onChange={(printSignatureOnBills) => editProfile({ printSignatureOnBills })}
          label={
            <span>
              <span className="font-semibold">Print Signature &amp; Stamp on Bills</span>
              <span className="block text-[11px] text-muted">
                When turned off, leaves the signature line blank for a pen signature and omits the stamp
                image.
              </span>
            </span>
          }
        />
      </Section>

      <ShopDetailsSection draft={draft} />

      <Section
        title="Extra Statutory Registrations"
        hint="Up to 4 custom statutory numbers (e.g. FSSAI Lic No, IEC, State Trade Lic, MSME/UDYAM)"
      >
        {registrations.map((row, index) => (
          <div key={index} className="flex items-end gap-2">
            <TextField
              label={`Registration ${index + 1} Label`}
              value={row.label}
              onChange={(label) =>
                editProfile({
                  extraRegistrations: registrations.map((other, at) =>
                    at === index ? { ...other, label } : other,
                  ),
                })
              }
              className="flex-1"
            />
            <TextField
              label={`Registration ${index + 1} Number`}
              value={row.value}
              onChange={(value) =>
                editProfile({
                  extraRegistrations: registrations.map((other, at) =>
                    at === index ? { ...other, value } : other,
                  ),
                })
              }
              className="flex-1"
            />
            <Button
              variant="ghost"
              aria-label={`Remove registration ${index + 1}`}
              onClick={() =>
                editProfile({ extraRegistrations: registrations.filter((_, at) => at !== index) })
              }
            >
              Remove
            </Button>
          </div>
        ))}
        {registrations.length < MAX_REGISTRATIONS && (
          <Button
            variant="secondary"
            onClick={() => editProfile({ extraRegistrations: [...registrations, { label: "", value: "" }] })}
          >
            Add Registration
          </Button>
        )}
        <Toggle
          checked={profile.markReprintsAsCopy !== false}
          onChange={(markReprintsAsCopy) => editProfile({ markReprintsAsCopy })}
          label='Mark reprints as COPY (renders "COPY - reprinted {date}" header on reprint)'
        />
      </Section>

      <BankDetailsSection draft={draft} />
      <InvoiceSeriesEditor draft={draft} />

      <div className="flex justify-end">
        <Button type="submit" loading={draft.saving}>
          Save Identity &amp; Assets
        </Button>
      </div>
    </form>
  );
}
