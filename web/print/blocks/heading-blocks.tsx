// The top of the bill: the invocation line, the shop's letterhead and the document title.

import type { CSSProperties, ReactNode } from "react";
import { BlockFrame } from "../block-frame";
import { copyLabelText, lookupLabel } from "../labels";
import type { BlockInputs } from "../render-context";
import type { PrintModel } from "../print-model";
import type { TemplateTheme } from "../../model/template-definition";
import { propFlag, propPositive, propString, propText } from "./block-props";
import { headingFont } from "./block-style";

export const DEFAULT_INVOCATION = "|| Shree Ganeshaya Namah ||";

export function InvocationBlock({ block, theme, ctx }: BlockInputs) {
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      <div
        style={{
          textAlign: "center",
          fontFamily: headingFont(theme),
          color: theme.colors.secondary,
          fontWeight: 500,
          letterSpacing: "0.05em",
          padding: "2px 0",
        }}
      >
        {propText(block, "text", DEFAULT_INVOCATION)}
      </div>
    </BlockFrame>
  );
}

/** The registrations line: tax id, PAN and any extra registrations. */
function registrations(
  model: PrintModel,
  theme: TemplateTheme,
  showGstin: boolean,
  showPan: boolean,
): ReactNode[] {
  const business = model.businessBlock;
  const parts: ReactNode[] = [];
  if (showGstin && business.taxId?.value)
    parts.push(
      <span key="tax" style={{ color: theme.colors.text }}>
        {`${business.taxId.label || "GSTIN"}: ${business.taxId.value}`}
      </span>,
    );
  if (showPan && business.pan)
    parts.push(<span key="pan" style={{ color: theme.colors.mutedText }}>{`PAN: ${business.pan}`}</span>);
  business.extraRegistrations.forEach((r, i) =>
    parts.push(
      <span key={`extra-${i}`} style={{ color: theme.colors.mutedText }}>{`${r.label}: ${r.value}`}</span>,
    ),
  );
  return parts;
}

function LetterheadText({ block, model, theme, centred }: BlockInputs & { centred: boolean }) {
  const business = model.businessBlock;
  const contact = [business.phone ? `Tel: ${business.phone}` : "", business.email ?? ""].filter(Boolean);
  const regs = registrations(
    model,
    theme,
    propFlag(block, "showGstin", true),
    propFlag(block, "showPan", true),
  );
  return (
    <div style={{ textAlign: centred ? "center" : "left", flex: centred ? undefined : 1, minWidth: 0 }}>
      <h1
        style={{
          margin: 0,
          fontFamily: headingFont(theme),
          fontSize: `${propPositive(block, "nameSizePt") ?? 16}pt`,
          fontWeight: 700,
          lineHeight: 1.15,
          color: block.style?.borderColor || theme.colors.primary,
        }}
      >
        {business.name}
      </h1>
      {propFlag(block, "showTagline", true) && business.tagline && (
        <div style={{ fontStyle: "italic", fontSize: "0.9em", color: theme.colors.mutedText }}>
          {business.tagline}
        </div>
      )}
      {propFlag(block, "showAddress", true) && business.addressLines.length > 0 && (
        <div style={{ fontSize: "0.85em", color: theme.colors.text }}>{business.addressLines.join(", ")}</div>
      )}
      {propFlag(block, "showContact", true) && contact.length > 0 && (
        <div style={{ fontSize: "0.8em", color: theme.colors.mutedText }}>{contact.join(" | ")}</div>
      )}
      {regs.length > 0 && (
        <div
          style={{
            display: "flex",
            flexWrap: "wrap",
            gap: 12,
            justifyContent: centred ? "center" : "flex-start",
            fontSize: "0.8em",
            fontWeight: 500,
          }}
        >
          {regs}
        </div>
      )}
    </div>
  );
}

function Logo({ url, maxHeightMm }: { url: string; maxHeightMm: number }) {
  return (
    <img src={url} alt="" style={{ maxHeight: `${maxHeightMm}mm`, width: "auto", objectFit: "contain" }} />
  );
}

