import type { SellerDetails } from "./purchase-slip-rules";
import { SELLER_ID_TYPES } from "./purchase-slip-rules";
import { SelectField, TextField } from "./fields";

export function SlipSellerSection({
  seller,
  requireId,
  onChange,
}: {
  seller: SellerDetails;
  requireId: boolean;
  onChange: (seller: SellerDetails) => void;
}) {
  const set = (patch: Partial<SellerDetails>) => onChange({ ...seller, ...patch });
  return (
    <section aria-labelledby="slip-seller-heading" className="rounded-xl border border-line p-4">
      <div className="mb-3 flex items-center justify-between">
        <h3 id="slip-seller-heading" className="font-serif text-[15px] font-bold">
          Seller Information
        </h3>
        {requireId && (
          <span className="rounded-full bg-amber-wash px-2 py-0.5 text-[11px] font-semibold text-warning">
            ID Verification Mandatory
          </span>
        )}
      </div>
      <div className="grid grid-cols-2 gap-3">
        <TextField
          label="Seller Name *"
          value={seller.name}
          placeholder="Full legal name"
          onChange={(name) => set({ name })}
        />
        <TextField
          label="Phone Number"
          value={seller.phone}
          placeholder="e.g. +91 9876543210"
          onChange={(phone) => set({ phone })}
        />
        <TextField
          label="Residential Address"
          value={seller.address}
          placeholder="City, state"
          onChange={(address) => set({ address })}
          className="col-span-2"
        />
        <SelectField
          label="Government ID Type"
          value={seller.idType}
          options={SELLER_ID_TYPES}
          onChange={(idType) => set({ idType })}
        />
        <TextField
          label={requireId ? "ID Number *" : "ID Number"}
          value={seller.idNumber}
          placeholder="e.g. ABCD1234E or 12-digit number"
          onChange={(idNumber) => set({ idNumber: idNumber.toUpperCase() })}
        />
      </div>
    </section>
  );
}
