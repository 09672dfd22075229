import { Search, UserPlus, Users } from "lucide-react";
import { useEffect, useState } from "react";
import { CustomerRepository, type CustomerListRow, type UpcomingDate } from "../data/customer-repository";
import type { DbDriver } from "../data/driver";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { EmptyState } from "../shell/feedback/EmptyState";
import { useToast } from "../shell/feedback/ToastProvider";
import { useLatestGate } from "../shell/latest-gate";
import { Button } from "../shell/ui/Button";
import { ClientTable } from "./ClientTable";
import { CustomerDetailsModal } from "./CustomerDetailsModal";
import { DIRECTORY_PAGE_SIZE, directoryPagingText, pageCount } from "./directory";
import { inputClasses, mutedTextClasses } from "../shell/ui/form-look";
import { chatGreetingLink, emailGreetingLink } from "./greetings";
import { UpcomingCelebrations } from "./UpcomingCelebrations";
import { shopCurrency } from "../model/boutique-profile";

export interface ClientDirectoryScreenProps {
  profile: BoutiqueProfile;
  driver?: DbDriver;
}

type Panel = { open: false } | { open: true; customerId: string | null };

export default function ClientDirectoryScreen({ profile, driver }: ClientDirectoryScreenProps) {
  const currency = shopCurrency(profile);
  const [rows, setRows] = useState<CustomerListRow[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(1);
  const [search, setSearch] = useState("");
  // Which request the rows answer; while it differs from the current one, a load is under way.
  const [answeredRequest, setAnsweredRequest] = useState<string | null>(null);
  const [upcoming, setUpcoming] = useState<UpcomingDate[]>([]);
  const [panel, setPanel] = useState<Panel>({ open: false });
  const toast = useToast();
  const gate = useLatestGate();

  // Bumped after a save or an anonymisation, to read the page and the dates again.
  const [reloads, setReloads] = useState(0);
  const reload = () => setReloads((count) => count + 1);
  const request = `${page}|${search.trim()}|${reloads}`;

  useEffect(() => {
    const isLatest = gate.begin();
    const trimmed = search.trim();
    const answered = `${page}|${trimmed}|${reloads}`;
    new CustomerRepository(driver)
      .list({
        ...(trimmed ? { search: trimmed } : {}),
        limit: DIRECTORY_PAGE_SIZE,
        offset: (page - 1) * DIRECTORY_PAGE_SIZE,
      })
      .then(
        (answer) => {
          if (!isLatest()) return;
          setRows(answer.items);
          setTotal(answer.total);
          setAnsweredRequest(answered);
        },
        (error: unknown) => {
          console.error("Failed to load customers:", error);
          if (!isLatest()) return;
          toast("Failed to load customers list.");
          setAnsweredRequest(answered);
        },
      );
  }, [driver, gate, page, search, reloads, toast]);

  useEffect(() => {
    let current = true;
    new CustomerRepository(driver).listUpcomingDates(30).then(
      (dates) => current && setUpcoming(dates),
      () => current && setUpcoming([]),
    );
    return () => {
      current = false;
    };
  }, [driver, reloads]);

  const shopName = profile.name ?? "";
  const openGreeting = (link: string | null, missing: string) => {
    if (!link) return toast(missing);
    window.open(link, "_blank");
  };
  const loading = answeredRequest !== request;
  const pages = pageCount(total);
  const pagingText = directoryPagingText(page, total);

  return (
    <div className="space-y-5 p-6">
      <header className="flex items-center gap-3">
        <Users className="size-6 text-gold" aria-hidden="true" />
        <div className="flex-1">
          <h2 className="font-serif text-xl font-bold text-ink">Client Directory</h2>
          <p className={mutedTextClasses}>{total} registered customers & purchase records</p>
        </div>
        <Button
          icon={<UserPlus className="size-3.5" aria-hidden="true" />}
          onClick={() => setPanel({ open: true, customerId: null })}
        >
          Add Customer
        </Button>
      </header>
      <UpcomingCelebrations
        dates={upcoming}
        onEmail={(date) =>
          openGreeting(emailGreetingLink(date, shopName), "No email on file for this customer.")
        }
        onChat={(date) =>
          openGreeting(chatGreetingLink(date, shopName), "No phone number on file for this customer.")
        }
      />
      <label className="relative block">
        <span className="sr-only">Search customers</span>
        <Search
          className="absolute start-3 top-1/2 mt-0.5 size-4 -translate-y-1/2 text-muted-3"
          aria-hidden="true"
        />
        <input
          type="search"
          className={`${inputClasses} ps-9`}
          placeholder="Search by customer name, phone, email, tax ID..."
          value={search}
          onChange={(event) => {
            setSearch(event.target.value);
            setPage(1);
          }}
        />
      </label>
      <div className="overflow-hidden rounded-xl border border-line bg-white">
        {loading && rows.length === 0 ? (
          <p className="p-6 text-center text-[12.5px] text-muted-3">Loading client records...</p>
        ) : rows.length === 0 ? (
          <EmptyState
            headline="No customers found"
            text="Customers added during invoice creation or entered here will appear in this directory."
            action={{
              label: "Add First Customer",
              onClick: () => setPanel({ open: true, customerId: null }),
            }}
          />
        ) : (
          <ClientTable
            rows={rows}
            currency={currency}
            onOpen={(id) => setPanel({ open: true, customerId: id })}
          />
        )}
      </div>
      {pagingText && (
        <nav aria-label="Pages" className="flex items-center justify-between text-[12.5px]">
          <span>{pagingText}</span>
          <span className="flex items-center gap-2">
            <Button size="sm" variant="secondary" disabled={page <= 1} onClick={() => setPage(page - 1)}>
              Previous
            </Button>
            <span>
              {page} / {pages}
            </span>
            <Button size="sm" variant="secondary" disabled={page >= pages} onClick={() => setPage(page + 1)}>
              Next
            </Button>
          </span>
        </nav>
      )}
      <CustomerDetailsModal
        isOpen={panel.open}
        customerId={panel.open ? panel.customerId : null}
        currency={currency}
        driver={driver}
        onClose={() => setPanel({ open: false })}
        onCustomerSaved={reload}
        onAnonymised={reload}
      />
    </div>
  );
}
