// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MemoryDriver } from "../../data/memory-driver";
import { SettingsRepository } from "../../data/settings-repository";
import { migratedMemoryDriver } from "../../data/test-fixtures";
import type { TemplateDefinition } from "../../model/template-definition";
import { BUILTIN_TEMPLATES, classicGstTemplate } from "../../print/builtin-templates";
import { ToastProvider } from "../../shell/feedback/ToastProvider";
import { BillDesignerEditor } from "./BillDesignerEditor";
import type { BillDesignerEditorProps } from "./editor-contract";

let driver: MemoryDriver;

beforeEach(async () => {
  driver = await migratedMemoryDriver();
});
afterEach(() => {
  cleanup();
  driver.close();
});

type Saver = (def: TemplateDefinition) => Promise<TemplateDefinition>;

function openEditor(overrides: Partial<BillDesignerEditorProps> = {}) {
  const props: BillDesignerEditorProps = {
    initialDef: classicGstTemplate,
    isBuiltin: true,
    activePack: "IN",
    lastInvoiceModel: null,
    allTemplates: BUILTIN_TEMPLATES,
    onBackToGallery: vi.fn(),
    onSaveTemplate: vi.fn<Saver>(async (def) => def),
    onDuplicateTemplate: vi.fn(async () => undefined),
    onDeleteTemplate: vi.fn(async () => true),
    onExportTemplate: vi.fn(async () => undefined),
    ...overrides,
  };
  render(
    <ToastProvider>
      <BillDesignerEditor {...props} draftSettings={new SettingsRepository(driver)} />
    </ToastProvider>,
  );
  return props;
}

const nameField = () => screen.getByRole<HTMLInputElement>("textbox", { name: "Template name" });
const saveButton = () => screen.getByRole("button", { name: "Save" });
const rename = (name: string) => fireEvent.change(nameField(), { target: { value: name } });
const key = (key: string, mods: KeyboardEventInit = {}) => fireEvent.keyDown(window, { key, ...mods });

async function openMenu() {
  fireEvent.click(screen.getByRole("button", { name: "More template actions" }));
  return screen.findByRole("menu");
}

describe("editing a built-in", () => {
  it("turns the first edit into the user's own copy, once, and saves it under the copy's id", async () => {
    const props = openEditor();
    expect(screen.getByText("Built-in")).toBeTruthy();
    expect(saveButton()).toHaveProperty("disabled", true);

    rename("Gold Bill");
    expect(await screen.findByText('You are editing your own copy of "Gold Bill".')).toBeTruthy();
    expect(nameField().value).toBe("My Gold Bill");
    rename("My Gold Bill 2");
    expect(screen.getAllByText(/You are editing your own copy/)).toHaveLength(1);

    fireEvent.click(saveButton());
    await waitFor(() => expect(screen.queryByText("Built-in")).toBeNull());
    expect(saveButton()).toHaveProperty("disabled", true);
    const saved = vi.mocked(props.onSaveTemplate).mock.calls[0]![0];
    expect(saved).toMatchObject({ name: "My Gold Bill 2" });
    expect(saved.id).toMatch(/^tmpl_user_\d+_[0-9a-z]{4}$/);

    rename("My Gold Bill 3");
    key("s", { ctrlKey: true });
    await waitFor(() => expect(props.onSaveTemplate).toHaveBeenCalledTimes(2));
    expect(vi.mocked(props.onSaveTemplate).mock.calls[1]![0]).toMatchObject({
      id: saved.id,
      name: "My Gold Bill 3",
    });
    const menu = await openMenu();
    expect(within(menu).getByRole("menuitem", { name: "Delete Template" })).toBeTruthy();
    expect(within(menu).queryByRole("menuitem", { name: "Reset to Original" })).toBeNull();
  });

  it("Reset to Original starts over with the built-in and keeps its id for the next edits", async () => {
    openEditor();
    rename("Gold Bill");
    await screen.findByText(/You are editing your own copy/);
    fireEvent.click(within(await openMenu()).getByRole("menuitem", { name: "Reset to Original" }));
    expect(await screen.findByText("Reset back to the pristine built-in template.")).toBeTruthy();
    expect(nameField().value).toBe("Classic Tax Invoice");
    expect(screen.getByRole("button", { name: "Undo" })).toHaveProperty("disabled", true);
    rename("Classic Again");
    expect(nameField().value).toBe("Classic Again");
  });
});

describe("history keys and buttons", () => {
  it("undoes with Ctrl+Z and redoes with Ctrl+Shift+Z and Ctrl+Y; undoing to the saved state disables Save", () => {
    openEditor({ initialDef: { ...classicGstTemplate, id: "tmpl_user_1_aaaa" }, isBuiltin: false });
    rename("First");
    expect(saveButton()).toHaveProperty("disabled", false);
    key("z", { ctrlKey: true });
    expect(nameField().value).toBe("Classic Tax Invoice");
    expect(saveButton()).toHaveProperty("disabled", true);
    key("Z", { ctrlKey: true, shiftKey: true });
    expect(nameField().value).toBe("First");
    key("z", { metaKey: true });
    key("y", { ctrlKey: true });
    expect(nameField().value).toBe("First");
  });

  it("keeps the changes when the store refuses them", async () => {
    const onSaveTemplate = vi.fn<Saver>(async () => {
      throw new Error("disk full");
    });
    openEditor({ onSaveTemplate });
    rename("Gold Bill");
    fireEvent.click(saveButton());
    await waitFor(() => expect(onSaveTemplate).toHaveBeenCalledTimes(1));
    await waitFor(() => expect(saveButton()).toHaveProperty("disabled", false));
    expect(nameField().value).toBe("My Gold Bill");
  });
});

