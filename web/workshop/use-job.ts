import { useCallback, useEffect, useState } from "react";
import { DocumentRepository } from "../data/document-repository";
import { PaymentRepository } from "../data/payment-repository";
import type { SalesDocument } from "../model/sales-document";
import { type JobMoney, jobMoney } from "./job-money";

export interface JobState {
  record: SalesDocument | null;
  money: JobMoney;
  failed: boolean;
  reload: () => void;
}

/** A panel's job: its record and its money from the stored payments, read again on `reload`. */
export function useJob(id: string, failureLog: string): JobState {
  const [record, setRecord] = useState<SalesDocument | null>(null);
  const [money, setMoney] = useState<JobMoney>({ totalMinor: 0, paidMinor: 0, balanceMinor: 0 });
  const [failed, setFailed] = useState(false);
  const [reads, setReads] = useState(0);
  useEffect(() => {
    let current = true;
    const load = async () => {
      const [loaded, payments] = await Promise.all([
        new DocumentRepository().getInvoiceDoc(id),
        new PaymentRepository().listByDocument(id),
      ]);
      if (!loaded) throw new Error(`Document not found: ${id}`);
      return { loaded, payments };
    };
    load().then(
      ({ loaded, payments }) => {
        if (!current) return;
        setRecord(loaded);
        setMoney(jobMoney(loaded, payments));
      },
      (error: unknown) => {
        console.error(failureLog, error);
        if (current) setFailed(true);
      },
    );
    return () => {
      current = false;
    };
  }, [id, reads, failureLog]);
  const reload = useCallback(() => setReads((count) => count + 1), []);
  return { record, money, failed, reload };
}
