import { Wand2 } from "lucide-react";
import { Suspense, lazy, useMemo, useState, type ReactNode } from "react";
import { StaffAccountsPanel } from "../access/StaffAccountsPanel";
import type { StaffUser } from "../model/staff-user";
import type { DbDriver } from "../data/driver";
import { LegacyStore } from "../data/legacy-store";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { CatalogTab } from "./CatalogTab";
import { SecurityTab } from "./SecurityTab";
import { visibleSettingsTabs, type SettingsTab } from "./settings-tabs";
import { useSettingsDraft } from "./use-settings-draft";
import { IdentityTab } from "./IdentityTab";
import { RegionTaxTab } from "./RegionTaxTab";

export interface SettingsScreenProps {
  profile: BoutiqueProfile;
  currentUser: StaffUser;
  initialTab?: SettingsTab;
  /** The root takes the stored profile as the current one. */
  onProfileSaved: (profile: BoutiqueProfile) => void;
  onLockTerminal: () => void;
  onOpenOnboarding: () => void;
  onNavigateToTemplates: () => void;
  /** The database the screen works on; the page's own by default. */
  driverSource?: () => Promise<DbDriver>;
}

const VaultBackupPanel = lazy(() =>
  import("./VaultBackupPanel").then((module) => ({ default: module.VaultBackupPanel })),
);
const AboutPanel = lazy(() => import("./AboutPanel").then((module) => ({ default: module.AboutPanel })));
const ActivityLogScreen = lazy(() => import("../reports/ActivityLogScreen"));

/** The shop's identity, tax, catalogue, staff, security, vault and updates in one screen. */
export function SettingsScreen({
  profile,
  currentUser,
  initialTab = "tax",
  onProfileSaved,
  onLockTerminal,
  onOpenOnboarding,
  onNavigateToTemplates,
  driverSource,
}: SettingsScreenProps) {
  const tabs = useMemo(() => visibleSettingsTabs(currentUser), [currentUser]);
  const [tab, setTab] = useState<SettingsTab>(() =>
    tabs.some((entry) => entry.id === initialTab) ? initialTab : (tabs[0]?.id ?? "tax"),
  );
  const [legacy] = useState(() => new LegacyStore());
  const [catalogCount, setCatalogCount] = useState(() => safeCatalogCount(legacy));
  const draft = useSettingsDraft(profile, onProfileSaved, driverSource);
  // A user who may not see the chosen tab (after a change of user) sees the first one allowed.
  const shownTab = tabs.some((entry) => entry.id === tab) ? tab : (tabs[0]?.id ?? null);

  const panels: Record<SettingsTab, () => ReactNode> = {
    tax: () => <RegionTaxTab draft={draft} onOpenOnboarding={onOpenOnboarding} />,
    profile: () => <IdentityTab draft={draft} onNavigateToTemplates={onNavigateToTemplates} />,
    catalog: () => <CatalogTab legacy={legacy} profile={draft.profile} onCountChange={setCatalogCount} />,
    users: () => <StaffAccountsPanel currentUser={currentUser} />,
    security: () => <SecurityTab onLockTerminal={onLockTerminal} onManageStaff={() => setTab("users")} />,
    vault: () => <VaultBackupPanel currentUser={currentUser} />,
    about: () => <AboutPanel />,
    activity: () => <ActivityLogScreen />,
  };

  return (
    <div className="mx-auto max-w-6xl space-y-5 p-6">
      <header className="flex items-start justify-between gap-4">
        <div>
          <h2 className="font-serif text-[22px] font-semibold text-ink">
            Boutique Settings &amp; Configuration
          </h2>
          <p className="text-[12.5px] text-muted">
            Configure branding assets, digital signature, security PIN, and statutory tax parameters.
          </p>
        </div>
        <div className="flex items-center gap-2">
          {draft.savedBadge && (
            <span
              role="status"
              className="rounded-full bg-success-wash px-3 py-1 text-[12px] font-semibold text-success-mid"
            >
              Saved Successfully
            </span>
          )}
          <Button
            variant="secondary"
            onClick={onOpenOnboarding}
            title="Re-run the initial boutique onboarding wizard"
          >
            <Wand2 size={14} aria-hidden /> Run Setup Wizard
          </Button>
        </div>
      </header>
      <div
        role="tablist"
        aria-label="Settings sections"
        className="flex flex-wrap gap-1 border-b border-line"
      >
        {tabs.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="tab"
            aria-selected={shownTab === entry.id}
            onClick={() => setTab(entry.id)}
            className={cn(
              "-mb-px border-b-2 px-3 py-2 text-[12.5px] font-semibold",
              shownTab === entry.id ? "border-gold text-ink" : "border-transparent text-muted",
            )}
          >
            {entry.label(catalogCount)}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={tabs.find((entry) => entry.id === shownTab)?.label(catalogCount)}>
        <Suspense fallback={null}>{shownTab && panels[shownTab]()}</Suspense>
      </div>
    </div>
  );
}

function safeCatalogCount(legacy: LegacyStore): number {
  try {
    return legacy.getCatalog().length;
  } catch {
    return 0;
  }
}
