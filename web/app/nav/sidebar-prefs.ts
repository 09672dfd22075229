/** Local-storage key of the sidebar's collapsed state. */
export const SIDEBAR_COLLAPSED_KEY = "orvelline_sidebar_collapsed";

/** Collapsed only when "true" is stored; anything else, or storage that fails, means expanded. */
export function readSidebarCollapsed(storage: Pick<Storage, "getItem"> | undefined): boolean {
  try {
    return storage?.getItem(SIDEBAR_COLLAPSED_KEY) === "true";
  } catch {
    return false;
  }
}

export function writeSidebarCollapsed(
  storage: Pick<Storage, "setItem"> | undefined,
  collapsed: boolean,
): void {
  try {
    storage?.setItem(SIDEBAR_COLLAPSED_KEY, collapsed ? "true" : "false");
  } catch {
    // The toggle then lasts only until the page restarts.
  }
}
