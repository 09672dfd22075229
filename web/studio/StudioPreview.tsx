import { useEffect, useState } from "react";
import { buildPrintModel, type PrintModel } from "../print/print-model";
import { TemplateRenderer } from "../print/template-renderer";
import type { SalesDocument } from "../model/sales-document";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { TemplateSettings } from "./studio-settings";
import { rendererOptionsOf } from "./studio-template";

/** The preview is rebuilt this long after the last change, off the path of each keystroke. */
export const PREVIEW_PAUSE_MS = 120;

export interface StudioPreviewProps {
  /** The document to draw, asked for only when the preview is rebuilt. */
  document: () => SalesDocument;
  profile: BoutiqueProfile;
  templateSettings: TemplateSettings;
  /** Changes whenever the document does. */
  changeKey: unknown;
}

/** The printed bill as it stands, drawn with the template in use. */
export function StudioPreview({ document, profile, templateSettings, changeKey }: StudioPreviewProps) {
  const [model, setModel] = useState<PrintModel | null>(null);
  useEffect(() => {
    const timer = window.setTimeout(() => {
      try {
        setModel(
          buildPrintModel(document(), profile, {
            paperSize: profile.paperSize ?? "a4",
            showAmountInWords: templateSettings.showAmountInWords !== false,
            ...(templateSettings.accentColor ? { accentColor: templateSettings.accentColor } : {}),
          }),
        );
      } catch (error) {
        console.warn("Failed to build the bill preview:", error);
      }
    }, PREVIEW_PAUSE_MS);
    return () => window.clearTimeout(timer);
  }, [document, profile, templateSettings, changeKey]);

  if (!model) return null;
  return (
    <div className="origin-top" style={{ zoom: 0.85 }}>
      <TemplateRenderer model={model} options={rendererOptionsOf(templateSettings)} />
    </div>
  );
}
