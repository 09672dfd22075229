// Template files (".ovtemplate") carry one definition, a format head and a checksum. Import treats
// the file as hostile: its size and nesting are checked before it is parsed, the definition is
// repaired and validated, and every refusal is a result with a message for the owner, not a crash.

import type { TemplateDefinition } from "../model/template-definition";
import { errorText } from "../model/error-text";
import { canonicalJson, sha256Hex } from "./canonical-json";
import { normalizeImportedTemplate } from "./normalize-template";
import { isPlainObject, isTruthy, valueText } from "./template-values";
import { validateTemplateSchema } from "./validate-template-schema";

export const TEMPLATE_FILE_FORMAT = "ovtemplate";
export const TEMPLATE_FILE_APP = "Orvelline";
export const TEMPLATE_FILE_EXTENSION = ".ovtemplate";
export const MAX_TEMPLATE_FILE_BYTES = 200 * 1024;
export const MAX_TEMPLATE_FILE_NESTING = 50;

export interface TemplateFile {
  format: typeof TEMPLATE_FILE_FORMAT;
  formatVersion: 1;
  app: typeof TEMPLATE_FILE_APP;
  exportedAt: string;
  def: TemplateDefinition;
  checksum: string;
}

export interface TemplateImportResult {
  ok: boolean;
  def?: TemplateDefinition;
  warnings: string[];
  error?: string;
  checksumMismatch?: boolean;
}

export interface TemplateExport {
  exportData: TemplateFile;
  jsonString: string;
  filename: string;
}

/** The template's name reduced to safe file-name characters; "template" when none is left. */
export function templateFileName(name: string): string {
  const base = name.replace(/[^A-Za-z0-9_\-\s]/g, "").trim();
  return `${base === "" ? "template" : base}${TEMPLATE_FILE_EXTENSION}`;
}

function copyDefinition(def: TemplateDefinition): TemplateDefinition {
  return structuredClone(def);
}

export async function exportTemplateFile(def: TemplateDefinition, now = new Date()): Promise<TemplateExport> {
  const copy = copyDefinition(def);
  const exportData: TemplateFile = {
    format: TEMPLATE_FILE_FORMAT,
    formatVersion: 1,
    app: TEMPLATE_FILE_APP,
    exportedAt: now.toISOString(),
    def: copy,
    checksum: await sha256Hex(canonicalJson(copy)),
  };
  return {
    exportData,
    jsonString: JSON.stringify(exportData, null, 2),
    filename: templateFileName(def.name),
  };
}

export function fileSizeRefusal(byteSize: number): string | undefined {
  if (byteSize <= MAX_TEMPLATE_FILE_BYTES) return undefined;
  return `File size (${Math.round(byteSize / 1024)} KB) exceeds the maximum allowed limit of 200 KB.`;
}

function nestsTooDeep(text: string): boolean {
  let depth = 0;
  for (const char of text) {
    if (char === "{" || char === "[") {
      depth += 1;
      if (depth > MAX_TEMPLATE_FILE_NESTING) return true;
    } else if (char === "}" || char === "]") {
      depth -= 1;
    }
  }
  return false;
}

function refusal(error: string): TemplateImportResult {
  return { ok: false, warnings: [], error };
}

function unsupportedSchema(version: unknown): string {
  return `Unsupported template schema version (${valueText(version)}). Only version 1 is supported.`;
}

type Recognised = { def: unknown; checksumMismatch: boolean } | { error: string };

async function recogniseFile(root: Record<string, unknown>): Promise<Recognised> {
  if (root.format === TEMPLATE_FILE_FORMAT) {
    if (root.formatVersion !== 1) {
      return {
        error: `Unsupported format version (${valueText(root.formatVersion)}). Only version 1 is supported.`,
      };
    }
    if (root.app !== TEMPLATE_FILE_APP) return { error: "File was not created by Orvelline." };
    const def = root.def;
    // A newer schema must not be quietly rewritten as version 1: its meaning may differ.
    if (isPlainObject(def) && def.schemaVersion !== undefined && def.schemaVersion !== 1) {
      return { error: unsupportedSchema(def.schemaVersion) };
    }
    let checksumMismatch = false;
    if (isTruthy(root.checksum) && isTruthy(def)) {
      const actual = await sha256Hex(canonicalJson(def));
      checksumMismatch = actual.toLowerCase() !== String(root.checksum).toLowerCase();
    }
    return { def, checksumMismatch };
  }
  const bareDefinition = isTruthy(root.blocks) && isTruthy(root.columns);
  if (bareDefinition && root.schemaVersion === 1) return { def: root, checksumMismatch: false };
  if (bareDefinition && root.schemaVersion !== undefined)
    return { error: unsupportedSchema(root.schemaVersion) };
  return { error: "Unrecognised template format. Expected Orvelline template (.ovtemplate)." };
}

/**
 * Reads a template file. Refusals come back as results; only a definition the repair cannot even
 * start on (not an object, a null block) throws, and the caller reports that as an import error.
 */
export async function importTemplateFile(text: string, byteSize?: number): Promise<TemplateImportResult> {
  const sizeError = fileSizeRefusal(byteSize ?? new TextEncoder().encode(text).length);
  if (sizeError) return refusal(sizeError);
  if (nestsTooDeep(text)) {
    return refusal("File contains abnormally deeply nested structures (potential denial of service).");
  }
  let root: unknown;
  try {
    root = JSON.parse(text);
  } catch (error) {
    return refusal(`Invalid JSON syntax: ${errorText(error, "Parse error")}`);
  }
  if (typeof root !== "object" || root === null) {
    return refusal("Invalid template file structure: Root is not an object.");
  }
  const recognised = await recogniseFile(root as Record<string, unknown>);
  if ("error" in recognised) return refusal(recognised.error);
  const { def, warnings } = normalizeImportedTemplate(recognised.def);
  const checksumMismatch = recognised.checksumMismatch;
  const validation = validateTemplateSchema(def);
  if (!validation.ok) {
    return {
      ok: false,
      warnings,
      error: `Template validation failed: ${validation.errors.join("; ")}`,
      checksumMismatch,
    };
  }
  return { ok: true, def, warnings, checksumMismatch };
}
