import { useState } from "react";
import type { Grouping } from "../periods";
import type { SalesSummaryReport, SoldMarginReport, TaxSummaryReport } from "../sales-reports";
import { type ListPaging, ReportListPager } from "./ReportListPager";
import { ReportTable, StatCard, StatGrid, Tabs, moneyText } from "./report-parts";

const GROUPINGS: readonly Grouping[] = ["day", "week", "month"];
const CONFIDENTIAL = "Confidential";
const HIDDEN = "---";

export function SalesSummaryView({
  report,
  currency,
  grouping,
  onGroupingChange,
}: {
  report: SalesSummaryReport;
  currency: string;
  grouping: Grouping;
  onGroupingChange: (grouping: Grouping) => void;
}) {
  const [tab, setTab] = useState<"period" | "category" | "customers">("period");
  const money = (minor: number) => moneyText(minor, currency);
  const { totals } = report;
  return (
    <div className="space-y-4">
      <StatGrid>
        <StatCard
          label="Gross Sales"
          value={money(totals.grossSalesMinor)}
          note={`${totals.invoicesCount} Invoices`}
        />
        <StatCard label="Total Discounts" value={`-${money(totals.discountMinor)}`} />
        <StatCard label="Tax Collected" value={money(totals.taxMinor)} />
        <StatCard label="Net Revenue" value={money(totals.totalMinor)} note="After credit note adjustments" />
      </StatGrid>
      <Tabs
        label="Sales summary views"
        value={tab}
        onChange={setTab}
        tabs={[
          { id: "period", label: "By Period" },
          { id: "category", label: "By Category" },
          { id: "customers", label: "Top Customers" },
        ]}
      />
      {tab === "period" && (
        <>
          <div className="flex items-center gap-2 text-[12px] text-muted" role="group" aria-label="Group:">
            Group:
            {GROUPINGS.map((option) => (
              <button
                key={option}
                type="button"
                aria-pressed={grouping === option}
                onClick={() => onGroupingChange(option)}
                className={`rounded-md px-2 py-1 text-[11px] font-bold ${grouping === option ? "bg-ink text-white" : "bg-surface-4 text-muted"}`}
              >
                {option.toUpperCase()}
              </button>
            ))}
          </div>
          <ReportTable
            caption="Sales by Period"
            rows={report.periods}
            rowKey={(row) => row.period}
            columns={[
              { header: "Period", cell: (row) => row.period },
              { header: "Invoices", cell: (row) => row.invoicesCount, align: "end" },
              { header: "Credit Notes", cell: (row) => row.creditNotesCount, align: "end" },
              { header: "Gross Sales", cell: (row) => money(row.grossSalesMinor), align: "end" },
              { header: "Discounts", cell: (row) => `-${money(row.discountMinor)}`, align: "end" },
              { header: "Net Sales", cell: (row) => money(row.netSalesMinor), align: "end" },
              { header: "Tax", cell: (row) => money(row.taxMinor), align: "end" },
              { header: "Total Net", cell: (row) => money(row.totalMinor), align: "end" },
            ]}
          />
        </>
      )}
      {tab === "category" && (
        <ReportTable
          caption="Sales by Category"
          rows={report.byCategory}
          rowKey={(row) => row.category}
          columns={[
            { header: "Category", cell: (row) => row.category },
            { header: "Items Sold", cell: (row) => row.itemsCount, align: "end" },
            { header: "Sales Revenue", cell: (row) => money(row.totalSalesMinor), align: "end" },
            { header: "% of Gross", cell: (row) => `${row.percentOfTotal}%`, align: "end" },
          ]}
        />
      )}
      {tab === "customers" && (
        <ReportTable
          caption="Top Customers"
          rows={report.byCustomer}
          rowKey={(row, index) => `${row.customerName}-${index}`}
          columns={[
            { header: "Customer", cell: (row) => row.customerName },
            { header: "Phone", cell: (row) => row.phone || "-" },
            { header: "Orders", cell: (row) => row.ordersCount, align: "end" },
            { header: "Total Spend", cell: (row) => money(row.totalSpendMinor), align: "end" },
            { header: "Outstanding", cell: (row) => money(row.balanceDueMinor), align: "end" },
          ]}
        />
      )}
    </div>
  );
}

