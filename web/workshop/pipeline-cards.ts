// The cards of the pipeline board and list, built from the loaded document rows: which column a
// job sits in, what it shows, and which jobs a filter and a search keep. A row whose record does
// not parse still shows, from its columns alone.

import { addDays } from "../engine/dates";
import type { PipelineDocumentRow } from "../data/workshop-repository";
import { FILTER_TYPE, type PipelineFilter, groupOfStatus } from "./pipeline-statuses";

/** The columns of a document row the board reads, with the fields of its record. */
export type PipelineRow = Pick<
  PipelineDocumentRow,
  | "id"
  | "number"
  | "type"
  | "due_date"
  | "customer_name"
  | "currency"
  | "total_minor"
  | "status"
  | "pipeline_status"
  | "record"
> & { paid_minor: number | null };

export interface PipelineCard {
  id: string;
  docType: string;
  number: string | null;
  customerName: string;
  itemDescription: string;
  promisedDate: string | null;
  assignedTo: string | null;
  totalMinor: number;
  paidMinor: number;
  currency: string;
  /** The column the card sits in: its own status, or its group on the combined board. */
  status: string;
  /** The job's own pipeline status, whatever board shows it. */
  ownStatus: string;
}

export const WALK_IN_CLIENT = "Walk-in Client";

const firstText = (...values: unknown[]): string | undefined =>
  values.find((value): value is string => typeof value === "string" && value !== "");

/** The job's own status: the row's, else the record's, else the row status, in lower case. */
export function ownStatusOf(row: PipelineRow): string {
  return (
    firstText(row.pipeline_status, row.record?.pipelineStatus, row.record?.repairStatus, row.status) ?? ""
  ).toLowerCase();
}

export function toPipelineCard(row: PipelineRow, combined: boolean, shopCurrency: string): PipelineCard {
  const record = row.record;
  const ownStatus = ownStatusOf(row);
  return {
    id: row.id,
    docType: (row.type || "").toLowerCase(),
    number: row.number,
    customerName: firstText(row.customer_name, record?.customerName) ?? WALK_IN_CLIENT,
    itemDescription:
      firstText(record?.orderBrief, record?.itemDescription, record?.firstLineName) ?? "Jewellery job",
    promisedDate: firstText(row.due_date, record?.promisedDate) ?? null,
    assignedTo: firstText(record?.assignedTo) ?? null,
    totalMinor: row.total_minor ?? 0,
    paidMinor: row.paid_minor ?? 0,
    currency: firstText(row.currency) ?? shopCurrency,
    status: combined ? groupOfStatus(ownStatus) : ownStatus,
    ownStatus,
  };
}

/** The client name a search looks in: the row's, else the snapshot's; never the walk-in fallback. */
function searchedName(row: PipelineRow): string {
  return firstText(row.customer_name, row.record?.customerName) ?? "";
}

/** The rows a filter and a search keep, in load order. */
export function filterPipelineRows(
  rows: readonly PipelineRow[],
  filter: PipelineFilter,
  search: string,
): PipelineRow[] {
  const type = filter === "all" ? null : FILTER_TYPE[filter].toUpperCase();
  const needle = search.trim() === "" ? null : search.toLowerCase();
  return rows.filter((row) => {
    if (type && (row.type || "").toUpperCase() !== type) return false;
    if (needle === null) return true;
    return (
      (row.number ?? "").toLowerCase().includes(needle) || searchedName(row).toLowerCase().includes(needle)
    );
  });
}

export function buildPipelineCards(
  rows: readonly PipelineRow[],
  filter: PipelineFilter,
  search: string,
  shopCurrency: string,
): PipelineCard[] {
  return filterPipelineRows(rows, filter, search).map((row) =>
    toPipelineCard(row, filter === "all", shopCurrency),
  );
}

export type DateChipTone = "overdue" | "soon" | "neutral";

/** A promised date before today is overdue; today to three days ahead is soon. */
export function promisedDateTone(promisedDate: string, today: string): DateChipTone {
  if (promisedDate < today) return "overdue";
  return promisedDate <= addDays(today, 3) ? "soon" : "neutral";
}

/** "??" for no name; two letters of a single word; first letters of the first and last words. */
export function initialsOf(name: string | null | undefined): string {
  const words = (name ?? "").trim().split(/\s+/).filter(Boolean);
  if (words.length === 0) return "??";
  if (words.length === 1) return words[0].slice(0, 2).toUpperCase();
  return `${words[0][0]}${words[words.length - 1][0]}`.toUpperCase();
}
