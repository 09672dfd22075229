import { describe, expect, it } from "vitest";
import { classicGstTemplate, modernMinimalTemplate } from "../../../print/builtin-templates";
import type { BlockDef, BlockType, TemplateDefinition } from "../../../model/template-definition";
import { BLOCK_PROP_TYPES } from "../../block-prop-types";
import { normalizeImportedTemplate } from "../../normalize-template";
import { validateTemplateSchema } from "../../validate-template-schema";
import { blockIdLabel, newBlockId } from "./block-ids";
import { BLOCK_CATALOGUE, blockFromCatalogue, canAddFromCatalogue } from "./block-catalogue";
import {
  BLOCK_FIELD_SCHEMA,
  TEMPLATE_VARIABLES,
  chosenOption,
  fieldsOfKind,
  numberShown,
  propsWithField,
  selectedMembers,
  switchIsOn,
  withVariableAppended,
  type BlockField,
} from "./block-fields";
import {
  canMoveBlock,
  moveBlock,
  mustStayVisibleReason,
  withDuplicate,
  withoutBlock,
  withVisibility,
} from "./block-list-rules";
import { fontScalePercent, styleWithChange } from "./box-style";
import { testBlock as block } from "./test-block";

const ids = (blocks: readonly BlockDef[]) => blocks.map((b) => b.id);
const field = (kind: BlockType, label: string): BlockField => {
  const found = fieldsOfKind(kind).find((f) => f.label === label);
  if (!found) throw new Error(`No field "${label}" on ${kind}`);
  return found;
};

describe("block ids", () => {
  it.each([
    { taken: [], id: "divider_1700" },
    { taken: ["divider_1700"], id: "divider_1700_2" },
    { taken: ["divider_1700", "divider_1700_2"], id: "divider_1700_3" },
    { taken: ["divider_1700", "divider_1700_3"], id: "divider_1700_2" },
  ])("a new divider at 1700 ms beside $taken is $id", ({ taken, id }) => {
    expect(newBlockId("divider", taken, 1700)).toBe(id);
  });

  it.each([
    ["customText_1712", "CustomText 1712"],
    ["hdr", "Hdr"],
    ["divider-gold", "Divider-gold"],
  ])("shows %s as %s", (id, label) => expect(blockIdLabel(id)).toBe(label));
});

describe("layer moves", () => {
  const invocationFirst = [
    block("invocation"),
    block("header"),
    block("title"),
    block("notes"),
    block("footer"),
  ];

  it.each([
    { name: "header at 1 moves up to 0", at: 1, dir: "up", allowed: true },
    { name: "header at 1 never moves to 2", at: 1, dir: "down", allowed: false },
    { name: "the first block never moves up", at: 0, dir: "up", allowed: false },
    { name: "the last block never moves down", at: 4, dir: "down", allowed: false },
    { name: "footer moves up to the second-to-last place", at: 4, dir: "up", allowed: true },
    { name: "a block may move down below the footer", at: 3, dir: "down", allowed: true },
    { name: "a block may move up past the header", at: 2, dir: "up", allowed: true },
  ] as const)("$name", ({ at, dir, allowed }) => {
    expect(canMoveBlock(invocationFirst, at, dir)).toBe(allowed);
  });

  it("swaps with the neighbour, lifts the footer, and ignores a move that is not allowed", () => {
    const headerUp = moveBlock(invocationFirst, 1, "up");
    expect(ids(headerUp)).toEqual(["header", "invocation", "title", "notes", "footer"]);
    expect(ids(moveBlock(headerUp, 0, "down"))).toEqual(ids(invocationFirst));
    expect(ids(moveBlock(invocationFirst, 3, "down"))).toEqual([
      "invocation",
      "header",
      "title",
      "footer",
      "notes",
    ]);
    const footerAtSecondLast = moveBlock(invocationFirst, 3, "down");
    expect(canMoveBlock(footerAtSecondLast, 3, "up")).toBe(false);
    expect(ids(moveBlock(invocationFirst, 1, "down"))).toEqual(ids(invocationFirst));
  });
});

