// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, it } from "vitest";
import { classicGstTemplate, getBuiltinTemplate, thermalReceiptTemplate } from "./builtin-templates";
import type { PrintModel } from "./print-model";
import { sampleBill } from "./sample-bills";
import { TemplatePages } from "./template-pages";
import { TemplateRenderer, chooseTemplate } from "./template-renderer";

afterEach(cleanup);

function pages(container: HTMLElement): HTMLElement[] {
  return [...container.querySelectorAll<HTMLElement>(".invoice-page")];
}

describe("page sets", () => {
  // Big page sets are checked on their markup: parsing it into the test document costs seconds.
  it("draws one set per copy with its label; only the very last page lacks the break", () => {
    const model = sampleBill({ lineCount: 30 });
    const html = renderToStaticMarkup(
      <TemplatePages
        def={classicGstTemplate}
        model={model}
        copies={["original", "duplicate", "triplicate"]}
      />,
    );
    expect([...html.matchAll(/data-copy="([^"]*)"/g)].map((m) => m[1])).toEqual([
      "original",
      "duplicate",
      "triplicate",
    ]);
    const labels = [...html.matchAll(/data-copy-label="[^"]*"[^>]*>([^<]*)</g)].map((m) => m[1]);
    expect(labels).toEqual([
      "Original for Recipient",
      "Duplicate for Transporter",
      "Triplicate for Supplier",
    ]);
    const pageClasses = [...html.matchAll(/class="invoice-page ([^"]*)"/g)].map((m) => m[1]);
    expect(pageClasses.length).toBeGreaterThan(3);
    expect(pageClasses.length % 3).toBe(0);
    expect(pageClasses.slice(0, -1).every((c) => c === "page-break")).toBe(true);
    expect(pageClasses.at(-1)).toBe("page-break-avoid");
    expect(html.match(/data-row-index=/g)).toHaveLength(90);
  });

  it("opens later pages with the continuation line and numbers them", () => {
    const model = sampleBill({ lineCount: 30 });
    const html = renderToStaticMarkup(
      <TemplatePages def={classicGstTemplate} model={model} copy="duplicate" />,
    );
    const line = html.match(/data-continuation-header="[^"]*"[^>]*>(.*?)<\/div>/)?.[1] ?? "";
    expect(line).toContain("Lakshmi Jewellers · INV/2026-27/0042");
    expect(line).toContain("Duplicate for Transporter");
    expect(line).toMatch(/Page 2 of \d/);
    expect(html).toMatch(/data-page-number="[^"]*"[^>]*>Page 2 of \d+</);
  });

  it("draws without copies: one set, the model's own copy label", () => {
    const model = sampleBill();
    const { container } = render(<TemplatePages def={classicGstTemplate} model={model} />);
    expect(container.querySelectorAll("[data-page-set]")).toHaveLength(1);
    expect(container.querySelector("[data-copy-label]")?.textContent).toBe("Original for Recipient");
  });

  it("draws no items table for a bill without rows", () => {
    const model: PrintModel = { ...sampleBill(), rows: [] };
    const { container } = render(<TemplatePages def={classicGstTemplate} model={model} />);
    expect(container.querySelector("[data-block-type='items']")).toBeNull();
    expect(container.querySelector("[data-block-type='totals']")).not.toBeNull();
  });

  it("prints a roll as one growing page with no page numbers and its roll size", () => {
    const model = sampleBill({ lineCount: 40 });
    const def = {
      ...thermalReceiptTemplate,
      options: { ...thermalReceiptTemplate.options, showPageNumbers: true },
    };
    const { container } = render(<TemplatePages def={def} model={model} />);
    const [page] = pages(container);
    expect(pages(container)).toHaveLength(1);
    expect(page.style.width).toBe("80mm");
    expect(page.style.minHeight).toMatch(/mm$/);
    expect(container.querySelector("[data-page-number]")).toBeNull();
    expect(container.firstElementChild?.getAttribute("data-print-size")).toMatch(/^80mm \d+mm$/);
  });

  it("marks every page of a void bill", () => {
    const model = sampleBill();
    model.flags.isVoid = true;
    const { container } = render(
      <TemplatePages def={classicGstTemplate} model={model} copies={["original", "duplicate"]} />,
    );
    expect(container.querySelectorAll("[data-void-watermark]")).toHaveLength(2);
  });

  it("draws on the shop's paper and in the region's columns", () => {
    const letter = sampleBill({ paperSize: "letter" });
    const { container } = render(<TemplatePages def={classicGstTemplate} model={letter} />);
    expect(pages(container)[0].style.width).toBe("215.9mm");
    expect(container.firstElementChild?.getAttribute("data-print-size")).toBe("Letter portrait");
    cleanup();
    const abroad = { ...sampleBill(), isIndiaRegion: false };
    const drawn = render(<TemplatePages def={classicGstTemplate} model={abroad} />).container;
    expect(drawn.textContent).not.toContain("CGST %");
  });
});

describe("choice of template", () => {
  const frozen = { ...getBuiltinTemplate("modern-minimal"), id: "frozen" };
  const snapshotModel = (): PrintModel => ({
    ...sampleBill(),
    templateSnapshot: {
      templateId: "frozen",
      def: frozen,
      designerVersion: 1,
      snapshotAt: "2026-04-15T10:00:00Z",
    },
  });

  it.each([
    ["an explicit template first", { template: classicGstTemplate }, "classic-gst"],
    [
      "then the studio's custom template",
      { options: { customTemplateDef: getBuiltinTemplate("retail-simple") } },
      "retail-simple",
    ],
    ["then the document's frozen template", {}, "frozen"],
  ])("takes %s", (_name, given, id) => {
    const g = given as { template?: never; options?: never };
    expect(chooseTemplate(snapshotModel(), g.options, g.template).id).toBe(id);
  });

  it.each([
    [{ templateId: "compact-a5-tearpad" }, "compact-a5-tearpad"],
    [{ templateId: "no-such-template" }, "modern-minimal"],
    [{}, "classic-gst"],
  ])("without a frozen template uses %j", (options, id) => {
    expect(chooseTemplate(sampleBill(), options).id).toBe(id);
  });

  it("prints a frozen document in the accent colour it is reprinted with", () => {
    const { container } = render(
      <TemplateRenderer
        model={snapshotModel()}
        options={{ accentColor: "#0A7E5C", logoPosition: "centre" }}
      />,
    );
    const name = container.querySelector("h1");
    expect(name?.style.color).toBe("rgb(10, 126, 92)");
  });
});
