import { UserRound, X } from "lucide-react";
import { useEffect, useState } from "react";
import { createPortal } from "react-dom";
import { isAllowed } from "../model/permissions";
import {
  type Customer,
  type CustomerData,
  CustomerRepository,
  type CustomerSensitive,
} from "../data/customer-repository";
import type { DocumentListRow } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { duplicateQuestion } from "./customer-form";
import { anonymiseCustomer, exportCustomerDossier, revealCustomerIdNumber } from "./customer-operations";
import { EMPTY_PANEL_FORM, type PanelForm, panelSaveOf } from "./customer-panel-form";
import { loadCustomerPanel } from "./load-customer-panel";
import { HistoryTab, IdTab, NotesTab, ProfileTab } from "./CustomerPanelTabs";
import { saveBytes } from "../host/downloads";

export interface CustomerDetailsModalProps {
  isOpen: boolean;
  onClose: () => void;
  /** Null for a new customer. */
  customerId: string | null;
  onCustomerSaved: (customer: Customer) => void;
  /** Told after an anonymisation, so a list can drop the old name at once. */
  onAnonymised?: () => void;
  currency?: string;
  driver?: DbDriver;
}

type Tab = "profile" | "history" | "id" | "notes";

/** Adds a customer, or shows and edits one, in a drawer on the right edge. */
export function CustomerDetailsModal(props: CustomerDetailsModalProps) {
  if (!props.isOpen) return null;
  // Keyed by the customer, so opening another one starts from a clean panel.
  return createPortal(<OpenCustomerPanel key={props.customerId ?? "new"} {...props} />, document.body);
}

