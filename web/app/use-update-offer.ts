import { useCallback, useEffect, useRef, useState } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { useToast } from "../shell/feedback/ToastProvider";
import { getUpdateInfo, runDailyUpdateCheck, type UpdateInfo } from "../settings/update-check";
import { shouldOfferUpdate } from "../settings/update-offer";

/**
 * The start-up's update offer: every data load asks for the newest release and opens the dialog
 * for one the user did not skip; once per run the daily check may add a toast.
 */
export function useUpdateOffer(ready: boolean) {
  const toast = useToast();
  const [info, setInfo] = useState<UpdateInfo | null>(null);
  const [open, setOpen] = useState(false);

  const checkOnLoad = useCallback(async (driver: DbDriver) => {
    const found = await getUpdateInfo({ driver });
    setInfo(found);
    if (shouldOfferUpdate(found, window.localStorage)) setOpen(true);
  }, []);

  const dailyStarted = useRef(false);
  useEffect(() => {
    if (!ready || dailyStarted.current) return;
    dailyStarted.current = true;
    void getDriver().then((driver) =>
      runDailyUpdateCheck(
        (version) => toast(`Update v${version} available. Go to Settings > About to view.`),
        {
          driver,
        },
      ),
    );
  }, [ready, toast]);

  return { info, open, close: () => setOpen(false), checkOnLoad };
}
