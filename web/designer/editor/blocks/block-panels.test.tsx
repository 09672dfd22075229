// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { classicGstTemplate } from "../../../print/builtin-templates";
import type { BlockDef, TemplateDefinition } from "../../../model/template-definition";
import type { DesignerPanelProps, EditorOperations } from "../editor-contract";
import { AddBlockPanel } from "./AddBlockPanel";
import { blockIdLabel } from "./block-ids";
import { BlockInspector } from "./BlockInspector";
import { LayersPanel } from "./LayersPanel";
import { testBlock as block } from "./test-block";

afterEach(cleanup);

/** A template for a shop abroad, so only locked blocks and the item table must stay visible. */
const abroad = (blocks: BlockDef[]): TemplateDefinition => ({
  ...(structuredClone(classicGstTemplate) as TemplateDefinition),
  packs: ["US"],
  blocks,
});

interface Probe {
  def: TemplateDefinition;
  selected: string | null;
  resets: string[];
}

/** The panels with a working definition and the edit operations applied to it, as the editor does. */
function renderPanels(initial: TemplateDefinition, selected: string | null = null) {
  const probe: Probe = { def: initial, selected, resets: [] };
  function Harness() {
    const [def, setDef] = useState(initial);
    const [selectedBlockId, setSelected] = useState(selected);
    const update = (next: TemplateDefinition) => {
      probe.def = next;
      setDef(next);
    };
    const select = (id: string | null) => {
      probe.selected = id;
      setSelected(id);
    };
    const ops: EditorOperations = {
      onUpdateBlock: (id, changes) =>
        update({ ...def, blocks: def.blocks.map((b) => (b.id === id ? { ...b, ...changes } : b)) }),
      onResetBlock: (id) => probe.resets.push(id),
      onAddBlock: (b) => {
        update({ ...def, blocks: [...def.blocks, b] });
        select(b.id);
      },
      onUpdateBlocks: (blocks) => update({ ...def, blocks }),
      onUpdateTheme: () => {},
      onUpdateColumns: () => {},
      onResetColumns: () => {},
      onUpdatePage: () => {},
      onUpdateOptions: () => {},
      onSelectBlock: select,
    };
    const props: DesignerPanelProps = { def, referenceDef: initial, selectedBlockId, activePack: "IN", ops };
    return (
      <>
        <LayersPanel {...props} />
        <AddBlockPanel {...props} />
        <BlockInspector {...props} />
      </>
    );
  }
  render(<Harness />);
  return probe;
}

const layers = () => screen.getByRole("list", { name: "Page blocks" });
const row = (label: string) => within(layers()).getByRole("listitem", { name: label });
const ids = (probe: Probe) => probe.def.blocks.map((b) => b.id);
const openMenu = (label: string) =>
  fireEvent.click(within(row(label)).getByRole("button", { name: `Block options: ${label}` }));

