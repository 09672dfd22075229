import { useState } from "react";
import type { CustomerInsightsReport } from "../customer-insights";
import type { PaymentsLedgerReport, ReceivablesAgeingReport } from "../money-reports";
import type { ScrapRegisterReport, StockValuationReport } from "../stock-reports";
import { type ListPaging, ReportListPager } from "./ReportListPager";
import { type Column, ReportTable, StatCard, StatGrid, Tabs, moneyText } from "./report-parts";
import { codeLabel } from "../../model/code-labels";

type Figures = PaymentsLedgerReport["byMethod"][number];

export function PaymentsView({
  report,
  currency,
  paging,
}: {
  report: PaymentsLedgerReport;
  currency: string;
  paging?: ListPaging;
}) {
  const [tab, setTab] = useState<"method" | "day" | "ledger">("method");
  const money = (minor: number) => moneyText(minor, currency);
  const figures: Column<Omit<Figures, "method">>[] = [
    { header: "Tx Count", cell: (row) => row.count, align: "end" },
    { header: "Received", cell: (row) => money(row.receivedMinor), align: "end" },
    { header: "Refunds", cell: (row) => `-${money(row.refundsMinor)}`, align: "end" },
    { header: "Net Tendered", cell: (row) => money(row.netMinor), align: "end" },
  ];
  return (
    <div className="space-y-4">
      <StatGrid>
        <StatCard label="Gross Receipts" value={money(report.totals.totalReceivedMinor)} />
        <StatCard label="Refunds Issued" value={`-${money(report.totals.totalRefundsMinor)}`} />
        <StatCard label="Net Payments" value={money(report.totals.netReceivedMinor)} />
        <StatCard label="Transactions" value={report.totals.count} />
      </StatGrid>
      <Tabs
        label="Payments views"
        value={tab}
        onChange={setTab}
        tabs={[
          { id: "method", label: "By Method" },
          { id: "day", label: "By Day" },
          { id: "ledger", label: "Detailed Ledger" },
        ]}
      />
      {tab === "method" && (
        <ReportTable
          caption="Payments by Method"
          rows={report.byMethod}
          rowKey={(row) => row.method}
          columns={[{ header: "Method", cell: (row) => codeLabel("paymentMethod", row.method) }, ...figures]}
        />
      )}
      {tab === "day" && (
        <ReportTable
          caption="Payments by Day"
          rows={report.byDay}
          rowKey={(row) => row.date}
          columns={[{ header: "Date", cell: (row) => row.date }, ...figures]}
        />
      )}
      {tab === "ledger" && (
        <>
          <ReportTable
            caption="Detailed Ledger"
            scroll
            rows={report.ledger}
            rowKey={(row) => row.id}
            columns={[
              { header: "Date", cell: (row) => row.date },
              { header: "Invoice #", cell: (row) => row.documentNumber },
              { header: "Customer", cell: (row) => row.customerName },
              { header: "Method", cell: (row) => codeLabel("paymentMethod", row.method) },
              { header: "Kind", cell: (row) => codeLabel("paymentKind", row.kind) },
              { header: "Reference", cell: (row) => row.reference || "-" },
              {
                header: "Amount",
                cell: (row) =>
                  row.kind === "refund" ? (
                    <span className="text-danger">-{money(row.amountMinor)}</span>
                  ) : (
                    money(row.amountMinor)
                  ),
                align: "end",
              },
            ]}
          />
          <ReportListPager label="Detailed Ledger" listedCount={report.listedCount} paging={paging} />
        </>
      )}
    </div>
  );
}

export function ReceivablesView({
  report,
  currency,
  paging,
}: {
  report: ReceivablesAgeingReport;
  currency: string;
  paging?: ListPaging;
}) {
  const money = (minor: number) => moneyText(minor, currency);
  const { totals } = report;
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-3 gap-3 lg:grid-cols-6">
        <StatCard label="Total Due" value={money(totals.totalOutstandingMinor)} tone="danger" />
        <StatCard label="Current" value={money(totals.currentMinor)} />
        <StatCard label="1-30 Days" value={money(totals.days1_30Minor)} />
        <StatCard label="31-60 Days" value={money(totals.days31_60Minor)} />
        <StatCard label="61-90 Days" value={money(totals.days61_90Minor)} />
        <StatCard label="90+ Days" value={money(totals.days90PlusMinor)} />
      </div>
      <ReportTable
        caption="Accounts Receivable Ageing by Customer"
        rows={report.customers}
        rowKey={(row, index) => `${row.customerId ?? row.customerName}-${index}`}
        columns={[
          {
            header: "Customer",
            cell: (row) => (
              <>
                {row.customerName}
                {row.phone && <span className="block text-[11px] text-muted-3">{row.phone}</span>}
              </>
            ),
          },
          { header: "Current", cell: (row) => money(row.currentMinor), align: "end" },
          { header: "1-30 Days", cell: (row) => money(row.days1_30Minor), align: "end" },
          { header: "31-60 Days", cell: (row) => money(row.days31_60Minor), align: "end" },
          { header: "61-90 Days", cell: (row) => money(row.days61_90Minor), align: "end" },
          { header: "90+ Days", cell: (row) => money(row.days90PlusMinor), align: "end" },
          { header: "Total Due", cell: (row) => money(row.totalOutstandingMinor), align: "end" },
        ]}
      />
      <ReportListPager
        label="Accounts Receivable Ageing by Customer"
        listedCount={report.listedCount}
        paging={paging}
      />
    </div>
  );
}

