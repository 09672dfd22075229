// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SAVED_URL_LIFETIME_MS, saveBytes } from "./downloads";

describe("saveBytes", () => {
  const live = new Map<string, Blob>();
  let clicked: { name: string; blob: Blob | undefined }[];

  beforeEach(() => {
    vi.useFakeTimers();
    live.clear();
    clicked = [];
    let made = 0;
    URL.createObjectURL = (blob: Blob) => {
      const url = `blob:test/${++made}`;
      live.set(url, blob);
      return url;
    };
    URL.revokeObjectURL = (url: string) => void live.delete(url);
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ name: this.download, blob: live.get(this.href) });
    });
  });
  afterEach(() => {
    vi.restoreAllMocks();
    vi.useRealTimers();
  });

  it("offers the bytes under their name and keeps their URL readable for a minute, then releases it", () => {
    saveBytes("sales.csv", "a,b", "text/csv;charset=utf-8;");
    expect(clicked.map((click) => click.name)).toEqual(["sales.csv"]);
    expect([clicked[0].blob?.size, clicked[0].blob?.type]).toEqual([3, "text/csv;charset=utf-8;"]);
    expect(document.querySelector("a")).toBeNull();

    // The web view may start reading the file well after the click returned.
    vi.advanceTimersByTime(SAVED_URL_LIFETIME_MS - 1);
    expect(live.size).toBe(1);
    vi.advanceTimersByTime(1);
    expect(live.size).toBe(0);
  });
});
