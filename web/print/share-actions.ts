// What the share menu does, apart from how it looks: print, export, e-mail, each ending in the one
// toast that says what really happened.

import { errorText } from "../model/error-text";
import { revealItemInDir } from "../host/opener";
import { emailDocument } from "./document-files";
import { type PdfExportResult, PdfSaveError, exportDocumentPdf } from "./pdf-export";
import { PrintDialogError, printDocument } from "./print-document";
import type { PrintModel } from "./print-model";

type Notify = (message: string) => void;

export function exportFailureText(error: unknown): string {
  if (error instanceof PdfSaveError) return `Failed to save PDF: ${error.message}`;
  return errorText(error) || "Failed to export PDF";
}

export async function printWithNotice(
  container: Element | null,
  model: PrintModel,
  notify: Notify,
): Promise<void> {
  try {
    await printDocument(container, model.paperSize);
  } catch (error) {
    notify(
      error instanceof PrintDialogError
        ? `Could not open the print dialog: ${error.message}`
        : errorText(error),
    );
  }
}

/** Exports and tells the user the outcome; answers the result, or null when nothing was saved. */
export async function exportWithNotice(
  container: Element,
  model: PrintModel,
  notify: Notify,
  suffix?: string,
): Promise<PdfExportResult | null> {
  notify("Generating PDF document...");
  let result: PdfExportResult;
  try {
    result = await exportDocumentPdf(container, model, suffix);
  } catch (error) {
    notify(exportFailureText(error));
    return null;
  }
  if (result.cancelled) return null;
  if (result.savedToFile && result.savedPath) {
    notify(`PDF saved to: ${result.savedPath}`);
    // Showing the file is a courtesy; the file is saved either way.
    revealItemInDir(result.savedPath).catch(() => undefined);
  } else {
    notify(`PDF downloaded: ${result.fileName}`);
  }
  return result;
}

/** Saves the PDF, then opens the e-mail draft to attach it to. */
export async function emailWithNotice(container: Element, model: PrintModel, notify: Notify): Promise<void> {
  let result: PdfExportResult;
  try {
    result = await exportDocumentPdf(container, model);
  } catch (error) {
    notify(exportFailureText(error));
    return;
  }
  if (result.cancelled) return;
  await emailDocument(model).catch((error: unknown) => notify(errorText(error)));
  notify("PDF saved. Attach it to your email.");
}
