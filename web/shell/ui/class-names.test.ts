import { describe, expect, it } from "vitest";
import { cn } from "./class-names";
import { fieldClasses } from "./field-look";

const classesOf = (names: string) => names.split(" ").sort();

describe("cn", () => {
  it.each([
    // A caller narrows a kit field: the field's full width gives way.
    [[fieldClasses({ border: "strong" }), "h-9 w-auto px-3"], ["w-auto"], ["w-full"]],
    // An error border replaces the normal one; the width of the border stays.
    [["border border-line", "border-danger"], ["border", "border-danger"], ["border-line"]],
    // A size and a colour of text are different things: both stay.
    [["text-[12.5px] text-muted-2", "text-ink"], ["text-[12.5px]", "text-ink"], ["text-muted-2"]],
    [["ring-3 ring-gold/20", "ring-danger/15"], ["ring-3", "ring-danger/15"], ["ring-gold/20"]],
    // Names that are not set are left out.
    [
      ["px-3", false, null, undefined, "py-2"],
      ["px-3", "py-2"],
      ["false", "null", "undefined"],
    ],
  ])("%j keeps %j and drops %j", (names, kept, dropped) => {
    const merged = classesOf(cn(...names));
    for (const name of kept) expect(merged).toContain(name);
    for (const name of dropped) expect(merged).not.toContain(name);
  });
});