const grams = (value: number, places: number) => `${value.toFixed(places)} g`;

export function StockView({ report, currency }: { report: StockValuationReport; currency: string }) {
  const money = (minor: number) => moneyText(minor, currency);
  const cost = (minor: number | null) => (minor === null ? "---" : money(minor));
  return (
    <div className="space-y-4">
      <StatGrid>
        <StatCard label="In-Stock Pieces" value={report.totals.itemsCount} />
        <StatCard label="Total Net Weight" value={grams(report.totals.totalNetGrams, 2)} />
        <StatCard label="Total Retail Value" value={money(report.totals.totalRetailValueMinor)} />
        <StatCard
          label="Total Inventory Cost"
          value={report.totals.totalCostMinor === null ? "Confidential" : money(report.totals.totalCostMinor)}
        />
      </StatGrid>
      <ReportTable
        caption="Stock Valuation by Category"
        rows={report.byCategory}
        rowKey={(row) => row.category}
        columns={[
          { header: "Category", cell: (row) => row.category },
          { header: "Items", cell: (row) => row.itemsCount, align: "end" },
          { header: "Gross Weight", cell: (row) => grams(row.totalGrossGrams, 3), align: "end" },
          { header: "Net Weight", cell: (row) => grams(row.totalNetGrams, 3), align: "end" },
          { header: "Cost", cell: (row) => cost(row.totalCostMinor), align: "end" },
          { header: "Retail Value", cell: (row) => money(row.totalRetailValueMinor), align: "end" },
        ]}
      />
    </div>
  );
}

export function ScrapView({ report, currency }: { report: ScrapRegisterReport; currency: string }) {
  const money = (minor: number) => moneyText(minor, currency);
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-3 gap-3">
        <StatCard label="Scrap Purchases" value={report.totals.count} />
        <StatCard label="Total Net Weight" value={grams(report.totals.totalNetGrams, 3)} />
        <StatCard label="Total Payout Valuation" value={money(report.totals.totalValuationMinor)} />
      </div>
      <ReportTable
        caption="Scrap & Trade-In Purchase Register"
        rows={report.items}
        rowKey={(row) => row.id}
        columns={[
          { header: "Date", cell: (row) => row.date },
          { header: "Customer", cell: (row) => row.customerName },
          { header: "Metal / Purity", cell: (row) => `${row.metalType ?? "Gold"} (${row.purity ?? "-"})` },
          { header: "Net Grams", cell: (row) => row.netGrams.toFixed(3), align: "end" },
          { header: "Rate / g", cell: (row) => money(row.ratePerGramMinor), align: "end" },
          { header: "Valuation", cell: (row) => money(row.valuationMinor), align: "end" },
          { header: "Status", cell: (row) => codeLabel("scrapSource", row.status) },
        ]}
      />
    </div>
  );
}

export function CustomersView({
  report,
  currency,
  paging,
}: {
  report: CustomerInsightsReport;
  currency: string;
  paging?: ListPaging;
}) {
  const money = (minor: number) => moneyText(minor, currency);
  return (
    <div className="space-y-4">
      <div className="grid grid-cols-3 gap-3">
        <StatCard label="Total Client Directory" value={report.totals.totalCustomers} />
        <StatCard label="Active Clients in Period" value={report.totals.activeCustomersInPeriod} />
        <StatCard
          label="Client Revenue in Period"
          value={money(report.totals.totalRevenueFromCustomersMinor)}
        />
      </div>
      <ReportTable
        caption="Top Clients by Spending"
        rows={report.topCustomers}
        rowKey={(row) => row.id}
        columns={[
          { header: "Customer", cell: (row) => row.name },
          { header: "Phone", cell: (row) => row.phone || "-" },
          { header: "Email", cell: (row) => row.email || "-" },
          { header: "Orders", cell: (row) => row.ordersCount, align: "end" },
          { header: "Total Spend", cell: (row) => money(row.totalSpendMinor), align: "end" },
          { header: "Balance Due", cell: (row) => money(row.balanceDueMinor), align: "end" },
          { header: "Last Purchase", cell: (row) => row.lastPurchaseDate || "-" },
        ]}
      />
      <ReportListPager label="Top Clients by Spending" listedCount={report.listedCount} paging={paging} />
    </div>
  );
}
