// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { DbDriver } from "../data/driver";
import { DEFAULT_BOUTIQUE_PROFILE } from "../data/legacy-store";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { useProfilePersistence } from "./use-profile-persistence";

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  window.localStorage.clear();
});

function ProfileForm({ driver }: { driver: DbDriver }) {
  const [profile, setProfile] = useState(DEFAULT_BOUTIQUE_PROFILE);
  const persistProfile = useProfilePersistence(setProfile, async () => driver);
  return (
    <>
      <p>Shop: {profile.name || "unnamed"}</p>
      <button type="button" onClick={() => void persistProfile({ ...profile, name: "Maison Aurum" })}>
        Save
      </button>
    </>
  );
}

describe("useProfilePersistence", () => {
  it.each([
    ["a database that takes the write", true, []],
    ["a database that refuses it", false, ["Failed to save profile."]],
  ])("with %s, the screen keeps the new profile and toasts %j", async (_case, migrated, toasts) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const driver = await MemoryDriver.open();
    if (migrated) await runMigrations(driver);
    render(
      <ToastProvider>
        <ProfileForm driver={driver} />
      </ToastProvider>,
    );
    await act(async () => screen.getByRole("button", { name: "Save" }).click());
    expect(screen.getByText("Shop: Maison Aurum")).toBeTruthy();
    expect(screen.queryAllByRole("status").map((toast) => toast.textContent)).toEqual(toasts);
    driver.close();
  });
});
