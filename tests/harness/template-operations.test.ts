// The designer's template writes on every driver, the host's SQLite included: what the gallery's
// create, rename, save and delete leave in the templates table and in the settings that name them.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { TemplateRepository } from "../../web/data/template-repository";
import { TemplateOperations } from "../../web/designer/template-operations";
import { setCurrentUser, DEFAULT_OWNER_USER } from "../../web/model/permissions";
import { getBuiltinTemplate } from "../../web/print/builtin-templates";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

describe.each(DRIVER_KINDS)("template operations on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let operations: TemplateOperations;
  let settings: SettingsRepository;
  beforeEach(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    operations = new TemplateOperations(subject.driver);
    settings = new SettingsRepository(subject.driver);
  });
  afterEach(async () => {
    setCurrentUser(DEFAULT_OWNER_USER);
    await subject.close();
  });

  it("creates from a built-in or blank, renames the row and its definition, and archives", async () => {
    const modern = await operations.createFrom(getBuiltinTemplate("modern-minimal"));
    const blank = await operations.createFrom(null);
    const templates = new TemplateRepository(subject.driver);
    expect(await templates.get(modern.id)).toMatchObject({
      name: "My Modern Minimal",
      baseId: "modern-minimal",
    });
    expect(await templates.get(blank.id)).toMatchObject({ name: "New Custom Template", baseId: null });
    expect(blank.blocks).toEqual(getBuiltinTemplate("classic-gst").blocks);

    const renamed = await operations.rename(blank.id, "Festive Gold");
    expect(renamed).toMatchObject({ id: blank.id, name: "Festive Gold" });
    expect((await templates.get(blank.id))?.def.name).toBe("Festive Gold");

    const copy = await operations.duplicate(renamed);
    const copyOfCopy = await operations.duplicate(copy);
    expect(copyOfCopy.name).toBe("Festive Gold (Copy) (Copy)");

    await operations.archive(modern.id);
    expect((await operations.listUserTemplates()).map((def) => def.name).sort()).toEqual([
      "Festive Gold",
      "Festive Gold (Copy)",
      "Festive Gold (Copy) (Copy)",
    ]);
    expect((await templates.get(modern.id))?.archived).toBe(1);
  });

  it("archiving a template in use puts its defaults and rules back and drops its draft", async () => {
    const mine = await operations.createFrom(getBuiltinTemplate("classic-gst"));
    await operations.setDefault("invoice", mine.id);
    await operations.setDefault("credit_note", mine.id);
    await operations.setRules({ b2b: mine.id, b2c: "retail-simple" });
    await settings.set("templateDrafts", {
      [mine.id]: { def: mine, savedAt: "2026-03-07T10:00:00.000Z" },
      other: 1,
    });

    expect(await operations.archive(mine.id)).toEqual({ defaultsReset: true });
    expect(await settings.get("templateDefaults")).toMatchObject({
      invoice: "classic-gst",
      credit_note: "classic-gst",
      quote: "modern-minimal",
    });
    expect(await settings.get("templateRules")).toEqual({ b2b: null, b2c: "retail-simple" });
    expect(await settings.get("templateDrafts")).toEqual({ other: 1 });

    const unused = await operations.createFrom(null);
    expect(await operations.archive(unused.id)).toEqual({ defaultsReset: false });
  });

  it("a save of a built-in creates the user's copy once, then updates it, and clears both drafts", async () => {
    const builtin = getBuiltinTemplate("elegant-rose");
    await settings.set("templateDrafts", {
      "elegant-rose": { def: builtin, savedAt: "2026-03-07T10:00:00.000Z" },
    });
    const first = await operations.save({ ...builtin, description: "Ours" }, "elegant-rose");
    expect(first.created).toBe(true);
    expect(first.def).toMatchObject({ name: "My Elegant Rose", description: "Ours" });
    expect(first.def.id).toMatch(/^tmpl_user_/);
    expect(await settings.get("templateDrafts")).toEqual({});

    const second = await operations.save({ ...first.def, description: "Ours again" }, first.def.id);
    expect(second).toMatchObject({ created: false, def: { id: first.def.id, description: "Ours again" } });

    const copyId = "tmpl_user_1700000000000_abcde";
    const copy = await operations.save({ ...builtin, id: copyId, name: "My Elegant Rose 2" }, "elegant-rose");
    expect(copy.def).toMatchObject({ id: copyId, name: "My Elegant Rose 2" });
    expect(await new TemplateRepository(subject.driver).get(copyId)).toMatchObject({
      baseId: "elegant-rose",
    });
    expect(await operations.listUserTemplates()).toHaveLength(2);
  });

  it("refuses a name of blanks in a save and a rename, and keeps the stored name", async () => {
    const mine = await operations.createFrom(getBuiltinTemplate("modern-minimal"));
    await expect(operations.save({ ...mine, name: "  " }, mine.id)).rejects.toThrow(
      "Template name is required.",
    );
    await expect(operations.rename(mine.id, "")).rejects.toThrow("Template name is required.");
    const stored = await new TemplateRepository(subject.driver).get(mine.id);
    expect(stored).toMatchObject({ name: "My Modern Minimal", def: { name: "My Modern Minimal" } });
  });

  it("refuses a cashier before anything is written", async () => {
    setCurrentUser({ ...DEFAULT_OWNER_USER, id: "user_cashier", name: "Meera", role: "cashier" });
    await expect(operations.createFrom(null)).rejects.toThrow(
      "Not allowed: Meera (cashier) may not manage bill templates.",
    );
    await expect(operations.setDefault("invoice", "retail-simple")).rejects.toThrow(
      "may not manage bill templates",
    );
    expect(await operations.listUserTemplates()).toEqual([]);
    expect(await settings.get("templateDefaults")).toBeNull();
  });
});
