// @vitest-environment jsdom
import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { errorText } from "../../model/error-text";
import { useDialogSubmit } from "./use-dialog-submit";

describe("errorText", () => {
  it.each([
    ["an error's message", new Error("Disk full"), undefined, "Disk full"],
    ["a thrown string", "Database is locked", "Failed", "Database is locked"],
    ["the fallback for an empty message", new Error(""), "Failed to save.", "Failed to save."],
    ["the fallback for a thrown nothing", undefined, "Failed to save.", "Failed to save."],
    ["the value spelt out without a fallback", 42, undefined, "42"],
  ])("reads %s", (_case, thrown, fallback, expected) => {
    expect(errorText(thrown, fallback)).toBe(expected);
  });
});

describe("useDialogSubmit", () => {
  function deferred() {
    let resolve!: () => void;
    let reject!: (error: unknown) => void;
    const promise = new Promise<void>((res, rej) => {
      resolve = res;
      reject = rej;
    });
    return { promise, resolve, reject };
  }

  it("is busy while the action runs and runs a second click's action not at all", async () => {
    const view = renderHook(() => useDialogSubmit());
    const pending = deferred();
    const second = vi.fn(() => Promise.resolve());
    let first!: Promise<void>;
    act(() => {
      first = view.result.current.submit(() => pending.promise);
    });
    expect(view.result.current.busy).toBe(true);
    await act(() => view.result.current.submit(second));
    expect(second).not.toHaveBeenCalled();
    await act(async () => {
      pending.resolve();
      await first;
    });
    expect(view.result.current).toMatchObject({ busy: false, error: null });
  });

  it("turns a failure into the error text, tells onError, and clears it on the next try", async () => {
    const onError = vi.fn();
    const view = renderHook(() => useDialogSubmit({ onError }));
    await act(() =>
      view.result.current.submit(() => Promise.reject(new Error("")), "Failed to save customer."),
    );
    expect(view.result.current).toMatchObject({ busy: false, error: "Failed to save customer." });
    expect(onError).toHaveBeenCalledWith("Failed to save customer.");

    const retry = deferred();
    act(() => {
      void view.result.current.submit(() => retry.promise);
    });
    expect(view.result.current.error).toBeNull();
    await act(async () => {
      retry.reject(new Error("Phone number already used"));
      await retry.promise.catch(() => undefined);
    });
    expect(view.result.current.error).toBe("Phone number already used");
  });
});
