import { type MouseEvent, type ReactNode, useEffect, useRef, useState } from "react";
import type { TemplateDefinition } from "../../model/template-definition";
import type { PrintModel } from "../../print/print-model";
import { STATUTORY_COPIES } from "../../print/copies";
import { TemplatePages } from "../../print/template-pages";

export type CopyMode = "original" | "duplicate" | "triplicate" | "all";

export const COPY_MODES: ReadonlyArray<{ id: CopyMode; label: string }> = [
  { id: "original", label: "Original Copy" },
  { id: "duplicate", label: "Duplicate Copy" },
  { id: "triplicate", label: "Triplicate Copy" },
  { id: "all", label: "All 3 Copies" },
];

/** Typing re-lays out the bill only once the edits pause this long. */
const RENDER_DELAY_MS = 100;
/** The busy bar stays this long after the last change, so it does not flicker between keystrokes. */
const PENDING_BAR_MS = 400;

export interface DesignerCanvasProps {
  def: TemplateDefinition;
  model: PrintModel;
  zoom: number;
  selectedBlockId: string | null;
  copyMode: CopyMode;
  onSelectBlock(blockId: string | null): void;
}

/** The bottom room under the scaled pages, so a zoomed-in stack can still be scrolled to its end. */
export function canvasBottomMarginPx(zoom: number): number {
  return Math.max(40, (zoom / 100 - 1) * 300);
}

function useTrailingValue<T>(value: T): { shown: T; pending: boolean } {
  const [shown, setShown] = useState(value);
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const show = window.setTimeout(() => setShown(value), RENDER_DELAY_MS);
    const settle = window.setTimeout(() => setSettled(value), PENDING_BAR_MS);
    return () => {
      window.clearTimeout(show);
      window.clearTimeout(settle);
    };
  }, [value]);
  return { shown, pending: settled !== value };
}

/**
 * Scales the page stack about its top centre. A transform leaves the layout box at full size, so a
 * sizer takes the scaled size: the stack then centres, and scrolls to every edge when zoomed in.
 */
function ScaledStack({ zoom, children }: { zoom: number; children: ReactNode }) {
  const inner = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);
  useEffect(() => {
    const element = inner.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() =>
      setSize({ width: element.offsetWidth, height: element.offsetHeight }),
    );
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  const scale = zoom / 100;
  return (
    <div
      className="mx-auto"
      style={{
        width: size ? size.width * scale : undefined,
        height: size ? size.height * scale : undefined,
        marginBottom: canvasBottomMarginPx(zoom),
      }}
    >
      <div
        ref={inner}
        className="w-max"
        style={{ transform: `scale(${scale})`, transformOrigin: "top left" }}
      >
        {children}
      </div>
    </div>
  );
}

function blockIdAt(target: EventTarget | null): string | null {
  const element = target instanceof Element ? target.closest("[data-block-id]") : null;
  return element?.getAttribute("data-block-id") ?? null;
}

/** The live bill: the working definition on the chosen sample, with the selection drawn on it. */
export function DesignerCanvas({
  def,
  model,
  zoom,
  selectedBlockId,
  copyMode,
  onSelectBlock,
}: DesignerCanvasProps) {
  const { shown, pending } = useTrailingValue(def);
  const [hoveredBlockId, setHoveredBlockId] = useState<string | null>(null);
  const copies = copyMode === "all" ? [...STATUTORY_COPIES] : undefined;
  return (
    <div
      className="relative min-h-0 flex-1 overflow-auto bg-surface-4"
      data-testid="designer-canvas"
      data-pending={pending || undefined}
      onPointerMove={(event) => setHoveredBlockId(blockIdAt(event.target))}
      onPointerLeave={() => setHoveredBlockId(null)}
      onClick={(event: MouseEvent) => {
        if (!blockIdAt(event.target)) onSelectBlock(null);
      }}
    >
      {pending && (
        <div
          role="progressbar"
          aria-label="Updating preview"
          className="sticky top-0 z-10 -mb-0.5 h-0.5 w-full animate-pulse bg-gold"
        />
      )}
      <div className="p-6">
        <ScaledStack zoom={zoom}>
          <TemplatePages
            def={shown}
            model={model}
            copy={copies ? undefined : copyMode}
            copies={copies}
            isDesignerPreview
            selectedBlockId={selectedBlockId ?? undefined}
            hoveredBlockId={hoveredBlockId ?? undefined}
            onSelectBlock={onSelectBlock}
          />
        </ScaledStack>
      </div>
    </div>
  );
}
