// The nine reports the reports screen lists, in their groups and order.

export const REPORT_GROUPS = [
  {
    title: "Sales & Revenue",
    reports: [
      { id: "sales_summary", label: "Sales Summary" },
      { id: "sold_margin", label: "Sold Items & Margin" },
    ],
  },
  { title: "Tax & Compliance", reports: [{ id: "tax_summary", label: "Tax Summary" }] },
  {
    title: "Cash & Till",
    reports: [
      { id: "day_end", label: "Day-End (Z) Report" },
      { id: "payments", label: "Payments Ledger" },
      { id: "receivables_ageing", label: "Receivables Ageing" },
    ],
  },
  {
    title: "Stock & Scrap",
    reports: [
      { id: "stock_valuation", label: "Stock Valuation" },
      { id: "scrap_register", label: "Scrap / Trade-In Register" },
    ],
  },
  { title: "Client Insights", reports: [{ id: "customers", label: "Customer Directory & Insights" }] },
] as const;

export type ReportId = (typeof REPORT_GROUPS)[number]["reports"][number]["id"];
