// Every built-in template's sample bill with 1, 2, 10 and 60 lines, drawn in Chromium: the rows on
// each sheet, where the desktop program (WebKit) breaks the same bill, and every line on one sheet
// only.
import { expect, test } from "@playwright/test";
import { BUILTIN_TEMPLATES } from "../../web/print/builtin-templates";
import { samplePieceName } from "../../web/print/sample-bills";
import { BREAKS, LINE_COUNTS } from "./fixtures/print-bar/bill-sheets";
import { type FixturePage, buildFixturePage } from "./fixture-page";

let fixture: FixturePage;
test.beforeAll(async () => {
  fixture = await buildFixturePage("print-bar");
});
test.afterAll(() => fixture.remove());

for (const { id } of BUILTIN_TEMPLATES) {
  test(`the ${id} bill breaks as on the desktop and shows every line once`, async ({ page }) => {
    const breaks: Record<number, number[]> = {};
    for (const lines of LINE_COUNTS) {
      await fixture.open(page, `?template=${id}&lines=${lines}`);
      await expect(page.locator(".invoice-pages[data-layout-state=ready]")).toBeAttached({ timeout: 30_000 });
      const sheets = page.locator(".invoice-page");
      breaks[lines] = await sheets.evaluateAll((drawn) =>
        drawn.map((sheet) => sheet.querySelectorAll("tr[data-row-index]").length),
      );
      const text = (await sheets.allInnerTexts()).join(" ").replace(/\s+/g, " ");
      const misplaced = Array.from({ length: lines }, (_, i) => samplePieceName(i + 1)).filter(
        (name) => text.split(name).length !== 2,
      );
      expect.soft(misplaced, `${lines} lines`).toEqual([]);
    }
    expect(breaks).toEqual(BREAKS[id]);
  });
}
