// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { MemoryDriver } from "../data/memory-driver";
import { PaymentRepository } from "../data/payment-repository";
import { insertDocument, migratedMemoryDriver } from "../data/test-fixtures";
import { RecordPaymentDialog } from "./RecordPaymentDialog";
import { RefundDialog } from "./RefundDialog";

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
});
afterEach(() => {
  cleanup();
  driver.close();
});

const PROFILE = { currency: "INR", countryCode: "IN", cashAlertAmount: 10_000 };

function showPayment(total: number, onPaymentRecorded = vi.fn()) {
  render(
    <RecordPaymentDialog
      isOpen
      onClose={() => {}}
      documentId="inv"
      documentNumber="INV/1"
      totalMinor={total}
      paidMinor={0}
      balanceDueMinor={total}
      currency="INR"
      profile={PROFILE}
      onPaymentRecorded={onPaymentRecorded}
      driver={driver}
    />,
  );
  return screen.getByRole("dialog", { name: "Record Payment — INV/1" });
}

const tender = (box: HTMLElement, index: number) =>
  within(box).getByRole("listitem", { name: `Tender ${index}` });
const payments = () =>
  driver.query<{ method: string; receipt_number: string }>(
    "SELECT method, receipt_number FROM payments ORDER BY method;",
  );

describe("RecordPaymentDialog", () => {
  it("records 600 cash and 400 card on 1,000.00 as one payment with one receipt, leaving it paid", async () => {
    await insertDocument(driver, { id: "inv", total_minor: 100_000, is_locked: 1 });
    const onPaymentRecorded = vi.fn();
    const box = showPayment(100_000, onPaymentRecorded);
    fireEvent.change(within(tender(box, 1)).getByLabelText("Amount"), { target: { value: "600" } });
    fireEvent.click(within(box).getByRole("button", { name: "Add another method (Split Payment)" }));
    fireEvent.change(within(tender(box, 2)).getByLabelText("Amount"), { target: { value: "400" } });
    fireEvent.click(within(box).getByRole("button", { name: "Record Payment" }));
    await waitFor(() => expect(onPaymentRecorded).toHaveBeenCalled());
    const rows = await payments();
    expect(rows.map((row) => row.method)).toEqual(["CARD", "CASH"]);
    expect(new Set(rows.map((row) => row.receipt_number)).size).toBe(1);
    expect(await driver.query("SELECT status, balance_due_minor FROM documents;")).toEqual([
      { status: "PAID", balance_due_minor: 0 },
    ]);
  });

  it("asks for the identification tick when 8,000 cash already plus 2,000 cash reaches the limit, not for card", async () => {
    await insertDocument(driver, { id: "inv", total_minor: 5_000_000, is_locked: 1 });
    await new PaymentRepository(driver).add({ document_id: "inv", amount_minor: 800_000, method: "CASH" });
    const box = showPayment(4_200_000);
    fireEvent.change(within(tender(box, 1)).getByLabelText("Amount"), { target: { value: "2000" } });
    const record = within(box).getByRole("button", { name: "Record Payment" });
    expect(await within(box).findByText("AML Compliance Notice: High-Value Cash Threshold")).toBeTruthy();
    expect(record).toHaveProperty("disabled", true);
    fireEvent.change(within(tender(box, 1)).getByLabelText("Method"), { target: { value: "CARD" } });
    expect(within(box).queryByText("AML Compliance Notice: High-Value Cash Threshold")).toBeNull();
    expect(record).toHaveProperty("disabled", false);
  });

  it("fills 50% of a 0.05 balance as 0.03 and caps the rows at four", async () => {
    const box = showPayment(5);
    fireEvent.click(within(box).getByRole("button", { name: "50%" }));
    expect(within(tender(box, 1)).getByLabelText("Amount")).toHaveProperty("value", "0.03");
    for (let i = 0; i < 3; i++) {
      fireEvent.click(within(box).getByRole("button", { name: "Add another method (Split Payment)" }));
    }
    expect(within(box).queryByRole("button", { name: "Add another method (Split Payment)" })).toBeNull();
  });
});

describe("RefundDialog", () => {
  function showRefund(paidMinor: number, onRefundRecorded = vi.fn()) {
    render(
      <RefundDialog
        isOpen
        onClose={() => {}}
        documentId="inv"
        documentNumber="INV/1"
        totalMinor={100_000}
        paidMinor={paidMinor}
        currency="INR"
        onRefundRecorded={onRefundRecorded}
        driver={driver}
      />,
    );
    return screen.getByRole("dialog", { name: "Issue Refund — INV/1" });
  }

  it("refuses one minor unit more than was paid, and a stale dialog shows the repository's refusal, writing nothing", async () => {
    await insertDocument(driver, { id: "inv", total_minor: 100_000, is_locked: 1 });
    await new PaymentRepository(driver).add({ document_id: "inv", amount_minor: 40_000, method: "CASH" });
    const onRefundRecorded = vi.fn();
    const box = showRefund(40_000, onRefundRecorded);
    fireEvent.change(within(box).getByLabelText("Refund Amount"), { target: { value: "400.01" } });
    expect(within(box).getByRole("alert").textContent).toBe(
      "Refund amount cannot exceed the paid balance of ₹400.00.",
    );
    expect(within(box).getByRole("button", { name: "Confirm Refund" })).toHaveProperty("disabled", true);
    fireEvent.change(within(box).getByLabelText("Refund Amount"), { target: { value: "400" } });
    // Another refund lands meanwhile.
    await new PaymentRepository(driver).add({
      document_id: "inv",
      amount_minor: 10_000,
      method: "CASH",
      kind: "refund",
    });
    fireEvent.click(within(box).getByRole("button", { name: "Confirm Refund" }));
    expect(await within(box).findByText("Refund amount cannot exceed the paid balance (300).")).toBeTruthy();
    expect(onRefundRecorded).not.toHaveBeenCalled();
    expect(await driver.query("SELECT COUNT(*) AS n FROM payments WHERE kind = 'refund';")).toEqual([
      { n: 1 },
    ]);
  });
});
