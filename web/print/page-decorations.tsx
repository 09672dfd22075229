// What a page carries besides its blocks: the frame around it, the VOID mark, the line opening
// each later page and the page number.

import type { CSSProperties } from "react";
import type { TemplateTheme } from "../model/template-definition";
import { copyLabelText } from "./labels";
import { fontFamilyCss } from "./theme-fonts";

const FRAME_BASE: CSSProperties = { position: "absolute", pointerEvents: "none", boxSizing: "border-box" };

export function PageFrame({ theme }: { theme: TemplateTheme }) {
  const frame = theme.frame;
  if (!frame || frame.style === "none") return null;
  const inset = `${frame.insetMm || 0}mm`;
  const place: CSSProperties = { ...FRAME_BASE, top: inset, right: inset, bottom: inset, left: inset };
  if (frame.style === "thin")
    return <div aria-hidden style={{ ...place, border: `${frame.widthPt}pt solid ${frame.color}` }} />;
  if (frame.style === "double")
    return (
      <div
        aria-hidden
        style={{ ...place, border: `${Math.max(frame.widthPt, 3)}pt double ${frame.color}` }}
      />
    );
  if (frame.style !== "ornate") return null;
  return (
    <div aria-hidden style={{ ...place, border: `${frame.widthPt}pt solid ${frame.color}` }}>
      <OrnateInner color={frame.color} />
    </div>
  );
}

const ARC_RADIUS_PX = 22.6;

/** A quarter circle centred on one corner of the inner rectangle, bulging into the page. */
function cornerArc(vertical: "top" | "bottom", horizontal: "left" | "right", color: string): CSSProperties {
  const line = `0.4pt solid ${color}`;
  const across = vertical === "top" ? "Bottom" : "Top";
  const side = horizontal === "left" ? "Right" : "Left";
  return {
    ...FRAME_BASE,
    width: ARC_RADIUS_PX,
    height: ARC_RADIUS_PX,
    [vertical]: 0,
    [horizontal]: 0,
    [`border${across}`]: line,
    [`border${side}`]: line,
    [`border${across}${side}Radius`]: ARC_RADIUS_PX,
  };
}

/** The ornate frame's inner line, its corner arcs and a diamond on the middle of each edge. */
function OrnateInner({ color }: { color: string }) {
  const diamond = (where: CSSProperties): CSSProperties => ({
    ...FRAME_BASE,
    width: 10,
    height: 10,
    background: color,
    transform: "translate(-50%, -50%) rotate(45deg) scale(0.7071)",
    ...where,
  });
  return (
    <div style={{ ...FRAME_BASE, inset: 4.5, border: `0.4pt solid ${color}` }}>
      <div style={cornerArc("top", "left", color)} />
      <div style={cornerArc("top", "right", color)} />
      <div style={cornerArc("bottom", "left", color)} />
      <div style={cornerArc("bottom", "right", color)} />
      <div style={diamond({ top: 0, left: "50%" })} />
      <div style={diamond({ top: "100%", left: "50%" })} />
      <div style={diamond({ top: "50%", left: 0 })} />
      <div style={diamond({ top: "50%", left: "100%" })} />
    </div>
  );
}

export function VoidWatermark() {
  return (
    <div
      aria-hidden
      style={{
        position: "absolute",
        inset: 0,
        display: "flex",
        alignItems: "center",
        justifyContent: "center",
        pointerEvents: "none",
        userSelect: "none",
        zIndex: 10,
      }}
    >
      <span
        data-void-watermark
        style={{
          fontSize: "64pt",
          fontWeight: 900,
          letterSpacing: "0.2em",
          color: "rgba(220, 38, 38, 0.25)",
          border: "6pt solid rgba(220, 38, 38, 0.25)",
          padding: "8px 36px",
          borderRadius: 12,
          transform: "rotate(-30deg)",
        }}
      >
        VOID
      </span>
    </div>
  );
}

export interface ContinuationHeaderProps {
  theme: TemplateTheme;
  businessName: string;
  number: string;
  copy?: string;
  pageNumber: number;
  totalPages: number;
}

export function ContinuationHeader({
  theme,
  businessName,
  number,
  copy,
  pageNumber,
  totalPages,
}: ContinuationHeaderProps) {
  return (
    <div
      data-continuation-header
      style={{
        display: "flex",
        justifyContent: "space-between",
        alignItems: "baseline",
        gap: 8,
        fontSize: "8pt",
        color: theme.colors.mutedText,
        fontFamily: fontFamilyCss(theme.fonts.heading),
        borderBottom: `1px solid ${theme.colors.border}`,
        paddingBottom: 4,
        marginBottom: 8,
        flexShrink: 0,
      }}
    >
      <span>{`${businessName} · ${number || "Invoice"}`}</span>
      {copy ? (
        <span style={{ fontStyle: "italic", textTransform: "uppercase", fontSize: "7.5pt" }}>
          {copyLabelText(copy)}
        </span>
      ) : (
        <span />
      )}
      <span>{`Page ${pageNumber} of ${totalPages}`}</span>
    </div>
  );
}

/** The page-number line's fixed height: pages are split with room for it before it is drawn. */
export const PAGE_NUMBER_LINE_PX = 14;

export function PageNumberLine({
  theme,
  pageNumber,
  totalPages,
}: {
  theme: TemplateTheme;
  pageNumber: number;
  totalPages: number;
}) {
  return (
    <div
      data-page-number
      style={{
        textAlign: "right",
        fontSize: "7pt",
        lineHeight: `${PAGE_NUMBER_LINE_PX}px`,
        height: PAGE_NUMBER_LINE_PX,
        color: theme.colors.mutedText,
        flexShrink: 0,
      }}
    >
      {`Page ${pageNumber} of ${totalPages}`}
    </div>
  );
}
