import type { InputHTMLAttributes, ReactNode } from "react";
import { SearchableSelect } from "../shell/ui/SearchableSelect";
import {
  type AddressFields,
  countryOptions,
  dialCodeOf,
  dialCodeOptions,
  withPostalFill,
} from "./customer-form";
import { hintClasses, inputClasses, labelClasses } from "../shell/ui/form-look";

export function TextField({
  label,
  hint,
  ...input
}: { label: ReactNode; hint?: ReactNode } & InputHTMLAttributes<HTMLInputElement>) {
  return (
    <label className={labelClasses}>
      {label} {hint && <span className={hintClasses}>{hint}</span>}
      <input className={inputClasses} {...input} />
    </label>
  );
}

export function PhoneField({
  dial,
  number,
  onDialChange,
  onNumberChange,
}: {
  dial: string;
  number: string;
  onDialChange: (dial: string) => void;
  onNumberChange: (number: string) => void;
}) {
  return (
    <div className={labelClasses}>
      <span id="phone-number-label">Phone Number</span>
      <div className="mt-1 flex gap-2">
        <SearchableSelect
          className="w-32 shrink-0"
          aria-label="Dial code"
          value={dial}
          onChange={onDialChange}
          options={dialCodeOptions()}
          searchable
        />
        <input
          aria-labelledby="phone-number-label"
          className={inputClasses.replace("mt-1 ", "")}
          placeholder="98765 43210"
          inputMode="tel"
          value={number}
          onChange={(event) => onNumberChange(event.target.value)}
        />
      </div>
    </div>
  );
}

export function CountryField({
  country,
  onChange,
}: {
  country: string;
  /** Called with the country and its dial code, which the phone takes over. */
  onChange: (country: string, dial: string) => void;
}) {
  return (
    <div className={labelClasses}>
      <span>Country</span>
      <SearchableSelect
        className="mt-1"
        aria-label="Country"
        value={country}
        onChange={(code) => onChange(code, dialCodeOf(code))}
        options={countryOptions()}
        searchable
      />
    </div>
  );
}

export interface AddressLabels {
  line1: [label: string, placeholder: string];
  line2: [label: string, placeholder: string];
  postalCode: [label: string, placeholder: string];
  city: [label: string, placeholder: string];
  region: [label: string, placeholder: string];
}

/**
 * Address fields. A postal code of three characters or more fills a blank city and state from the
 * postal table of the address's country; what was typed is never overwritten.
 */
export function AddressFieldset({
  fields,
  country,
  labels,
  onChange,
}: {
  fields: AddressFields;
  country: string;
  labels: AddressLabels;
  onChange: (fields: AddressFields) => void;
}) {
  const set = (key: keyof AddressFields, value: string) => {
    const next = { ...fields, [key]: value };
    onChange(key === "postalCode" ? withPostalFill(next, country) : next);
  };
  const field = (key: keyof AddressFields) => (
    <TextField
      label={labels[key][0]}
      placeholder={labels[key][1]}
      value={fields[key]}
      onChange={(event) => set(key, event.target.value)}
    />
  );
  return (
    <div className="grid grid-cols-2 gap-3">
      <div className="col-span-2">{field("line1")}</div>
      <div className="col-span-2">{field("line2")}</div>
      {field("postalCode")}
      {field("city")}
      <div className="col-span-2">{field("region")}</div>
    </div>
  );
}
