// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MemoryDriver } from "../../data/memory-driver";
import { SETTING_KEYS } from "../../data/setting-keys";
import { SettingsRepository } from "../../data/settings-repository";
import { migratedMemoryDriver } from "../../data/test-fixtures";
import type { TemplateDefinition } from "../../model/template-definition";
import { classicGstTemplate } from "../../print/builtin-templates";
import { BROKEN_DRAFT_NOTICE } from "../template-drafts";
import { DRAFT_DELAY_MS, type TemplateHistoryApi, useTemplateHistory } from "./use-template-history";

let driver: MemoryDriver;
let settings: SettingsRepository;
let clock: number;

beforeEach(async () => {
  driver = await migratedMemoryDriver();
  settings = new SettingsRepository(driver);
  clock = 1_800_000_000_000;
  vi.spyOn(Date, "now").mockImplementation(() => clock);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  driver.close();
});

const named = (name: string): TemplateDefinition => ({ ...classicGstTemplate, name });

function open(def: TemplateDefinition = classicGstTemplate, onBrokenDraft?: () => void) {
  return renderHook(() => useTemplateHistory(def, { settings, onBrokenDraft }));
}

/** Pushes one edit `afterMs` after the previous one. */
function push(history: () => TemplateHistoryApi, def: TemplateDefinition, key: string, afterMs = 1000) {
  clock += afterMs;
  act(() => history().pushDef(def, key));
}

type StoredDrafts = Record<string, { def: TemplateDefinition; savedAt: string }>;
const storedDrafts = async (): Promise<StoredDrafts> =>
  (await settings.get<StoredDrafts>(SETTING_KEYS.templateDrafts)) ?? {};

describe("undo history", () => {
  it.each([
    {
      case: "keystrokes 599 ms apart with one key",
      gapMs: 599,
      keys: ["name", "name", "name"],
      undoSteps: 1,
    },
    { case: "a pause of 600 ms", gapMs: 600, keys: ["name", "name", "name"], undoSteps: 3 },
    { case: "two keys in quick turns", gapMs: 100, keys: ["name", "block_b1_props", "name"], undoSteps: 3 },
    { case: "edits without a key", gapMs: 100, keys: ["", "", ""], undoSteps: 3 },
  ])("$case gives $undoSteps undo steps", ({ gapMs, keys, undoSteps }) => {
    const { result } = open();
    keys.forEach((key, i) => push(() => result.current, named(`N${i}`), key, gapMs));
    expect(result.current.currentDef.name).toBe("N2");
    let steps = 0;
    while (result.current.canUndo) {
      act(() => result.current.undo());
      steps++;
    }
    expect(steps).toBe(undoSteps);
    expect(result.current.currentDef).toBe(classicGstTemplate);
    expect(result.current.isDirty).toBe(false);
  });

  it("keeps the last 50 states: after 51 edits the opened definition is gone and 49 undos remain", () => {
    const { result } = open();
    for (let i = 1; i <= 51; i++) push(() => result.current, named(`Edit ${i}`), "");
    let steps = 0;
    while (result.current.canUndo) {
      act(() => result.current.undo());
      steps++;
    }
    expect(steps).toBe(49);
    expect(result.current.currentDef.name).toBe("Edit 2");
    expect(result.current.isDirty).toBe(true);
  });

  it("drops the redo states when a new edit follows an undo", () => {
    const { result } = open();
    push(() => result.current, named("A"), "");
    push(() => result.current, named("B"), "");
    act(() => result.current.undo());
    expect(result.current.canRedo).toBe(true);
    push(() => result.current, named("C"), "name");
    expect(result.current.canRedo).toBe(false);
    act(() => result.current.undo());
    expect(result.current.currentDef.name).toBe("A");
  });

  it("is clean again when undone back to the saved state, and a reset starts over", () => {
    const { result } = open();
    push(() => result.current, named("A"), "");
    act(() => result.current.save(named("A")));
    expect(result.current.isDirty).toBe(false);
    push(() => result.current, named("B"), "");
    expect(result.current.isDirty).toBe(true);
    act(() => result.current.undo());
    expect(result.current.isDirty).toBe(false);
    act(() => result.current.resetToDef(classicGstTemplate));
    expect([result.current.canUndo, result.current.canRedo, result.current.isDirty]).toEqual([
      false,
      false,
      false,
    ]);
  });
});

