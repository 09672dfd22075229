import { describe, expect, it } from "vitest";
import { needsPager, neighbourPages, pageSpanText } from "./list-pages";

describe("a long report list's pages", () => {
  it.each([
    [{ limit: 200, offset: 0 }, 100_000, "Showing 1–200 of 100,000", { previous: null, next: 200 }, true],
    [{ limit: 200, offset: 200 }, 450, "Showing 201–400 of 450", { previous: 0, next: 400 }, true],
    [{ limit: 200, offset: 400 }, 450, "Showing 401–450 of 450", { previous: 200, next: null }, true],
    [{ limit: 200, offset: 0 }, 200, "Showing 1–200 of 200", { previous: null, next: null }, false],
    [{ limit: 200, offset: 0 }, 0, "Showing 0 of 0", { previous: null, next: null }, false],
    // A page left behind when the list shrank: the way back stays open.
    [{ limit: 200, offset: 600 }, 450, "Showing 0 of 450", { previous: 400, next: null }, true],
    [{ limit: 200, offset: 100 }, 450, "Showing 101–300 of 450", { previous: 0, next: 300 }, true],
  ])("%j of %i entries", (window, count, text, neighbours, pager) => {
    expect(pageSpanText(window, count)).toBe(text);
    expect(neighbourPages(window, count)).toEqual(neighbours);
    expect(needsPager(window, count)).toBe(pager);
  });
});
