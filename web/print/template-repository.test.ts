import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { BUILTIN_TEMPLATES } from "./builtin-templates";
import type { MemoryDriver } from "../data/memory-driver";
import { TemplateRepository, blankTemplateDefinition } from "../data/template-repository";
import { migratedMemoryDriver } from "../data/test-fixtures";

describe("TemplateRepository", () => {
  let driver: MemoryDriver;
  let templates: TemplateRepository;
  const builtIn = BUILTIN_TEMPLATES[0];
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    templates = new TemplateRepository(driver);
  });
  afterEach(() => driver.close());

  it("stores a copy under its own id and name", async () => {
    const created = await templates.create({ name: "My Classic", def: builtIn, baseId: builtIn.id });
    expect(created.id).toMatch(/^tmpl_user_\d+_[0-9a-z]{5}$/);
    expect(created).toMatchObject({ name: "My Classic", baseId: builtIn.id, thumb: null, archived: 0 });
    expect(created.def).toEqual({ ...builtIn, id: created.id, name: "My Classic" });
    expect(await templates.get(created.id)).toEqual(created);
    expect(await templates.get("none")).toBeNull();
  });

  it("renames inside the definition too, and keeps name and definition on a thumbnail change", async () => {
    const { id } = await templates.create({ name: "A", def: builtIn, thumb: "data:a" });
    await templates.update(id, { name: "B" });
    const [renamed] = await templates.list();
    expect([renamed.name, renamed.def.name, renamed.thumb]).toEqual(["B", "B", "data:a"]);
    await templates.update(id, { thumb: null });
    expect(await templates.get(id)).toMatchObject({ name: "B", def: { name: "B" }, thumb: null });
    await expect(templates.update("none", { name: "x" })).rejects.toThrow("Template not found: none");
  });

  it("lists archived templates only when asked for", async () => {
    const { id } = await templates.create({ name: "Old", def: builtIn });
    await templates.create({ name: "New", def: builtIn });
    await templates.archive(id);
    expect((await templates.list()).map((t) => t.name)).toEqual(["New"]);
    expect((await templates.list(true)).map((t) => t.name).sort()).toEqual(["New", "Old"]);
    await templates.delete(id);
    expect((await templates.list(true)).map((t) => t.name)).toEqual(["New"]);
  });

  it("shows an unreadable definition as the blank A4 page under the row's id and name", async () => {
    await driver.exec(
      "INSERT INTO templates (id, name, def, created_at, updated_at) VALUES ('t1', 'Broken', '{oops', 'x', 'x');",
    );
    expect((await templates.get("t1"))?.def).toEqual(blankTemplateDefinition("t1", "Broken"));
    expect((await templates.get("t1"))?.def.page).toEqual({
      size: "A4",
      orientation: "portrait",
      marginMm: { top: 10, right: 10, bottom: 10, left: 10 },
    });
  });

  it("duplicates with the source as base and a copy name", async () => {
    const source = await templates.create({
      name: "Gold",
      def: builtIn,
      baseId: builtIn.id,
      thumb: "data:t",
    });
    const copy = await templates.duplicate(source.id);
    expect(copy).toMatchObject({
      name: "Gold (Copy)",
      baseId: builtIn.id,
      thumb: "data:t",
      def: { name: "Gold (Copy)" },
    });
    expect(copy.id).not.toBe(source.id);
    expect((await templates.duplicate(copy.id, "Mine")).name).toBe("Mine");
    const own = await templates.create({ name: "Own", def: builtIn });
    expect((await templates.duplicate(own.id)).baseId).toBe(own.id);
    await expect(templates.duplicate("none")).rejects.toThrow("Source template not found: none");
  });
});
