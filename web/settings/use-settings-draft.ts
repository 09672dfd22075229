import { useCallback, useEffect, useMemo, useState } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { NumberSeriesRepository, type NumberSeries } from "../data/number-series-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { getPack, type CountryPack } from "../engine/packs";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { saveSettings, SettingsRefusal, type SeriesEdits } from "./save-settings";
import { heldTaxCodes, userTaxCodes, type HeldTaxCode } from "./tax-codes";
import { errorText } from "../model/error-text";

const SAVED_BADGE_MS = 2500;

/** What the settings screen edits before its save: a copy of the profile, the series and the tax codes. */
export interface SettingsDraft {
  profile: BoutiqueProfile;
  pack: CountryPack;
  editProfile: (patch: Partial<BoutiqueProfile>) => void;
  series: NumberSeries | null;
  seriesEdits: SeriesEdits | null;
  editSeries: (patch: Partial<SeriesEdits>) => void;
  taxCodes: HeldTaxCode[];
  setTaxCodes: (codes: HeldTaxCode[]) => void;
  /** Stores the user's codes of the held list at once ("Save Tax Code"). */
  storeUserTaxCodes: (codes: HeldTaxCode[]) => Promise<void>;
  save: () => Promise<void>;
  saving: boolean;
  savedBadge: boolean;
  /** The database the screen reads and writes. */
  driverSource: () => Promise<DbDriver>;
}

export function useSettingsDraft(
  initialProfile: BoutiqueProfile,
  onProfileSaved: (profile: BoutiqueProfile) => void,
  driverSource: () => Promise<DbDriver> = getDriver,
): SettingsDraft {
  const toast = useToast();
  // The screen keeps its own copy from the moment it opens; later changes of the profile do not reach it.
  const [profile, setProfile] = useState<BoutiqueProfile>(() => structuredClone(initialProfile));
  const pack = useMemo(() => getPack(profile.countryCode || "IN"), [profile.countryCode]);
  const [series, setSeries] = useState<NumberSeries | null>(null);
  const [seriesEdits, setSeriesEdits] = useState<SeriesEdits | null>(null);
  const [taxCodes, setTaxCodes] = useState<HeldTaxCode[]>(() => heldTaxCodes(pack, null));
  const { busy: saving, submit } = useDialogSubmit();
  const [savedBadge, setSavedBadge] = useState(false);

  useEffect(() => {
    let current = true;
    (async () => {
      const driver = await driverSource();
      const stored = await new NumberSeriesRepository(driver).getSeries("INVOICE");
      if (!current) return;
      setSeries(stored);
      setSeriesEdits({
        prefix: stored.prefix,
        pattern: stored.pattern,
        padding: stored.padding,
        reset_frequency: stored.reset_frequency,
      });
    })().catch((error) => console.error("Failed to load the invoice series:", error));
    (async () => {
      const stored = await new SettingsRepository(await driverSource()).get(SETTING_KEYS.customTaxCodes);
      // Codes added while this read was on its way stay in the list.
      if (current) setTaxCodes((held) => heldTaxCodes(pack, stored, held));
    })().catch((error) => console.error("Failed to load custom tax codes:", error));
    return () => {
      current = false;
    };
    // Loaded once, when the screen opens.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useEffect(() => {
    if (!savedBadge) return;
    const timer = window.setTimeout(() => setSavedBadge(false), SAVED_BADGE_MS);
    return () => window.clearTimeout(timer);
  }, [savedBadge]);

  const editProfile = useCallback(
    (patch: Partial<BoutiqueProfile>) => setProfile((now) => ({ ...now, ...patch })),
    [],
  );
  const editSeries = useCallback(
    (patch: Partial<SeriesEdits>) => setSeriesEdits((now) => (now ? { ...now, ...patch } : now)),
    [],
  );

  const storeUserTaxCodes = async (codes: HeldTaxCode[]) => {
    setTaxCodes(codes);
    await new SettingsRepository(await driverSource()).set(
      SETTING_KEYS.customTaxCodes,
      userTaxCodes(pack, codes),
    );
  };

  const save = () =>
    submit(async () => {
      try {
        await saveSettings(
          {
            profile,
            pack,
            series: series && seriesEdits ? { stored: series, edits: seriesEdits } : null,
            customTaxCodes: userTaxCodes(pack, taxCodes),
          },
          { driver: await driverSource() },
        );
        onProfileSaved(profile);
        setSavedBadge(true);
      } catch (error) {
        toast(
          error instanceof SettingsRefusal ? error.message : `Failed to save settings: ${errorText(error)}`,
        );
      }
    });

  return {
    profile,
    pack,
    editProfile,
    series,
    seriesEdits,
    editSeries,
    taxCodes,
    setTaxCodes,
    storeUserTaxCodes,
    save,
    saving,
    savedBadge,
    driverSource,
  };
}
