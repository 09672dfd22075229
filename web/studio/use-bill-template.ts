import { useCallback, useEffect, useMemo, useState } from "react";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { TemplateRepository } from "../data/template-repository";
import { BUILTIN_TEMPLATES } from "../print/builtin-templates";
import type { TemplateDefinition } from "../model/template-definition";
import {
  type BillTemplateKind,
  type TemplateRules,
  automaticTemplateId,
  templateById,
  templateDefaultsFrom,
  templateRulesFrom,
} from "./bill-template-rules";
import { type TemplateSettings, DEFAULT_TEMPLATE_SETTINGS, templateSettingsFrom } from "./studio-settings";

export interface BillTemplate {
  /** The built-in templates followed by the shop's own. */
  list: readonly TemplateDefinition[];
  settings: TemplateSettings;
  defaults: Readonly<Record<string, string>>;
  /** The template in use. */
  current: TemplateDefinition;
  /** The assistant's pick: stored, and the automatic switch stops for this screen. */
  pick(id: string): void;
  /** A switch that is not stored (the bill-of-supply title and its way back). */
  use(id: string): void;
}

async function logged<T>(what: string, read: Promise<T>, fallback: T): Promise<T> {
  try {
    return await read;
  } catch (error) {
    console.warn(`Failed to load ${what}:`, error);
    return fallback;
  }
}

/**
 * The bill's template: the saved one, switched between the shop's B2B and B2C templates as the
 * buyer gains or loses a tax id until the assistant picks one.
 */
export function useBillTemplate(input: {
  kind: BillTemplateKind;
  taxId: string;
  packCode: string;
}): BillTemplate {
  const [ownTemplates, setOwnTemplates] = useState<TemplateDefinition[]>([]);
  const [settings, setSettings] = useState<TemplateSettings>({ ...DEFAULT_TEMPLATE_SETTINGS });
  const [defaults, setDefaults] = useState(() => templateDefaultsFrom(null));
  const [rules, setRules] = useState<TemplateRules>({ b2b: null, b2c: null });
  const [manual, setManual] = useState(false);

  useEffect(() => {
    const settingsRepository = new SettingsRepository();
    void Promise.all([
      logged("templates", new TemplateRepository().list(), []),
      logged("template settings", settingsRepository.get(SETTING_KEYS.templateSettings), null),
      logged("template defaults", settingsRepository.get(SETTING_KEYS.templateDefaults), null),
      logged("template rules", settingsRepository.get(SETTING_KEYS.templateRules), null),
    ]).then(([stored, storedSettings, storedDefaults, storedRules]) => {
      setOwnTemplates(stored.map((template) => template.def));
      if (storedSettings !== null) setSettings(templateSettingsFrom(storedSettings));
      setDefaults(templateDefaultsFrom(storedDefaults));
      setRules(templateRulesFrom(storedRules));
    });
  }, []);

  const list = useMemo(() => [...BUILTIN_TEMPLATES, ...ownTemplates], [ownTemplates]);
  const automatic = automaticTemplateId({ manual, ...input, rules, defaults, list });
  // Automatic switches are not stored: the settings keep the assistant's last pick.
  const [switched, setSwitched] = useState<string | null>(null);
  const templateId = automatic ?? switched ?? settings.templateId;

  const pick = useCallback((id: string) => {
    setManual(true);
    setSwitched(null);
    setSettings((current) => {
      const next = { ...current, templateId: id };
      new SettingsRepository()
        .set(SETTING_KEYS.templateSettings, next)
        .catch((error: unknown) => console.warn("Failed to save the template choice:", error));
      return next;
    });
  }, []);

  const use = useCallback((id: string) => setSwitched(id), []);
  const current = useMemo(() => templateById(list, templateId), [list, templateId]);
  const inUse = useMemo(() => ({ ...settings, templateId: current.id }), [settings, current]);
  return { list, settings: inUse, defaults, current, pick, use };
}
