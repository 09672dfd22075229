// The page's screens, one entry each: the table is the one place a screen is added. The sidebar,
// the header, the permission gate and the main area all read it.

import {
  BarChart3,
  Gem,
  Hammer,
  LayoutDashboard,
  Palette,
  Receipt,
  Settings,
  Users,
  type LucideIcon,
} from "lucide-react";
import { lazy, type ComponentType } from "react";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { MetalRates } from "../model/metal-rates";
import { isAllowed, type PermissionAction } from "../model/permissions";
import type { SalesDocument } from "../model/sales-document";
import type { StaffUser } from "../model/staff-user";

export const APP_ROUTES = [
  "dashboard",
  "create",
  "sales",
  "stock",
  "customers",
  "orders",
  "reports",
  "templates",
  "settings",
] as const;

export type AppRoute = (typeof APP_ROUTES)[number];

/** What the shell hands every screen: the shared state and the ways to act on it. */
export interface ScreenContext {
  profile: BoutiqueProfile;
  rates: MetalRates;
  currentUser: StaffUser;
  /** True while the terminal is locked: a screen keeps its work but starts nothing new. */
  held: boolean;
  navigate(route: AppRoute): void;
  /** The Invoice Studio's opening: its document (null for a new bill) and a key that changes per opening. */
  studioLaunch: { initialDocument: SalesDocument | null; launchKey: number };
  openDocument(document: SalesDocument): void;
  /** The Bill Designer's opening: what the studio handed over, if anything. */
  designerLaunch: { templateId?: string; document?: SalesDocument; launchKey: number };
  /** Opens the Bill Designer, on a template and with the studio's bill when given. */
  openDesigner(templateId?: string, document?: SalesDocument): void;
  /** Leaves the designer for the studio, back on the bill it was opened from. */
  backToStudio(): void;
  reloadData(): Promise<void>;
  /** Resolves to whether the rates were saved. */
  saveShopRates(rates: MetalRates): Promise<boolean>;
  setProfile(profile: BoutiqueProfile): void;
  lockTerminal(): void;
  openOnboarding(): void;
  openRateEditor(): void;
  /** Opens the Invoice Studio on a new bill. */
  newInvoice(): void;
}

export interface RouteEntry {
  path: AppRoute;
  /** The header's title while the screen is shown. */
  title: string;
  /** The sidebar row's text; a route without one has no row of its own. */
  label?: string;
  icon: LucideIcon;
  /** Who may open the screen; a route without one is open to every signed-in user. */
  permission?: PermissionAction;
  /** Why the sidebar row is greyed for someone without the permission; "Coming in next release" when not given. */
  closedNote?: string;
  /** The screen itself, loaded when first shown; a route without one shows an empty page for now. */
  screen?: ComponentType<ScreenContext>;
}

// Each screen is its own chunk: the start page carries none of them.
const ClientDirectoryScreen = lazy(() => import("../customers/ClientDirectoryScreen"));
const SalesLedgerScreen = lazy(() => import("../sales/SalesLedgerScreen"));
const StockPiecesScreen = lazy(() => import("../inventory/StockPiecesScreen"));
const OrdersPipelineScreen = lazy(() => import("../workshop/OrdersPipelineScreen"));
const InvoiceStudio = lazy(() =>
  import("../studio/InvoiceStudio").then((m) => ({ default: m.InvoiceStudio })),
);
const ExecutiveDashboard = lazy(() => import("../reports/ExecutiveDashboard"));
const ReportsScreen = lazy(() => import("../reports/ReportsScreen"));
const BillDesignerScreen = lazy(() => import("../designer/BillDesignerScreen"));
const SettingsScreen = lazy(() =>
  import("../settings/SettingsScreen").then((m) => ({ default: m.SettingsScreen })),
);

