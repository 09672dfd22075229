// Handing addresses and files to the system (the opener plugin). Only mailto, tel, http and https
// addresses are opened; files and folders only where the page may read them, and never a program.

import { invokeHost } from "./bridge";

export function openUrl(url: string): Promise<void> {
  return invokeHost<void>("plugin:opener|open_url", { url });
}

/** Opens a folder in the file manager, or a file with its usual program. */
export function openPath(path: string): Promise<void> {
  return invokeHost<void>("plugin:opener|open_path", { path });
}

/** Shows the file selected in its folder. */
export function revealItemInDir(path: string): Promise<void> {
  return invokeHost<void>("plugin:opener|reveal_item_in_dir", { path });
}
