// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { lastCopiesKey } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import {
  type CopySelection,
  DEFAULT_COPY_SELECTION,
  buildCopyLabels,
  copiesToProduce,
  copiesTotalText,
} from "./copies";
import { CopySelectionDialog } from "./copy-selection-dialog";
import { DocumentActionBar } from "./document-action-bar";
import { PRINT_FAILED_EVENT } from "../host/host-commands";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { buildMailtoUrl, buildPdfFileName, sanitizeFileNamePart } from "./document-files";
import { sampleBill } from "./sample-bills";

const selection = (change: Partial<CopySelection>): CopySelection => ({
  ...DEFAULT_COPY_SELECTION,
  ...change,
});

describe("copies", () => {
  it.each<[string, Partial<CopySelection>, string[]]>([
    [
      "nothing ticked prints the original",
      { original: false, duplicate: false, triplicate: false },
      ["original"],
    ],
    ["the three statutory copies", {}, ["original", "duplicate", "triplicate"]],
    [
      "3 + Office",
      { includeOffice: true, officeCount: 1 },
      ["original", "duplicate", "triplicate", "Office Copy 1"],
    ],
    [
      "a count of 7 gives 5 office copies",
      { original: false, duplicate: false, triplicate: false, includeOffice: true, officeCount: 7 },
      ["Office Copy 1", "Office Copy 2", "Office Copy 3", "Office Copy 4", "Office Copy 5"],
    ],
    [
      "a count of 0 gives none",
      { original: true, duplicate: false, triplicate: false, includeOffice: true, officeCount: 0 },
      ["original"],
    ],
  ])("%s", (_name, change, labels) => {
    expect(buildCopyLabels(selection(change))).toEqual(labels);
  });

  it.each([
    [selection({ original: true, duplicate: false, triplicate: false }), "Total to produce: 1 copy"],
    [selection({ original: false, duplicate: false, triplicate: false }), "Total to produce: 0 copies"],
    [selection({ includeOffice: true, officeCount: 2 }), "Total to produce: 5 copies"],
  ])("counts %j", (s, text) => {
    expect(copiesTotalText(copiesToProduce(s))).toBe(text);
  });
});

describe("file names and the e-mail draft", () => {
  it.each([
    ["INV/2025-26/0007", "Walk-in Client", "3copies", "INV_2025-26_0007_Walk-in_Client_3copies.pdf"],
    ["— (Draft)", "Walk-in Client", undefined, "Draft_Walk-in_Client.pdf"],
    ["", "", undefined, "Draft_Customer.pdf"],
    ["—", "(Asha Rao)", undefined, "Draft_Asha_Rao.pdf"],
  ])("%j for %j", (number, customer, suffix, fileName) => {
    const model = {
      ...sampleBill(),
      number,
      customerBlock: { ...sampleBill().customerBlock, name: customer },
    };
    expect(buildPdfFileName(model, suffix)).toBe(fileName);
  });

  it("collapses runs of replaced characters", () => {
    expect(sanitizeFileNamePart("a  //b__c")).toBe("a_b_c");
  });

  it.each([
    [undefined, "mailto:?subject="],
    ["asha@example.in", "mailto:asha%40example.in?subject="],
    ["a@b.in?bcc=x@y.z", "mailto:?subject="],
    ["a@b.in&cc=x@y.z", "mailto:?subject="],
  ])("addresses %j", (email, start) => {
    const model = sampleBill();
    model.customerBlock.email = email;
    const url = buildMailtoUrl(model);
    expect(url.startsWith(start)).toBe(true);
    expect(url.match(/[?&](bcc|cc|to)=/)).toBeNull();
  });

  it("writes the subject and body", () => {
    const url = new URL(buildMailtoUrl(sampleBill()).replace("mailto:", "mailto:x@y.z"));
    expect(url.searchParams.get("subject")).toBe("Lakshmi Jewellers - Invoice #INV/2026-27/0042");
    expect(url.searchParams.get("body")?.split("\n")).toEqual([
      "Dear Asha Rao,",
      "",
      "Please find attached invoice #INV/2026-27/0042 for your recent jewellery acquisition from Lakshmi Jewellers.",
      "",
      "Total: ₹2,17,851.20",
      "Issue Date: 15/04/2026",
      "",
      "Thank you for your valued patronage.",
      "",
      "Warm regards,",
      "Lakshmi Jewellers",
    ]);
  });
});

describe("the copies dialog", () => {
  let driver: MemoryDriver;
  let settings: SettingsRepository;
  beforeEach(async () => {
    driver = await MemoryDriver.open();
    await runMigrations(driver);
    settings = new SettingsRepository(driver);
  });
  afterEach(() => {
    cleanup();
    driver.close();
  });

  function open(onConfirmPrint = vi.fn(), onConfirmPdf = vi.fn(), docType = "invoice") {
    render(
      <CopySelectionDialog
        isOpen
        onClose={() => {}}
        docType={docType}
        onConfirmPrint={onConfirmPrint}
        onConfirmPdf={onConfirmPdf}
        settings={settings}
      />,
    );
    return { onConfirmPrint, onConfirmPdf };
  }

  it("prints the chosen preset and remembers it for the document kind", async () => {
    const { onConfirmPrint } = open();
    fireEvent.click(screen.getByRole("button", { name: "3 + Office" }));
    expect(screen.getByText("Total to produce: 4 copies")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Print" }));
    expect(onConfirmPrint).toHaveBeenCalledWith(
      ["original", "duplicate", "triplicate", "Office Copy 1"],
      selection({ includeOffice: true }),
    );
    await waitFor(async () =>
      expect(await settings.get(lastCopiesKey("invoice"))).toEqual(selection({ includeOffice: true })),
    );
  });

  it("opens with the stored choice and holds a typed count between 1 and 5", async () => {
    await settings.set(
      lastCopiesKey("quote"),
      selection({ duplicate: false, includeOffice: true, officeCount: 2 }),
    );
    const { onConfirmPdf } = open(undefined, undefined, "quote");
    const count = await screen.findByRole("spinbutton");
    await waitFor(() => expect((count as HTMLInputElement).value).toBe("2"));
    expect((screen.getByLabelText("Duplicate for Transporter") as HTMLInputElement).checked).toBe(false);
    fireEvent.change(count, { target: { value: "9" } });
    expect(screen.getByText("Total to produce: 7 copies")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Export PDF" }));
    expect(onConfirmPdf.mock.calls[0][0]).toEqual([
      "original",
      "triplicate",
      "Office Copy 1",
      "Office Copy 2",
      "Office Copy 3",
      "Office Copy 4",
      "Office Copy 5",
    ]);
  });

  it("stores nothing on Cancel", async () => {
    const { onConfirmPrint } = open();
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onConfirmPrint).not.toHaveBeenCalled();
    expect(await settings.get(lastCopiesKey("invoice"))).toBeNull();
  });
});

describe("the share menu", () => {
  afterEach(cleanup);

  it("reports a print job the host says failed after its dialog closed", async () => {
    const model = sampleBill();
    render(
      <ToastProvider>
        <DocumentActionBar
          model={model}
          containerRef={{ current: null }}
          onChangeCopies={() => {}}
          onToggleIncludeAllCopies={() => {}}
        />
      </ToastProvider>,
    );
    // The host delivers the failure as this window event, with the print system's reason.
    window.dispatchEvent(new CustomEvent(PRINT_FAILED_EVENT, { detail: { error: "Printer is offline" } }));
    expect(await screen.findByText("Printing failed: Printer is offline")).toBeTruthy();
  });
});
