// The bill template the studio's document is drawn and frozen with: the template in use, with the
// shop's accent colour, logo position and making-charge switch laid over it.

import { getBuiltinTemplate } from "../print/builtin-templates";
import type { TemplateSnapshot } from "../model/template-definition";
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

/** The template frozen into the document at issue, so a reprint looks as the customer's copy did. */
export function studioTemplateSnapshot(settings: TemplateSettings, at: string): TemplateSnapshot {
  const template = getBuiltinTemplate(settings.templateId);
  return {
    templateId: template.id,
    def: applyTemplateOverrides(template, rendererOverrides(rendererOptionsOf(settings))),
    designerVersion: 1,
    snapshotAt: at,
  };
}
