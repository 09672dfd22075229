// The seams of the Bill Designer: what the screen hands its editor, and the edit operations the
// editor hands its panels. Every panel change goes through these operations so that it is one
// undoable step, lands in the recovery draft and turns a built-in into the user's own copy.

import type { PrintModel } from "../../print/print-model";
import type {
  BlockDef,
  ColumnDef,
  TemplateDefinition,
  TemplateDocType,
  TemplateOptions,
  TemplatePage,
  TemplateTheme,
} from "../../model/template-definition";

/** The edit operations of the editor; each one is one edit of the working definition. */
export interface EditorOperations {
  /** Merges `changes` over the block one level deep; the merge key names the changed members. */
  onUpdateBlock(blockId: string, changes: Partial<BlockDef>): void;
  /** Puts back the reference definition's members of that block; nothing when it has no such block. */
  onResetBlock(blockId: string): void;
  /** Inserts after the selected block (else before the first footer, else at the end) and selects it. */
  onAddBlock(block: BlockDef): void;
  /** Replaces the whole block list: layer moves, visibility, duplicates and removals. */
  onUpdateBlocks(blocks: BlockDef[]): void;
  onUpdateTheme(changes: Partial<TemplateTheme>): void;
  onUpdateColumns(columns: ColumnDef[]): void;
  /** Replaces the columns by the reference definition's. */
  onResetColumns(): void;
  onUpdatePage(changes: Partial<TemplatePage>): void;
  /** The four print-option switches also set the matching prop on every block of their kind. */
  onUpdateOptions(changes: Partial<TemplateOptions>): void;
  /** A non-empty id also switches the right-hand tab to "Block". */
  onSelectBlock(blockId: string | null): void;
}

/** What every left and right panel of the editor receives. */
export interface DesignerPanelProps {
  /** The working definition. */
  def: TemplateDefinition;
  /** The built-in's own definition while editing a built-in, else the definition as opened or last saved. */
  referenceDef: TemplateDefinition;
  selectedBlockId: string | null;
  /** The region pack the shop bills under ("IN" for India). */
  activePack: string;
  ops: EditorOperations;
}

/** A template the screen can open, with whether it is one of the built-ins. */
export interface DesignerTemplate {
  def: TemplateDefinition;
  isBuiltin: boolean;
}

/** What the designer screen hands its editor. */
export interface BillDesignerEditorProps {
  initialDef: TemplateDefinition;
  isBuiltin: boolean;
  activePack: string;
  /** The "My Last Invoice" sample, or null when the shop has no document to show. */
  lastInvoiceModel: PrintModel | null;
  /** Built-ins first, then the shop's own templates: the editor's "Defaults" tab lists them. */
  allTemplates: readonly TemplateDefinition[];
  onBackToGallery(): void;
  /**
   * Stores the definition (new user copy or update) and resolves to the stored definition; rejects
   * on failure. The screen shows the outcome (success and failure toasts); on a rejection the
   * editor stays unsaved and keeps its draft.
   */
  onSaveTemplate(def: TemplateDefinition): Promise<TemplateDefinition>;
  onDuplicateTemplate(def: TemplateDefinition): Promise<void>;
  /** Asks for confirmation itself; resolves to whether the template was deleted. */
  onDeleteTemplate(id: string): Promise<boolean>;
  onExportTemplate(def: TemplateDefinition): Promise<void>;
}

/** What the defaults panel needs: it reads and writes the two settings itself. */
export interface DefaultTemplatesPanelProps {
  allTemplates: readonly TemplateDefinition[];
  activePack: string;
}

export type { TemplateDocType };