export function HeaderBlock(inputs: BlockInputs) {
  const { block, model, theme, ctx } = inputs;
  const layout = propString(block, "layout", "left");
  const logoUrl = model.businessBlock.logoUrl;
  const logo =
    propFlag(block, "showLogo", true) && logoUrl ? (
      <Logo url={logoUrl} maxHeightMm={propPositive(block, "logoMaxHeightMm") ?? 18} />
    ) : null;
  let content: ReactNode = null;
  if (layout === "center")
    content = (
      <div style={{ display: "flex", flexDirection: "column", alignItems: "center", gap: 8 }}>
        {logo}
        <LetterheadText {...inputs} centred />
      </div>
    );
  else if (layout === "left")
    content = (
      <div style={{ display: "flex", alignItems: "center", gap: 16 }}>
        {logo}
        <LetterheadText {...inputs} centred={false} />
      </div>
    );
  else if (layout === "split")
    content = (
      <div style={{ display: "flex", alignItems: "center", justifyContent: "space-between", gap: 16 }}>
        <LetterheadText {...inputs} centred={false} />
        {logo}
      </div>
    );
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      {content}
    </BlockFrame>
  );
}

/** The copy line over the title: the page set's copy, else the document's own copy label. */
export function titleCopyLabel(model: PrintModel, copy: string | undefined): string | undefined {
  if (copy) return copyLabelText(copy);
  if (model.gst?.copyLabel) return model.gst.copyLabel;
  return model.flags.isCopy ? "Copy for Information" : undefined;
}

/** The title as it prints: a known label in its own wording, with the Hindi on a bilingual bill. */
export function titleText(
  model: PrintModel,
  textSource: string,
  language: string,
): { en: string; hi?: string } {
  const source = textSource === "auto" ? model.title || "Tax Invoice" : textSource;
  const label = lookupLabel(source);
  return language === "en_hi" && label.hi ? { en: label.en, hi: label.hi } : { en: label.en };
}

function titleVariantStyle(
  variant: string,
  theme: TemplateTheme,
): { outer: CSSProperties; text: CSSProperties } {
  const colors = theme.colors;
  switch (variant) {
    case "boxed":
      return {
        outer: {
          minHeight: "8mm",
          display: "flex",
          alignItems: "center",
          justifyContent: "center",
          border: `1pt solid ${colors.border}`,
          background: colors.tableHeaderBg || "#EDEDED",
          color: colors.tableHeaderText || colors.text,
          padding: "0 12px",
        },
        text: { fontWeight: 700, textTransform: "uppercase", letterSpacing: "0.2em", fontSize: 14 },
      };
    case "banded":
      return {
        outer: { background: colors.primary, color: "#FFFFFF", padding: "6px 12px", textAlign: "center" },
        text: { fontSize: "12pt", fontWeight: 700, textTransform: "uppercase", letterSpacing: "0.12em" },
      };
    case "letterSpaced":
      return {
        outer: { display: "flex", alignItems: "center", gap: 4, textAlign: "center" },
        text: {
          textTransform: "uppercase",
          fontWeight: 600,
          fontSize: 12,
          letterSpacing: "0.3em",
          color: colors.secondary || colors.text,
          padding: "0 16px",
        },
      };
    case "underlined":
      return {
        outer: { textAlign: "left" },
        text: { fontSize: "20pt", fontWeight: 300, color: colors.primary, lineHeight: 1.1 },
      };
    default:
      return {
        outer: { textAlign: "center" },
        text: {
          color: colors.primary,
          fontFamily: headingFont(theme),
          fontSize: 16,
          fontWeight: 700,
          textTransform: "uppercase",
        },
      };
  }
}

export function TitleBlock({ block, model, theme, ctx }: BlockInputs) {
  const variant = propString(block, "variant", "plain");
  const title = titleText(model, propString(block, "textSource", "auto"), theme.language);
  const copyLabel = propFlag(block, "showCopyLabel", true) ? titleCopyLabel(model, ctx.copy) : undefined;
  const look = titleVariantStyle(variant, theme);
  const rule = <div style={{ flex: 1, borderTop: `0.5pt solid ${theme.colors.border}` }} />;
  return (
    <BlockFrame block={block} theme={theme} ctx={ctx}>
      {copyLabel && (
        <div
          data-copy-label
          style={{
            textAlign: "right",
            fontSize: "7.5pt",
            fontStyle: "italic",
            color: theme.colors.mutedText,
            marginBottom: 2,
          }}
        >
          {copyLabel}
        </div>
      )}
      <div style={look.outer}>
        {variant === "letterSpaced" && rule}
        <div role="heading" aria-level={2} style={look.text}>
          {title.en}
          {title.hi && (
            // Letter-spacing would pull the Devanagari conjuncts apart.
            <span lang="hi" style={{ letterSpacing: "normal" }}>{` / ${title.hi}`}</span>
          )}
        </div>
        {variant === "letterSpaced" && rule}
      </div>
      {variant === "underlined" && (
        <div
          style={{
            marginTop: 4,
            width: "24mm",
            height: "2pt",
            background: theme.colors.secondary || theme.colors.primary,
          }}
        />
      )}
    </BlockFrame>
  );
}
