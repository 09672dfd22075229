// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AuditRepository } from "../data/audit-repository";
import { CustomerRepository } from "../data/customer-repository";
import type { MemoryDriver } from "../data/memory-driver";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { ConfirmProvider } from "../shell/feedback/ConfirmProvider";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { CustomerDetailsModal } from "./CustomerDetailsModal";

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
  const customers = new CustomerRepository(driver);
  await customers.save({
    id: "c1",
    name: "Fatima",
    phone: "+971 50 123 4567",
    country: "AE",
    data: JSON.stringify({ shippingAddress: { line1: "Dock 4", country: "AE" }, ring_size: "9" }),
  });
  await customers.saveIdData("c1", { id_type: "Passport", id_number: "P9876543" });
});
afterEach(() => {
  cleanup();
  driver.close();
});

function show() {
  const onCustomerSaved = vi.fn();
  render(
    <ToastProvider>
      <ConfirmProvider>
        <CustomerDetailsModal
          isOpen
          customerId="c1"
          onClose={() => {}}
          onCustomerSaved={onCustomerSaved}
          driver={driver}
        />
      </ConfirmProvider>
    </ToastProvider>,
  );
  return onCustomerSaved;
}

const reveals = async () =>
  (await new AuditRepository(driver).list()).items.filter((entry) => entry.action === "customer.id_revealed");

describe("CustomerDetailsModal", () => {
  it("logs one reveal per confirmed reveal and none for a cancelled one", async () => {
    show();
    fireEvent.click(await screen.findByRole("tab", { name: "ID & Compliance" }));
    fireEvent.click(await screen.findByRole("button", { name: "Reveal Full ID" }));
    fireEvent.click(
      within(await screen.findByRole("dialog", { name: "Reveal Customer ID Number?" })).getByRole("button", {
        name: "Cancel",
      }),
    );
    await waitFor(() =>
      expect(screen.queryByRole("dialog", { name: "Reveal Customer ID Number?" })).toBeNull(),
    );
    expect(await reveals()).toHaveLength(0);
    fireEvent.click(screen.getByRole("button", { name: "Reveal Full ID" }));
    fireEvent.click(await screen.findByRole("button", { name: "Reveal ID (Audit Logged)" }));
    expect(await screen.findByText("P9876543")).toBeTruthy();
    expect(await reveals()).toMatchObject([{ user_id: "user_owner" }]);
  });

  it("keeps the ship-to address and other profile keys when it saves", async () => {
    const onCustomerSaved = show();
    fireEvent.click(await screen.findByRole("tab", { name: "Notes & Sizes" }));
    fireEvent.change(await screen.findByLabelText("Bangle / Bracelet Size"), { target: { value: "2-6" } });
    fireEvent.click(screen.getByRole("button", { name: "Save Customer" }));
    await waitFor(() => expect(onCustomerSaved).toHaveBeenCalled());
    const stored = await new CustomerRepository(driver).getById("c1");
    expect(stored?.phone).toBe("+971 50 123 4567");
    expect(JSON.parse(stored?.data ?? "{}")).toEqual({
      shippingAddress: { line1: "Dock 4", country: "AE" },
      ring_size: "9",
      bracelet_size: "2-6",
      marketingConsent: true,
    });
  });
});
