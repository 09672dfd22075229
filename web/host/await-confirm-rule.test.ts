// The lint rule "orvelline/await-confirm" of eslint.config.js, run through the repository's own
// configuration on small pieces of page code.
import { describe, expect, test } from "vitest";
import { ESLint } from "eslint";

const repoRoot = new URL("../..", import.meta.url).pathname;

async function confirmFindings(code: string): Promise<string[]> {
  const eslint = new ESLint({ cwd: repoRoot });
  const [result] = await eslint.lintText(code, { filePath: `${repoRoot}web/host/lint-sample.ts` });
  return result.messages.filter((m) => m.ruleId === "orvelline/await-confirm").map((m) => m.message);
}

const prelude = `
declare function voidDraft(): void;
declare const dialog: { confirm(text: string): Promise<boolean>; ask(text: string): Promise<boolean> };
declare function confirm(text: string): Promise<boolean>;
`;

describe("the await-confirm lint rule", () => {
  test.each([
    ["a bare call as a condition", "if (confirm('Void?')) voidDraft();", "confirm"],
    ["the window's confirm negated", "if (!window.confirm('Void?')) voidDraft();", "confirm"],
    ["a module's ask in a ternary", "const go = dialog.ask('Import?') ? 1 : 0; void go;", "ask"],
    ["a call kept for later", "const answer = dialog.confirm('Void?'); void answer;", "confirm"],
    ["a call in a logical expression", "export const f = () => confirm('a') && voidDraft();", "confirm"],
  ])("reports %s", async (_case, code, name) => {
    expect(await confirmFindings(prelude + code)).toEqual([
      `\`${name}(...)\` answers a Promise, not a yes or no: await it before using the answer.`,
    ]);
  });

  test("passes calls whose answer is waited for", async () => {
    const code = `${prelude}
      export async function a() { if (await confirm("Void?")) voidDraft(); }
      export async function b() { return (await dialog.ask("Import?")) ? 1 : 0; }
      export function c() { return dialog.confirm("Void?"); }
      export const d = () => window.confirm("Void?");
      export function e() { dialog.confirm("Void?").then((yes) => yes && voidDraft()); }
      export function f() { void dialog.ask("Seen?"); }
    `;
    expect(await confirmFindings(code)).toEqual([]);
  });
});
