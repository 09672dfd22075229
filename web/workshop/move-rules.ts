// Which pipeline moves must go through a panel because they carry money. A layaway's end sells or
// releases pieces and settles instalments, a repair's collection makes its invoice, and an order
// that holds deposits is cancelled with its refund: a bare status move would skip that step.

export interface MovedJob {
  docType: string;
  number: string | null;
  id?: string;
  paidMinor: number;
}

/** Why a move may not be made from the board or a status select, or null when it may. */
export function pipelineMoveRefusal(job: MovedJob, toStatus: string): string | null {
  const number = job.number || job.id || "";
  if (job.docType === "layaway") {
    return `Layaway ${number} moves only from its panel: use "Complete & Issue Invoice" or "Cancel Layaway".`;
  }
  if (job.docType === "repair" && toStatus === "collected") {
    return `Repair ${number} is collected from its panel with "Collect & Create Invoice".`;
  }
  if (job.docType === "order" && toStatus === "cancelled" && job.paidMinor > 0) {
    return `Order ${number} holds deposits: cancel it from its panel with "Cancel Order".`;
  }
  return null;
}
