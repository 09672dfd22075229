import { describe, expect, it } from "vitest";
import { DEFAULT_TEMPLATE_SETTINGS, templateSettingsFrom } from "./studio-settings";
import { getBuiltinTemplate } from "../print/builtin-templates";
import { rendererOptionsOf, studioTemplateSnapshot, templateInUse } from "./studio-template";

const AT = "2026-05-05T10:00:00.000Z";
const headerLayout = (settings: Parameters<typeof studioTemplateSnapshot>[0]) =>
  studioTemplateSnapshot(settings, AT).def.blocks.find((block) => block.type === "header")?.props?.layout;

describe("the template frozen at issue", () => {
  it("takes the template in use with the shop's accent colour", () => {
    const snapshot = studioTemplateSnapshot({ ...DEFAULT_TEMPLATE_SETTINGS, accentColor: "#112233" }, AT);
    expect(snapshot).toMatchObject({ templateId: "modern-minimal", designerVersion: 1, snapshotAt: AT });
    expect(snapshot.def.theme.colors.primary).toBe("#112233");
  });

  it("gives the logo position centre as center", () => {
    expect(headerLayout({ templateId: "classic-gst", logoPosition: "centre" })).toBe("center");
  });

  it("hides the making columns when the breakdown is off", () => {
    const { def } = studioTemplateSnapshot(
      { templateId: "jewellery-detailed", showMakingBreakdown: false },
      AT,
    );
    expect(
      def.columns.filter((c) => ["making", "wastage", "stone"].includes(c.id)).every((c) => !c.visible),
    ).toBe(true);
  });

  it("freezes a shop's own template as the preview draws it, centre given as center", () => {
    const own = {
      ...structuredClone(getBuiltinTemplate("corporate-blue")),
      id: "shop-own",
      name: "Shop Own",
    };
    const settings = { templateId: "shop-own", accentColor: "#445566", logoPosition: "centre" };
    const snapshot = studioTemplateSnapshot(settings, AT, own);
    expect(snapshot.templateId).toBe("shop-own");
    expect(snapshot.def).toEqual(templateInUse(own, settings));
    expect(snapshot.def.theme.colors.primary).toBe("#445566");
    expect(snapshot.def.blocks.find((block) => block.type === "header")?.props?.layout).toBe("center");
  });
});

describe("the stored bill look", () => {
  it("replaces the default whole: a record of only a template id has no accent override", () => {
    const settings = templateSettingsFrom({ templateId: "heritage-traditional" });
    expect(rendererOptionsOf(settings)).toEqual({ templateId: "heritage-traditional" });
    expect(settings.showAmountInWords ?? true).toBe(true);
  });

  it.each([null, "text", [1]])("keeps the default for a stored %j", (stored) => {
    expect(templateSettingsFrom(stored)).toEqual(DEFAULT_TEMPLATE_SETTINGS);
  });
});
