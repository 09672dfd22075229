// The pipeline of each kind of workshop job, in board order, and the groups of the combined
// board. A move on the combined board lands on a group; the job itself only knows the statuses of
// its own kind, so each group names the status it means for each kind.

export type JobType = "order" | "repair" | "layaway";

export interface PipelineStatus {
  readonly id: string;
  readonly label: string;
}

export const ORDER_STATUSES: readonly PipelineStatus[] = [
  { id: "enquiry", label: "Enquiry" },
  { id: "design_approved", label: "Design Approved" },
  { id: "in_production", label: "In Production" },
  { id: "ready_fitting", label: "Ready for Fitting" },
  { id: "ready_pickup", label: "Ready for Pickup" },
  { id: "completed", label: "Completed" },
  { id: "cancelled", label: "Cancelled" },
];

export const REPAIR_STATUSES: readonly PipelineStatus[] = [
  { id: "received", label: "Received" },
  { id: "quoted", label: "Quoted" },
  { id: "approved", label: "Approved" },
  { id: "in_progress", label: "In Progress" },
  { id: "ready", label: "Ready for Collection" },
  { id: "collected", label: "Collected" },
  { id: "declined", label: "Declined" },
];

export const LAYAWAY_STATUSES: readonly PipelineStatus[] = [
  { id: "active", label: "Active Agreement" },
  { id: "completed", label: "Paid & Completed" },
  { id: "cancelled", label: "Cancelled" },
];

export interface PipelineGroup extends PipelineStatus {
  /** Every status the group gathers, of any kind. */
  readonly statuses: readonly string[];
  /** The status a job of each kind takes when it is dropped on the group; absent refuses the drop. */
  readonly target: Readonly<Partial<Record<JobType, string>>>;
}

export const PIPELINE_GROUPS: readonly PipelineGroup[] = [
  {
    id: "intake",
    label: "Intake / Enquiry",
    statuses: ["enquiry", "received", "active"],
    target: { order: "enquiry", repair: "received", layaway: "active" },
  },
  {
    id: "approved",
    label: "Design & Quoted",
    statuses: ["design_approved", "quoted", "approved"],
    target: { order: "design_approved", repair: "quoted" },
  },
  {
    id: "in_progress",
    label: "In Production / Repair",
    statuses: ["in_production", "in_progress"],
    target: { order: "in_production", repair: "in_progress" },
  },
  {
    id: "ready",
    label: "Ready for Pickup / Fitting",
    statuses: ["ready_fitting", "ready_pickup", "ready"],
    target: { order: "ready_pickup", repair: "ready" },
  },
  {
    id: "completed",
    label: "Completed / Collected",
    statuses: ["completed", "collected"],
    target: { order: "completed", repair: "collected", layaway: "completed" },
  },
  {
    id: "cancelled",
    label: "Cancelled",
    statuses: ["cancelled", "declined"],
    target: { order: "cancelled", repair: "declined", layaway: "cancelled" },
  },
];

export const STATUSES_BY_TYPE: Readonly<Record<JobType, readonly PipelineStatus[]>> = {
  order: ORDER_STATUSES,
  repair: REPAIR_STATUSES,
  layaway: LAYAWAY_STATUSES,
};

export function isJobType(value: unknown): value is JobType {
  return value === "order" || value === "repair" || value === "layaway";
}

/** The label of a status of a kind; a status without one shows as its id. */
export function statusLabel(docType: string, status: string): string {
  const list = isJobType(docType) ? STATUSES_BY_TYPE[docType] : [];
  return list.find((entry) => entry.id === status)?.label ?? status;
}

/** The group of the combined board that gathers a status; a status no group gathers keeps its id. */
export function groupOfStatus(status: string): string {
  return PIPELINE_GROUPS.find((group) => group.statuses.includes(status))?.id ?? status;
}

/**
 * The status a job takes when it is moved to a column: a per-kind board's column is the status
 * itself; a group becomes the job's own status, or null when the group has none of its kind.
 */
export function statusForColumn(docType: string, columnId: string, combined: boolean): string | null {
  if (!isJobType(docType)) return null;
  if (!combined) {
    return STATUSES_BY_TYPE[docType].some((entry) => entry.id === columnId) ? columnId : null;
  }
  return PIPELINE_GROUPS.find((group) => group.id === columnId)?.target[docType] ?? null;
}

export type PipelineFilter = "all" | "orders" | "repairs" | "layaway";

export const PIPELINE_FILTERS: readonly { id: PipelineFilter; label: string }[] = [
  { id: "all", label: "All Jobs" },
  { id: "orders", label: "Orders" },
  { id: "repairs", label: "Repairs" },
  { id: "layaway", label: "Layaway" },
];

export const FILTER_TYPE: Readonly<Record<Exclude<PipelineFilter, "all">, JobType>> = {
  orders: "order",
  repairs: "repair",
  layaway: "layaway",
};

/** The board's columns for a filter: the six groups, or the statuses of one kind. */
export function columnsForFilter(filter: PipelineFilter): readonly PipelineStatus[] {
  return filter === "all" ? PIPELINE_GROUPS : STATUSES_BY_TYPE[FILTER_TYPE[filter]];
}
