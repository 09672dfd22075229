// Saving the drawn bill as a PDF. On the desktop the host prints the page through WebKit into the
// file the user picked, so the PDF carries real, selectable text shaped as on screen. The browser
// preview has no such printer: each page becomes a picture placed on a PDF page of its own size.

import { PDFDict, PDFDocument, PDFName } from "pdf-lib";
import { isDesktopHost } from "../host/bridge";
import { errorText } from "../model/error-text";
import { save } from "../host/dialog";
import { saveBytes } from "../host/downloads";
import { readFile } from "../host/fs";
import { printToPdf } from "../host/host-commands";
import { buildPdfFileName } from "./document-files";
import { PX_PER_MM } from "./geometry";
import { awaitDocumentFonts, waitForPagesReady } from "./page-ready";
import { drawnPages, markPrintedPages, paperOf, setPrintPageSize } from "./print-document";
import type { PrintModel } from "./print-model";

export interface PdfExportResult {
  /** The file's bytes where the page made them (the browser preview); the desktop writes the file itself. */
  pdfBytes?: Uint8Array;
  fileName: string;
  /** True when the file was written to a path the user chose. */
  savedToFile: boolean;
  savedPath?: string;
  /** True when the user closed the save dialog: nothing was written. */
  cancelled: boolean;
}

/** Thrown when the PDF could not be written; the message says why. */
export class PdfSaveError extends Error {}

/** 2.5 device pixels to the CSS pixel: about 240 dots to the inch on an A4 page. */
export const PDF_PIXEL_RATIO = 2.5;
export const PDF_JPEG_QUALITY = 0.92;
const POINTS_PER_MM = 72 / 25.4;

function pageElements(container: Element): HTMLElement[] {
  const pages = [...container.querySelectorAll<HTMLElement>(".invoice-page")];
  return pages.length > 0 ? pages : [container as HTMLElement];
}

function dataUrlBytes(dataUrl: string): Uint8Array {
  const binary = atob(dataUrl.slice(dataUrl.indexOf(",") + 1));
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Each page as a JPEG on a PDF page of the drawn page's own size (a 58 mm roll stays 58 mm wide). */
export async function rasterisePages(container: Element): Promise<Uint8Array> {
  const { toJpeg } = await import("html-to-image");
  const pdf = await PDFDocument.create();
  for (const page of pageElements(container)) {
    // The page's own size, not its size on screen: a zoomed preview scales the drawn box.
    const box = { width: page.offsetWidth, height: page.offsetHeight };
    const jpeg = await toJpeg(page, {
      pixelRatio: PDF_PIXEL_RATIO,
      quality: PDF_JPEG_QUALITY,
      backgroundColor: "#FFFFFF",
      // A copy's sheet waits off screen to be laid out; in the picture it is drawn whole.
      style: { contentVisibility: "visible" },
    });
    const image = await pdf.embedJpg(dataUrlBytes(jpeg));
    const width = (box.width / PX_PER_MM) * POINTS_PER_MM;
    const height = (box.height / PX_PER_MM) * POINTS_PER_MM;
    pdf.addPage([width, height]).drawImage(image, { x: 0, y: 0, width, height });
  }
  return pdf.save();
}

async function exportOnDesktop(
  root: Element | null,
  model: PrintModel,
  fileName: string,
): Promise<PdfExportResult> {
  const path = await save({
    defaultPath: fileName,
    filters: [{ name: "PDF Document", extensions: ["pdf"] }],
  });
  if (!path) return { fileName, savedToFile: false, cancelled: true };
  await printPagesIntoFile(root, model.paperSize, path);
  return { fileName, savedToFile: true, savedPath: path, cancelled: false };
}

/**
 * Has the desktop host print the page into the PDF file at `path`, on the paper of the drawn
 * pages under `root`; rejects with a `PdfSaveError` when the file could not be written.
 */
export async function printPagesIntoFile(
  root: Element | null,
  paperSize: PrintModel["paperSize"],
  path: string,
): Promise<void> {
  setPrintPageSize(paperOf(root, paperSize));
  markPrintedPages(root);
  try {
    await printToPdf(path);
  } catch (error) {
    throw new PdfSaveError(errorText(error));
  }
  // The printer writes whatever the print rules leave of the page: a bill hidden by the screen
  // around it comes out as blank sheets, which must not be announced as a saved bill.
  if (!(await drawsOnAPage(await readFile(path)))) {
    throw new PdfSaveError(`${path} came out with blank pages only`);
  }
}

/** True when some page of the PDF draws text or a picture; a blank sheet uses neither. */
export async function drawsOnAPage(pdfBytes: Uint8Array): Promise<boolean> {
  const pdf = await PDFDocument.load(pdfBytes, { updateMetadata: false });
  return pdf.getPages().some((page) => {
    const resources = page.node.Resources();
    return ["Font", "XObject"].some(
      (kind) => (resources?.lookupMaybe(PDFName.of(kind), PDFDict)?.keys().length ?? 0) > 0,
    );
  });
}

/**
 * Saves the pages drawn inside `container` as a PDF named after the document. Resolves with what
 * happened; rejects (with the reason) when nothing could be written, never reporting a failure as
 * a save.
 */
export async function exportDocumentPdf(
  container: Element,
  model: PrintModel,
  suffix?: string,
): Promise<PdfExportResult> {
  const root = await waitForPagesReady(container);
  if (root) drawnPages(root);
  await awaitDocumentFonts();
  const fileName = buildPdfFileName(model, suffix);
  if (isDesktopHost()) return exportOnDesktop(root, model, fileName);
  const pdfBytes = await rasterisePages(container);
  saveBytes(fileName, pdfBytes as BlobPart, "application/pdf");
  return { pdfBytes, fileName, savedToFile: false, cancelled: false };
}
