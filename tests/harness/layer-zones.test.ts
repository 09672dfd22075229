// The page's layers, held by eslint.config.js: each folder imports only the layers before it.
// Each case lints one import line as if it sat in the named file.
import { describe, expect, test } from "vitest";
import { ESLint } from "eslint";

const repoRoot = new URL("../..", import.meta.url).pathname;
const eslint = new ESLint({ cwd: repoRoot });

async function layerFindings(file: string, specifier: string): Promise<string[]> {
  const code = `import { thing } from "${specifier}";\nexport const used = thing;\n`;
  const [result] = await eslint.lintText(code, { filePath: `${repoRoot}${file}` });
  return result.messages.filter((m) => m.ruleId === "no-restricted-imports").map((m) => m.message);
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
});
