// The designer's writes: the shop's own templates and the settings that name them. Every write
// first checks that the signed-in user may manage templates, so no road into the designer (a
// stale screen, the command palette) gets round the permission.

import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository, settingUpsertStatement } from "../data/settings-repository";
import { TemplateRepository, archiveTemplateStatement } from "../data/template-repository";
import { requirePermission } from "../model/permissions";
import type { TemplateDefinition, TemplateDocType } from "../model/template-definition";
import { BUILTIN_TEMPLATES, isBuiltinTemplateId } from "../print/builtin-templates";
import {
  type TemplateDefaults,
  type TemplateRules,
  defaultsWithout,
  draftsWithout,
  readTemplateDefaults,
  readTemplateRules,
  rulesWithout,
} from "./default-templates";

export const BLANK_TEMPLATE_NAME = "New Custom Template";
/** A template must be named: its own export is refused on import without a name. */
export const TEMPLATE_NAME_REQUIRED = "Template name is required.";

function requireName(name: string): void {
  if (name.trim() === "") throw new Error(TEMPLATE_NAME_REQUIRED);
}

export interface SavedTemplate {
  def: TemplateDefinition;
  /** True when the save stored a new user template (the user's copy of a built-in). */
  created: boolean;
}

export class TemplateOperations {
  private readonly templates: TemplateRepository;
  private readonly settings: SettingsRepository;

  constructor(private readonly driver?: DbDriver) {
    this.templates = new TemplateRepository(driver);
    this.settings = new SettingsRepository(driver);
  }

  /** The definitions of the shop's templates that are not archived, newest edits first. */
  async listUserTemplates(): Promise<TemplateDefinition[]> {
    return (await this.templates.list()).map((stored) => stored.def);
  }

  async loadDefaults(): Promise<TemplateDefaults> {
    return readTemplateDefaults(await this.settings.get(SETTING_KEYS.templateDefaults));
  }

  async loadRules(): Promise<TemplateRules> {
    return readTemplateRules(await this.settings.get(SETTING_KEYS.templateRules));
  }

  /** A new template from a built-in, or from the first built-in under a blank name when none is given. */
  async createFrom(source: TemplateDefinition | null): Promise<TemplateDefinition> {
    requirePermission("manageTemplates");
    const base = source ?? BUILTIN_TEMPLATES[0];
    const stored = await this.templates.create({
      name: source ? `My ${source.name}` : BLANK_TEMPLATE_NAME,
      def: structuredClone(base),
      baseId: source ? source.id : null,
    });
    return stored.def;
  }

  /** A copy under "{name} (Copy)", based on the copied template. */
  async duplicate(def: TemplateDefinition): Promise<TemplateDefinition> {
    requirePermission("manageTemplates");
    const stored = await this.templates.create({
      name: `${def.name} (Copy)`,
      def: structuredClone(def),
      baseId: def.id,
    });
    return stored.def;
  }

  /** Renames the row and its definition together; answers the renamed definition. */
  async rename(id: string, name: string): Promise<TemplateDefinition> {
    requirePermission("manageTemplates");
    requireName(name);
    await this.templates.update(id, { name });
    return this.storedDef(id);
  }

  /** Stores an imported definition as a new template under a fresh id. */
  async importDefinition(def: TemplateDefinition): Promise<TemplateDefinition> {
    requirePermission("manageTemplates");
    const stored = await this.templates.create({ name: def.name, def, baseId: null });
    return stored.def;
  }