describe("visibility, duplicates and removal", () => {
  type Serves = Pick<TemplateDefinition, "packs" | "docTypes">;
  const quotes: Serves = { packs: "*", docTypes: ["quote"] };
  const india: Serves = { packs: ["IN"], docTypes: ["invoice"] };
  const abroad: Serves = { packs: ["US"], docTypes: ["invoice"] };

  it.each([
    { name: "a locked signature", b: block("signature", "sig", { locked: true }), def: abroad, stays: true },
    { name: "the item table", b: block("items"), def: abroad, stays: true },
    { name: "an unlocked title of an India invoice", b: block("title"), def: india, stays: true },
    { name: "an unlocked title elsewhere", b: block("title"), def: abroad, stays: false },
    {
      name: 'a title of a "*" quote template',
      b: block("title"),
      def: quotes,
      stays: false,
    },
    { name: "notes of an India invoice", b: block("notes"), def: india, stays: false },
  ] as const)("$name must stay visible: $stays", ({ b, def, stays }) => {
    expect(mustStayVisibleReason(b, def) !== null).toBe(stays);
  });

  it("duplicates a custom text as an unlocked copy right below with a new id", () => {
    const text = block("customText", "customText_1", {
      locked: true,
      style: { align: "center" },
      props: { text: "Hi" },
    });
    const blocks = [block("header"), text, block("footer")];
    const result = withDuplicate(blocks, "customText_1", 1800)!;
    expect(ids(result.blocks)).toEqual(["header", "customText_1", "customText_1800", "footer"]);
    expect(result.blocks[2]).toEqual({ ...text, id: "customText_1800", locked: false });
    expect(result.blocks[2]!.props).not.toBe(text.props);
    expect(withDuplicate(blocks, "header", 1800)).toBeNull();
  });

  it("removes only blocks that are neither locked nor the item table, and flips visibility", () => {
    const blocks = [block("signature", "sig", { locked: true }), block("items"), block("notes")];
    expect(ids(withoutBlock(blocks, "notes"))).toEqual(["sig", "items"]);
    expect(ids(withoutBlock(withoutBlock(blocks, "sig"), "items"))).toEqual(["sig", "items", "notes"]);
    expect(withVisibility(blocks, "notes", false).map((b) => b.visible)).toEqual([true, true, false]);
  });
});

describe("block catalogue", () => {
  it("offers sixteen kinds, none of the template's own", () => {
    expect(BLOCK_CATALOGUE).toHaveLength(16);
    const kinds = BLOCK_CATALOGUE.map((entry) => entry.kind);
    for (const own of ["header", "title", "meta", "parties", "items", "taxSummary", "totals", "footer"]) {
      expect(kinds).not.toContain(own);
    }
  });

  it("adds a once kind only while no block of it exists, even a hidden one", () => {
    const signature = BLOCK_CATALOGUE.find((entry) => entry.kind === "signature")!;
    const divider = BLOCK_CATALOGUE.find((entry) => entry.kind === "divider")!;
    const hiddenSig = [block("signature", "sig", { visible: false }), block("divider")];
    expect(canAddFromCatalogue(signature, hiddenSig)).toBe(false);
    expect(canAddFromCatalogue(signature, [block("divider")])).toBe(true);
    expect(canAddFromCatalogue(divider, hiddenSig)).toBe(true);
  });

  it("makes blocks with copied defaults and ids no other block has", () => {
    const terms = BLOCK_CATALOGUE.find((entry) => entry.kind === "terms")!;
    const made = blockFromCatalogue(terms, [block("terms", "terms_500")], 500);
    expect(made).toEqual({
      id: "terms_500_2",
      type: "terms",
      visible: true,
      locked: false,
      keepTogether: false,
      style: {},
      props: {
        title: "Terms & Conditions",
        text: "1. Exchange within 7 days.\n2. Gold certified hallmarked.",
      },
    });
    expect(made.props).not.toBe(terms.defaultProps);
  });

  it("every added block keeps a built-in valid and comes back unchanged from a template file", () => {
    let def = normalizeImportedTemplate(modernMinimalTemplate).def;
    def = {
      ...def,
      blocks: def.blocks.filter((b) => !BLOCK_CATALOGUE.some((e) => !e.repeatable && e.kind === b.type)),
    };
    for (const entry of BLOCK_CATALOGUE)
      def = { ...def, blocks: [...def.blocks, blockFromCatalogue(entry, def.blocks, 9)] };
    expect(validateTemplateSchema(def)).toEqual({ ok: true });
    expect(normalizeImportedTemplate(def)).toEqual({ def, warnings: [] });
  });
});

