import { Component, type ReactNode } from "react";
import type { TemplateDefinition } from "../../model/template-definition";
import type { PrintModel } from "../../print/print-model";
import { TemplatePages } from "../../print/template-pages";

interface ScaledPagesProps {
  def: TemplateDefinition;
  model: PrintModel;
  scale: number;
  maxPages?: number;
}

/** A template's pages on a sample, drawn small. A definition that cannot be drawn says so in place. */
export function ScaledPages({ def, model, scale, maxPages }: ScaledPagesProps) {
  return (
    <DrawingBoundary def={def}>
      <div className="pointer-events-none origin-top" style={{ transform: `scale(${scale})` }}>
        <TemplatePages def={def} model={model} maxPages={maxPages} isDesignerPreview />
      </div>
    </DrawingBoundary>
  );
}

interface BoundaryProps {
  def: TemplateDefinition;
  children: ReactNode;
}

interface BoundaryState {
  failed: boolean;
  drawn: TemplateDefinition;
}

class DrawingBoundary extends Component<BoundaryProps, BoundaryState> {
  constructor(props: BoundaryProps) {
    super(props);
    this.state = { failed: false, drawn: props.def };
  }

  static getDerivedStateFromProps(props: BoundaryProps, state: BoundaryState): Partial<BoundaryState> | null {
    // A changed definition gets a fresh attempt.
    return props.def !== state.drawn ? { failed: false, drawn: props.def } : null;
  }

  static getDerivedStateFromError(): Partial<BoundaryState> {
    return { failed: true };
  }

  override render(): ReactNode {
    if (this.state.failed) {
      return <p className="p-4 text-center text-[11.5px] text-muted">This template cannot be drawn.</p>;
    }
    return this.props.children;
  }
}
