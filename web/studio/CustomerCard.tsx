import { Loader2, Search, UserRound } from "lucide-react";
import { memo, useEffect, useRef, useState } from "react";
import { type Customer, CustomerRepository } from "../data/customer-repository";
import { addressLines } from "../engine/doc-format";
import type { Address } from "../model/sales-document";
import { cn } from "../shell/ui/class-names";
import type { DraftCustomer } from "./invoice-draft";
import { FieldGroup, studioFieldClasses } from "./StudioFields";
import { usePressOutside } from "../shell/ui/use-press-outside";

/** The customer search waits this long after the last key, so fast typing sends one query. */
export const CUSTOMER_SEARCH_DELAY_MS = 200;

export interface CustomerCardProps {
  customer: DraftCustomer;
  shippingAddress: Address | null;
  onPick: (customer: DraftCustomer) => void;
  onClear: () => void;
  /** Opens the customer editor with this name (a new customer) or on the chosen one; absent while there is none. */
  onOpenEditor?: (name: string, existing?: DraftCustomer) => void;
  /** Why the buyer's tax id cannot be taken as a GSTIN, when it cannot. */
  taxIdError?: string | null;
}

function addressText(address: Address | undefined | null): string {
  return addressLines(address ?? "").join(", ");
}

function customerOf(row: Customer): DraftCustomer {
  return {
    id: row.id,
    name: row.name ?? "",
    phone: row.phone ?? "",
    email: row.email ?? "",
    taxId: row.tax_id ?? "",
    address: row.address ?? "",
    gstin: "",
  };
}

function contactLine(customer: { phone?: string | null; email?: string | null }): string {
  return [customer.phone, customer.email].filter(Boolean).join(" · ");
}

export const CustomerCard = memo(function CustomerCard(props: CustomerCardProps) {
  const { customer } = props;
  if (customer.name || customer.id) {
    return (
      <section aria-label="Customer" className="rounded-lg border border-line bg-white p-4 text-[12.5px]">
        <div className="flex items-start justify-between gap-2">
          <div>
            <p className="text-[14px] font-semibold">{customer.name}</p>
            {contactLine(customer) && <p className="text-muted">{contactLine(customer)}</p>}
            {(customer.taxId || customer.gstin) && <p>Tax ID: {customer.taxId || customer.gstin}</p>}
            {props.taxIdError && (
              <p role="alert" className="text-[12px] font-semibold text-gold-dark">
                {props.taxIdError}
              </p>
            )}
          </div>
          <div className="flex gap-2 text-[12px] font-semibold text-gold-deep">
            {props.onOpenEditor && (
              <button type="button" onClick={() => props.onOpenEditor?.(customer.name, customer)}>
                Edit details
              </button>
            )}
            <button type="button" onClick={props.onClear}>
              Change
            </button>
          </div>
        </div>
        <p className="mt-2">
          <span className="text-muted">Billing Address:</span> {addressText(customer.address)}
        </p>
        <p>
          <span className="text-muted">Ship-To:</span>{" "}
          {props.shippingAddress ? "Custom destination set" : "Same as billing address"}
        </p>
      </section>
    );
  }
  return <CustomerSearch {...props} />;
});

function CustomerSearch({ onPick, onOpenEditor }: CustomerCardProps) {
  const [text, setText] = useState("");
  const [results, setResults] = useState<Customer[]>([]);
  const [searching, setSearching] = useState(false);
  const [open, setOpen] = useState(false);
  const box = usePressOutside(open, () => setOpen(false));
  const asked = useRef("");

  useEffect(() => {
    const query = text.trim();
    if (query === "") return;
    const timer = setTimeout(() => {
      asked.current = query;
      new CustomerRepository()
        .list({ search: query, limit: 5 })
        .then((page) => {
          // Only the answer for the text still in the field is shown.
          if (asked.current === query) setResults(page.items);
        })
        .catch((error: unknown) => console.warn("Customer search error:", error))
        .finally(() => setSearching(false));
    }, CUSTOMER_SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [text]);

  const pick = (row: Customer) => {
    onPick(customerOf(row));
    setOpen(false);
    setText("");
  };

  return (
    <section aria-label="Customer" ref={box} className="relative rounded-lg border border-line bg-white p-4">
      <FieldGroup>
        <label className="relative block">
          <span className="sr-only">Search customer</span>
          <Search
            aria-hidden="true"
            className="absolute start-3 top-1/2 mt-0.5 size-4 -translate-y-1/2 text-faint-3"
          />
          <input
            className={cn(studioFieldClasses, "ps-9")}
            placeholder="Search customer by name, phone, or tax ID..."
            value={text}
            onChange={(event) => {
              setText(event.target.value);
              setSearching(event.target.value.trim() !== "");
              if (event.target.value.trim() === "") setResults([]);
              setOpen(true);
            }}
            onFocus={() => setOpen(true)}
          />
          {searching && (
            <Loader2
              aria-label="Searching"
              className="absolute end-3 top-1/2 mt-0.5 size-4 -translate-y-1/2 animate-spin"
            />
          )}
        </label>
      </FieldGroup>
      {open && text.trim() !== "" && (
        <ul
          role="listbox"
          aria-label="Customers found"
          className="absolute inset-x-4 z-20 mt-1 rounded-lg border border-line bg-white py-1 shadow-lg"
        >
          {results.map((row) => (
            <li key={row.id} role="option" aria-selected={false}>
              <button
                type="button"
                className="block w-full px-3 py-1.5 text-start hover:bg-canvas"
                onClick={() => pick(row)}
              >
                <span className="block text-[13px] font-semibold">{row.name}</span>
                <span className="block text-[11.5px] text-muted">{contactLine(row)}</span>
              </button>
            </li>
          ))}
          {onOpenEditor && (
            <li role="option" aria-selected={false}>
              <button
                type="button"
                className="flex w-full items-center gap-2 px-3 py-1.5 text-start font-semibold text-gold-deep"
                onClick={() => onOpenEditor(text.trim())}
              >
                <UserRound aria-hidden="true" className="size-4" />
                Add new customer "{text.trim() || "Walk-in"}"
              </button>
            </li>
          )}
        </ul>
      )}
    </section>
  );
}
