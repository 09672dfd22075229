// The shop's own bill templates (the built-in ones are not stored). In a stored definition `id`
// and `name` always equal the row's, so a rename shows in the gallery, which reads definitions.

import { DEFAULT_TEMPLATE_COLORS, type TemplateDefinition } from "../model/template-definition";
import { timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { timedId } from "../model/record-ids";

/** A templates row mapped for the screens. */
export interface StoredTemplate {
  id: string;
  name: string;
  def: TemplateDefinition;
  baseId: string | null;
  thumb: string | null;
  createdAt: string;
  updatedAt: string;
  archived: number;
}

interface TemplateRow {
  id: string;
  name: string;
  def: string;
  base_id: string | null;
  thumb: string | null;
  created_at: string;
  updated_at: string;
  archived: number;
}

export interface NewTemplate {
  id?: string;
  name: string;
  def: TemplateDefinition;
  baseId?: string | null;
  thumb?: string | null;
}

export interface TemplateChanges {
  name?: string;
  def?: TemplateDefinition;
  /** Present (null included) replaces the thumbnail; absent keeps it. */
  thumb?: string | null;
}

/** What a row whose stored definition cannot be read shows: a plain A4 page under its id and name. */
export function blankTemplateDefinition(id: string, name: string): TemplateDefinition {
  return {
    schemaVersion: 1,
    id,
    name,
    description: "",
    styleTags: ["modern"],
    docTypes: ["invoice"],
    packs: "*",
    page: { size: "A4", orientation: "portrait", marginMm: { top: 10, right: 10, bottom: 10, left: 10 } },
    theme: {
      fonts: { heading: "inter", body: "inter", numbers: "jetbrains-mono" },
      baseFontPt: 9,
      lineHeight: 1.3,
      colors: { ...DEFAULT_TEMPLATE_COLORS },
      frame: { style: "none", widthPt: 0.5, color: "#E5E7EB", insetMm: 0 },
      radiusPx: 4,
      table: { grid: "horizontal", header: "filled", rowHeightPx: 32, cellPaddingPx: 6, zebra: false },
      language: "en",
    },
    blocks: [],
    columns: [],
    options: {
      copyLabels: false,
      showPageNumbers: true,
      footerJurisdiction: false,
      eAndOE: false,
      computerGeneratedNote: false,
    },
  };
}

function parsedDefinition(row: TemplateRow): TemplateDefinition {
  try {
    const parsed: unknown = JSON.parse(row.def);
    if (parsed !== null && typeof parsed === "object" && !Array.isArray(parsed))
      return parsed as TemplateDefinition;
  } catch {
    // An unreadable definition never fails a read.
  }
  return blankTemplateDefinition(row.id, row.name);
}

const newTemplateId = () => timedId("tmpl_user_", 5);

/** The archiving of one template, for callers that reset what named it in the same transaction. */
export function archiveTemplateStatement(id: string, at: string = timestamp()): StatementInput {
  return { sql: "UPDATE templates SET archived = 1, updated_at = ? WHERE id = ?;", params: [at, id] };
}

export class TemplateRepository {
  constructor(private readonly driver?: DbDriver) {}

  mapRow(row: TemplateRow): StoredTemplate {
    return {
      id: row.id,
      name: row.name,
      def: parsedDefinition(row),
      baseId: row.base_id ?? null,
      thumb: row.thumb ?? null,
      createdAt: row.created_at,
      updatedAt: row.updated_at,
      archived: Number(row.archived ?? 0),
    };
  }

  /** Newest edits first; archived templates only when asked for. */
  async list(includeArchived = false): Promise<StoredTemplate[]> {
    const driver = await getActiveDriver(this.driver);
    const where = includeArchived ? "" : " WHERE archived = 0";
    const rows = await driver.query<TemplateRow>(
      `SELECT * FROM templates${where} ORDER BY updated_at DESC, id;`,
    );
    return rows.map((row) => this.mapRow(row));
  }

  /** The definition of a stored template still in use, when it reads as one; else null. */
  async activeDefinition(id: string): Promise<TemplateDefinition | null> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<{ def: string }>(
      "SELECT def FROM templates WHERE id = ? AND COALESCE(archived, 0) = 0 LIMIT 1;",
      [id],
    );
    try {
      const stored: unknown = row ? JSON.parse(row.def) : null;
      if (stored !== null && typeof stored === "object" && !Array.isArray(stored))
        return stored as TemplateDefinition;
    } catch {
      // An unreadable definition counts as none.
    }
    return null;
  }

  async get(id: string): Promise<StoredTemplate | null> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<TemplateRow>("SELECT * FROM templates WHERE id = ? LIMIT 1;", [id]);
    return row ? this.mapRow(row) : null;
  }

  async create(template: NewTemplate): Promise<StoredTemplate> {
    const driver = await getActiveDriver(this.driver);
    const id = template.id || newTemplateId();
    const now = timestamp();
    const row: TemplateRow = {
      id,
      name: template.name,
      def: JSON.stringify({ ...template.def, id, name: template.name }),
      base_id: template.baseId ?? null,
      thumb: template.thumb ?? null,
      created_at: now,
      updated_at: now,
      archived: 0,
    };
    await driver.exec(
      "INSERT INTO templates (id, name, def, base_id, thumb, created_at, updated_at, archived) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
      [row.id, row.name, row.def, row.base_id, row.thumb, row.created_at, row.updated_at, row.archived],
    );
    return this.mapRow(row);
  }

  /** Renames, redefines or re-thumbnails; the stored definition always carries the row's id and name. */
  async update(id: string, changes: TemplateChanges): Promise<void> {
    const current = await this.get(id);
    if (!current) throw new Error(`Template not found: ${id}`);
    const name = changes.name ?? current.name;
    const def = { ...(changes.def ?? current.def), id, name };
    const thumb = "thumb" in changes ? (changes.thumb ?? null) : current.thumb;
    const driver = await getActiveDriver(this.driver);
    await driver.exec("UPDATE templates SET name = ?, def = ?, thumb = ?, updated_at = ? WHERE id = ?;", [
      name,
      JSON.stringify(def),
      thumb,
      timestamp(),
      id,
    ]);
  }

  /** Takes the template out of the default list (the designer's "remove"). */
  async archive(id: string): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const { sql, params } = archiveTemplateStatement(id);
    await driver.exec(sql, params);
  }

  async delete(id: string): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    await driver.exec("DELETE FROM templates WHERE id = ?;", [id]);
  }

  async duplicate(id: string, name?: string): Promise<StoredTemplate> {
    const source = await this.get(id);
    if (!source) throw new Error(`Source template not found: ${id}`);
    return this.create({
      name: name || `${source.name} (Copy)`,
      def: source.def,
      baseId: source.baseId ?? source.id,
      thumb: source.thumb,
    });
  }
}
