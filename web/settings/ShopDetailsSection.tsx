import type { ShopAddress } from "../model/boutique-profile";
import { Section, TextField } from "./FormFields";
import type { SettingsDraft } from "./use-settings-draft";

/** The shop's name, address, contacts and tax id, as the bills print them. */
export function ShopDetailsSection({ draft }: { draft: SettingsDraft }) {
  const { profile, editProfile } = draft;
  const address = typeof profile.address === "object" && profile.address !== null ? profile.address : null;
  const editAddress = (patch: Partial<ShopAddress>) =>
    editProfile({ address: { ...(address as ShopAddress), ...patch } });
  return (
    <Section title="Boutique Details & Contact">
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label="Boutique / Business Name *"
          required
          value={profile.name ?? ""}
          onChange={(name) => editProfile({ name })}
        />
        <TextField
          label="Proprietor / Managing Jeweller"
          value={profile.proprietorName ?? ""}
          onChange={(proprietorName) => editProfile({ proprietorName })}
        />
        <TextField
          label="Street Address"
          value={address ? address.line1 : typeof profile.address === "string" ? profile.address : ""}
          onChange={(line1) => (address ? editAddress({ line1 }) : editProfile({ address: line1 }))}
        />
        <TextField
          label="City, State / Region & Postal Code"
          value={address ? address.city : (profile.cityStatePincode ?? "")}
          onChange={(city) =>
            address
              ? editProfile({ cityStatePincode: city, address: { ...address, city } })
              : editProfile({ cityStatePincode: city })
          }
        />
        <TextField
          label="Telephone / Mobile"
          value={profile.phone ?? ""}
          onChange={(phone) => editProfile({ phone })}
        />
        <TextField
          label="Official Email"
          type="email"
          value={profile.email ?? ""}
          onChange={(email) => editProfile({ email })}
        />
        <TextField
          label="Tax ID / VAT Registration / GSTIN"
          value={profile.taxId || profile.gstin || ""}
          onChange={(taxId) => editProfile({ taxId, gstin: taxId })}
        />
        <TextField
          label="Jurisdiction City (Legal Disputes)"
          value={profile.jurisdictionCity ?? ""}
          onChange={(jurisdictionCity) => editProfile({ jurisdictionCity })}
          hint={`Printed in invoice terms: "Subject to ${profile.jurisdictionCity || "[City]"} jurisdiction only"`}
        />
      </div>
    </Section>
  );
}