describe("recovery drafts", () => {
  it("writes the working definition 5 s after the last change, and nothing while clean", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { result } = open();
    await act(() => vi.advanceTimersByTimeAsync(DRAFT_DELAY_MS * 2));
    expect(await storedDrafts()).toEqual({});

    push(() => result.current, named("Draft A"), "");
    await act(() => vi.advanceTimersByTimeAsync(DRAFT_DELAY_MS - 1));
    push(() => result.current, named("Draft B"), "");
    await act(() => vi.advanceTimersByTimeAsync(DRAFT_DELAY_MS - 1));
    expect(await storedDrafts()).toEqual({});
    await act(() => vi.advanceTimersByTimeAsync(1));
    await vi.waitFor(async () => expect((await storedDrafts())["classic-gst"]?.def.name).toBe("Draft B"));
    expect(Date.parse((await storedDrafts())["classic-gst"]!.savedAt)).toBeGreaterThan(0);
  });

  it("offers a stored draft that differs from the opened definition, and restores it as an undoable step", async () => {
    await settings.set(SETTING_KEYS.templateDrafts, {
      "classic-gst": { def: named("Recovered"), savedAt: "2026-12-01T10:00:00.000Z" },
    });
    const { result } = open();
    await waitFor(() => expect(result.current.recoveredDraft?.def.name).toBe("Recovered"));
    act(() => result.current.restoreDraft());
    expect(result.current.recoveredDraft).toBeNull();
    expect(result.current.currentDef.name).toBe("Recovered");
    expect(result.current.isDirty).toBe(true);
    act(() => result.current.undo());
    expect(result.current.currentDef).toBe(classicGstTemplate);
  });

  it("removes the draft on Discard", async () => {
    await settings.set(SETTING_KEYS.templateDrafts, {
      "classic-gst": { def: named("Recovered"), savedAt: "2026-12-01T10:00:00.000Z" },
      other: { def: named("Other"), savedAt: "2026-12-01T10:00:00.000Z" },
    });
    const { result } = open();
    await waitFor(() => expect(result.current.recoveredDraft).not.toBeNull());
    act(() => result.current.discardDraft());
    await waitFor(async () => expect(Object.keys(await storedDrafts())).toEqual(["other"]));
    expect(result.current.currentDef).toBe(classicGstTemplate);
  });

  const duplicateIds = {
    ...classicGstTemplate,
    blocks: [classicGstTemplate.blocks[0]!, classicGstTemplate.blocks[0]!],
  };
  it.each([
    {
      case: "a definition that is not an object",
      entry: { def: "garbage", savedAt: "2026-12-01T10:00:00.000Z" },
    },
    { case: "two blocks with one id", entry: { def: duplicateIds, savedAt: "2026-12-01T10:00:00.000Z" } },
    { case: "a time that cannot be read", entry: { def: named("Later"), savedAt: "yesterday" } },
    { case: "the epoch as its time", entry: { def: named("Later"), savedAt: "1970-01-01T00:00:00.000Z" } },
    { case: "an entry that is not an object", entry: 42 },
  ])("drops a draft with $case, with a notice, and offers nothing", async ({ entry }) => {
    await settings.set(SETTING_KEYS.templateDrafts, { "classic-gst": entry });
    const onBroken = vi.fn();
    const { result } = open(classicGstTemplate, onBroken);
    await waitFor(() => expect(onBroken).toHaveBeenCalledTimes(1));
    await waitFor(async () => expect(await storedDrafts()).toEqual({}));
    expect(result.current.recoveredDraft).toBeNull();
    expect(BROKEN_DRAFT_NOTICE).toBe("Recovered draft could not be read and was discarded.");
  });

  it("offers nothing for a draft equal to the opened definition", async () => {
    await settings.set(SETTING_KEYS.templateDrafts, {
      "classic-gst": { def: classicGstTemplate, savedAt: "2026-12-01T10:00:00.000Z" },
      "modern-minimal": { def: named("Elsewhere"), savedAt: "2026-12-01T10:00:00.000Z" },
    });
    const onBroken = vi.fn();
    const { result } = open(classicGstTemplate, onBroken);
    // The read has finished once a discard queued behind it has removed nothing of the other entry.
    act(() => result.current.discardDraft());
    await waitFor(async () => expect(Object.keys(await storedDrafts())).toEqual(["modern-minimal"]));
    expect(result.current.recoveredDraft).toBeNull();
    expect(onBroken).not.toHaveBeenCalled();
  });

  it("removes the drafts under the built-in's id and the stored id on save, then drafts under the stored id", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const copy = { ...named("My Classic Tax Invoice"), id: "tmpl_user_1_abcd" };
    await settings.set(SETTING_KEYS.templateDrafts, {
      tmpl_user_1_abcd: { def: copy, savedAt: "2026-12-01T10:00:00.000Z" },
    });
    const { result } = open();
    push(() => result.current, copy, "");
    await act(() => vi.advanceTimersByTimeAsync(DRAFT_DELAY_MS));
    await vi.waitFor(async () =>
      expect(Object.keys(await storedDrafts()).sort()).toEqual(["classic-gst", "tmpl_user_1_abcd"]),
    );

    act(() => result.current.save(copy));
    await vi.waitFor(async () => expect(await storedDrafts()).toEqual({}));

    push(() => result.current, { ...copy, name: "Renamed" }, "name");
    await act(() => vi.advanceTimersByTimeAsync(DRAFT_DELAY_MS));
    await vi.waitFor(async () => expect(Object.keys(await storedDrafts())).toEqual(["tmpl_user_1_abcd"]));
  });
});
