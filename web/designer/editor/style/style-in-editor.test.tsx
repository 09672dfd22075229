// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MemoryDriver } from "../../../data/memory-driver";
import { SettingsRepository } from "../../../data/settings-repository";
import { migratedMemoryDriver } from "../../../data/test-fixtures";
import type { TemplateDefinition } from "../../../model/template-definition";
import { BUILTIN_TEMPLATES, classicGstTemplate } from "../../../print/builtin-templates";
import { ToastProvider } from "../../../shell/feedback/ToastProvider";
import { BillDesignerEditor } from "../BillDesignerEditor";

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
});
afterEach(() => {
  cleanup();
  driver.close();
});

/** A user template with two footers and no HSN column shown. */
const twoFooters: TemplateDefinition = {
  ...classicGstTemplate,
  id: "tmpl_user_1",
  name: "Two footers",
  options: { ...classicGstTemplate.options, eAndOE: true },
  blocks: [
    ...classicGstTemplate.blocks.filter((b) => b.type !== "hsnSummary"),
    {
      id: "footer_second",
      type: "footer",
      visible: true,
      locked: false,
      keepTogether: false,
      style: {},
      props: {},
    },
  ],
  columns: classicGstTemplate.columns.map((c) => (c.id === "hsn" ? { ...c, visible: false } : c)),
};

function openEditor() {
  const onSaveTemplate = vi.fn(async (def: TemplateDefinition) => def);
  render(
    <ToastProvider>
      <BillDesignerEditor
        initialDef={twoFooters}
        isBuiltin={false}
        activePack="IN"
        lastInvoiceModel={null}
        allTemplates={BUILTIN_TEMPLATES}
        onBackToGallery={vi.fn()}
        onSaveTemplate={onSaveTemplate}
        onDuplicateTemplate={vi.fn(async () => undefined)}
        onDeleteTemplate={vi.fn(async () => true)}
        onExportTemplate={vi.fn(async () => undefined)}
        draftSettings={new SettingsRepository(driver)}
      />
    </ToastProvider>,
  );
  return onSaveTemplate;
}

const tab = (name: string) => screen.getByRole("tab", { name });

describe("the style panels inside the editor", () => {
  it("turns E. & O.E. off on every footer in one undo step", async () => {
    const onSave = openEditor();
    fireEvent.click(tab("Page"));
    const eoe = screen.getByRole("switch", { name: 'Print "E. & O.E."' });
    fireEvent.click(eoe);
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await waitFor(() => expect(onSave).toHaveBeenCalledTimes(1));
    const saved = onSave.mock.calls[0]![0];
    expect(saved.options.eAndOE).toBe(false);
    expect(saved.blocks.filter((b) => b.type === "footer").map((b) => b.props.showEAndOE)).toEqual([
      false,
      false,
    ]);

    fireEvent.keyDown(window, { key: "z", ctrlKey: true });
    expect(screen.getByRole("switch", { name: 'Print "E. & O.E."' }).getAttribute("aria-checked")).toBe(
      "true",
    );
  });

  it("opens the checklist from the compliance button and a column fix turns to the Columns tab", () => {
    openEditor();
    fireEvent.click(screen.getByRole("button", { name: /^GST check \d+\/\d+ required/ }));
    const checklist = screen.getByRole("dialog", { name: "GST check" });
    fireEvent.click(within(checklist).getByRole("button", { name: "Fix HSN code" }));
    expect(tab("Columns").getAttribute("aria-selected")).toBe("true");
    expect(screen.getByRole("checkbox", { name: "Show HSN / SAC" })).toHaveProperty("checked", true);
    fireEvent.mouseDown(checklist.parentElement!);
    expect(screen.queryByRole("dialog", { name: "GST check" })).toBeNull();
  });
});