export function TaxSummaryView({
  report,
  currency,
  paging,
}: {
  report: TaxSummaryReport;
  currency: string;
  paging?: ListPaging;
}) {
  const money = (minor: number) => moneyText(minor, currency);
  const { summary } = report;
  return (
    <div className="space-y-4">
      <StatGrid>
        <StatCard label="Taxable Sales Base" value={money(summary.totalTaxableMinor)} />
        <StatCard label="Gross Output Tax" value={money(summary.grossOutputTaxMinor)} />
        <StatCard label="Credit Note Adjustments" value={`-${money(summary.creditNoteTaxAdjustmentMinor)}`} />
        <StatCard label="Net Output Tax Due" value={money(summary.netOutputTaxMinor)} />
      </StatGrid>
      <ReportTable
        caption="Output Tax by Component"
        rows={report.components}
        rowKey={(row) => `${row.name}-${row.ratePercent}`}
        columns={[
          { header: "Tax Component", cell: (row) => row.name },
          { header: "Rate %", cell: (row) => `${row.ratePercent}%`, align: "end" },
          { header: "Taxable Base", cell: (row) => money(row.taxableBaseMinor), align: "end" },
          { header: "Tax Amount", cell: (row) => money(row.taxAmountMinor), align: "end" },
        ]}
      />
      <ReportTable
        caption={`Invoices Tax Register (${report.listedCount} entries)`}
        scroll
        rows={report.invoices}
        rowKey={(row) => row.id}
        columns={[
          { header: "Date", cell: (row) => row.date },
          { header: "Number", cell: (row) => row.number },
          { header: "Customer", cell: (row) => row.customerName },
          { header: "Tax ID", cell: (row) => row.customerTaxId || "-" },
          { header: "Taxable Base", cell: (row) => money(row.taxableAmountMinor), align: "end" },
          { header: "Tax Amount", cell: (row) => money(row.taxAmountMinor), align: "end" },
          { header: "Total", cell: (row) => money(row.totalMinor), align: "end" },
        ]}
      />
      <ReportListPager label="Invoices Tax Register" listedCount={report.listedCount} paging={paging} />
    </div>
  );
}

export function SoldMarginView({
  report,
  currency,
  paging,
}: {
  report: SoldMarginReport;
  currency: string;
  paging?: ListPaging;
}) {
  const money = (minor: number) => moneyText(minor, currency);
  const hidden = (minor: number | null) => (minor === null ? HIDDEN : money(minor));
  const { totals } = report;
  return (
    <div className="space-y-4">
      <StatGrid>
        <StatCard label="Items Sold" value={totals.itemsCount} />
        <StatCard label="Total Sales" value={money(totals.totalSalesMinor)} />
        <StatCard
          label="Total Gross Margin"
          value={totals.totalMarginMinor === null ? CONFIDENTIAL : money(totals.totalMarginMinor)}
        />
        <StatCard
          label="Margin %"
          value={totals.marginPercent === null ? CONFIDENTIAL : `${totals.marginPercent}%`}
        />
      </StatGrid>
      <ReportTable
        caption="Line Items Sold & Profit Margin"
        scroll
        rows={report.items}
        rowKey={(row, index) => `${row.invoiceNumber}-${index}`}
        columns={[
          { header: "Date", cell: (row) => row.date },
          { header: "Invoice #", cell: (row) => row.invoiceNumber },
          { header: "Item Name", cell: (row) => row.name },
          { header: "Tag", cell: (row) => row.tag || "-" },
          { header: "Qty", cell: (row) => row.quantity, align: "end" },
          { header: "Sale Price", cell: (row) => money(row.salePriceMinor), align: "end" },
          { header: "Cost", cell: (row) => hidden(row.costMinor), align: "end" },
          { header: "Margin", cell: (row) => hidden(row.marginMinor), align: "end" },
          {
            header: "Margin %",
            cell: (row) => (row.marginPercent === null ? HIDDEN : `${row.marginPercent}%`),
            align: "end",
          },
        ]}
      />
      <ReportListPager
        label="Line Items Sold & Profit Margin"
        listedCount={report.listedCount}
        paging={paging}
      />
    </div>
  );
}
