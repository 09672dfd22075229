// The bill template the studio's document is drawn and frozen with: the template in use, with the
// shop's accent colour, logo position and making-charge switch laid over it.

import { getBuiltinTemplate } from "../print/builtin-templates";
import type { TemplateDefinition, TemplateSnapshot } from "../model/template-definition";
import { applyTemplateOverrides } from "../print/template-overrides";
import { type RendererOptions, rendererOverrides } from "../print/template-renderer";
import type { TemplateSettings } from "./studio-settings";

/** The renderer's options from the shop's bill look. */
export function rendererOptionsOf(settings: TemplateSettings): RendererOptions {
  const options: RendererOptions = {};
  if (settings.templateId) options.templateId = settings.templateId;
  if (typeof settings.accentColor === "string") options.accentColor = settings.accentColor;
  const position = settings.logoPosition;
  if (position === "left" || position === "center" || position === "centre" || position === "split")
    options.logoPosition = position;
  if (typeof settings.showMakingBreakdown === "boolean")
    options.showMakingBreakdown = settings.showMakingBreakdown;
  return options;
}

/** The template in use with the shop's overrides laid over it: what the preview draws. */
export function templateInUse(template: TemplateDefinition, settings: TemplateSettings): TemplateDefinition {
  return applyTemplateOverrides(template, rendererOverrides(rendererOptionsOf(settings)));
}

/**
 * The template frozen into the document at issue, so a reprint looks as the customer's copy did:
 * the one the preview draws (a shop's own template too), else the built-in the settings name.
 */
export function studioTemplateSnapshot(
  settings: TemplateSettings,
  at: string,
  template: TemplateDefinition = getBuiltinTemplate(settings.templateId),
): TemplateSnapshot {
  return {
    templateId: template.id,
    def: templateInUse(template, settings),
    designerVersion: 1,
    snapshotAt: at,
  };
}
