// Whether the start-up offers an update: a version the user chose to skip is not offered again.

import { SKIP_VERSION_STORAGE_KEY as SKIP_VERSION_KEY } from "./shop-settings";
import type { UpdateInfo } from "./update-check";

/** A storage that cannot be read does not hide the offer. */
export function shouldOfferUpdate(info: UpdateInfo, storage: Pick<Storage, "getItem"> | undefined): boolean {
  if (!info.hasUpdate) return false;
  try {
    return storage?.getItem(SKIP_VERSION_KEY) !== info.latestVersion;
  } catch {
    return true;
  }
}

export function skipVersion(version: string, storage: Pick<Storage, "setItem"> | undefined): void {
  try {
    storage?.setItem(SKIP_VERSION_KEY, version);
  } catch {
    // The dialog closes all the same; it comes back at the next start.
  }
}
