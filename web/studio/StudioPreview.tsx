import { Maximize2, ZoomIn, ZoomOut } from "lucide-react";
import { Component, type ReactNode, memo, startTransition, useEffect, useRef, useState } from "react";
import { buildPrintModel, type PrintModel, type PrintModelOptions } from "../print/print-model";
import { TemplateRenderer } from "../print/template-renderer";
import type { SalesDocument } from "../model/sales-document";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { TemplateDefinition } from "../model/template-definition";
import { DocumentActionBar } from "../print/document-action-bar";
import { Button } from "../shell/ui/Button";
import { useShareCopies } from "./use-share-copies";
import { INITIAL_ZOOM, fitToWidthZoom, zoomIn, zoomOut } from "./bill-template-rules";
import type { TemplateSettings } from "./studio-settings";
import { errorText } from "../model/error-text";

/** The preview is rebuilt this long after the last change, off the path of each keystroke. */
export const PREVIEW_PAUSE_MS = 120;

export interface StudioPreviewProps {
  /** The document to draw, asked for only when the preview is rebuilt. */
  document: () => SalesDocument;
  profile: BoutiqueProfile;
  templateSettings: TemplateSettings;
  /** The template in use with the shop's overrides: what prints is what is drawn. */
  template: TemplateDefinition;
  /** Changes whenever the document does. */
  changeKey: unknown;
  /** A click on a piece's row in the drawing. */
  onRowClick?: (rowIndex: number) => void;
  flashedRowIndex?: number | null;
}

/** How the bill's printout is built from the shop's settings: the preview and the printed bill alike. */
export function previewModelOptions(profile: BoutiqueProfile, settings: TemplateSettings): PrintModelOptions {
  return {
    paperSize: profile.paperSize ?? "a4",
    showAmountInWords: settings.showAmountInWords !== false,
    ...(settings.accentColor ? { accentColor: settings.accentColor } : {}),
  };
}

/**
 * The printed bill as it stands. A change only restarts the pause; the model is built once the
 * typing pauses, so a keystroke draws nothing here.
 */
export function StudioPreview(props: StudioPreviewProps) {
  const { document, profile, templateSettings, changeKey } = props;
  const [model, setModel] = useState<PrintModel | null>(null);
  const [failure, setFailure] = useState<string | null>(null);

  useEffect(() => {
    const timer = window.setTimeout(() => {
      try {
        const next = buildPrintModel(document(), profile, previewModelOptions(profile, templateSettings));
        // Drawn as a transition: React draws a long bill's pages in slices and lets a keystroke in
        // between, where a plain update would hold the page until every row was drawn.
        startTransition(() => {
          setModel(next);
          setFailure(null);
        });
      } catch (error) {
        console.warn("Failed to build the bill preview:", error);
        setFailure(errorText(error));
      }
    }, PREVIEW_PAUSE_MS);
    return () => window.clearTimeout(timer);
  }, [document, profile, templateSettings, changeKey]);

  return (
    <PreviewPanel
      model={model}
      failure={failure}
      template={props.template}
      onRowClick={props.onRowClick}
      flashedRowIndex={props.flashedRowIndex}
      onFailure={setFailure}
    />
  );
}

/** The zoom bar, the share menu and the drawn pages: drawn again only for a new model or failure. */
const PreviewPanel = memo(function PreviewPanel(props: {
  model: PrintModel | null;
  failure: string | null;
  template: TemplateDefinition;
  onRowClick?: (rowIndex: number) => void;
  flashedRowIndex?: number | null;
  onFailure: (message: string) => void;
}) {
  const { model, failure } = props;
  const [zoom, setZoom] = useState(INITIAL_ZOOM);
  const area = useRef<HTMLDivElement>(null);
  const pages = useRef<HTMLDivElement>(null);
  const share = useShareCopies();

  return (
    <div ref={area} className="min-w-0">
      <div role="toolbar" aria-label="Preview zoom" className="mb-3 flex items-center justify-end gap-1">
        {model && (
          <div className="me-auto">
            <DocumentActionBar model={model} containerRef={pages} {...share.barProps} />
          </div>
        )}
        <Button
          size="sm"
          variant="ghost"
          aria-label="Zoom Out"
          title="Zoom Out"
          onClick={() => setZoom(zoomOut)}
        >
          <ZoomOut aria-hidden="true" className="size-4" />
        </Button>
        <span className="w-12 text-center text-[12px] font-semibold" data-testid="preview-zoom">
          {zoom}%
        </span>
        <Button
          size="sm"
          variant="ghost"
          aria-label="Zoom In"
          title="Zoom In"
          onClick={() => setZoom(zoomIn)}
        >
          <ZoomIn aria-hidden="true" className="size-4" />
        </Button>
        <Button
          size="sm"
          variant="ghost"
          icon={<Maximize2 aria-hidden="true" className="size-3.5" />}
          onClick={() => setZoom(fitToWidthZoom(area.current?.parentElement?.clientWidth ?? 0))}
        >
          Fit to Width
        </Button>
      </div>
      {failure && (
        <p role="alert" className="mb-3 rounded-lg bg-gold-mist p-3 text-[12.5px]">
          Preview unavailable: {failure}
        </p>
      )}
      {model && (
        <div
          ref={pages}
          data-testid="bill-preview"
          className="origin-top transition-transform duration-100"
          style={{ transform: `scale(${zoom / 100})` }}
        >
          <DrawingBoundary model={model} template={props.template}>
            <PreviewDrawing
              model={model}
              template={props.template}
              onRowClick={props.onRowClick}
              flashedRowIndex={props.flashedRowIndex}
              copies={share.drawnCopies}
              onFailure={props.onFailure}
            />
          </DrawingBoundary>
        </div>
      )}
    </div>
  );
});

/** A drawing that throws shows its message in the preview; the next model draws afresh. */
class DrawingBoundary extends Component<
  { model: PrintModel; template: TemplateDefinition; children: ReactNode },
  { failure: string | null; drawn: { model: PrintModel; template: TemplateDefinition } | null }
> {
  override state = {
    failure: null as string | null,
    drawn: null as { model: PrintModel; template: TemplateDefinition } | null,
  };

  static getDerivedStateFromError(thrown: unknown) {
    return { failure: errorText(thrown) };
  }

  static getDerivedStateFromProps(
    props: { model: PrintModel; template: TemplateDefinition },
    state: { drawn: { model: PrintModel; template: TemplateDefinition } | null },
  ) {
    const changed = state.drawn?.model !== props.model || state.drawn?.template !== props.template;
    return changed ? { failure: null, drawn: { model: props.model, template: props.template } } : null;
  }

  override componentDidCatch(thrown: unknown): void {
    console.warn("Failed to draw the bill preview:", thrown);
  }

  override render(): ReactNode {
    if (this.state.failure === null) return this.props.children;
    return (
      <p role="alert" className="rounded-lg bg-gold-mist p-3 text-[12.5px]">
        Preview unavailable: {this.state.failure}
      </p>
    );
  }
}

/** Drawn again only for a new model, template or flashed row: a drawing of 200 rows is costly. */
const PreviewDrawing = memo(function PreviewDrawing(props: {
  model: PrintModel;
  template: TemplateDefinition;
  onRowClick?: (rowIndex: number) => void;
  flashedRowIndex?: number | null;
  copies: string[];
  onFailure: (message: string) => void;
}) {
  return (
    <TemplateRenderer
      model={props.model}
      template={props.template}
      onRowClick={props.onRowClick}
      flashedRowIndex={props.flashedRowIndex ?? undefined}
      copies={props.copies}
      onLayoutError={props.onFailure}
    />
  );
});
