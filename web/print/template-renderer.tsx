import { getBuiltinTemplate } from "./builtin-templates";
import type { PrintModel } from "./print-model";
import type { TemplateDefinition } from "../model/template-definition";
import type { LogoPosition, TemplateOverrides } from "./template-overrides";
import { TemplatePages } from "./template-pages";

export interface RendererOptions {
  templateId?: string;
  customTemplateDef?: TemplateDefinition;
  accentColor?: string;
  logoPosition?: LogoPosition | "centre";
  showMakingBreakdown?: boolean;
}

export interface TemplateRendererProps {
  model: PrintModel;
  options?: RendererOptions;
  template?: TemplateDefinition;
  onRowClick?: (rowIndex: number) => void;
  flashedRowIndex?: number;
  className?: string;
  copy?: string;
  copies?: string[];
  onLayoutError?: (message: string) => void;
}

/**
 * The template a document prints with: one passed in, else the studio's custom one, else the one
 * frozen into the document at issue (so a reprint looks as the customer's copy did), else the
 * chosen built-in, else the classic GST invoice.
 */
export function chooseTemplate(
  model: PrintModel,
  options: RendererOptions = {},
  template?: TemplateDefinition,
): TemplateDefinition {
  return (
    template ??
    options.customTemplateDef ??
    model.templateSnapshot?.def ??
    (options.templateId ? getBuiltinTemplate(options.templateId) : getBuiltinTemplate("classic-gst"))
  );
}

export function rendererOverrides(options: RendererOptions = {}): TemplateOverrides {
  const overrides: TemplateOverrides = {};
  if (options.accentColor) overrides.accentColor = options.accentColor;
  if (options.logoPosition)
    overrides.logoPosition = options.logoPosition === "centre" ? "center" : options.logoPosition;
  if (options.showMakingBreakdown !== undefined) overrides.showMakingBreakdown = options.showMakingBreakdown;
  return overrides;
}

export function TemplateRenderer({ model, options, template, ...rest }: TemplateRendererProps) {
  return (
    <TemplatePages
      def={chooseTemplate(model, options, template)}
      model={model}
      overrides={rendererOverrides(options)}
      isDesignerPreview={false}
      {...rest}
    />
  );
}
