import { Suspense, lazy, useCallback, useEffect, useRef, useState } from "react";
import { AccessLockLayer } from "../access/AccessLockLayer";
import { useAccessLock } from "../access/use-access-lock";
import { isDemoMode } from "../data/demo-data-repository";
import { getDriver } from "../data/get-driver";
import { isBrowserPreview } from "../host/bridge";
import { hasLegacyData } from "../data/legacy-import-repository";
import { DEFAULT_BOUTIQUE_PROFILE } from "../data/legacy-store";
import { MetalRateBoardDialog } from "../rates/MetalRateBoardDialog";
import { RatesOutdatedDialog } from "../rates/RatesOutdatedDialog";
import { boardCurrency, liveRatesCurrency } from "../rates/shop-rates";
import { useShopRates } from "../rates/use-shop-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { DemoBanner, PreviewBanner } from "./Banners";
import { initLocale } from "../shell/i18n/locale";
import { LoadingCard } from "../shell/feedback/LoadingCard";
import { CommandPalette } from "./nav/CommandPalette";
import { Header } from "./nav/Header";
import { KeyboardShortcutsDialog } from "./nav/KeyboardShortcutsDialog";
import { PreviousDataPrompt } from "./PreviousDataPrompt";
import { recordSearchSource } from "./nav/record-search-source";
import { Sidebar } from "./nav/Sidebar";
import { headerTitle, isRouteOpen, routeEntry, type AppRoute, type ScreenContext } from "./routes";
import { loadShellData } from "./app-data";
import type { ShortcutAction } from "../shell/shortcuts";
import { runStartUp } from "./startup";
import { StartupErrorCard } from "./StartupErrorCard";
import { useDemoRemoval } from "./use-demo-removal";
import { useGlobalShortcuts } from "./use-global-shortcuts";
import { usePreviousDataPrompt } from "./use-previous-data-prompt";
import { useProfilePersistence } from "./use-profile-persistence";
import { useSetupWizard } from "./use-setup-wizard";
import { useDesignerLaunch } from "./use-designer-launch";
import { useStudioLaunch } from "./use-studio-launch";
import { useUpdateOffer } from "./use-update-offer";
import { errorText } from "../model/error-text";
import { shopCurrency } from "../model/boutique-profile";

// Overlays load when first opened, like the screens of the route table.
const AppraisalDialog = lazy(() =>
  import("../oldgold/AppraisalDialog").then((m) => ({ default: m.AppraisalDialog })),
);
const UpdateDialog = lazy(() =>
  import("../settings/UpdateDialog").then((module) => ({ default: module.UpdateDialog })),
);
const BoutiqueSetupWizard = lazy(() =>
  import("../settings/BoutiqueSetupWizard").then((module) => ({ default: module.BoutiqueSetupWizard })),
);

export type AppStatus = "loading" | "ready" | "error";

// The palette reads invoices, customers and pieces through the repositories, which ask the
// page's one driver on every search.
const paletteSearchSource = recordSearchSource();

function ScreenLoading() {
  return <p className="p-6 text-[12.5px] text-muted-3">Loading...</p>;
}

