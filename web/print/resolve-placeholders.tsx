import type { CSSProperties, ReactNode } from "react";
import { placeholderSegments } from "./placeholders";
import type { PrintModel } from "./print-model";

// On the designer's canvas an unresolved placeholder stays visible, so the author sees the gap.
const MISSING_MARKER_STYLE: CSSProperties = {
  color: "#DC2626",
  background: "#FEE2E2",
  border: "1px dashed #DC2626",
  padding: "1px 4px",
  borderRadius: 3,
  fontSize: "0.85em",
};

/**
 * The text with its placeholders filled in, as React text: a value holding "<" or "&" prints
 * those characters. Missing values print nothing, except as a marker on the designer's canvas.
 */
export function resolvePlaceholders(
  text: string | undefined,
  model: PrintModel,
  isDesignerPreview: boolean,
): ReactNode {
  const segments = placeholderSegments(text, model);
  if (segments.every((s) => s.kind === "text"))
    return segments.map((s) => (s.kind === "text" ? s.text : "")).join("");
  return segments.map((segment, i) => {
    if (segment.kind === "text") return segment.text;
    if (!isDesignerPreview) return null;
    return (
      <span key={i} data-missing-placeholder={segment.key} style={MISSING_MARKER_STYLE}>
        {`{{${segment.key}}}`}
      </span>
    );
  });
}
