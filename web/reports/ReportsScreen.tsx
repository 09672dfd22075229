import { Check, FileArchive, FileSpreadsheet, FileText, Loader2, Printer, RefreshCw } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { getCurrency } from "../engine/currencies";
import { businessDate } from "../engine/dates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { isAllowed } from "../model/permissions";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { CloseDayDialog, ReopenDayDialog } from "./DayEndDialogs";
import type { DayEndReport } from "./day-end";
import { REPORT_LIST_PAGE } from "./list-pages";
import { loadReport } from "./load-report";
import { type Grouping, PERIOD_PRESETS, type PeriodPreset, resolvePeriod } from "./periods";
import { REPORT_GROUPS, type ReportId } from "./report-catalog";
import type { ReportResults } from "./report-exports";
import { useReportExports } from "./use-report-exports";
import { DayEndView } from "./views/DayEndView";
import type { ListPaging } from "./views/ReportListPager";
import { CustomersView, PaymentsView, ReceivablesView, ScrapView, StockView } from "./views/LedgerViews";
import { SalesSummaryView, SoldMarginView, TaxSummaryView } from "./views/SalesViews";
import { errorText } from "../model/error-text";
import { shopCurrency } from "../model/boutique-profile";

export interface ReportsScreenProps {
  profile: BoutiqueProfile;
}

type Results = Partial<{ [K in ReportId]: ReportResults[K] }>;

const fieldClasses = "h-9 rounded-lg border border-line-strong bg-white px-3 text-[13px] text-ink";

/** The shop's reports, the day-end close and the exports for accountants. */
export function ReportsScreen({ profile }: ReportsScreenProps) {
  const currency = shopCurrency(profile);
  const symbol = profile.currencySymbol || getCurrency(currency)?.symbol || "$";
  const [selected, setSelected] = useState<ReportId>("day_end");
  const [preset, setPreset] = useState<PeriodPreset>("this_month");
  const [customFrom, setCustomFrom] = useState(() => `${businessDate().slice(0, 8)}01`);
  const [customTo, setCustomTo] = useState(() => businessDate());
  const [grouping, setGrouping] = useState<Grouping>("day");
  const [reloads, setReloads] = useState(0);
  const [results, setResults] = useState<Results>({});
  const [settled, setSettled] = useState<{ key: string; sameReport: string; error: string | null } | null>(
    null,
  );
  const [driver, setDriver] = useState<DbDriver | null>(null);
  const [dialog, setDialog] = useState<"close" | "reopen" | null>(null);
  const exports = useReportExports(profile.name ?? "");
  const range = useMemo(() => resolvePeriod(preset, customFrom, customTo), [preset, customFrom, customTo]);
  // A long list's page belongs to its report and period: another of either starts on page one.
  const listKey = `${selected}|${range.from}|${range.to}`;
  const [listPage, setListPage] = useState({ listKey, offset: 0 });
  const offset = listPage.listKey === listKey ? listPage.offset : 0;
  const listWindow = useMemo(() => ({ limit: REPORT_LIST_PAGE, offset }), [offset]);
  const paging: ListPaging = { window: listWindow, onPage: (next) => setListPage({ listKey, offset: next }) };
  const sameReport = `${listKey}|${grouping}|${reloads}`;
  const key = `${sameReport}|${offset}`;
  const loading = settled?.key !== key;
  // While another page of the shown list loads, the report stays on screen (its open tab too).
  const turningPage = loading && settled?.sameReport === sameReport && settled.error === null;
  const error = loading ? null : settled.error;
  const canExport = isAllowed("exportData");
  const canCloseDay = isAllowed("closeDay");

  useEffect(() => {
    let current = true;
    getDriver()
      .then((db) => {
        if (current) setDriver(db);
        return loadReport(db, selected, range, grouping, listWindow);
      })
      .then(
        (result) => {
          if (!current) return;
          setResults((all) => ({ ...all, [selected]: result }));
          setSettled({ key, sameReport, error: null });
        },
        (failure: unknown) => {
          console.error("Failed to query report:", failure);
          if (current) setSettled({ key, sameReport, error: errorText(failure, "Error generating report.") });
        },
      );
    return () => {
      current = false;
    };
  }, [key, sameReport, selected, range, grouping, listWindow]);

  const result = results[selected];
  const wholeReport = () => getDriver().then((db) => loadReport(db, selected, range, grouping));
  const reload = () => setReloads((count) => count + 1);
  const dayEnd = results.day_end;

  return (
    <div className="flex h-full min-h-0">
      <aside className="no-print w-60 shrink-0 space-y-4 overflow-y-auto border-e border-line bg-surface p-4">
        {REPORT_GROUPS.map((group) => (
          <div key={group.title}>
            <p className="mb-1 text-[10.5px] font-bold uppercase tracking-wider text-faint">{group.title}</p>
            {group.reports.map((report) => (
              <button
                key={report.id}
                type="button"
                aria-pressed={selected === report.id}
                onClick={() => setSelected(report.id)}
                className={cn(
                  "flex w-full items-center justify-between rounded-lg px-2.5 py-1.5 text-start text-[12.5px]",
                  selected === report.id
                    ? "bg-ink font-semibold text-white"
                    : "text-ink-soft hover:bg-surface-4",
                )}
              >
                {report.label}
                {report.id === "day_end" && dayEnd?.isClosed && (
                  <Check className="size-3.5" aria-label="closed" />
                )}
              </button>
            ))}
          </div>
        ))}
      </aside>
      <div className="min-w-0 flex-1 space-y-4 overflow-y-auto p-6">
        <header className="no-print flex flex-wrap items-start justify-between gap-3">
          <div>
            <h2 className="font-serif text-[22px] font-semibold text-ink">
              Financial &amp; Inventory Reports
            </h2>
            <p className="text-[12.5px] text-muted">
              Reconciled engine numbers • Accurate minor unit accounting
            </p>
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <label>
              <span className="sr-only">Period</span>
              <select
                value={preset}
                onChange={(event) => setPreset(event.target.value as PeriodPreset)}
                className={fieldClasses}
              >
                {PERIOD_PRESETS.map((option) => (
                  <option key={option.key} value={option.key}>
                    {option.label}
                  </option>
                ))}
              </select>
            </label>
            {preset === "custom" && (
              <span className="flex items-center gap-1 text-[12px] text-muted">
                <input
                  type="date"
                  aria-label="From date"
                  value={customFrom}
                  onChange={(e) => setCustomFrom(e.target.value)}
                  className={fieldClasses}
                />
                to
                <input
                  type="date"
                  aria-label="To date"
                  value={customTo}
                  onChange={(e) => setCustomTo(e.target.value)}
                  className={fieldClasses}
                />
              </span>
            )}
            {canExport && (
              <>
                <Button
                  variant="outline"
                  title="Export CSV"
                  icon={<FileText className="size-4" />}
                  onClick={() => result && void exports.exportCsv(selected, wholeReport, range)}
                >
                  CSV
                </Button>
                <Button
                  variant="outline"
                  title="Export Styled Excel"
                  icon={<FileSpreadsheet className="size-4" />}
                  onClick={() => result && void exports.exportExcel(selected, wholeReport, range)}
                >
                  Excel
                </Button>
                <Button
                  variant="accent"
                  title="Export 7-file bundle for accountant"
                  icon={<FileArchive className="size-4" />}
                  disabled={exports.packing}
                  onClick={() => void exports.exportPack(range)}
                >
                  {exports.packing ? "Packing..." : "Accountant Pack"}
                </Button>
              </>
            )}
            <Button
              variant="outline"
              title="Print Report"
              icon={<Printer className="size-4" />}
              onClick={() => window.print()}
            >
              Print
            </Button>
            <Button
              variant="ghost"
              title="Reload report"
              aria-label="Reload report"
              icon={<RefreshCw className="size-4" />}
              onClick={reload}
            />
          </div>
        </header>
        {loading && !turningPage ? (
          <p role="status" className="flex items-center gap-2 py-10 text-[12.5px] text-muted">
            <Loader2 className="size-4 animate-spin" aria-hidden /> Computing report from database
            snapshots...
          </p>
        ) : error ? (
          <p
            role="alert"
            className="rounded-xl border border-danger-line bg-danger-wash p-4 text-[13px] text-danger"
          >
            {error}
          </p>
        ) : (
          result && (
            <ReportView
              id={selected}
              result={result}
              currency={currency}
              grouping={grouping}
              onGroupingChange={setGrouping}
              paging={paging}
              onCloseDay={canCloseDay ? () => setDialog("close") : undefined}
              onReopenDay={canCloseDay ? () => setDialog("reopen") : undefined}
            />
          )
        )}
      </div>
      {driver && dayEnd && dialog === "close" && (
        <CloseDayDialog
          report={dayEnd}
          driver={driver}
          currency={currency}
          symbol={symbol}
          onClose={() => setDialog(null)}
          onClosed={(closed: DayEndReport) => {
            setResults((all) => ({ ...all, day_end: closed }));
            setDialog(null);
          }}
        />
      )}
      {driver && dayEnd && dialog === "reopen" && (
        <ReopenDayDialog
          date={dayEnd.date}
          driver={driver}
          onClose={() => setDialog(null)}
          onReopened={() => {
            setDialog(null);
            reload();
          }}
        />
      )}
    </div>
  );
}

