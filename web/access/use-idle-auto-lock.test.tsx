// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useIdleAutoLock, type IdleAutoLockOptions } from "./use-idle-auto-lock";

const SECOND = 1000;

function watch(options: Partial<IdleAutoLockOptions>) {
  const onLock = vi.fn();
  const view = renderHook((props: IdleAutoLockOptions) => useIdleAutoLock(props), {
    initialProps: { enabled: true, timeoutMinutes: "5", onLock, ...options },
  });
  return { onLock, view };
}

const fire = (type: string) => act(() => void window.dispatchEvent(new Event(type)));
const pressKey = (init: KeyboardEventInit) => {
  const event = new KeyboardEvent("keydown", { cancelable: true, ...init });
  act(() => void window.dispatchEvent(event));
  return event;
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("useIdleAutoLock", () => {
  it('with "1", a minute without input locks; input at 59 seconds restarts the minute', () => {
    const { onLock } = watch({ timeoutMinutes: "1" });
    act(() => vi.advanceTimersByTime(59 * SECOND));
    fire("mousemove");
    act(() => vi.advanceTimersByTime(59 * SECOND));
    expect(onLock).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1 * SECOND));
    expect(onLock).toHaveBeenCalledTimes(1);
  });

  it.each(["mousedown", "keydown", "wheel", "touchstart"])("%s counts as input", (type) => {
    const { onLock } = watch({ timeoutMinutes: "1" });
    act(() => vi.advanceTimersByTime(40 * SECOND));
    fire(type);
    act(() => vi.advanceTimersByTime(40 * SECOND));
    expect(onLock).not.toHaveBeenCalled();
  });

  it("locks two minutes after the window loses the focus, even with a 30-minute idle time", () => {
    const { onLock } = watch({ timeoutMinutes: "30" });
    fire("blur");
    act(() => vi.advanceTimersByTime(120 * SECOND));
    expect(onLock).toHaveBeenCalledTimes(1);
  });

  it("does not lock when the focus comes back after 90 seconds", () => {
    const { onLock } = watch({ timeoutMinutes: "30" });
    fire("blur");
    act(() => vi.advanceTimersByTime(90 * SECOND));
    fire("focus");
    act(() => vi.advanceTimersByTime(10 * 60 * SECOND));
    expect(onLock).not.toHaveBeenCalled();
  });

  it('runs no timer with "never" or while disabled, but Ctrl+L and Cmd+L still lock', () => {
    for (const options of [{ timeoutMinutes: "never" }, { enabled: false }]) {
      const { onLock, view } = watch(options);
      fire("blur");
      act(() => vi.advanceTimersByTime(60 * 60 * SECOND));
      expect(onLock).not.toHaveBeenCalled();
      expect(pressKey({ key: "l", ctrlKey: true }).defaultPrevented).toBe(true);
      pressKey({ key: "L", metaKey: true });
      pressKey({ key: "l" });
      expect(onLock).toHaveBeenCalledTimes(2);
      view.unmount();
    }
  });

  it("starts again under new values and stops on unmount", () => {
    const { onLock, view } = watch({ timeoutMinutes: "5" });
    act(() => vi.advanceTimersByTime(2 * 60 * SECOND));
    view.rerender({ enabled: true, timeoutMinutes: "1", onLock });
    act(() => vi.advanceTimersByTime(60 * SECOND));
    expect(onLock).toHaveBeenCalledTimes(1);
    view.unmount();
    act(() => vi.advanceTimersByTime(60 * 60 * SECOND));
    expect(onLock).toHaveBeenCalledTimes(1);
  });
});
