// The program's own desktop commands beside the database ones: printing and the installer.

import { invokeHost } from "./bridge";

/**
 * Opens the print dialog for the page on the paper its stylesheet asks for in
 * "@page { size: ... }" (A4, A5, Letter, 58 or 80 mm rolls); settles once the dialog is on its
 * way, not when printing ends. On the desktop this is the print road that honours the page size:
 * the web view's own print() uses the print setup's paper.
 */
export function printWebview(): Promise<null> {
  return invokeHost<null>("print_webview", {});
}

/**
 * Prints the page through the web view into a PDF file at `path` (a path the save dialog gave,
 * inside the file scope), on the paper of the page's "@page { size }" rule, with real text.
 * Settles once the file is complete; rejects with the reason when it could not be written.
 */
export function printToPdf(path: string): Promise<null> {
  return invokeHost<null>("print_to_pdf", { path });
}

/** The window event the host sends when a print job it started fails; `detail.error` says why. */
export const PRINT_FAILED_EVENT = "orvelline-print-failed";

/**
 * Hands a downloaded update package to the system's package installer, and the program ends a
 * moment later. `path` must be the package "orvelline_<version>_amd64.deb" directly in the
 * Downloads folder, `sha256` the digest the page checked after the download (hexadecimal, any
 * case), which the host computes again before the hand-off, and `signature` the release's minisign
 * signature of the file, which the host verifies against the release key it was built with.
 * Rejects with "Failed to launch installer: ..." otherwise, and the program keeps running.
 */
export function launchInstaller(path: string, sha256: string, signature: string): Promise<null> {
  return invokeHost<null>("launch_installer", { path, sha256, signature });
}

/**
 * The address the page asks for updates: the update host the program was built with, or, in a run
 * driven by WebDriver, the local test server ("http://127.0.0.1:<port>") it was given.
 */
export function updateHost(): Promise<string> {
  return invokeHost<string>("update_host");
}
