// The reports screen's three exports. Each says what became of the file: on the desktop only
// the host's report of the landing counts as saved.

import { useRef, useState } from "react";
import { getDriver } from "../data/get-driver";
import { errorText } from "../model/error-text";
import { useToast } from "../shell/feedback/ToastProvider";
import {
  accountantPackFileName,
  buildAccountantExport,
  buildAccountantZip,
  ZIP_TYPE,
} from "./accountant-pack";
import { CSV_MIME } from "../engine/csv";
import type { DateRange } from "./periods";
import type { ReportId } from "./report-catalog";
import { type ReportResults, reportCsv, reportFileName, reportSheets } from "./report-exports";
import { type SaveReport, saveExport } from "./save-export";
import { XLSX_TYPE, buildStyledWorkbook } from "./workbook";

export const EXCEL_FALLBACK = "Excel export failed; saved as CSV instead";

/** Reads the shown report again with its whole long list: the screen holds only a page of it. */
export type WholeReport<K extends ReportId> = () => Promise<ReportResults[K]>;

export function useReportExports(shopName: string) {
  const toast = useToast();
  const [packing, setPacking] = useState(false);
  // A second press in the same instant comes before the button shows it is busy.
  const packingNow = useRef(false);
  const tell = (report: SaveReport, prefix?: string) => {
    if (report) toast(prefix ? `${prefix}. ${report.message}` : report.message);
    else if (prefix) toast(prefix);
  };

  const saveCsv = <K extends ReportId>(id: K, result: ReportResults[K], range: DateRange) =>
    saveExport(reportFileName(id, range, "csv"), reportCsv(id, result), CSV_MIME);

  const readWhole = async <K extends ReportId>(read: WholeReport<K>) => {
    try {
      return await read();
    } catch (error) {
      console.error("Failed to read the report for export:", error);
      toast(`Could not export the report: ${errorText(error)}`);
      return null;
    }
  };

  const exportCsv = async <K extends ReportId>(id: K, read: WholeReport<K>, range: DateRange) => {
    const result = await readWhole(read);
    if (result) tell(await saveCsv(id, result, range));
  };

  const exportExcel = async <K extends ReportId>(id: K, read: WholeReport<K>, range: DateRange) => {
    const result = await readWhole(read);
    if (!result) return;
    const sheets = reportSheets(id, result);
    if (!sheets) return tell(await saveCsv(id, result, range));
    let bytes: Uint8Array;
    try {
      bytes = await buildStyledWorkbook(sheets);
    } catch (error) {
      console.error("Failed to build the workbook:", error);
      return tell(await saveCsv(id, result, range), EXCEL_FALLBACK);
    }
    const saved = await saveExport(reportFileName(id, range, "xlsx"), bytes as BlobPart, XLSX_TYPE);
    if (saved && !saved.ok) {
      console.error(saved.message);
      return tell(await saveCsv(id, result, range), EXCEL_FALLBACK);
    }
    tell(saved);
  };

  const exportPack = async (range: DateRange) => {
    if (packingNow.current) return;
    packingNow.current = true;
    setPacking(true);
    try {
      const pack = await buildAccountantExport(await getDriver(), range, shopName);
      tell(await saveExport(accountantPackFileName(range), buildAccountantZip(pack) as BlobPart, ZIP_TYPE));
    } catch (error) {
      console.error("Failed to package accountant archive bundle:", error);
      toast("Failed to package accountant archive bundle.");
    } finally {
      packingNow.current = false;
      setPacking(false);
    }
  };

  return { exportCsv, exportExcel, exportPack, packing };
}