function OpenCustomerPanel({
  onClose,
  customerId,
  onCustomerSaved,
  onAnonymised,
  currency = "USD",
  driver,
}: CustomerDetailsModalProps) {
  const [tab, setTab] = useState<Tab>("profile");
  const [form, setForm] = useState<PanelForm>(EMPTY_PANEL_FORM);
  const [loadedData, setLoadedData] = useState<CustomerData>({});
  const [record, setRecord] = useState<CustomerSensitive | null>(null);
  const [revealed, setRevealed] = useState<string | null>(null);
  const [history, setHistory] = useState<DocumentListRow[]>([]);
  const [loading, setLoading] = useState(customerId !== null);
  const [saving, setSaving] = useState(false);
  const toast = useToast();
  const confirm = useConfirm();
  const set = (patch: Partial<PanelForm>) => setForm((current) => ({ ...current, ...patch }));

  useEffect(() => {
    if (!customerId) return;
    let current = true;
    loadCustomerPanel(customerId, driver).then(
      (loaded) => {
        if (!current) return;
        setLoadedData(loaded.data);
        setForm(loaded.form);
        setRecord(loaded.record);
        setHistory(loaded.history);
        setLoading(false);
      },
      (error: unknown) => {
        console.error("Failed to load customer:", error);
        if (!current) return;
        toast("Failed to load customer data.");
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [customerId, driver, toast]);

  const save = async () => {
    const plan = panelSaveOf(form, loadedData, customerId);
    if (typeof plan === "string") return toast(plan);
    setSaving(true);
    try {
      const customers = new CustomerRepository(driver);
      const match = await customers.checkDuplicate(
        plan.input.phone,
        plan.input.email,
        customerId ?? undefined,
      );
      if (match && !(await confirm(duplicateQuestion(match.name)))) return;
      const saved = await customers.save(plan.input);
      if (plan.idRecord && !record) await customers.saveIdData(saved.id, plan.idRecord);
      toast(customerId ? "Customer updated." : "New customer added.");
      onCustomerSaved(saved);
      onClose();
    } catch (error) {
      console.error("Failed to save customer:", error);
      toast("Failed to save customer.");
    } finally {
      setSaving(false);
    }
  };

  const reveal = async () => {
    if (!customerId) return;
    const yes = await confirm({
      title: "Reveal Customer ID Number?",
      body: "Viewing unmasked government identification is logged in the permanent security audit register.",
      confirmLabel: "Reveal ID (Audit Logged)",
      tone: "danger",
    });
    if (!yes) return;
    try {
      setRevealed((await revealCustomerIdNumber(customerId, { driver })) ?? "");
      toast("Customer ID unmasked. Access logged in audit register.");
    } catch (error) {
      toast(
        error instanceof Error && error.name === "PermissionDeniedError"
          ? error.message
          : "Failed to reveal ID.",
      );
    }
  };

  const exportDossier = async () => {
    if (!customerId) return;
    const yes = await confirm({
      title: "Export Customer Dossier?",
      body: "The file holds the customer's identity number in full. The export is logged in the security audit register.",
      confirmLabel: "Export Data",
    });
    if (!yes) return;
    try {
      const { fileName, text } = await exportCustomerDossier(customerId, { driver });
      saveBytes(fileName, text, "application/json");
      toast("Customer profile and history exported to JSON.");
    } catch (error) {
      toast(
        error instanceof Error && error.name === "PermissionDeniedError"
          ? error.message
          : "Failed to export customer data.",
      );
    }
  };

  const anonymise = async () => {
    if (!customerId) return;
    const yes = await confirm({
      title: "Anonymise this Customer?",
      body: "This will irreversibly remove customer name, phone, email, address, and government identification records in compliance with privacy regulations (GDPR / DPDP). Historical invoice amounts remain intact for fiscal reporting.",
      confirmLabel: "Anonymise Permanently",
      tone: "danger",
    });
    if (!yes) return;
    try {
      await anonymiseCustomer(customerId, { driver });
      toast("Customer identity permanently anonymised.");
      onAnonymised?.();
      onClose();
    } catch (error) {
      toast(
        error instanceof Error && error.name === "PermissionDeniedError"
          ? error.message
          : "Failed to anonymise customer.",
      );
    }
  };

  const tabs: [Tab, string][] = [
    ["profile", "Profile"],
    ["history", `Purchase History (${history.length})`],
    ["id", "ID & Compliance"],
    ["notes", "Notes & Sizes"],
  ];
  const title = form.name.trim() || (customerId ? "Customer Details" : "New Customer");

  return (
    <div className="fixed inset-0 z-[80] flex justify-end bg-ink/45 backdrop-blur-[2px]">
      <aside
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="flex h-full w-full max-w-[640px] flex-col bg-surface shadow-2xl"
      >
        <header className="flex items-start gap-3 border-b border-line bg-white p-5">
          <span className="flex size-10 items-center justify-center rounded-full bg-gold-mist">
            <UserRound className="size-5 text-gold-bronze" aria-hidden="true" />
          </span>
          <div className="min-w-0 flex-1">
            <h2 className="truncate font-serif text-lg font-bold text-ink">{title}</h2>
            <p className="text-[12px] text-muted-3">
              {form.number.trim() && `${form.dial} ${form.number.trim()}`}
              {form.email.trim() && ` • ${form.email.trim()}`}
            </p>
          </div>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded-md p-1.5 hover:bg-canvas"
          >
            <X className="size-4" aria-hidden="true" />
          </button>
        </header>
        <div role="tablist" className="flex gap-1 border-b border-line bg-white px-4">
          {tabs.map(([key, label]) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              onClick={() => setTab(key)}
              className={cn(
                "border-b-2 px-3 py-2 text-[12.5px] font-semibold",
                tab === key ? "border-gold text-ink" : "border-transparent text-muted-3",
              )}
            >
              {label}
            </button>
          ))}
        </div>
        <div className="min-h-0 flex-1 overflow-y-auto p-5">
          {loading ? (
            <p className="text-center text-[12.5px] text-muted-3">Loading customer record...</p>
          ) : tab === "profile" ? (
            <ProfileTab form={form} set={set} />
          ) : tab === "history" ? (
            <HistoryTab rows={history} currency={currency} />
          ) : tab === "id" ? (
            <IdTab
              form={form}
              set={set}
              record={record}
              revealedNumber={revealed}
              existing={customerId !== null}
              canReveal={isAllowed("viewCustomerId")}
              canExport={isAllowed("exportData") && isAllowed("viewCustomerId")}
              canAnonymise={isAllowed("manageCustomers")}
              onReveal={() => void reveal()}
              onExport={() => void exportDossier()}
              onAnonymise={() => void anonymise()}
            />
          ) : (
            <NotesTab form={form} set={set} />
          )}
        </div>
        <footer className="flex justify-end gap-2 border-t border-line bg-white p-4">
          <Button variant="secondary" onClick={onClose} disabled={saving}>
            Cancel
          </Button>
          <Button onClick={() => void save()} disabled={saving || loading}>
            {customerId ? "Save Customer" : "Add Customer"}
          </Button>
        </footer>
      </aside>
    </div>
  );
}
