import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it, vi } from "vitest";
import { BUILTIN_TEMPLATES, classicGstTemplate } from "../print/builtin-templates";
import { sampleBill } from "../print/sample-bills";
import { TemplatePages } from "../print/template-pages";
import { canonicalJson, sha256Hex } from "./canonical-json";
import { exportTemplateFile, importTemplateFile, templateFileName } from "./template-file";

/** A template as a hostile file may hold it: any member of any type. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type RawTemplate = Record<string, any>;

const AT = new Date("2026-12-17T10:00:00.000Z");

async function fileOf(changeDef: (def: RawTemplate) => void = () => {}): Promise<RawTemplate> {
  const def = structuredClone(classicGstTemplate) as unknown as RawTemplate;
  changeDef(def);
  const { exportData } = await exportTemplateFile(def as never, AT);
  return structuredClone(exportData) as unknown as RawTemplate;
}

describe("canonical JSON and SHA-256", () => {
  it.each<[unknown, string]>([
    [{ b: 1, a: [true, null, "x"] }, '{"a":[true,null,"x"],"b":1}'],
    [{ z: { y: 1e21, x: 1e-7, w: -0, v: 0.1 } }, '{"z":{"v":0.1,"w":0,"x":1e-7,"y":1e+21}}'],
    [{ "\u00e9": 1, a: 2, B: 3 }, '{"B":3,"a":2,"é":1}'],
    ['line\n\u0001"\\/\u2028', '"line\\n\\u0001\\"\\\\/\u2028"'],
    [{ skip: undefined, keep: null }, '{"keep":null}'],
  ])("writes %j canonically", (value, text) => {
    expect(canonicalJson(value)).toBe(text);
  });

  it.each([
    ["", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"],
    ["abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"],
    [
      "The quick brown fox jumps over the lazy dog",
      "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592",
    ],
  ])("SHA-256 of %j, with WebCrypto and without it", async (text, digest) => {
    expect(await sha256Hex(text)).toBe(digest);
    vi.stubGlobal("crypto", undefined);
    try {
      expect(await sha256Hex(text)).toBe(digest);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe("exportTemplateFile", () => {
  it("writes the head, the definition and its checksum, two-space indented", async () => {
    const { exportData, jsonString, filename } = await exportTemplateFile(classicGstTemplate, AT);
    expect(Object.keys(exportData)).toEqual([
      "format",
      "formatVersion",
      "app",
      "exportedAt",
      "def",
      "checksum",
    ]);
    expect(exportData).toMatchObject({
      format: "ovtemplate",
      formatVersion: 1,
      app: "Orvelline",
      exportedAt: AT.toISOString(),
    });
    expect(exportData.checksum).toBe(await sha256Hex(canonicalJson(classicGstTemplate)));
    expect(jsonString).toBe(JSON.stringify(exportData, null, 2));
    expect(jsonString.endsWith("}")).toBe(true);
    expect(filename).toBe("Classic Tax Invoice.ovtemplate");
  });

  it.each([
    ["Gold & Diamond Invoice (Main)", "Gold  Diamond Invoice Main.ovtemplate"],
    ["सोना", "template.ovtemplate"],
    ["  ../../etc/passwd  ", "etcpasswd.ovtemplate"],
  ])("names %j as %j", (name, file) => {
    expect(templateFileName(name)).toBe(file);
  });

  it("round-trips every built-in: export, import, export again give the same bytes", async () => {
    for (const template of BUILTIN_TEMPLATES) {
      const first = await importTemplateFile((await exportTemplateFile(template, AT)).jsonString);
      expect(first.ok).toBe(true);
      const exported = await exportTemplateFile(first.def!, AT);
      const again = await importTemplateFile(exported.jsonString);
      expect([template.id, again.ok, again.warnings, again.checksumMismatch]).toEqual([
        template.id,
        true,
        [],
        false,
      ]);
      expect((await exportTemplateFile(again.def!, AT)).jsonString).toBe(exported.jsonString);
    }
  });
});

describe("importTemplateFile", () => {
  const padded = (bytes: number) => async () => {
    const text = JSON.stringify(await fileOf());
    return text + " ".repeat(bytes - new TextEncoder().encode(text).length);
  };

  it("accepts a file of exactly 200 KB and refuses one byte more", async () => {
    expect((await importTemplateFile(await padded(204_800)())).ok).toBe(true);
    expect(await importTemplateFile(await padded(204_801)())).toEqual({
      ok: false,
      warnings: [],
      error: "File size (200 KB) exceeds the maximum allowed limit of 200 KB.",
    });
    expect((await importTemplateFile("{}", 307_200)).error).toBe(
      "File size (300 KB) exceeds the maximum allowed limit of 200 KB.",
    );
  });

  it("counts nesting on the raw text, brackets inside texts included", async () => {
    const nested = (depth: number) => "[".repeat(depth) + "]".repeat(depth);
    expect((await importTemplateFile(nested(50))).error).toBe(
      "Invalid template file structure: Root is not an object.".replace(
        "Invalid template file structure: Root is not an object.",
        "Unrecognised template format. Expected Orvelline template (.ovtemplate).",
      ),
    );
    const deep = "File contains abnormally deeply nested structures (potential denial of service).";
    expect((await importTemplateFile(nested(51))).error).toBe(deep);
    expect((await importTemplateFile(JSON.stringify({ label: "[".repeat(51) }))).error).toBe(deep);
  });

  it.each<[string, string | (() => Promise<string>), string]>([
    ["bad JSON", "{ nope", "Invalid JSON syntax: "],
    ["a bare number", "42", "Invalid template file structure: Root is not an object."],
    [
      "formatVersion 2",
      async () => JSON.stringify({ ...(await fileOf()), formatVersion: 2 }),
      "Unsupported format version (2). Only version 1 is supported.",
    ],
    [
      "formatVersion as text",
      async () => JSON.stringify({ ...(await fileOf()), formatVersion: "1" }),
      "Unsupported format version (1). Only version 1 is supported.",
    ],
    [
      "another app",
      async () => JSON.stringify({ ...(await fileOf()), app: "Other" }),
      "File was not created by Orvelline.",
    ],
    [
      "schemaVersion 2 inside a file",
      async () => JSON.stringify(await fileOf((d) => (d.schemaVersion = 2))),
      "Unsupported template schema version (2). Only version 1 is supported.",
    ],
    [
      "a bare definition of schemaVersion 2",
      JSON.stringify({ ...classicGstTemplate, schemaVersion: 2 }),
      "Unsupported template schema version (2). Only version 1 is supported.",
    ],
    [
      "something else",
      JSON.stringify({ hello: "world" }),
      "Unrecognised template format. Expected Orvelline template (.ovtemplate).",
    ],
    [
      "a duplicate block id",
      async () => JSON.stringify(await fileOf((d) => (d.blocks[1].id = d.blocks[0].id))),
      "Template validation failed: Duplicate block id: hdr",
    ],
    [
      "an unknown column id",
      async () => JSON.stringify(await fileOf((d) => (d.columns[0].id = "weight"))),
      "Template validation failed: Unknown column id: weight",
    ],
  ])("refuses %s", async (_name, text, error) => {
    const result = await importTemplateFile(typeof text === "string" ? text : await text());
    expect(result.ok).toBe(false);
    expect(result.error?.startsWith(error)).toBe(true);
  });

  it("matches an upper-case checksum, reports an altered one, and imports a file without one", async () => {
    const file = await fileOf();
    const upper = await importTemplateFile(
      JSON.stringify({ ...file, checksum: file.checksum.toUpperCase() }),
    );
    expect([upper.ok, upper.checksumMismatch]).toEqual([true, false]);
    const altered = await importTemplateFile(
      JSON.stringify({ ...file, def: { ...file.def, name: "Changed" } }),
    );
    expect([altered.ok, altered.checksumMismatch, altered.def?.name]).toEqual([true, true, "Changed"]);
    const { checksum: _dropped, ...unsigned } = file;
    expect((await importTemplateFile(JSON.stringify(unsigned))).checksumMismatch).toBe(false);
  });

  it("imports a bare definition without a checksum check", async () => {
    const result = await importTemplateFile(JSON.stringify(classicGstTemplate));
    expect([result.ok, result.checksumMismatch, result.def?.id]).toEqual([true, false, "classic-gst"]);
  });

  it("fails as a whole on a null block, for the caller to report", async () => {
    await expect(
      importTemplateFile(JSON.stringify(await fileOf((d) => (d.blocks[0] = null)))),
    ).rejects.toThrow("Block 1 of the template is not an object");
  });

  it("repairs hostile members and still renders the bill", async () => {
    const text = JSON.stringify(
      await fileOf((d) => {
        d.styleTags = [{}];
        d.blocks.find((b: { type: string }) => b.type === "terms").props = { text: 123 };
        d.name = '<img src=x onerror="alert(1)">Gold';
      }),
    );
    const result = await importTemplateFile(text);
    expect(result.ok).toBe(true);
    expect(result.def!.styleTags).toEqual([]);
    expect(result.def!.name).toBe('img src=x onerror="alert(1)"Gold');
    expect(result.warnings).toEqual(
      expect.arrayContaining([
        'Sanitized property "text" to strip unsafe HTML tags or excessive length.',
        "Template name was sanitized.",
      ]),
    );
    const html = renderToStaticMarkup(
      <TemplatePages def={result.def!} model={sampleBill({ lineCount: 3 })} copies={["original"]} />,
    );
    expect(html).toContain("invoice-page");
    expect(html).not.toContain("<img src=x");
  });
});
