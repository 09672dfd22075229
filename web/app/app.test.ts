import { describe, expect, it } from "vitest";
import { APP_VERSION } from "../model/app-version";
import { DEFAULT_OWNER_USER } from "../model/permissions";
import type { StaffRole } from "../model/staff-user";
import {
  APP_ROUTES,
  headerTitle,
  isDestinationActive,
  isRouteOpen,
  ROUTES,
  SIDEBAR_DESTINATIONS,
  type AppRoute,
} from "./routes";
import { cancelsDefault, isTypingTarget, matchShortcut } from "../shell/shortcuts";

describe("routes", () => {
  it.each([
    ["dashboard", "Dashboard"],
    ["create", "Invoice Studio"],
    ["sales", "Sales & Invoices Ledger"],
    ["orders", "Orders & Repairs Pipeline"],
    ["settings", "Settings & Configuration"],
    ["vault", "Orvelline POS"],
    ["", "Orvelline POS"],
  ])("route %j has the header title %j", (route, title) => {
    expect(headerTitle(route)).toBe(title);
  });

  it.each([
    ["sales", "create", true],
    ["sales", "sales", true],
    ["stock", "create", false],
    ["dashboard", "dashboard", true],
  ])("destination %s is active on route %s: %j", (destination, current, expected) => {
    expect(isDestinationActive(destination as "sales", current)).toBe(expected);
  });

  it("lists the eight destinations in order", () => {
    expect(SIDEBAR_DESTINATIONS.map((d) => d.label)).toEqual([
      "Dashboard",
      "Sales",
      "Stock",
      "Customers",
      "Orders & Repairs",
      "Reports",
      "Bill Designer",
      "Settings",
    ]);
  });

  it("has one entry per route", () => {
    expect([...ROUTES.map((entry) => entry.path)].sort()).toEqual([...APP_ROUTES].sort());
  });

  it("closes Settings and the Bill Designer to a cashier, Settings alone to a manager", () => {
    const routes: AppRoute[] = ["dashboard", "sales", "templates", "settings"];
    const open = (role: StaffRole) =>
      routes.filter((route) => isRouteOpen(route, { ...DEFAULT_OWNER_USER, id: `user_${role}`, role }));
    expect(open("owner")).toEqual(["dashboard", "sales", "templates", "settings"]);
    expect(open("manager")).toEqual(["dashboard", "sales", "templates"]);
    expect(open("cashier")).toEqual(["dashboard", "sales"]);
  });

  it("knows the program's version", () => {
    expect(APP_VERSION).toBe("1.1.3");
  });
});

describe("matchShortcut", () => {
  const press = (key: string, mods: Partial<{ ctrlKey: boolean; metaKey: boolean }> = {}) => ({
    key,
    ctrlKey: false,
    metaKey: false,
    ...mods,
  });

  it.each([
    ["Escape", press("Escape"), false, "closeOverlays"],
    ["Escape in a field", press("Escape"), true, "closeOverlays"],
    ["Ctrl+K", press("k", { ctrlKey: true }), false, "togglePalette"],
    ["Ctrl+Shift+K", press("K", { ctrlKey: true }), false, "togglePalette"],
    ["Cmd+K in a field", press("k", { metaKey: true }), true, "togglePalette"],
    ["Ctrl+N in a field", press("n", { ctrlKey: true }), true, "newInvoice"],
    ["Cmd+L", press("L", { metaKey: true }), false, "lockTerminal"],
    ["? outside a field", press("?"), false, "toggleShortcuts"],
    ["? in a field", press("?"), true, null],
    ["Ctrl+/ in a field", press("/", { ctrlKey: true }), true, "toggleShortcuts"],
    ["Ctrl+/ outside", press("/", { ctrlKey: true }), false, "toggleShortcuts"],
    ["plain k", press("k"), false, null],
    ["Ctrl+B", press("b", { ctrlKey: true }), false, null],
    ["plain /", press("/"), false, null],
  ])("%s gives %j", (_case, keyPress, typing, expected) => {
    expect(matchShortcut(keyPress, typing)).toBe(expected);
  });

  it("cancels the browser's action for every shortcut but Escape", () => {
    expect(cancelsDefault("closeOverlays")).toBe(false);
    expect(cancelsDefault("togglePalette")).toBe(true);
  });

  it.each([
    [{ tagName: "INPUT" }, true],
    [{ tagName: "TEXTAREA" }, true],
    [{ tagName: "BUTTON" }, false],
    [null, false],
  ])("a focus on %j is typing: %j", (target, expected) => {
    expect(isTypingTarget(target as unknown as EventTarget)).toBe(expected);
  });
});
