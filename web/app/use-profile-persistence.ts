import { useCallback } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { useToast } from "../shell/feedback/ToastProvider";
import { storeProfile } from "./app-data";

/**
 * The root's save-profile callback: the screen shows the new profile at once and keeps it; a
 * database that refuses the write is said so, never reported as saved.
 */
export function useProfilePersistence(
  setProfile: (profile: BoutiqueProfile) => void,
  driverSource: () => Promise<DbDriver> = getDriver,
): (profile: BoutiqueProfile) => Promise<boolean> {
  const toast = useToast();
  return useCallback(
    async (profile: BoutiqueProfile) => {
      setProfile(profile);
      let stored = false;
      try {
        stored = await storeProfile(await driverSource(), profile);
      } catch (error) {
        console.error("Failed to save profile to DB:", error);
      }
      if (!stored) toast("Failed to save profile.");
      return stored;
    },
    [setProfile, driverSource, toast],
  );
}
