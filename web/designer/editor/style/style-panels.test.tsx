// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState, type ComponentType } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { TemplateDefinition } from "../../../model/template-definition";
import { classicGstTemplate } from "../../../print/builtin-templates";
import type { DesignerPanelProps, EditorOperations } from "../editor-contract";
import { ColorPicker } from "./ColorPicker";
import { ColumnsPanel } from "./ColumnsPanel";
import { ComplianceChecklist } from "./ComplianceChecklist";
import { PagePanel } from "./PagePanel";
import { ThemePanel } from "./ThemePanel";

afterEach(cleanup);

/** A panel over a definition held in state, with each operation recorded as one edit. */
function renderPanel(Panel: ComponentType<DesignerPanelProps>, start: TemplateDefinition, activePack = "IN") {
  const edits: Array<[keyof EditorOperations, unknown]> = [];
  let current = start;
  function Host() {
    const [def, setDef] = useState(start);
    const apply = (
      name: keyof EditorOperations,
      arg: unknown,
      next: (d: TemplateDefinition) => TemplateDefinition,
    ) => {
      edits.push([name, arg]);
      setDef((d) => (current = next(d)));
    };
    const ops: EditorOperations = {
      onUpdateBlock: (id, changes) =>
        apply("onUpdateBlock", changes, (d) => ({
          ...d,
          blocks: d.blocks.map((b) => (b.id === id ? { ...b, ...changes } : b)),
        })),
      onResetBlock: () => undefined,
      onAddBlock: (block) => apply("onAddBlock", block, (d) => ({ ...d, blocks: [...d.blocks, block] })),
      onUpdateBlocks: (blocks) => apply("onUpdateBlocks", blocks, (d) => ({ ...d, blocks })),
      onUpdateTheme: (changes) =>
        apply("onUpdateTheme", changes, (d) => ({ ...d, theme: { ...d.theme, ...changes } })),
      onUpdateColumns: (columns) => apply("onUpdateColumns", columns, (d) => ({ ...d, columns })),
      onResetColumns: () => apply("onResetColumns", null, (d) => ({ ...d, columns: start.columns })),
      onUpdatePage: (changes) =>
        apply("onUpdatePage", changes, (d) => ({ ...d, page: { ...d.page, ...changes } })),
      onUpdateOptions: (changes) =>
        apply("onUpdateOptions", changes, (d) => ({ ...d, options: { ...d.options, ...changes } })),
      onSelectBlock: (id) => edits.push(["onSelectBlock", id]),
    };
    return <Panel def={def} referenceDef={start} selectedBlockId={null} activePack={activePack} ops={ops} />;
  }
  render(<Host />);
  return { edits, def: () => current };
}

