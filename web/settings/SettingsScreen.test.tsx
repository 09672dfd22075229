// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_OWNER_USER, isAllowed } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import type { MemoryDriver } from "../data/memory-driver";
import { SettingsRepository } from "../data/settings-repository";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { ConfirmProvider } from "../shell/feedback/ConfirmProvider";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { DEFAULT_BOUTIQUE_PROFILE, type BoutiqueProfile } from "../model/boutique-profile";
import { SettingsScreen } from "./SettingsScreen";
import { visibleSettingsTabs } from "./settings-tabs";

let driver: MemoryDriver;
let saved: BoutiqueProfile[];

beforeEach(async () => {
  driver = await migratedMemoryDriver();
  saved = [];
  window.localStorage.clear();
});
afterEach(() => {
  cleanup();
  driver.close();
});

const SHOP: BoutiqueProfile = { ...DEFAULT_BOUTIQUE_PROFILE, name: "Maison Aurum" };

function openScreen(profile: BoutiqueProfile = SHOP, user: StaffUser = DEFAULT_OWNER_USER) {
  return render(
    <ToastProvider>
      <ConfirmProvider>
        <SettingsScreen
          profile={profile}
          currentUser={user}
          onProfileSaved={(next) => saved.push(next)}
          onLockTerminal={() => {}}
          onOpenOnboarding={() => {}}
          onNavigateToTemplates={() => {}}
          driverSource={async () => driver}
        />
      </ConfirmProvider>
    </ToastProvider>,
  );
}

/** Closes the screen and opens it again on what the database now holds, as the root would. */
async function reopenScreen() {
  cleanup();
  const stored = await new SettingsRepository(driver).get<BoutiqueProfile>("boutique_profile");
  openScreen(stored ?? SHOP);
}

const openTab = (name: string | RegExp) => fireEvent.click(screen.getByRole("tab", { name }));
/** The machine may be busy: screens get generous time to show what they read. */
const WAIT = { timeout: 15_000 };
const toast = (text: string) => screen.findByText(text, { selector: "[role=status] *" }, WAIT);
const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });

async function storedSeries() {
  const [row] = await driver.query<{ prefix: string; pattern: string }>(
    "SELECT prefix, pattern FROM number_series WHERE id = 'INVOICE';",
  );
  return row;
}

