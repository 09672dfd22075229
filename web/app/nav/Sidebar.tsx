import { Coins, Lock, PanelLeftClose } from "lucide-react";
import { useState } from "react";
import { APP_VERSION } from "../../model/app-version";
import { isDestinationActive, SIDEBAR_DESTINATIONS, type AppRoute } from "../routes";
import { cn } from "../../shell/ui/class-names";
import { readSidebarCollapsed, writeSidebarCollapsed } from "./sidebar-prefs";
import { spotRateText, type SpotRates } from "./spot-rate";

/** What the sidebar reads of the shop profile. */
export interface SidebarProfile {
  name?: string;
  logoUrl?: string;
  currency?: string;
}

/** What the sidebar shows of the signed-in user. */
export interface SidebarUser {
  name: string;
  role?: string;
}

export interface SidebarProps {
  currentRoute: string;
  onRouteChange: (route: AppRoute) => void;
  profile: SidebarProfile;
  rates: SpotRates;
  currentUser?: SidebarUser;
  /** Whether the user may open a destination; every destination is open when not given. */
  isRouteAllowed?: (route: AppRoute) => boolean;
  onOpenRateEditor: () => void;
  onLockTerminal: () => void;
}

function browserStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

export function Sidebar({
  currentRoute,
  onRouteChange,
  profile,
  rates,
  currentUser,
  isRouteAllowed,
  onOpenRateEditor,
  onLockTerminal,
}: SidebarProps) {
  const [collapsed, setCollapsed] = useState(() => readSidebarCollapsed(browserStorage()));
  const setAndRemember = (next: boolean) => {
    setCollapsed(next);
    writeSidebarCollapsed(browserStorage(), next);
  };
  const shopName = profile.name?.trim() || "Orvelline";
  const logo = (
    <img
      src={profile.logoUrl || "/logo.png"}
      alt={profile.name?.trim() || "Orvelline"}
      className="size-8 shrink-0 rounded-lg object-contain"
    />
  );

  return (
    <nav
      aria-label="Main Navigation"
      className={cn(
        "no-print flex h-full shrink-0 flex-col border-e border-line bg-surface-2 transition-[width] duration-200",
        collapsed ? "w-16" : "w-[232px]",
      )}
    >
      <div
        className={cn(
          "flex h-16 shrink-0 items-center gap-2.5 border-b border-line-faint",
          collapsed ? "justify-center" : "ps-4 pe-2",
        )}
      >
        {collapsed ? (
          <button
            type="button"
            title="Expand sidebar"
            aria-label="Expand sidebar"
            onClick={() => setAndRemember(false)}
            className="rounded-lg focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
          >
            {logo}
          </button>
        ) : (
          <>
            {logo}
            <span
              title={shopName}
              className="min-w-0 flex-1 truncate font-serif text-[15px] font-bold text-ink"
            >
              {shopName}
            </span>
            <button
              type="button"
              title="Collapse sidebar"
              aria-label="Collapse sidebar"
              onClick={() => setAndRemember(true)}
              className="rounded-md p-1.5 text-faint hover:bg-line-faint hover:text-ink focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
            >
              <PanelLeftClose aria-hidden="true" className="size-4 rtl:-scale-x-100" />
            </button>
          </>
        )}
      </div>

      <ul className="flex-1 space-y-0.5 overflow-y-auto px-2.5 py-3">
        {SIDEBAR_DESTINATIONS.map(({ route, label, icon: Icon, closedNote }) => {
          const allowed = isRouteAllowed ? isRouteAllowed(route) : true;
          const active = isDestinationActive(route, currentRoute);
          return (
            <li key={route}>
              <button
                type="button"
                disabled={!allowed}
                title={
                  !allowed
                    ? `${label} (${closedNote ?? "Coming in next release"})`
                    : collapsed
                      ? label
                      : undefined
                }
                aria-label={collapsed ? label : undefined}
                aria-current={active ? "page" : undefined}
                onClick={() => onRouteChange(route)}
                className={cn(
                  "relative flex h-9 w-full items-center gap-3 rounded-lg text-[13px] transition-colors",
                  "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold",
                  collapsed ? "justify-center" : "px-3",
                  active
                    ? "bg-gold-wash font-bold text-ink"
                    : "font-medium text-ink-mid hover:bg-surface-4 hover:text-ink",
                  !allowed && "cursor-not-allowed opacity-45 hover:bg-transparent",
                )}
              >
                {active && (
                  <span
                    aria-hidden="true"
                    className="absolute inset-y-1.5 start-0 w-[3px] rounded-full bg-gold"
                  />
                )}
                <Icon
                  aria-hidden="true"
                  className={cn("size-[17px] shrink-0", active ? "text-gold" : "text-faint")}
                />
                {!collapsed && <span className="truncate">{label}</span>}
              </button>
            </li>
          );
        })}
      </ul>

      <div className="shrink-0 space-y-2 border-t border-line-faint p-2.5">
        <button
          type="button"
          title="Daily Spot Rates — Click to edit"
          aria-label={collapsed ? "Daily Spot Rates — Click to edit" : undefined}
          onClick={onOpenRateEditor}
          className={cn(
            "flex w-full rounded-lg border border-line-warm bg-white text-start transition-colors hover:border-gold",
            "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold",
            collapsed ? "h-9 items-center justify-center" : "flex-col gap-0.5 px-3 py-2",
          )}
        >
          {collapsed ? (
            <Coins aria-hidden="true" className="size-4 text-gold" />
          ) : (
            <>
              <span className="flex w-full items-center gap-1.5 text-[10.5px] font-semibold tracking-wide text-faint uppercase">
                <Coins aria-hidden="true" className="size-3.5 text-gold" /> 24K Spot
                <span className="ms-auto text-[10px] font-bold text-gold-deep normal-case">Edit</span>
              </span>
              <span dir="ltr" className="truncate text-start font-mono text-[13px] font-semibold text-ink">
                {spotRateText(rates, profile.currency)}
              </span>
            </>
          )}
        </button>

        {!collapsed && currentUser && (
          <div className="flex items-center gap-2.5 rounded-lg px-1.5 py-1">
            <span className="flex size-8 shrink-0 items-center justify-center rounded-full bg-ink text-[13px] font-bold text-gold-line">
              {currentUser.name.charAt(0).toUpperCase()}
            </span>
            <span className="min-w-0">
              <span className="block truncate text-[12.5px] font-semibold text-ink">{currentUser.name}</span>
              <span className="block text-[10px] tracking-wider text-faint uppercase">
                {currentUser.role}
              </span>
            </span>
          </div>
        )}

        <button
          type="button"
          title="Lock POS Terminal"
          aria-label={collapsed ? "Lock POS Terminal" : undefined}
          onClick={onLockTerminal}
          className={cn(
            "flex h-9 w-full items-center gap-2.5 rounded-lg text-[12.5px] font-semibold text-ink-mid transition-colors hover:bg-surface-4 hover:text-ink",
            "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold",
            collapsed ? "justify-center" : "px-3",
          )}
        >
          <Lock aria-hidden="true" className="size-4 shrink-0" />
          {!collapsed && (
            <>
              <span>Lock Terminal</span>
              <span className="ms-auto rounded border border-line px-1.5 font-mono text-[10px] text-faint">
                PIN
              </span>
            </>
          )}
        </button>

        {!collapsed && <p className="px-1.5 pt-1 text-[10.5px] text-faint-2">Orvelline POS v{APP_VERSION}</p>}
      </div>
    </nav>
  );
}
