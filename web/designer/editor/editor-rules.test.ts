import { describe, expect, it } from "vitest";
import type { BlockDef, TemplateDefinition } from "../../model/template-definition";
import { classicGstTemplate } from "../../print/builtin-templates";
import {
  MAX_ZOOM,
  MIN_ZOOM,
  insertBlock,
  makeUserCopy,
  resetBlock,
  stepZoom,
  updateBlock,
  updateOptions,
  userCopyId,
} from "./editor-edits";
import { type EditorKeyPress, matchEditorKey } from "./editor-keys";

const block = (id: string, type: BlockDef["type"]): BlockDef => ({
  id,
  type,
  visible: true,
  locked: false,
  keepTogether: false,
  style: {},
  props: {},
});

const small: TemplateDefinition = {
  ...classicGstTemplate,
  blocks: [
    block("head", "header"),
    block("items", "items"),
    block("foot1", "footer"),
    block("foot2", "footer"),
  ],
};
const ids = (def: TemplateDefinition) => def.blocks.map((b) => b.id);

describe("adding a block", () => {
  it.each([
    { case: "after the selected block", selected: "head", order: ["head", "new", "items", "foot1", "foot2"] },
    {
      case: "at the end when the selected id is gone",
      selected: "missing",
      order: ["head", "items", "foot1", "foot2", "new"],
    },
    {
      case: "before the first footer with nothing selected",
      selected: null,
      order: ["head", "items", "new", "foot1", "foot2"],
    },
  ])("goes $case", ({ selected, order }) => {
    expect(ids(insertBlock(small, block("new", "notes"), selected))).toEqual(order);
  });

  it("goes at the end of a template without a footer", () => {
    const noFooter = { ...small, blocks: small.blocks.slice(0, 2) };
    expect(ids(insertBlock(noFooter, block("new", "notes"), null))).toEqual(["head", "items", "new"]);
  });
});

describe("block edits", () => {
  it("replaces the changed members one level deep and leaves the original alone", () => {
    const edited = updateBlock(small, "items", { props: { showHuid: true }, visible: false });
    expect(edited.blocks[1]).toMatchObject({
      id: "items",
      visible: false,
      props: { showHuid: true },
      style: {},
    });
    expect(small.blocks[1]!.visible).toBe(true);
  });

  it("resets a block to the reference's members and does nothing for a block the reference lacks", () => {
    const reference = {
      ...small,
      blocks: [{ ...block("items", "items"), props: { showHuid: false }, style: { paddingMm: 2 } }],
    };
    const edited = updateBlock(small, "items", { props: { showHuid: true } });
    expect(resetBlock(edited, reference, "items")!.blocks[1]).toMatchObject({
      props: { showHuid: false },
      style: { paddingMm: 2 },
    });
    expect(resetBlock(edited, reference, "head")).toBeNull();
  });
});

describe("print options", () => {
  it.each([
    { option: "eAndOE", type: "footer", prop: "showEAndOE" },
    { option: "computerGeneratedNote", type: "footer", prop: "showComputerGenerated" },
    { option: "footerJurisdiction", type: "footer", prop: "showJurisdiction" },
    { option: "copyLabels", type: "title", prop: "showCopyLabel" },
  ] as const)("$option also sets $prop on every $type block", ({ option, type, prop }) => {
    const def = { ...small, blocks: [...small.blocks, block("title", "title")] };
    const edited = updateOptions(def, { [option]: false });
    expect(edited.options[option]).toBe(false);
    const matching = edited.blocks.filter((b) => b.type === type);
    expect(matching.length).toBeGreaterThan(0);
    for (const b of matching) expect(b.props[prop]).toBe(false);
    for (const b of edited.blocks.filter((b) => b.type !== type)) expect(b.props).not.toHaveProperty(prop);
  });

  it("page numbers touch no block", () => {
    expect(updateOptions(small, { showPageNumbers: false }).blocks).toBe(small.blocks);
  });
});

describe("the user's own copy of a built-in", () => {
  it("gets a fresh id and the name with My in front", () => {
    const id = userCopyId(1_765_000_000_000, () => 0.5);
    expect(id).toBe("tmpl_user_1765000000000_iiii");
    expect(userCopyId(1, Math.random)).toMatch(/^tmpl_user_1_[0-9a-z]{4}$/);
    expect(makeUserCopy(classicGstTemplate, id)).toMatchObject({ id, name: "My Classic Tax Invoice" });
  });
});

describe("zoom", () => {
  it("stays within its bounds for any number of steps", () => {
    let zoom = 85;
    for (let i = 0; i < 20; i++) zoom = stepZoom(zoom, 1);
    expect(zoom).toBe(MAX_ZOOM);
    for (let i = 0; i < 20; i++) zoom = stepZoom(zoom, -1);
    expect(zoom).toBe(MIN_ZOOM);
  });
});

describe("keyboard table", () => {
  const press = (key: string, mods: Partial<EditorKeyPress> = {}): EditorKeyPress => ({
    key,
    ctrlKey: false,
    metaKey: false,
    shiftKey: false,
    ...mods,
  });
  it.each([
    { keys: press("s", { ctrlKey: true }), typing: true, action: "save" },
    { keys: press("S", { metaKey: true }), typing: false, action: "save" },
    { keys: press("z", { ctrlKey: true }), typing: true, action: "undo" },
    { keys: press("Z", { ctrlKey: true, shiftKey: true }), typing: false, action: "redo" },
    { keys: press("y", { ctrlKey: true }), typing: false, action: "redo" },
    { keys: press("=", { ctrlKey: true }), typing: false, action: "zoomIn" },
    { keys: press("+", { ctrlKey: true, shiftKey: true }), typing: false, action: "zoomIn" },
    { keys: press("-", { metaKey: true }), typing: false, action: "zoomOut" },
    { keys: press("0", { ctrlKey: true }), typing: false, action: "zoomFit" },
    { keys: press("?", { shiftKey: true }), typing: false, action: "showShortcuts" },
    { keys: press("?", { shiftKey: true }), typing: true, action: null },
    { keys: press("Escape"), typing: true, action: "clearSelection" },
    { keys: press("z"), typing: false, action: null },
    { keys: press("k", { ctrlKey: true }), typing: false, action: null },
  ])(
    "$keys.key (ctrl $keys.ctrlKey, shift $keys.shiftKey, typing $typing) gives $action",
    ({ keys, typing, action }) => {
      expect(matchEditorKey(keys, typing)).toBe(action);
    },
  );
});