describe("SettingsScreen", () => {
  it("shows the owner every tab this build has, in order, and keeps managers out of the route", () => {
    openScreen();
    expect(screen.getAllByRole("tab").map((tab) => tab.textContent)).toEqual([
      "Region & Tax",
      "Identity & Assets",
      expect.stringMatching(/^Item Catalog \(\d+\)$/),
      "Staff & Roles",
      "PIN Lock & Security",
      "Vault & Backup",
      "About",
      "Activity Log",
    ]);
    const manager: StaffUser = { ...DEFAULT_OWNER_USER, id: "user_manager", role: "manager" };
    expect(isAllowed(manager, "manageSettings")).toBe(false);
    expect(visibleSettingsTabs(manager).map((tab) => tab.id)).toEqual(["activity"]);
  });

  it("keeps what each tab saved when the screen is opened again", async () => {
    openScreen();
    fireEvent.click(screen.getByRole("button", { name: /Add Custom Code/ }));
    type("Code", "LUXURY");
    type("Display Name", "Luxury Levy");
    type("Tax Rate %", "12.5");
    fireEvent.click(screen.getByRole("button", { name: "Save Tax Code" }));
    expect(await toast("Custom tax code added successfully.")).toBeTruthy();

    openTab("Identity & Assets");
    await screen.findByText("Live Example Preview:", { exact: false }, WAIT);
    type("Boutique / Business Name *", "Maison Aurum & Fils");
    type("Tax ID / VAT Registration / GSTIN", "27AABCU9603R1ZM");
    type("Additional Payment Notes (Terms & Bank Notes on Bills)", "Cheques to Maison Aurum");
    type("Series Prefix", "ma");
    fireEvent.click(screen.getByRole("button", { name: "Save Identity & Assets" }));
    expect(await screen.findByText("Saved Successfully", {}, WAIT)).toBeTruthy();

    openTab(/Item Catalog/);
    fireEvent.click(screen.getByRole("button", { name: /New SKU/ }));
    type("Item Title *", "Temple Jhumka");
    type("SKU Tag", "ER-77");
    fireEvent.click(screen.getByRole("button", { name: "Save to Catalog" }));

    openTab("PIN Lock & Security");
    fireEvent.change(screen.getByLabelText("Inactivity Auto-Lock Timer"), { target: { value: "10" } });
    expect(await toast("Auto-lock interval updated")).toBeTruthy();

    await reopenScreen();
    expect(await screen.findByText("luxury", {}, WAIT)).toBeTruthy();
    expect(within(screen.getByText("luxury").closest("tr")!).getByRole("spinbutton")).toHaveProperty(
      "value",
      "12.5",
    );
    openTab("Identity & Assets");
    expect(field("Boutique / Business Name *").value).toBe("Maison Aurum & Fils");
    await waitFor(() => expect(field("Series Prefix").value).toBe("MA"), WAIT);
    const profile = saved.at(-1)!;
    expect([profile.taxId, profile.gstin]).toEqual(["27AABCU9603R1ZM", "27AABCU9603R1ZM"]);
    expect([profile.bankNotes, profile.bankDetails]).toEqual([
      "Cheques to Maison Aurum",
      "Cheques to Maison Aurum",
    ]);
    openTab(/Item Catalog/);
    expect(screen.getByRole("row", { name: /Temple Jhumka/ }).textContent).toContain("ER-77");
    openTab("PIN Lock & Security");
    expect((screen.getByLabelText("Inactivity Auto-Lock Timer") as HTMLSelectElement).value).toBe("10");
  });

  const refusals = [
    {
      case: "an IFSC of the wrong shape",
      edit: () => type("IFSC Code / SWIFT / Routing Code", "HDFC123"),
      message: "Invalid IFSC code format (must be 4 letters, 0, then 6 alphanumeric characters).",
    },
    {
      case: "a UPI address without a bank",
      edit: () => type("UPI ID / VPA (Instant QR Generation)", "maisonaurum"),
      message: "Invalid UPI ID format (must be valid VPA like user@bank).",
    },
    {
      case: "a series whose numbers run to 17 characters",
      edit: () => type("Series Prefix", "MAISONAURUM"),
      message: /at most 16 characters/,
    },
  ];
  it.each(refusals)("refuses $case for an Indian shop and stores nothing", async ({ edit, message }) => {
    openScreen();
    openTab("Identity & Assets");
    await screen.findByText("Live Example Preview:", { exact: false }, WAIT);
    type("Boutique / Business Name *", "Changed Name");
    edit();
    fireEvent.click(screen.getByRole("button", { name: "Save Identity & Assets" }));
    expect(await screen.findByText(message, { selector: "[role=status] *" }, WAIT)).toBeTruthy();
    expect(await new SettingsRepository(driver).get("boutique_profile")).toBeNull();
    expect((await storedSeries()).prefix).toBe("INV");
    expect(saved).toEqual([]);
  });

  it("shows a failed save and leaves the profile and the series as they were", async () => {
    await new SettingsRepository(driver).set("boutique_profile", SHOP);
    await driver.exec(
      "CREATE TRIGGER refuse_profile BEFORE UPDATE ON settings WHEN NEW.key = 'boutique_profile' " +
        "BEGIN SELECT RAISE(ABORT, 'the disk refused the write'); END;",
    );
    openScreen();
    openTab("Identity & Assets");
    await screen.findByText("Live Example Preview:", { exact: false }, WAIT);
    type("Boutique / Business Name *", "Never Stored");
    type("Series Prefix", "NS");
    fireEvent.click(screen.getByRole("button", { name: "Save Identity & Assets" }));
    expect(await toast("Failed to save settings: the disk refused the write")).toBeTruthy();
    expect(screen.queryByText("Saved Successfully")).toBeNull();
    expect(await new SettingsRepository(driver).get("boutique_profile")).toEqual(SHOP);
    expect((await storedSeries()).prefix).toBe("INV");
    expect(saved).toEqual([]);
  });
});
