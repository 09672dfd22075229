import { describe, expect, it } from "vitest";
import { describeFailure, diagnosticReport, formatErrorEntry, prependToLog } from "./error-log";
import { buildToast, pushToast, removeToast } from "./toast-queue";

describe("toast queue", () => {
  const fixedRandom = () => 0.5; // "i" in base 36
  const make = (message: string) => buildToast(message, {}, 1700000000000, fixedRandom);

  it("builds a toast record with an id of time and five base-36 characters", () => {
    expect(make("Saved.")).toEqual({
      id: "toast_1700000000000_iiiii",
      message: "Saved.",
      action: undefined,
      actionLabel: "Undo",
      duration: 3000,
    });
    expect(buildToast("x").id).toMatch(/^toast_\d+_[0-9a-z]{5}$/);
  });

  it.each([
    [{}, 3000],
    [{ onUndo: () => {} }, 6000],
    [{ onUndo: () => {}, duration: 8000 }, 8000],
    [{ duration: 1000 }, 1000],
  ])("options %j last %i ms", (options, duration) => {
    expect(buildToast("x", options).duration).toBe(duration);
  });

  it("a fourth toast drops the oldest, and removing a dropped toast changes nothing", () => {
    const [a, b, c, d] = ["a", "b", "c", "d"].map((m, i) => ({ ...make(m), id: `t${i}` }));
    const stack = [a, b, c, d].reduce(pushToast, []);
    expect(stack.map((toast) => toast.message)).toEqual(["b", "c", "d"]);
    expect(removeToast(stack, a.id)).toEqual(stack);
    expect(removeToast(stack, c.id).map((toast) => toast.message)).toEqual(["b", "d"]);
  });
});

describe("error log", () => {
  const at = new Date("2026-01-02T03:04:05.678Z");
  const failure = { name: "TypeError", message: "x is undefined", stack: "at Sales (Sales.tsx:1)" };

  it("formats an entry and a diagnostic report, with N/A for what is missing", () => {
    expect(formatErrorEntry(failure, "\n    in Sales", at)).toBe(
      "[2026-01-02T03:04:05.678Z] ERROR: TypeError: x is undefined\nStack: at Sales (Sales.tsx:1)\n" +
        "Component Stack: \n    in Sales\n---\n",
    );
    expect(formatErrorEntry({ name: "Error", message: "boom" }, null, at)).toBe(
      "[2026-01-02T03:04:05.678Z] ERROR: Error: boom\nStack: N/A\nComponent Stack: N/A\n---\n",
    );
    expect(diagnosticReport({ name: "Error", message: "boom" }, undefined, at)).toBe(
      "Orvelline POS Diagnostic Report\nTimestamp: 2026-01-02T03:04:05.678Z\nError: Error: boom\n" +
        "Stack Trace:\nN/A\nComponent Stack:\nN/A\n",
    );
  });

  it.each([
    ["an Error", new RangeError("too far"), { name: "RangeError", message: "too far" }],
    ["a string", "plain text", { name: "Error", message: "plain text" }],
    ["an object", { code: 7 }, { name: "Error", message: "[object Object]" }],
  ])("describes %s thrown", (_case, thrown, expected) => {
    expect(describeFailure(thrown)).toMatchObject(expected);
  });

  it.each([
    ["an empty log", null, "NEW", 10, "NEW"],
    ["room to spare", "OLD1OLD2", "NEW", 20, "NEWOLD1OLD2"],
    ["a cut in the middle of an older entry", "OLD1OLD2", "NEW", 6, "NEWOLD"],
    ["an entry longer than the limit", "OLD", "NEWEST", 4, "NEWE"],
  ])("with %s keeps the newest first", (_case, existing, entry, limit, expected) => {
    expect(prependToLog(existing, entry, limit)).toBe(expected);
  });

  it("cuts a log at 2,097,152 characters", () => {
    const existing = "x".repeat(2_097_152);
    const entry = formatErrorEntry(failure, null, at);
    const log = prependToLog(existing, entry);
    expect(log.length).toBe(2_097_152);
    expect(log.startsWith(entry)).toBe(true);
  });
});
