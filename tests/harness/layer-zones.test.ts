// The page's layers, held by eslint.config.js: each folder imports only the layers before it, and
// only the data layer writes SQL. Each case lints a line or two as if they sat in the named file.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { ESLint } from "eslint";
import { mkdirSync, rmSync } from "node:fs";

const repoRoot = new URL("../..", import.meta.url).pathname;
const eslint = new ESLint({ cwd: repoRoot });

const NEW_FEATURE = "zz-new-feature";
beforeAll(() => mkdirSync(`${repoRoot}web/${NEW_FEATURE}`, { recursive: true }));
afterAll(() => rmSync(`${repoRoot}web/${NEW_FEATURE}`, { recursive: true, force: true }));

async function findings(file: string, code: string, ruleId: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: `${repoRoot}${file}` });
  return result.messages.filter((m) => m.ruleId === ruleId).map((m) => m.message);
}

function layerFindings(file: string, specifier: string): Promise<string[]> {
  const code = `import { thing } from "${specifier}";\nexport const used = thing;\n`;
  return findings(file, code, "no-restricted-imports");
}

describe("the layer zones", () => {
  test.each([
    ["web/engine/sample.ts", "../model/sales-document"],
    ["web/model/sample.ts", "../data/document-repository"],
    ["web/host/sample.ts", "../data/sql-values"],
    ["web/data/sample.ts", "../sales/issue-document"],
    ["web/data/schema/sample.ts", "../../print/builtin-templates"],
    ["web/vault/sample.ts", "../data/driver"],
    ["web/shell/ui/sample.tsx", "../../host/bridge"],
    ["web/shell/feedback/sample.tsx", "../../access/permissions"],
    ["web/sales/sample.ts", "../app/routes"],
    ["web/customers/sample.tsx", "../app/nav/Sidebar"],
  ])("refuses %s importing %s, a layer above it", async (file, specifier) => {
    const [message] = await layerFindings(file, specifier);
    expect(message).toContain("move the shared piece down a layer instead");
  });

  test.each([
    ["web/model/sample.ts", "../engine/money"],
    ["web/host/sample.ts", "../model/record-ids"],
    ["web/data/sample.ts", "../vault/field-crypto"],
    ["web/shell/feedback/sample.tsx", "../../model/record-ids"],
    ["web/sales/sample.ts", "../print/print-model"],
    ["web/rates/sample.ts", "../shell/ui/Button"],
    ["web/app/sample.tsx", "../sales/issue-document"],
  ])("lets %s import %s", async (file, specifier) => {
    expect(await layerFindings(file, specifier)).toEqual([]);
  });

  test.each([
    ["web/engine/sample.ts", "../app/App"],
    ["web/model/sample.ts", "../data/document-repository"],
    ["web/data/schema/sample.ts", "../../print/builtin-templates"],
    ["web/sales/sample.ts", "../app/routes"],
  ])("refuses %s loading %s, a layer above it, with a dynamic import", async (file, specifier) => {
    const code = `export const load = () => import("${specifier}");\n`;
    const [message] = await findings(file, code, "orvelline/layer-dynamic-import");
    expect(message).toContain("move the shared piece down a layer instead");
  });

  test("lets the app load a feature's screen with a dynamic import", async () => {
    const code = 'export const load = () => import("../sales/SalesLedgerScreen");\n';
    expect(await findings("web/app/routes.tsx", code, "orvelline/layer-dynamic-import")).toEqual([]);
  });

  const sqlFindings = (file: string, code: string) => findings(file, code, "no-restricted-syntax");

  test.each([
    ["web/sales/sample.ts", 'export const sql = "SELECT id FROM documents WHERE id = ?;";'],
    ["web/access/sample.ts", "export const sql = `UPDATE users SET pin = ? WHERE id = ${1}`;"],
    ["web/app/sample.tsx", 'export const sql = "\\n  DELETE FROM documents WHERE id = ?";'],
    ["web/settings/sample.ts", 'export const sql = "INSERT INTO settings (key) VALUES (?)";'],
  ])("refuses SQL text in %s", async (file, code) => {
    const [message] = await sqlFindings(file, code);
    expect(message).toContain("SQL is written only in web/data repositories");
  });

  test.each([
    ["web/data/sample.ts", 'export const sql = "SELECT id FROM documents;";'],
    ["web/sales/sample.test.ts", 'export const sql = "SELECT id FROM documents;";'],
    ["web/sales/sample.ts", 'export const label = "Select a customer"; export const SELECT = "h-9";'],
    ["web/inventory/sample.ts", 'export const title = "DELETE this piece?";'],
  ])("lets %s hold %s", async (file, code) => {
    expect(await sqlFindings(file, code)).toEqual([]);
  });
});

// A feature folder made after the lint was written is held like the others: the lint reads the
// folders from disk when it loads, so this one is made before the first case and removed after all.
describe("a new feature folder", () => {
  test.each([
    [`web/${NEW_FEATURE}/sample.ts`, "../app/routes"],
    ["web/engine/sample.ts", `../${NEW_FEATURE}/rules`],
    ["web/shell/ui/sample.tsx", `../../${NEW_FEATURE}/Panel`],
  ])("refuses %s importing %s", async (file, specifier) => {
    const [message] = await layerFindings(file, specifier);
    expect(message).toContain("move the shared piece down a layer instead");
  });
});