/** In sidebar order. */
export const ROUTES: readonly RouteEntry[] = [
  {
    path: "dashboard",
    title: "Dashboard",
    label: "Dashboard",
    icon: LayoutDashboard,
    screen: (app) => (
      <ExecutiveDashboard
        profile={app.profile}
        onNavigate={app.navigate}
        onOpenRateEditor={app.openRateEditor}
        onNewInvoice={app.newInvoice}
      />
    ),
  },
  {
    path: "create",
    title: "Invoice Studio",
    icon: Receipt,
    screen: (app) => (
      <InvoiceStudio
        key={app.studioLaunch.launchKey}
        profile={app.profile}
        rates={app.rates}
        currentUser={app.currentUser}
        initialInvoice={app.studioLaunch.initialDocument}
        held={app.held}
        onInvoiceIssued={() => {
          void app.reloadData();
          app.navigate("sales");
        }}
        onRatesUpdated={(next) => void app.saveShopRates(next)}
        onNavigateToTemplates={app.openDesigner}
        onOpenDocument={app.openDocument}
      />
    ),
  },
  {
    path: "sales",
    title: "Sales & Invoices Ledger",
    label: "Sales",
    icon: Receipt,
    screen: (app) => (
      <SalesLedgerScreen
        profile={app.profile}
        onOpenDraft={app.openDocument}
        onDuplicateToEditor={app.openDocument}
      />
    ),
  },
  {
    path: "stock",
    title: "Stock & Inventory",
    label: "Stock",
    icon: Gem,
    screen: (app) => <StockPiecesScreen rates={app.rates} profile={app.profile} />,
  },
  {
    path: "customers",
    title: "Client Directory",
    label: "Customers",
    icon: Users,
    screen: (app) => <ClientDirectoryScreen profile={app.profile} />,
  },
  {
    path: "orders",
    title: "Orders & Repairs Pipeline",
    label: "Orders & Repairs",
    icon: Hammer,
    screen: (app) => <OrdersPipelineScreen profile={app.profile} onOpenDraftInvoice={app.openDocument} />,
  },
  {
    path: "reports",
    title: "Financial & Inventory Reports",
    label: "Reports",
    icon: BarChart3,
    screen: (app) => <ReportsScreen profile={app.profile} />,
  },
  {
    path: "templates",
    title: "Bill Designer",
    label: "Bill Designer",
    icon: Palette,
    permission: "manageTemplates",
    closedNote: "owners and managers only",
    screen: (app) => (
      <BillDesignerScreen
        key={app.designerLaunch.launchKey}
        profile={app.profile}
        sampleInvoice={app.designerLaunch.document}
        initialTemplateId={app.designerLaunch.templateId}
        onBackToStudio={app.designerLaunch.templateId ? app.backToStudio : undefined}
      />
    ),
  },
  {
    path: "settings",
    title: "Settings & Configuration",
    label: "Settings",
    icon: Settings,
    permission: "manageSettings",
    screen: (app) => (
      <SettingsScreen
        profile={app.profile}
        currentUser={app.currentUser}
        onProfileSaved={app.setProfile}
        onLockTerminal={app.lockTerminal}
        onOpenOnboarding={app.openOnboarding}
        onNavigateToTemplates={() => app.navigate("templates")}
      />
    ),
  },
];

export function isAppRoute(value: unknown): value is AppRoute {
  return typeof value === "string" && (APP_ROUTES as readonly string[]).includes(value);
}

/** The table's entry of `route`. */
export function routeEntry(route: AppRoute): RouteEntry {
  const entry = ROUTES.find((candidate) => candidate.path === route);
  if (!entry) throw new Error(`The route "${route}" has no entry in the route table.`);
  return entry;
}

/** The header's title; a key outside the table gets the program's name. */
export function headerTitle(route: string): string {
  return isAppRoute(route) ? routeEntry(route).title : "Orvelline POS";
}

/** Whether `user` may open the screen of `route`. */
export function isRouteOpen(route: AppRoute, user: StaffUser): boolean {
  const { permission } = routeEntry(route);
  return permission === undefined || isAllowed(user, permission);
}

export interface SidebarDestination {
  route: AppRoute;
  label: string;
  icon: LucideIcon;
  closedNote?: string;
}

/** The sidebar's rows; the Invoice Studio has none of its own, it belongs to Sales. */
export const SIDEBAR_DESTINATIONS: readonly SidebarDestination[] = ROUTES.flatMap(
  ({ path, label, icon, closedNote }) =>
    label === undefined ? [] : [{ route: path, label, icon, closedNote }],
);

export function isDestinationActive(destination: AppRoute, current: string): boolean {
  return destination === current || (destination === "sales" && current === "create");
}
