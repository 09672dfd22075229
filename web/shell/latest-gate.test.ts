import { describe, expect, it } from "vitest";
import { createLatestGate } from "./latest-gate";

describe("createLatestGate", () => {
  it("lets only the newest request's answer through, whatever order the answers come in", () => {
    const gate = createLatestGate();
    const first = gate.begin();
    const second = gate.begin();
    expect(second()).toBe(true);
    expect(first()).toBe(false);
    const third = gate.begin();
    expect([first(), second(), third()]).toEqual([false, false, true]);
  });
});