describe("leaving", () => {
  it("leaves at once when clean", () => {
    const props = openEditor();
    fireEvent.click(screen.getByRole("button", { name: "Back to gallery" }));
    expect(props.onBackToGallery).toHaveBeenCalledTimes(1);
  });

  it("asks when dirty: Cancel stays, Discard Changes leaves unsaved, Save & Exit saves then leaves", async () => {
    const props = openEditor();
    rename("Gold Bill");
    const back = screen.getByRole("button", { name: "Back to gallery" });

    fireEvent.click(back);
    const dialog = await screen.findByRole("dialog", { name: "Unsaved Changes" });
    expect(
      within(dialog).getByText(
        "You have unsaved changes in this template. Do you want to save your progress before leaving?",
      ),
    ).toBeTruthy();
    fireEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();

    fireEvent.click(back);
    fireEvent.click(
      within(await screen.findByRole("dialog")).getByRole("button", { name: "Discard Changes" }),
    );
    expect(props.onBackToGallery).toHaveBeenCalledTimes(1);
    expect(props.onSaveTemplate).not.toHaveBeenCalled();

    fireEvent.click(back);
    fireEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Save & Exit" }));
    await waitFor(() => expect(props.onBackToGallery).toHaveBeenCalledTimes(2));
    expect(props.onSaveTemplate).toHaveBeenCalledTimes(1);
  });

  it("deleting the template goes back to the gallery", async () => {
    const own = { ...classicGstTemplate, id: "tmpl_user_1_aaaa", name: "Mine" };
    const props = openEditor({ initialDef: own, isBuiltin: false });
    fireEvent.click(within(await openMenu()).getByRole("menuitem", { name: "Delete Template" }));
    await waitFor(() => expect(props.onBackToGallery).toHaveBeenCalledTimes(1));
    expect(props.onDeleteTemplate).toHaveBeenCalledWith("tmpl_user_1_aaaa");
  });
});

describe("canvas and view", () => {
  it("selects a block by click, clears it with Escape and the background, and shows the copies chosen", async () => {
    openEditor();
    const canvas = screen.getByTestId("designer-canvas");
    const header = await waitFor(() => {
      const found = canvas.querySelector<HTMLElement>("[data-block-type='header']");
      expect(found).not.toBeNull();
      return found!;
    });
    const label = header.getAttribute("data-block-id")!.replaceAll("_", " ").toUpperCase();
    fireEvent.click(header);
    expect(within(canvas).getByText(label)).toBeTruthy();
    expect(screen.getByRole("tab", { name: "Block" }).getAttribute("aria-selected")).toBe("true");
    key("Escape");
    expect(within(canvas).queryByText(label)).toBeNull();
    fireEvent.click(header);
    fireEvent.click(canvas);
    expect(within(canvas).queryByText(label)).toBeNull();

    fireEvent.change(screen.getByRole("combobox", { name: "Copy" }), { target: { value: "all" } });
    const sets = [...canvas.querySelectorAll("[data-page-set]")].map((set) => set.getAttribute("data-copy"));
    expect(sets).toEqual(["original", "duplicate", "triplicate"]);
  });

  it("zooms by 10 within 50 and 150, fits at 85, and opens the shortcuts sheet with ?", async () => {
    openEditor();
    const fit = screen.getByRole("button", { name: "Fit to screen" });
    for (let i = 0; i < 10; i++) key("=", { ctrlKey: true });
    expect(fit.textContent).toBe("150%");
    for (let i = 0; i < 12; i++) fireEvent.click(screen.getByRole("button", { name: "Zoom out" }));
    expect(fit.textContent).toBe("50%");
    fireEvent.click(fit);
    expect(fit.textContent).toBe("85%");

    act(() => {
      fireEvent.keyDown(document.body, { key: "?" });
    });
    const sheet = await screen.findByRole("dialog", { name: "Bill Designer Keyboard Shortcuts" });
    expect(within(sheet).getByText("Ctrl + Shift + Z")).toBeTruthy();
    expect(within(sheet).getByText("Alt + ↑ / ↓")).toBeTruthy();
  });

  it("shows the compliance of the working definition for India invoices and opens the checklist", async () => {
    openEditor();
    fireEvent.click(screen.getByRole("button", { name: /^GST check \d+\/\d+ required$/ }));
    expect(await screen.findAllByText("Verification of mandatory statutory fields.")).toHaveLength(1);
  });
});
