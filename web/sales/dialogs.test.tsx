// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocumentRepository } from "../data/document-repository";
import type { MemoryDriver } from "../data/memory-driver";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { ConvertQuoteDialog } from "./ConvertQuoteDialog";
import { CreditNoteDialog } from "./CreditNoteDialog";
import type { SalesDocument } from "../model/sales-document";
import { issueDocument } from "./issue-document";
import { fixedLine, pricedDraft } from "./test-documents";
import { VoidDialog } from "./VoidDialog";

const NOW = "2026-05-05T10:00:00.000Z";
let driver: MemoryDriver;
let invoice: SalesDocument;

beforeEach(async () => {
  driver = await migratedMemoryDriver();
  invoice = await issueDocument(
    pricedDraft({
      id: "inv",
      lines: [
        fixedLine("l1", 1000, { qty: 3, name: "Stud earrings" }),
        fixedLine("l2", 500, { name: "Chain" }),
      ],
    }),
    { now: NOW },
    driver,
  );
});
afterEach(() => {
  cleanup();
  driver.close();
});

const dialog = (name: string) => screen.getByRole("dialog", { name });
const documentRow = (id: string) => new DocumentRepository(driver).getById(id);

describe("VoidDialog", () => {
  const show = (props: { hasActivePayments?: boolean; onVoided?: () => void; onClose?: () => void } = {}) =>
    render(
      <VoidDialog
        isOpen
        onClose={props.onClose ?? (() => {})}
        documentId="inv"
        number="INV/2026/0001"
        hasActivePayments={props.hasActivePayments ?? false}
        onVoided={props.onVoided ?? (() => {})}
        driver={driver}
      />,
    );

  it("voids with the default reason, then reports and closes", async () => {
    const onVoided = vi.fn();
    const onClose = vi.fn();
    show({ onVoided, onClose });
    const box = dialog("Void Invoice — INV/2026/0001");
    expect(box.textContent).toContain("Permanent Cancellation");
    fireEvent.click(within(box).getByRole("button", { name: "Confirm Void" }));
    await waitFor(() => expect(onVoided).toHaveBeenCalledTimes(1));
    expect(onClose).toHaveBeenCalled();
    expect(await documentRow("inv")).toMatchObject({ status: "VOID", void_reason: "Entered in error" });
  });

  it("holds back an invoice with active payments and an empty other reason", async () => {
    show({ hasActivePayments: true });
    const box = dialog("Void Invoice — INV/2026/0001");
    expect(box.textContent).toContain("Active Payments Detected");
    expect((within(box).getByRole("button", { name: "Confirm Void" }) as HTMLButtonElement).disabled).toBe(
      true,
    );
    cleanup();

    show();
    const open = dialog("Void Invoice — INV/2026/0001");
    fireEvent.change(within(open).getByLabelText("Select Reason"), { target: { value: "Other" } });
    const confirm = within(open).getByRole("button", { name: "Confirm Void" }) as HTMLButtonElement;
    expect(confirm.disabled).toBe(true);
    fireEvent.change(within(open).getByPlaceholderText("Detailed reason for voiding..."), {
      target: { value: "  Wrong customer  " },
    });
    expect(confirm.disabled).toBe(false);
  });

  it("shows the operation's refusal and stays open", async () => {
    const onClose = vi.fn();
    show({ onClose });
    const box = dialog("Void Invoice — INV/2026/0001");
    await new DocumentRepository(driver).updatePipelineStatus("inv", "cancelled");
    fireEvent.click(within(box).getByRole("button", { name: "Confirm Void" }));
    expect((await within(box).findByRole("alert")).textContent).toBe("Document inv is already voided.");
    expect(onClose).not.toHaveBeenCalled();
  });
});

