import type { CSSProperties, MouseEvent, ReactNode } from "react";
import type { RenderContext } from "./render-context";
import type { BlockDef, BlockStyle, BlockType, TemplateTheme } from "../model/template-definition";

const TIGHT_KINDS: readonly BlockType[] = ["amountInWords", "taxInWords", "declaration", "customText"];
const FLUSH_KINDS: readonly BlockType[] = [
  "invocation",
  "header",
  "title",
  "meta",
  "parties",
  "items",
  "spacer",
  "footer",
];

/** The space a kind keeps above and below itself, in pixels. */
export function blockMarginPx(type: BlockType): number {
  if (FLUSH_KINDS.includes(type)) return 0;
  return TIGHT_KINDS.includes(type) ? 2 : 4;
}

function positive(value: number | null | undefined): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : undefined;
}

function borderCss(style: BlockStyle, theme: TemplateTheme): CSSProperties {
  const line = `1px solid ${style.borderColor || theme.colors.border}`;
  switch (style.borderStyle) {
    case "box":
      return { border: line };
    case "top":
      return { borderTop: line };
    case "bottom":
      return { borderBottom: line };
    case "topbottom":
      return { borderTop: line, borderBottom: line };
    default:
      return {};
  }
}

/** The frame's CSS from the block's style; a missing or zero value sets nothing. */
export function blockFrameStyle(block: BlockDef, theme: TemplateTheme): CSSProperties {
  const style: BlockStyle = block.style ?? {};
  const margin = blockMarginPx(block.type);
  const css: CSSProperties = { marginTop: margin, marginBottom: margin, ...borderCss(style, theme) };
  const top = positive(style.marginTopMm);
  if (top !== undefined) css.marginTop = `${top}mm`;
  const padding = positive(style.paddingMm);
  if (padding !== undefined) css.padding = `${padding}mm`;
  if (style.bg) css.background = style.bg;
  const height = positive(style.heightMm);
  if (height !== undefined) css.minHeight = `${height}mm`;
  const scale = positive(style.fontScale);
  if (scale !== undefined) css.fontSize = `${scale}em`;
  if (style.align === "left" || style.align === "center" || style.align === "right")
    css.textAlign = style.align;
  return css;
}

function designerOutline(block: BlockDef, ctx: RenderContext): CSSProperties {
  if (!ctx.isDesignerPreview) return {};
  if (ctx.selectedBlockId === block.id)
    return { outline: "2px dashed #C4A66A", outlineOffset: 2, position: "relative", cursor: "pointer" };
  if (ctx.hoveredBlockId === block.id)
    return { outline: "1px solid rgba(196, 166, 106, 0.65)", outlineOffset: 1, cursor: "pointer" };
  return { cursor: "pointer" };
}

export interface BlockFrameProps {
  block: BlockDef;
  theme: TemplateTheme;
  ctx: RenderContext;
  children: ReactNode;
}

/** The box every block draws in; the designer finds the block under a click by `data-block-id`. */
export function BlockFrame({ block, theme, ctx, children }: BlockFrameProps) {
  if (block.visible === false) return null;
  const selected = ctx.isDesignerPreview && ctx.selectedBlockId === block.id;
  const onClick = ctx.isDesignerPreview
    ? (event: MouseEvent) => {
        event.stopPropagation();
        ctx.onSelectBlock?.(block.id);
      }
    : undefined;
  return (
    <div
      data-block-id={block.id}
      data-block-type={block.type}
      style={{ ...blockFrameStyle(block, theme), ...designerOutline(block, ctx) }}
      onClick={onClick}
    >
      {selected && (
        <span
          style={{
            position: "absolute",
            top: -18,
            left: -2,
            fontSize: 10,
            fontWeight: 600,
            color: "#FFFFFF",
            background: "#252923",
            padding: "1px 4px",
            whiteSpace: "nowrap",
          }}
        >
          {block.id.replaceAll("_", " ").toUpperCase()}
        </span>
      )}
      {children}
    </div>
  );
}
