// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLocale } from "../i18n/locale";
import { ConfirmProvider, useConfirm, type ConfirmOptions } from "./ConfirmProvider";
import { ErrorBoundary } from "./ErrorBoundary";
import { ERROR_LOG_KEY, ERROR_LOG_LIMIT } from "./error-log";
import { Modal } from "./Modal";
import { StatusBadge } from "./StatusBadge";
import { ToastProvider, useToast, type ToastOptions } from "./ToastProvider";

beforeEach(() => {
  vi.useFakeTimers();
  setLocale("en");
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  window.localStorage.clear();
});

/** Lets the modal's 50 ms focus timer run. */
const settleFocus = () => act(() => vi.advanceTimersByTime(60));

describe("Modal", () => {
  function CustomerForm({ isDirty, onClose }: { isDirty: boolean; onClose: () => void }) {
    return (
      <Modal
        isOpen
        onClose={onClose}
        title="Edit Customer"
        isDirty={isDirty}
        footer={<button type="button">Save Customer</button>}
      >
        <input aria-label="Name" />
        <input aria-label="Hidden" type="hidden" />
        <input aria-label="Phone" />
      </Modal>
    );
  }

  it("is a labelled modal dialog that focuses its first field and traps Tab inside", () => {
    render(<CustomerForm isDirty={false} onClose={() => {}} />);
    settleFocus();
    const dialog = screen.getByRole("dialog", { name: "Edit Customer" });
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    expect(document.activeElement).toBe(screen.getByLabelText("Name"));

    const close = screen.getByRole("button", { name: "Close" });
    const save = screen.getByRole("button", { name: "Save Customer" });
    save.focus();
    fireEvent.keyDown(window, { key: "Tab" });
    expect(document.activeElement).toBe(close);
    fireEvent.keyDown(window, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(save);
  });

  it("gives the focus back to what had it when it closes", () => {
    function Opener() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button type="button" onClick={() => setOpen(true)}>
            Open
          </button>
          <Modal isOpen={open} onClose={() => setOpen(false)} title="Note">
            <textarea aria-label="Note text" />
          </Modal>
        </>
      );
    }
    render(<Opener />);
    const opener = screen.getByRole("button", { name: "Open" });
    opener.focus();
    fireEvent.click(opener);
    settleFocus();
    expect(document.activeElement).toBe(screen.getByLabelText("Note text"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  it("without anything but the close button, keeps the focus where it was", () => {
    const outside = document.createElement("button");
    document.body.append(outside);
    outside.focus();
    render(
      <Modal isOpen onClose={() => {}} title="Info">
        <p>Nothing to fill.</p>
      </Modal>,
    );
    settleFocus();
    expect(document.activeElement).toBe(outside);
    outside.remove();
  });

  it.each([
    ["the close button", () => fireEvent.click(screen.getByRole("button", { name: "Close" }))],
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
    ["the backdrop", () => fireEvent.click(screen.getByRole("dialog").parentElement!)],
  ])("a clean form closes at once by %s", (_way, requestClose) => {
    const onClose = vi.fn();
    render(<CustomerForm isDirty={false} onClose={onClose} />);
    requestClose();
    expect(onClose).toHaveBeenCalledOnce();
  });

  it("a click inside the dialog does not close it", () => {
    const onClose = vi.fn();
    render(<CustomerForm isDirty={false} onClose={onClose} />);
    fireEvent.click(screen.getByLabelText("Name"));
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([
    ["Cancel keeps it", () => fireEvent.click(screen.getByRole("button", { name: "Cancel" })), 0],
    ["Escape keeps it", () => fireEvent.keyDown(window, { key: "Escape" }), 0],
    ["Confirm closes it", () => fireEvent.click(screen.getByRole("button", { name: "Confirm" })), 1],
  ])("a dirty form asks before closing by the backdrop: %s", (_case, answer, closes) => {
    const onClose = vi.fn();
    render(<CustomerForm isDirty onClose={onClose} />);
    fireEvent.click(screen.getByRole("dialog").parentElement!);
    expect(screen.getByText("Discard unsaved changes?")).toBeTruthy();
    expect(onClose).not.toHaveBeenCalled();
    answer();
    expect(onClose).toHaveBeenCalledTimes(closes);
    expect(screen.queryByText("Discard unsaved changes?")).toBeNull();
  });
});

describe("useConfirm", () => {
  function Asker({
    onAnswer,
    options,
  }: {
    onAnswer: (label: string, yes: boolean) => void;
    options: ConfirmOptions[];
  }) {
    const confirm = useConfirm();
    return (
      <>
        {options.map((o, i) => (
          <button
            key={i}
            type="button"
            onClick={() => confirm(o).then((yes) => onAnswer(String(o.body), yes))}
          >
            Ask {i}
          </button>
        ))}
      </>
    );
  }

  const renderAsker = (options: ConfirmOptions[]) => {
    const answers: Array<[string, boolean]> = [];
    render(
      <ConfirmProvider>
        <Asker options={options} onAnswer={(label, yes) => answers.push([label, yes])} />
      </ConfirmProvider>,
    );
    return answers;
  };

  it.each([
    ["the yes button", "Remove sample data", true],
    ["the no button", "Cancel", false],
    ["the close button", "Close", false],
  ])("%s answers %j", async (_way, buttonName, expected) => {
    const answers = renderAsker([
      { body: "Remove demo data?", confirmLabel: "Remove sample data", tone: "danger" },
    ]);
    fireEvent.click(screen.getByText("Ask 0"));
    expect(screen.getByRole("dialog", { name: "Confirm Action" })).toBeTruthy();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: buttonName })));
    expect(answers).toEqual([["Remove demo data?", expected]]);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("a danger tone makes the yes button red, any other a dark one", () => {
    renderAsker([
      { body: "a", tone: "danger" },
      { body: "b", tone: "calm" },
    ]);
    fireEvent.click(screen.getByText("Ask 0"));
    expect(screen.getByRole("button", { name: "Confirm" }).className).toContain("bg-danger");
    fireEvent.click(screen.getByText("Ask 1"));
    expect(screen.getByRole("button", { name: "Confirm" }).className).toContain("bg-ink");
  });

  it("a question replaced by a newer one answers false, and the newer one is shown", async () => {
    const answers = renderAsker([{ body: "first" }, { body: "second" }]);
    await act(async () => {
      fireEvent.click(screen.getByText("Ask 0"));
      fireEvent.click(screen.getByText("Ask 1"));
    });
    expect(answers).toEqual([["first", false]]);
    expect(screen.getByRole("dialog").textContent).toContain("second");
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Confirm" })));
    expect(answers).toEqual([
      ["first", false],
      ["second", true],
    ]);
  });

  it("fails outside its provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(<Asker options={[]} onAnswer={() => {}} />)).toThrow(
      "useConfirm must be used within a ConfirmProvider",
    );
  });
});

describe("useToast", () => {
  function Raiser({ calls }: { calls: Array<[string, ToastOptions?]> }) {
    const toast = useToast();
    return (
      <button type="button" onClick={() => calls.forEach(([message, options]) => toast(message, options))}>
        Raise
      </button>
    );
  }

  const raise = (calls: Array<[string, ToastOptions?]>) => {
    render(
      <ToastProvider>
        <Raiser calls={calls} />
      </ToastProvider>,
    );
    fireEvent.click(screen.getByText("Raise"));
  };
  const shown = () => screen.queryAllByRole("status").map((toast) => toast.textContent);

  it("a fourth toast drops the first; the dropped toast's timer later finds nothing", () => {
    raise([["one"], ["two"], ["three"], ["four"]]);
    expect(shown()).toEqual(["two", "three", "four"]);
    act(() => vi.advanceTimersByTime(3000));
    expect(shown()).toEqual([]);
  });

  it.each([
    ["an action and no duration", { onUndo: () => {} }, 6000],
    ["an action and 8,000 ms", { onUndo: () => {}, duration: 8000 }, 8000],
    ["neither", undefined, 3000],
  ])("a toast with %s stays %i ms", (_case, options, lifetime) => {
    raise([["Draft found.", options]]);
    act(() => vi.advanceTimersByTime(lifetime - 1));
    expect(shown()).toHaveLength(1);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toHaveLength(0);
  });

  it("the action button runs the action and removes the toast at once", () => {
    const onUndo = vi.fn();
    raise([["Draft from 2026-01-02 found.", { onUndo, undoLabel: "Resume" }]]);
    fireEvent.click(screen.getByRole("button", { name: "Resume" }));
    expect(onUndo).toHaveBeenCalledOnce();
    expect(shown()).toEqual([]);
  });
});

describe("StatusBadge", () => {
  it.each([
    ["en", "paid", "Paid"],
    ["fr", "void", "Annulé"],
    ["en-XA", "draft", "[Ðřàƒţ ~~]"],
  ])("under %s, %s reads %s", (locale, status, label) => {
    setLocale(locale);
    render(<StatusBadge status={status as "paid"} />);
    expect(screen.getByText(label)).toBeTruthy();
  });
});

describe("ErrorBoundary", () => {
  function Broken(): never {
    throw new TypeError("items is undefined");
  }

  it("shows the recovery screen and puts the failure in front of a log cut to its limit", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const older = "[older entry]\n".repeat(Math.ceil(ERROR_LOG_LIMIT / 14));
    window.localStorage.setItem(ERROR_LOG_KEY, older);
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByText("Something went wrong")).toBeTruthy();
    expect(screen.getByText("items is undefined")).toBeTruthy();
    const log = window.localStorage.getItem(ERROR_LOG_KEY)!;
    expect(log).toHaveLength(ERROR_LOG_LIMIT);
    expect(log).toMatch(/^\[\d{4}-\d\d-\d\dT[\d:.]+Z\] ERROR: TypeError: items is undefined\nStack: /);
    expect(log).toMatch(/Component Stack: [\s\S]*Broken[\s\S]*\n---\n\[older entry\]/);
  });

  it("still shows the recovery screen when the log cannot be written", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
      throw new DOMException("full", "QuotaExceededError");
    });
    render(
      <ErrorBoundary>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByRole("button", { name: "Reload App" })).toBeTruthy();
    vi.mocked(Storage.prototype.setItem).mockRestore();
  });
});