describe("CreditNoteDialog", () => {
  const show = (onIssued = vi.fn()) => {
    render(
      <CreditNoteDialog
        isOpen
        onClose={() => {}}
        invoiceId="inv"
        currency="INR"
        onIssued={onIssued}
        driver={driver}
      />,
    );
    return onIssued;
  };

  it("starts with every line ticked at its whole quantity and asks for a reason and a line", async () => {
    show();
    const box = await screen.findByRole("dialog", { name: "Issue Credit Note for INV/2026/0001" });
    const qty = (await within(box).findByLabelText("Quantity of Stud earrings")) as HTMLInputElement;
    expect(qty.value).toBe("3");
    expect(box.textContent).toContain("3,000.00");
    fireEvent.click(within(box).getByRole("button", { name: "Issue Credit Note" }));
    expect((await within(box).findByRole("alert")).textContent).toBe(
      "A reason for the credit note is mandatory.",
    );
    fireEvent.change(within(box).getByLabelText(/Reason for Credit Note/), { target: { value: "Size" } });
    fireEvent.click(within(box).getByLabelText("Credit Stud earrings"));
    fireEvent.click(within(box).getByLabelText("Credit Chain"));
    expect(qty.disabled).toBe(true);
    fireEvent.click(within(box).getByRole("button", { name: "Issue Credit Note" }));
    expect((await within(box).findByRole("alert")).textContent).toBe(
      "Please select at least one item to credit.",
    );
  });

  it("issues the ticked quantities, holding a typed quantity between 1 and the line's", async () => {
    const onIssued = show();
    const box = await screen.findByRole("dialog", { name: "Issue Credit Note for INV/2026/0001" });
    const qty = (await within(box).findByLabelText("Quantity of Stud earrings")) as HTMLInputElement;
    fireEvent.change(qty, { target: { value: "9" } });
    expect(qty.value).toBe("3");
    fireEvent.change(qty, { target: { value: "2" } });
    fireEvent.click(within(box).getByLabelText("Credit Chain"));
    fireEvent.change(within(box).getByLabelText(/Reason for Credit Note/), { target: { value: "  Size  " } });
    fireEvent.click(within(box).getByRole("button", { name: "Issue Credit Note" }));
    await waitFor(() => expect(onIssued).toHaveBeenCalledTimes(1));
    const note = onIssued.mock.calls[0][0] as SalesDocument;
    expect(note).toMatchObject({ number: "CN-0001", notes: "Credit note for INV/2026/0001. Reason: Size" });
    expect(note.lines.map((line) => [line.name, line.qty])).toEqual([["Stud earrings", 2]]);
  });

  it("shows a refusal and stays open", async () => {
    const { issueCreditNote } = await import("./credit-note");
    await issueCreditNote(invoice, [{ lineId: "l2", qty: 1 }], "Earlier", { driver });
    const onIssued = show();
    const box = await screen.findByRole("dialog", { name: "Issue Credit Note for INV/2026/0001" });
    await within(box).findByLabelText("Quantity of Chain");
    fireEvent.change(within(box).getByLabelText(/Reason for Credit Note/), { target: { value: "Again" } });
    fireEvent.click(within(box).getByRole("button", { name: "Issue Credit Note" }));
    expect((await within(box).findByRole("alert")).textContent).toBe(
      'Cannot credit 1 items of "Chain". Only 0 items remain creditable.',
    );
    expect(onIssued).not.toHaveBeenCalled();
  });
});

describe("ConvertQuoteDialog", () => {
  const quoteOf = async (lockMetalPrices: boolean) =>
    issueDocument(
      pricedDraft({
        id: "quote_1",
        docType: "quote",
        lines: [{ id: "b", name: "Bangle", purity: "22K", grossGrams: 10, ratePerGram: 6000 }],
        extra: { lockMetalPrices },
      }),
      { now: NOW },
      driver,
    );
  const rates = { unit: "g" as const, currency: "₹", lastUpdated: NOW, rates: { "22K": 6500 } };

  it.each([
    { lock: true, rate: 6000 },
    { lock: false, rate: 6500 },
  ])("preselects by the quotation's lock ($lock) and converts at rate $rate", async ({ lock, rate }) => {
    const quote = await quoteOf(lock);
    const onConverted = vi.fn();
    render(
      <ConvertQuoteDialog
        isOpen
        onClose={() => {}}
        quote={quote}
        currentRates={rates}
        onConverted={onConverted}
        driver={driver}
      />,
    );
    const box = dialog("Convert Quotation to Invoice");
    expect(box.textContent).toContain("Converting quote QT-0001 creates a new draft sales invoice");
    fireEvent.click(within(box).getByRole("button", { name: "Convert to Draft Invoice" }));
    await waitFor(() => expect(onConverted).toHaveBeenCalledTimes(1));
    const draft = onConverted.mock.calls[0][0] as SalesDocument;
    expect(draft.lines[0].ratePerGram).toBe(rate);
    expect(await documentRow(draft.id)).toMatchObject({ status: "DRAFT" });
    expect(await documentRow("quote_1")).toMatchObject({ pipeline_status: "converted" });
  });

  it("says which step failed", async () => {
    const quote = { ...(await quoteOf(true)), id: "quote_missing" };
    render(
      <ConvertQuoteDialog isOpen onClose={() => {}} quote={quote} onConverted={() => {}} driver={driver} />,
    );
    const box = dialog("Convert Quotation to Invoice");
    fireEvent.click(within(box).getByRole("button", { name: "Convert to Draft Invoice" }));
    expect((await within(box).findByRole("alert")).textContent).toBe(
      "Could not mark quotation QT-0001 as converted: Document not found: quote_missing",
    );
  });
});