describe("inspector fields", () => {
  it("shows switches on unless false, the caps and receiver-box switches only when set", () => {
    const cases: [BlockType, string, Record<string, unknown>, boolean][] = [
      ["header", "Show Shop Logo", {}, true],
      ["header", "Show Shop Logo", { showLogo: false }, false],
      ["amountInWords", "All Uppercase Capital Letters", {}, false],
      ["amountInWords", "All Uppercase Capital Letters", { variant: "caps" }, true],
      ["signature", "Include Customer's Signature Box", {}, false],
      ["signature", "Include Customer's Signature Box", { showReceiverBox: true }, true],
      ["parties", "Show Buyer Details", {}, true],
      ["parties", "Show Buyer Details", { show: ["seller", "shipTo"] }, false],
    ];
    for (const [kind, label, props, on] of cases)
      expect([kind, label, props, switchIsOn(field(kind, label), props)]).toEqual([kind, label, props, on]);
  });

  it("stores switches the way each block reads them", () => {
    const buyer = field("parties", "Show Buyer Details");
    const off = propsWithField(buyer, {}, false);
    expect(off).toEqual({ show: ["shipTo"] });
    expect(propsWithField(buyer, off, true)).toEqual({ show: ["shipTo", "buyer"] });
    expect(
      propsWithField(
        field("parties", "Show Delivery (Ship-to) Address"),
        { show: ["seller", "buyer", "shipTo"] },
        false,
      ),
    ).toEqual({
      show: ["seller", "buyer"],
    });
    const caps = field("taxInWords", "All Uppercase Capital Letters");
    expect([propsWithField(caps, {}, true), propsWithField(caps, { variant: "caps" }, false)]).toEqual([
      { variant: "caps" },
      { variant: "normal" },
    ]);
    expect(propsWithField(field("header", "Show Address"), { layout: "left" }, false)).toEqual({
      layout: "left",
      showAddress: false,
    });
  });

  it("shows the first option when unset and every option of an unset multiselect", () => {
    expect(chosenOption(field("totals", "Grand Total Emphasis"), {})).toBe("bold");
    expect(chosenOption(field("title", "Title Style"), { variant: "banded" })).toBe("banded");
    const meta = field("meta", "Metadata Fields");
    expect(selectedMembers(meta, {})).toHaveLength(7);
    expect(propsWithField(meta, { fields: ["invoiceNo", "invoiceDate"] }, "invoiceNo")).toEqual({
      fields: ["invoiceDate"],
    });
    expect(propsWithField(meta, { fields: ["invoiceDate"] }, "poNo")).toEqual({
      fields: ["invoiceDate", "poNo"],
    });
  });

  it.each([
    { typed: 80, stored: 50 },
    { typed: 12, stored: 12 },
    { typed: 1, stored: 2 },
    { typed: undefined, stored: 2 },
  ])("stores a spacer height typed as $typed as $stored", ({ typed, stored }) => {
    expect(propsWithField(field("spacer", "Height (mm)"), {}, typed)).toEqual({ heightMm: stored });
  });

  it("gives every number field the range a template file allows, and shows its minimum when unset", () => {
    for (const [kind, fields] of Object.entries(BLOCK_FIELD_SCHEMA)) {
      for (const f of fields.filter((candidate) => candidate.type === "number")) {
        const known = BLOCK_PROP_TYPES[kind as BlockType]?.[f.id];
        expect({ kind, id: f.id, min: f.min, max: f.max }).toEqual({
          kind,
          id: f.id,
          min: known?.kind === "number" ? known.min : -1,
          max: known?.kind === "number" ? known.max : -1,
        });
      }
    }
    expect(numberShown(field("spacer", "Height (mm)"), {})).toBe(2);
  });

  it("keeps typed texts within what a template file may carry", () => {
    const notice = field("customText", "Custom Message / Notice");
    expect(propsWithField(notice, {}, "Sale <b>today</b>\nonly")).toEqual({ text: "Sale btoday/b\nonly" });
    expect((propsWithField(notice, {}, "x".repeat(600)).text as string).length).toBe(500);
  });

  it.each([
    { text: "", label: "Customer Name", result: "{{customer.name}}" },
    { text: "Dear", label: "Customer Name", result: "Dear {{customer.name}}" },
    { text: "On", label: "Invoice Date", result: "On {{invoice.date}}" },
  ])("inserting $label into '$text' gives $result", ({ text, label, result }) => {
    const variable = TEMPLATE_VARIABLES.find((v) => v.label === label)!;
    expect(withVariableAppended(text, variable.text)).toBe(result);
  });
});

describe("box style", () => {
  it.each([
    { change: { member: "fontScalePercent", value: 140 }, style: { fontScale: 1.4 } },
    { change: { member: "fontScalePercent", value: 200 }, style: { fontScale: 1.4 } },
    { change: { member: "paddingMm", value: 30 }, style: { paddingMm: 12 } },
    { change: { member: "marginTopMm", value: undefined }, style: { marginTopMm: 0 } },
    { change: { member: "marginTopMm", value: 25 }, style: { marginTopMm: 20 } },
    { change: { member: "borderStyle", value: "topbottom" }, style: { borderStyle: "topbottom" } },
    { change: { member: "align", value: "right" }, style: { align: "right" } },
  ] as const)("$change.member $change.value gives $style", ({ change, style }) => {
    expect(styleWithChange({}, change)).toEqual(style);
  });

  it("leaves the border unset for None and shows 100 % for an unset size", () => {
    expect(
      styleWithChange(
        { borderStyle: "box", borderColor: "#111111" },
        { member: "borderStyle", value: "none" },
      ),
    ).toEqual({
      borderColor: "#111111",
    });
    expect([fontScalePercent({}), fontScalePercent({ fontScale: 0.95 })]).toEqual([100, 95]);
  });

  it("keeps an edited block of a built-in valid and unchanged through a template file", () => {
    const def = structuredClone(classicGstTemplate) as TemplateDefinition;
    const target = def.blocks.find((b) => b.type === "signature")!;
    target.style = styleWithChange(styleWithChange(target.style, { member: "paddingMm", value: 99 }), {
      member: "fontScalePercent",
      value: 85,
    });
    target.props = propsWithField(field("signature", "Signatory Title"), target.props, "Owner <sig>");
    expect(validateTemplateSchema(def)).toEqual({ ok: true });
    expect(normalizeImportedTemplate(def)).toEqual({ def, warnings: [] });
  });
});
