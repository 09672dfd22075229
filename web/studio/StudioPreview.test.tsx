// @vitest-environment jsdom
import { act, cleanup, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { getBuiltinTemplate } from "../print/builtin-templates";
import { buildStudioDocument } from "./build-studio-document";
import { createInvoiceDraft } from "./invoice-draft";
import { DEFAULT_TEMPLATE_SETTINGS } from "./studio-settings";
import { PREVIEW_PAUSE_MS, StudioPreview } from "./StudioPreview";

const PROFILE: BoutiqueProfile = { name: "Maison Aurum", countryCode: "IN", currency: "INR" };
const TEMPLATE = getBuiltinTemplate("classic-gst");
const draft = createInvoiceDraft();

function preview(document: () => ReturnType<typeof buildStudioDocument>, changeKey: number) {
  return (
    <StudioPreview
      document={document}
      profile={PROFILE}
      templateSettings={DEFAULT_TEMPLATE_SETTINGS}
      template={TEMPLATE}
      changeKey={changeKey}
    />
  );
}

describe("the studio's preview", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it("builds once at opening and once 120 ms after a burst of ten keys, never per key", async () => {
    const document = vi.fn(() => buildStudioDocument(draft, { profile: PROFILE, quoteMode: false }));
    const view = render(preview(document, 0));
    await act(() => vi.advanceTimersByTimeAsync(PREVIEW_PAUSE_MS));
    expect(document).toHaveBeenCalledTimes(1);

    for (let key = 1; key <= 10; key++) {
      view.rerender(preview(document, key));
      await act(() => vi.advanceTimersByTimeAsync(30));
    }
    await act(() => vi.advanceTimersByTimeAsync(PREVIEW_PAUSE_MS - 31));
    expect(document).toHaveBeenCalledTimes(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(document).toHaveBeenCalledTimes(2);
  });

  it("says why it cannot build the bill and keeps going", async () => {
    const broken = () => {
      throw new Error("no rates for 22K");
    };
    render(preview(broken, 0));
    await act(() => vi.advanceTimersByTimeAsync(PREVIEW_PAUSE_MS));
    expect(screen.getByRole("alert").textContent).toBe("Preview unavailable: no rates for 22K");
  });
});