  /**
   * Saves the editor's definition: an update of the stored template with its id, else a new user
   * template (a definition still carrying a built-in's id gets a fresh id and "My " before its
   * name). The recovery drafts under the editor's key and the stored id go, so reopening the
   * built-in never offers a draft that would overwrite the saved template.
   */
  async save(def: TemplateDefinition, editorKey: string): Promise<SavedTemplate> {
    requirePermission("manageTemplates");
    requireName(def.name);
    const existing = await this.templates.get(def.id);
    let saved: SavedTemplate;
    if (existing && existing.archived === 0) {
      await this.templates.update(def.id, { name: def.name, def });
      saved = { def: await this.storedDef(def.id), created: false };
    } else {
      const builtinId = isBuiltinTemplateId(def.id);
      const stored = await this.templates.create({
        id: builtinId || existing ? undefined : def.id,
        name: builtinId ? `My ${def.name}` : def.name,
        def,
        baseId: isBuiltinTemplateId(editorKey) ? editorKey : builtinId ? def.id : null,
      });
      saved = { def: stored.def, created: true };
    }
    await this.removeDrafts([editorKey, saved.def.id]).catch(() => {});
    return saved;
  }

  /**
   * Archives the template and, in the same transaction, puts every default and rule that named it
   * back to the built-in choice and drops its recovery draft. Answers whether a default or rule
   * named it.
   */
  async archive(id: string): Promise<{ defaultsReset: boolean }> {
    requirePermission("manageTemplates");
    const [storedDefaults, storedRules, drafts] = await Promise.all([
      this.settings.get(SETTING_KEYS.templateDefaults),
      this.settings.get(SETTING_KEYS.templateRules),
      this.settings.get(SETTING_KEYS.templateDrafts),
    ]);
    const defaults = readTemplateDefaults(storedDefaults);
    const rules = readTemplateRules(storedRules);
    const nextDefaults = defaultsWithout(defaults, id);
    const nextRules = rulesWithout(rules, id);
    const defaultsChanged = JSON.stringify(nextDefaults) !== JSON.stringify(defaults);
    const rulesChanged = JSON.stringify(nextRules) !== JSON.stringify(rules);
    const statements = [archiveTemplateStatement(id)];
    if (defaultsChanged) statements.push(settingUpsertStatement(SETTING_KEYS.templateDefaults, nextDefaults));
    if (rulesChanged) statements.push(settingUpsertStatement(SETTING_KEYS.templateRules, nextRules));
    const nextDrafts = draftsWithout(drafts, [id]);
    if (drafts !== null && Object.keys(nextDrafts).length !== Object.keys(drafts as object).length)
      statements.push(settingUpsertStatement(SETTING_KEYS.templateDrafts, nextDrafts));
    const driver = await getActiveDriver(this.driver);
    await driver.tx(statements);
    return { defaultsReset: defaultsChanged || rulesChanged };
  }

  /** Makes `templateId` the default of `docType` over the stored map; answers the stored map. */
  async setDefault(docType: TemplateDocType, templateId: string): Promise<TemplateDefaults> {
    requirePermission("manageTemplates");
    const next = { ...(await this.loadDefaults()), [docType]: templateId };
    await this.settings.set(SETTING_KEYS.templateDefaults, next);
    return next;
  }

  /** Stores the whole map, as the defaults panel shows it. */
  async storeDefaults(defaults: TemplateDefaults): Promise<void> {
    requirePermission("manageTemplates");
    await this.settings.set(SETTING_KEYS.templateDefaults, defaults);
  }

  async setRules(rules: TemplateRules): Promise<void> {
    requirePermission("manageTemplates");
    await this.settings.set(SETTING_KEYS.templateRules, rules);
  }

  private async storedDef(id: string): Promise<TemplateDefinition> {
    const stored = await this.templates.get(id);
    if (!stored) throw new Error(`Template not found: ${id}`);
    return stored.def;
  }

  private async removeDrafts(ids: readonly string[]): Promise<void> {
    const drafts = await this.settings.get(SETTING_KEYS.templateDrafts);
    if (drafts === null) return;
    const next = draftsWithout(drafts, ids);
    if (Object.keys(next).length !== Object.keys(drafts as object).length)
      await this.settings.set(SETTING_KEYS.templateDrafts, next);
  }
}
