import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { SettingsRepository } from "../data/settings-repository";
import {
  isDailyUpdateCheckOn,
  isOnboardingCompleted,
  lastUpdateCheckAt,
  readOnboardingDraft,
} from "./shop-settings";

let driver: MemoryDriver;
let settings: SettingsRepository;

beforeEach(async () => {
  driver = await MemoryDriver.open();
  await runMigrations(driver);
  settings = new SettingsRepository(driver);
});
afterEach(() => driver.close());

const NOT_STORED = Symbol("not stored");
async function store(key: string, value: unknown) {
  if (value !== NOT_STORED) await settings.set(key, value);
}

describe("the settings of set-up and updates", () => {
  it.each([
    [NOT_STORED, false, true],
    [true, true, true],
    [false, false, false],
    [null, false, true],
    ["true", false, true],
    [0, false, true],
  ])("stored %j: onboarding completed %j, daily update check %j", async (value, completed, dailyCheck) => {
    await store("onboarding_completed", value);
    await store("auto_check_updates_daily", value);
    expect(await isOnboardingCompleted(settings)).toBe(completed);
    expect(await isDailyUpdateCheckOn(settings)).toBe(dailyCheck);
  });

  it.each([
    [NOT_STORED, null],
    ["", null],
    [42, null],
    ["2025-03-01T09:30:00.000Z", "2025-03-01T09:30:00.000Z"],
  ])("last update check stored as %j reads %j", async (value, expected) => {
    await store("last_update_check_at", value);
    expect(await lastUpdateCheckAt(settings)).toBe(expected);
  });
});

describe("readOnboardingDraft", () => {
  it("reads a saved draft, a missing text as empty", async () => {
    await settings.set("onboardingDraft", { step: 3, countryCode: "IN", name: "Maison Aurum", phone: 98 });
    expect(await readOnboardingDraft(settings)).toEqual({
      step: 3,
      countryCode: "IN",
      name: "Maison Aurum",
      proprietorName: "",
      tagline: "",
      phone: "",
      email: "",
      website: "",
      taxId: "",
      currency: "",
      weightUnit: "",
    });
  });

  it("keeps the further fields of a draft that have the right kind of value", async () => {
    await settings.set("onboardingDraft", {
      step: 4,
      name: "Maison Aurum",
      more: {
        line1: "27, Linking Road",
        city: 400050,
        isRegisteredForTax: false,
        name: "Other",
        tradeInReducesTaxableBase: "yes",
      },
    });
    expect((await readOnboardingDraft(settings))?.more).toEqual({
      line1: "27, Linking Road",
      isRegisteredForTax: false,
    });
  });

  it.each([
    ["nothing stored", NOT_STORED],
    ["the null its finish writes", null],
    ["step 1", { step: 1 }],
    ["step 7", { step: 7 }],
    ["a step that is text", { step: "3" }],
    ["a list", [3]],
  ])("has no draft for %s", async (_case, value) => {
    await store("onboardingDraft", value);
    expect(await readOnboardingDraft(settings)).toBeNull();
  });
});