function ReportView({
  id,
  result,
  currency,
  grouping,
  onGroupingChange,
  paging,
  onCloseDay,
  onReopenDay,
}: {
  id: ReportId;
  result: ReportResults[ReportId];
  currency: string;
  grouping: Grouping;
  onGroupingChange: (grouping: Grouping) => void;
  paging: ListPaging;
  onCloseDay?: () => void;
  onReopenDay?: () => void;
}) {
  const as = <K extends ReportId>() => result as ReportResults[K];
  switch (id) {
    case "day_end":
      return (
        <DayEndView
          report={as<"day_end">()}
          currency={currency}
          onClose={onCloseDay}
          onReopen={onReopenDay}
        />
      );
    case "sales_summary":
      return (
        <SalesSummaryView
          report={as<"sales_summary">()}
          currency={currency}
          grouping={grouping}
          onGroupingChange={onGroupingChange}
        />
      );
    case "tax_summary":
      return <TaxSummaryView report={as<"tax_summary">()} currency={currency} paging={paging} />;
    case "payments":
      return <PaymentsView report={as<"payments">()} currency={currency} paging={paging} />;
    case "receivables_ageing":
      return <ReceivablesView report={as<"receivables_ageing">()} currency={currency} paging={paging} />;
    case "stock_valuation":
      return <StockView report={as<"stock_valuation">()} currency={currency} />;
    case "sold_margin":
      return <SoldMarginView report={as<"sold_margin">()} currency={currency} paging={paging} />;
    case "scrap_register":
      return <ScrapView report={as<"scrap_register">()} currency={currency} />;
    case "customers":
      return <CustomersView report={as<"customers">()} currency={currency} paging={paging} />;
  }
}

export default ReportsScreen;
