import { afterEach, describe, expect, it, vi } from "vitest";
import { IdBatch } from "./statement-ids";

afterEach(() => {
  vi.restoreAllMocks();
});

describe("IdBatch", () => {
  it("never repeats an id within one transaction, even when the random part does", () => {
    vi.spyOn(Math, "random").mockReturnValue(0);
    const batch = new IdBatch(1767225600000);
    const ids = Array.from({ length: 5 }, () => batch.next("ev_", 4));
    expect(ids[0]).toBe("ev_1767225600000_0000");
    expect(new Set(ids).size).toBe(5);
  });
});