describe("ColorPicker", () => {
  function Picker({ paired, start = "#C4A66A" }: { paired?: string; start?: string }) {
    const [value, setValue] = useState(start);
    return <ColorPicker label="Primary" value={value} onChange={setValue} pairedColor={paired} />;
  }
  const field = () => screen.getByRole("textbox", { name: "Primary" });

  it("passes on a whole colour in capitals and keeps part of one in the field only", () => {
    const onChange = vi.fn();
    render(<ColorPicker label="Primary" value="#C4A66A" onChange={onChange} />);
    fireEvent.change(field(), { target: { value: "abcd" } });
    expect(onChange).not.toHaveBeenCalled();
    expect(field()).toHaveProperty("value", "ABCD");
    fireEvent.change(field(), { target: { value: "b76e79" } });
    expect(onChange).toHaveBeenCalledWith("#B76E79");
  });

  it("chooses a swatch with the panel staying open, and a press outside closes it", () => {
    render(<Picker />);
    fireEvent.click(screen.getByRole("button", { name: "Select color Primary" }));
    const panel = screen.getByRole("dialog", { name: "Primary swatches" });
    expect(within(panel).getByText("Curated Swatches")).toBeTruthy();
    fireEvent.click(within(panel).getByRole("button", { name: "#7A1F2B" }));
    expect(field()).toHaveProperty("value", "#7A1F2B");
    expect(within(panel).getByRole("button", { name: "#7A1F2B" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it.each([
    ["#111111", "18.9:1 (AAA)", "text-success"],
    ["#777777", "4.5:1 (Fail)", "text-danger"],
  ])("grades %s on white", (start, text, tone) => {
    render(<Picker start={start} paired="#FFFFFF" />);
    expect(screen.getByText(text).className).toContain(tone);
  });
});

describe("ThemePanel", () => {
  it("applies a preset, stripes with its tint and clamps a typed row height", () => {
    const panel = renderPanel(ThemePanel, classicGstTemplate);
    fireEvent.click(screen.getByRole("button", { name: /Monochrome/ }));
    expect(panel.def().theme.colors).toMatchObject({ primary: "#111111", accentTint: "#F5F5F5" });
    expect(screen.getByRole("button", { name: /Monochrome/ }).getAttribute("aria-pressed")).toBe("true");

    fireEvent.click(screen.getByRole("button", { name: "Items Table & Grid" }));
    expect(screen.queryByRole("button", { name: /Monochrome/ })).toBeNull();
    const zebra = screen.getByRole("switch", { name: "Zebra Striped Rows" });
    fireEvent.click(zebra);
    expect([panel.def().theme.table.zebra, panel.def().theme.colors.zebraBg]).toEqual([
      !classicGstTemplate.theme.table.zebra,
      classicGstTemplate.theme.table.zebra ? null : "#F5F5F5",
    ]);
    fireEvent.change(screen.getByRole("spinbutton", { name: "Row Height" }), { target: { value: "80" } });
    expect(panel.def().theme.table.rowHeightPx).toBe(64);
    expect(panel.edits.every(([name]) => name === "onUpdateTheme")).toBe(true);
  });

  it("writes a colour through its picker and shows the frame fields only with a frame", () => {
    const panel = renderPanel(ThemePanel, {
      ...classicGstTemplate,
      theme: { ...classicGstTemplate.theme, frame: { ...classicGstTemplate.theme.frame, style: "none" } },
    });
    fireEvent.click(screen.getByRole("button", { name: "Colours (10 Points)" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Body Text Color" }), {
      target: { value: "#252923" },
    });
    expect(panel.def().theme.colors.text).toBe("#252923");
    fireEvent.click(screen.getByRole("button", { name: "Page Outer Frame" }));
    expect(screen.queryByRole("spinbutton", { name: "Border Width" })).toBeNull();
    fireEvent.change(screen.getByRole("combobox", { name: "Frame Style" }), { target: { value: "double" } });
    expect(screen.getByRole("spinbutton", { name: "Border Width" })).toBeTruthy();
  });
});

describe("ColumnsPanel", () => {
  const columnsOf = (def: TemplateDefinition) => def.columns.map((c) => c.id);

  it("outside India boxes the GST columns and Alt+Down moves a column in the full list", () => {
    const panel = renderPanel(ColumnsPanel, classicGstTemplate, "US");
    expect(
      screen.getByRole("button", { name: "GST Columns (India only)" }).getAttribute("aria-expanded"),
    ).toBe("false");
    const before = columnsOf(panel.def());
    const qtyAt = before.indexOf("qty");
    fireEvent.keyDown(screen.getByRole("listitem", { name: "Column Qty" }), {
      key: "ArrowDown",
      altKey: true,
    });
    expect(columnsOf(panel.def())[qtyAt + 1]).toBe("qty");
    expect(columnsOf(panel.def())[qtyAt]).toBe(before[qtyAt + 1]);
    // The moved row keeps the focus, so the key can be pressed again.
    const row = screen.getByRole("listitem", { name: "Column Qty" });
    row.focus();
    fireEvent.keyDown(row, { key: "ArrowDown", altKey: true });
    expect(document.activeElement).toBe(screen.getByRole("listitem", { name: "Column Qty" }));
    expect(columnsOf(panel.def())[qtyAt + 2]).toBe("qty");
  });

  it("holds typed widths to 2 … 60, keeps the description shown and fits the row to 100 %", () => {
    const panel = renderPanel(ColumnsPanel, classicGstTemplate);
    expect(screen.getByRole("checkbox", { name: /^Show Desc/ })).toHaveProperty("disabled", true);
    const autoFit = screen.getByRole("button", { name: "Auto-fit 100%" });
    expect(autoFit).toHaveProperty("disabled", true);
    fireEvent.change(screen.getByRole("spinbutton", { name: "Qty width" }), { target: { value: "80" } });
    expect(panel.def().columns.find((c) => c.id === "qty")!.widthPct).toBe(60);
    expect(autoFit).toHaveProperty("disabled", false);
    fireEvent.click(autoFit);
    expect(screen.getByText(/^Sum: 100%/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Reset columns to template defaults" }));
    expect(panel.def().columns).toEqual(classicGstTemplate.columns);
  });
});

describe("PagePanel", () => {
  it("fixes a roll to portrait and moves linked margins together", () => {
    const panel = renderPanel(PagePanel, {
      ...classicGstTemplate,
      page: { ...classicGstTemplate.page, orientation: "landscape" },
    });
    fireEvent.change(screen.getByRole("combobox", { name: "Paper Size" }), { target: { value: "ROLL58" } });
    expect(panel.def().page).toMatchObject({ size: "ROLL58", orientation: "portrait" });
    expect(screen.getByRole("button", { name: "Landscape" })).toHaveProperty("disabled", true);
    expect(screen.getByText("Continuous roll paper is fixed to portrait mode.")).toBeTruthy();
    fireEvent.change(screen.getByRole("combobox", { name: "Paper Size" }), { target: { value: "A4" } });
    expect(panel.def().page).toMatchObject({ size: "A4", orientation: "portrait" });

    fireEvent.change(screen.getByRole("spinbutton", { name: "left" }), { target: { value: "45" } });
    expect(panel.def().page.marginMm).toEqual({ top: 30, right: 30, bottom: 30, left: 30 });
    fireEvent.click(screen.getByRole("button", { name: "Margins linked (Equal)" }));
    fireEvent.change(screen.getByRole("spinbutton", { name: "top" }), { target: { value: "6" } });
    expect(panel.def().page.marginMm).toEqual({ top: 6, right: 30, bottom: 30, left: 30 });
  });

  it("sends each print option as one edit and asks for the city under the jurisdiction clause", () => {
    const panel = renderPanel(PagePanel, {
      ...classicGstTemplate,
      options: { ...classicGstTemplate.options, eAndOE: true, footerJurisdiction: false },
    });
    fireEvent.click(screen.getByRole("switch", { name: 'Print "E. & O.E."' }));
    expect(panel.edits.at(-1)).toEqual(["onUpdateOptions", { eAndOE: false }]);
    expect(screen.queryByPlaceholderText("e.g. Mumbai")).toBeNull();
    fireEvent.click(screen.getByRole("switch", { name: "Jurisdiction Clause" }));
    expect(screen.getByPlaceholderText("e.g. Mumbai")).toHaveProperty("value", "Mumbai");
  });
});

describe("ComplianceChecklist", () => {
  function Checklist({ start, onClose }: { start: TemplateDefinition; onClose(): void }) {
    const [def, setDef] = useState(start);
    const [tab, setTab] = useState("block");
    const ops = {
      onAddBlock: (block) => setDef((d) => ({ ...d, blocks: [...d.blocks, block] })),
      onUpdateBlock: (id, changes) =>
        setDef((d) => ({ ...d, blocks: d.blocks.map((b) => (b.id === id ? { ...b, ...changes } : b)) })),
      onSelectBlock: () => setTab("block"),
      onUpdateColumns: (columns) => setDef((d) => ({ ...d, columns })),
    } as Partial<EditorOperations> as EditorOperations;
    return (
      <>
        <span>tab {tab}</span>
        <ComplianceChecklist def={def} activePack="IN" open onClose={onClose} ops={ops} onOpenTab={setTab} />
      </>
    );
  }

  it("lists the checks, and a fix shows its tick at once with the panel left open", () => {
    const onClose = vi.fn();
    const start = {
      ...classicGstTemplate,
      blocks: classicGstTemplate.blocks.filter(
        (b) => !["amountInWords", "taxInWords", "hsnSummary"].includes(b.type),
      ),
      columns: classicGstTemplate.columns.map((c) => (c.id === "hsn" ? { ...c, visible: false } : c)),
    };
    render(<Checklist start={start} onClose={onClose} />);
    const dialog = screen.getByRole("dialog", { name: "GST check" });
    expect(within(dialog).getByText("Verification of mandatory statutory fields.")).toBeTruthy();
    act(() => fireEvent.click(within(dialog).getByRole("button", { name: "Fix Amount in words" })));
    expect(within(dialog).queryByRole("button", { name: "Fix Amount in words" })).toBeNull();
    fireEvent.click(within(dialog).getByRole("button", { name: "Fix HSN code" }));
    expect(screen.getByText("tab columns")).toBeTruthy();
    expect(within(dialog).queryByRole("button", { name: "Fix HSN code" })).toBeNull();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(within(dialog).getByRole("button", { name: "Close" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