/** The application root: start-up, the shared state of every screen, the shell and its overlays. */
export function App() {
  const [status, setStatus] = useState<AppStatus>("loading");
  const [errorMessage, setErrorMessage] = useState("");
  const [browserPreview, setBrowserPreview] = useState(false);
  const [demoMode, setDemoMode] = useState(false);
  const [profile, setProfile] = useState<BoutiqueProfile>(DEFAULT_BOUTIQUE_PROFILE);
  const [route, setRoute] = useState<AppRoute>("dashboard");
  const [paletteOpen, setPaletteOpen] = useState(false);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  const [appraisalOpen, setAppraisalOpen] = useState(false);
  const {
    rates,
    setRates,
    rateBoardOpen,
    setRateBoardOpen,
    ratesOutdatedOpen,
    setRatesOutdatedOpen,
    checkRatesAtStart,
    adoptFetchedRates,
    saveShopRates,
  } = useShopRates();
  const closeOverlays = useCallback(() => {
    setPaletteOpen(false);
    setShortcutsOpen(false);
    setRateBoardOpen(false);
  }, [setRateBoardOpen]);
  const loadedProfile = useRef<BoutiqueProfile>(DEFAULT_BOUTIQUE_PROFILE);
  const updateOffer = useUpdateOffer(status === "ready");
  const { checkOnLoad: checkForUpdateOnLoad } = updateOffer;
  const loadData = useCallback(
    async (atStartUp: boolean) => {
      try {
        const driver = await getDriver();
        const loaded = await loadShellData(driver, { setProfile, setRates }, { atStartUp });
        loadedProfile.current = loaded.profile;
        checkRatesAtStart(loaded.rates, loaded.profile);
        setDemoMode(await isDemoMode(driver));
        // The update host may be slow or away: the load does not wait for it.
        void checkForUpdateOnLoad(driver);
      } catch (error) {
        console.error("Failed to load data from DB:", error);
      }
    },
    [setRates, checkRatesAtStart, checkForUpdateOnLoad],
  );

  // Reloads after start-up keep the current user: only the start and Retry decide who works.
  const reloadData = useCallback(() => loadData(false), [loadData]);
  const saveProfile = useProfilePersistence(setProfile);
  const setupWizard = useSetupWizard({
    currentRates: rates,
    saveProfile,
    setRates,
    reloadData,
    onDemoLoaded: () => setDemoMode(true),
  });
  const { openIfNotSetUp: openWizardIfNotSetUp } = setupWizard;
  const access = useAccessLock({
    profile,
    ready: status === "ready",
    wizardOpen: setupWizard.state.open,
    onLock: closeOverlays,
  });
  const isRouteAllowed = (candidate: AppRoute) => isRouteOpen(candidate, access.currentUser);
  const navigate = (next: AppRoute) => {
    if (isRouteAllowed(next)) setRoute(next);
  };
  const shownRoute = isRouteAllowed(route) ? route : "dashboard";
  const previousData = usePreviousDataPrompt({ onImported: reloadData });
  const confirmRemoveDemoData = useDemoRemoval({
    onRemoved: async () => {
      setDemoMode(false);
      await reloadData();
    },
  });
  const studio = useStudioLaunch(setRoute, access.locked);
  const { offer: offerPreviousData } = previousData;
  const { offerDraft } = studio;

  const startUp = useCallback(async () => {
    setStatus("loading");
    setErrorMessage("");
    setBrowserPreview(isBrowserPreview());
    try {
      const offers = await runStartUp({
        driver: await getDriver(),
        loadData: () => loadData(true),
        legacyDataPresent: () => hasLegacyData(),
      });
      if (offers.offerPreviousData) offerPreviousData();
      if (offers.draftToResume) offerDraft(offers.draftToResume);
      await openWizardIfNotSetUp(loadedProfile.current).catch((error: unknown) =>
        console.error("Failed to read the set-up status:", error),
      );
      setStatus("ready");
    } catch (error) {
      console.error("Database initialization failed:", error);
      setErrorMessage(errorText(error));
      setStatus("error");
    }
  }, [loadData, offerPreviousData, offerDraft, openWizardIfNotSetUp]);

  const started = useRef(false);
  useEffect(() => {
    // Strict mode mounts twice in development; the start-up must run once.
    if (started.current) return;
    started.current = true;
    initLocale();
    void startUp();
  }, [startUp]);

  const { openNewInvoice, openDocument } = studio;
  const designer = useDesignerLaunch(navigate, openDocument);

  useGlobalShortcuts((action: ShortcutAction) => {
    if (!access.allowsShortcut(action)) return;
    switch (action) {
      case "closeOverlays":
        closeOverlays();
        break;
      case "togglePalette":
        setPaletteOpen((open) => !open);
        break;
      case "newInvoice":
        openNewInvoice();
        break;
      case "lockTerminal":
        access.lock();
        break;
      case "toggleShortcuts":
        setShortcutsOpen((open) => !open);
        break;
    }
  });

  if (status === "loading") return <LoadingCard />;
  if (status === "error") return <StartupErrorCard message={errorMessage} onRetry={() => void startUp()} />;

  const Screen = routeEntry(shownRoute).screen;
  const screenContext: ScreenContext = {
    profile,
    rates,
    currentUser: access.currentUser,
    held: access.locked,
    navigate,
    studioLaunch: { initialDocument: studio.initialDocument, launchKey: studio.launchKey },
    openDocument,
    designerLaunch: designer.launch,
    openDesigner: designer.openDesigner,
    backToStudio: designer.backToStudio,
    reloadData,
    saveShopRates,
    setProfile,
    lockTerminal: access.lock,
    openOnboarding: setupWizard.openForRerun,
    openRateEditor: () => setRateBoardOpen(true),
    newInvoice: openNewInvoice,
  };

  return (
    <div className="flex h-full">
      <a
        href="#main-content"
        className="sr-only z-[200] rounded-md bg-ink px-3 py-2 text-[12.5px] font-semibold text-white focus:not-sr-only focus:fixed focus:start-3 focus:top-3"
      >
        Skip to content
      </a>
      <Sidebar
        currentRoute={shownRoute}
        onRouteChange={navigate}
        profile={profile}
        rates={rates}
        currentUser={access.currentUser}
        isRouteAllowed={isRouteAllowed}
        onOpenRateEditor={() => setRateBoardOpen(true)}
        onLockTerminal={access.lock}
      />
      <div className="flex min-w-0 flex-1 flex-col">
        {browserPreview && <PreviewBanner />}
        {demoMode && <DemoBanner onRemove={() => void confirmRemoveDemoData()} />}
        <Header
          pageTitle={headerTitle(shownRoute)}
          onOpenSearch={() => setPaletteOpen(true)}
          onNewInvoice={openNewInvoice}
        />
        <main id="main-content" tabIndex={-1} className="min-h-0 flex-1 overflow-auto outline-none">
          <Suspense fallback={<ScreenLoading />}>{Screen && <Screen {...screenContext} />}</Suspense>
        </main>
      </div>
      <CommandPalette
        isOpen={paletteOpen && !access.locked}
        onClose={() => setPaletteOpen(false)}
        onNavigate={navigate}
        onOpenRates={() => setRateBoardOpen(true)}
        onNewInvoice={openNewInvoice}
        onCreateAppraisal={() => setAppraisalOpen(true)}
        searchSource={paletteSearchSource}
      />
      {appraisalOpen && !access.locked && (
        <Suspense fallback={null}>
          <AppraisalDialog
            isOpen
            onClose={() => setAppraisalOpen(false)}
            profile={profile}
            currency={shopCurrency(profile)}
          />
        </Suspense>
      )}
      <KeyboardShortcutsDialog
        isOpen={shortcutsOpen && !access.locked}
        onClose={() => setShortcutsOpen(false)}
      />
      <MetalRateBoardDialog
        isOpen={rateBoardOpen && !access.locked}
        onClose={() => setRateBoardOpen(false)}
        rates={rates}
        onSave={saveShopRates}
        currency={boardCurrency(profile).code}
        currencySymbol={boardCurrency(profile).symbol}
      />
      <PreviousDataPrompt
        isOpen={previousData.isOpen && !access.locked}
        importing={previousData.importing}
        onImport={() => void previousData.importPreviousData()}
        onSkip={previousData.skipPreviousData}
      />
      <RatesOutdatedDialog
        isOpen={ratesOutdatedOpen && !access.locked}
        onClose={() => setRatesOutdatedOpen(false)}
        cachedRates={rates}
        currency={liveRatesCurrency(profile).code}
        currencySymbol={liveRatesCurrency(profile).symbol}
        onRatesUpdated={adoptFetchedRates}
        onOpenManualEditor={() => setRateBoardOpen(true)}
      />
      {updateOffer.open && updateOffer.info && !access.locked && (
        <Suspense fallback={null}>
          <UpdateDialog isOpen onClose={updateOffer.close} updateInfo={updateOffer.info} />
        </Suspense>
      )}
      {setupWizard.state.open && (
        <Suspense fallback={null}>
          <BoutiqueSetupWizard
            isOpen
            defaultProfile={profile}
            isDismissible={setupWizard.state.dismissible}
            onClose={setupWizard.close}
            onComplete={(completed, loadSampleData) => void setupWizard.complete(completed, loadSampleData)}
            onOpenRateEditor={() => setRateBoardOpen(true)}
          />
        </Suspense>
      )}
      <AccessLockLayer access={access} />
    </div>
  );
}