describe("layers list", () => {
  it("selects, moves with Alt+arrows and keeps the header in the top two places", () => {
    const probe = renderPanels(
      abroad([
        block("invocation", "inv"),
        block("header", "hdr"),
        block("notes", "notes"),
        block("footer", "ftr"),
      ]),
    );
    expect(screen.getByRole("heading", { name: "Page Blocks (4)" })).toBeTruthy();
    const header = within(row("Hdr")).getByRole("button", { name: "Hdr" });
    fireEvent.click(header);
    expect(probe.selected).toBe("hdr");
    fireEvent.keyDown(header, { key: "ArrowDown", altKey: true });
    expect(ids(probe)).toEqual(["inv", "hdr", "notes", "ftr"]);
    fireEvent.keyDown(header, { key: "ArrowUp", altKey: true });
    expect(ids(probe)).toEqual(["hdr", "inv", "notes", "ftr"]);
    openMenu("Notes");
    fireEvent.click(screen.getByRole("menuitem", { name: "Move Down" }));
    expect(ids(probe)).toEqual(["hdr", "inv", "ftr", "notes"]);
    openMenu("Ftr");
    expect((screen.getByRole("menuitem", { name: "Move Up" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("hides a block, but never a locked one or the item table", () => {
    const probe = renderPanels(
      abroad([block("signature", "sig", { locked: true }), block("items", "items"), block("notes", "notes")]),
    );
    const eye = (label: string) => within(row(label)).getAllByRole("button")[1] as HTMLButtonElement;
    expect([eye("Sig").disabled, eye("Sig").title]).toEqual([true, "Required for a GST invoice"]);
    expect(eye("Items").disabled).toBe(true);
    fireEvent.click(eye("Notes"));
    expect(probe.def.blocks[2]!.visible).toBe(false);
    expect(eye("Notes").title).toBe("Show block");
    openMenu("Sig");
    expect(screen.queryByRole("menuitem", { name: "Remove" })).toBeNull();
  });

  it("duplicates a custom text right below and selects it; removing the selected block clears the selection", () => {
    const probe = renderPanels(
      abroad([block("customText", "ct", { props: { text: "Hi" } }), block("footer", "ftr")]),
      "ct",
    );
    openMenu("Ct");
    fireEvent.click(screen.getByRole("menuitem", { name: "Duplicate" }));
    const copyId = probe.def.blocks[1]!.id;
    expect([probe.def.blocks.length, copyId.startsWith("customText_"), probe.selected]).toEqual([
      3,
      true,
      copyId,
    ]);
    expect(screen.queryByRole("menu")).toBeNull();
    openMenu(blockIdLabel(copyId));
    fireEvent.click(screen.getByRole("menuitem", { name: "Remove" }));
    expect([ids(probe), probe.selected]).toEqual([["ct", "ftr"], null]);
  });
});

describe("block catalogue", () => {
  it("adds a second divider but never a second signature, even a hidden one", () => {
    const probe = renderPanels(
      abroad([block("signature", "sig", { visible: false }), block("divider", "d")]),
    );
    const add = (name: string) => screen.getByRole("button", { name: `Add ${name}` }) as HTMLButtonElement;
    expect(add("Signatory Block").disabled).toBe(true);
    fireEvent.click(add("Horizontal Divider"));
    fireEvent.click(add("Horizontal Divider"));
    const added = probe.def.blocks.slice(2);
    expect(added.map((b) => b.type)).toEqual(["divider", "divider"]);
    expect(new Set(ids(probe)).size).toBe(4);
    expect(probe.selected).toBe(added[1]!.id);
  });
});

describe("block inspector", () => {
  it("shows its empty state when nothing, or a block no longer there, is selected", () => {
    renderPanels(abroad([block("notes", "notes")]), "gone");
    expect(screen.getByText("No block selected on the bill canvas.")).toBeTruthy();
    expect(screen.getByText("Click any block on the page or pick one from the Layers list.")).toBeTruthy();
  });

  it("clamps a spacer typed 80 to 50", () => {
    const probe = renderPanels(abroad([block("spacer", "sp", { props: { heightMm: 8 } })]), "sp");
    fireEvent.change(screen.getByRole("spinbutton", { name: "Height (mm)" }), { target: { value: "80" } });
    expect(probe.def.blocks[0]!.props).toEqual({ heightMm: 50 });
  });

  it("edits the parties list, inserts a variable and sets the box style", () => {
    const probe = renderPanels(
      abroad([block("parties", "parties"), block("customText", "ct", { props: { text: "" } })]),
      "parties",
    );
    fireEvent.click(screen.getByRole("switch", { name: "Show Buyer Details" }));
    expect(probe.def.blocks[0]!.props).toEqual({ show: ["shipTo"] });
    fireEvent.change(screen.getByRole("slider", { name: "Font Size" }), { target: { value: "140" } });
    expect(probe.def.blocks[0]!.style).toEqual({ fontScale: 1.4 });
    expect(screen.queryByText("Border Color")).toBeNull();
    fireEvent.change(screen.getByRole("combobox", { name: "Border Style" }), { target: { value: "box" } });
    expect(screen.getByText("Border Color")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Reset block to template default" }));
    expect(probe.resets).toEqual(["parties"]);

    act(() => fireEvent.click(within(row("Ct")).getByRole("button", { name: "Ct" })));
    const insert = screen.getByRole("combobox", { name: "Insert variable into Custom Message / Notice" });
    fireEvent.change(insert, { target: { value: "{{customer.name}}" } });
    fireEvent.change(insert, { target: { value: "{{invoice.date}}" } });
    expect(probe.def.blocks[1]!.props).toEqual({ text: "{{customer.name}} {{invoice.date}}" });
    expect((insert as HTMLSelectElement).value).toBe("");
  });

  it("keeps a locked block and the blocks an India invoice needs visible, yet editable", () => {
    const india: TemplateDefinition = { ...abroad([]), packs: ["IN"], docTypes: ["invoice"] };
    const probe = renderPanels(
      { ...india, blocks: [block("signature", "sig", { locked: true }), block("title", "ttl")] },
      "sig",
    );
    expect(screen.getByText("Mandatory")).toBeTruthy();
    expect(screen.queryByRole("switch", { name: "Visible" })).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "Include Customer's Signature Box" }));
    expect(probe.def.blocks[0]!.props).toEqual({ showReceiverBox: true });
    fireEvent.click(within(row("Ttl")).getByRole("button", { name: "Ttl" }));
    expect((screen.getByRole("switch", { name: "Visible" }) as HTMLButtonElement).disabled).toBe(true);
    const eye = within(row("Ttl")).getAllByRole("button")[1] as HTMLButtonElement;
    expect([eye.disabled, eye.title]).toEqual([true, "Required for a GST invoice"]);
  });
});
