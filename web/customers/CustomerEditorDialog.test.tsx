// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CustomerRepository } from "../data/customer-repository";
import type { MemoryDriver } from "../data/memory-driver";
import { insertCustomer, migratedMemoryDriver } from "../data/test-fixtures";
import { ConfirmProvider } from "../shell/feedback/ConfirmProvider";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { CustomerEditorDialog, type CustomerEditorDialogProps } from "./CustomerEditorDialog";

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
  await insertCustomer(driver, { id: "c1", name: "Asha Rao", phone: "+91 98200 12345" });
});
afterEach(() => {
  cleanup();
  driver.close();
});

function show(props: Partial<CustomerEditorDialogProps> = {}) {
  const onCustomerSaved = vi.fn();
  const onClose = vi.fn();
  render(
    <ToastProvider>
      <ConfirmProvider>
        <CustomerEditorDialog
          isOpen
          onClose={onClose}
          onCustomerSaved={onCustomerSaved}
          driver={driver}
          {...props}
        />
      </ConfirmProvider>
    </ToastProvider>,
  );
  return { onCustomerSaved, onClose };
}

const type = (label: string | RegExp, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const customerCount = async () => (await new CustomerRepository(driver).list()).total;

describe("CustomerEditorDialog", () => {
  it("asks before adding a second customer with a known phone, and saves nothing when declined", async () => {
    const { onCustomerSaved } = show();
    type(/Customer or Business Name/, "Asha R.");
    type("Phone Number", "98200 12345");
    fireEvent.click(screen.getByRole("button", { name: "Save & Select" }));
    const question = await screen.findByRole("dialog", { name: "Duplicate Contact Detected" });
    expect(question.textContent).toContain('A customer named "Asha Rao" already exists');
    fireEvent.click(within(question).getByRole("button", { name: "Cancel" }));
    await waitFor(() =>
      expect(screen.queryByRole("dialog", { name: "Duplicate Contact Detected" })).toBeNull(),
    );
    expect(await customerCount()).toBe(1);
    // The declined save settles before the button takes a second press.
    const save = () => screen.getByRole<HTMLButtonElement>("button", { name: "Save & Select" });
    await waitFor(() => expect(save().disabled).toBe(false));
    fireEvent.click(save());
    fireEvent.click(await screen.findByRole("button", { name: "Save Anyway" }));
    await waitFor(() => expect(onCustomerSaved).toHaveBeenCalled());
    expect(onCustomerSaved.mock.calls[0][0]).toMatchObject({ name: "Asha R.", phone: "+91 98200 12345" });
    expect(await screen.findByText("Customer added: Asha R.")).toBeTruthy();
    expect(await customerCount()).toBe(2);
  });

  it("updates an existing customer with the same phone without asking, keeping its ship-to address", async () => {
    const existing = await new CustomerRepository(driver).save({
      id: "c1",
      name: "Asha Rao",
      phone: "+971 50 123 4567",
      data: JSON.stringify({
        ring_size: "12",
        shippingAddress: { line1: "Dock 4", city: "Dubai", country: "AE" },
      }),
    });
    await insertCustomer(driver, { id: "c2", name: "Other", phone: "+971 50 123 4567" });
    const { onCustomerSaved, onClose } = show({ initialCustomer: existing });
    expect(screen.getByRole("dialog", { name: "Edit Customer Record" })).toBeTruthy();
    expect((screen.getByLabelText("Ship-To Address Line 1") as HTMLInputElement).value).toBe("Dock 4");
    type(/^Email Address/, "asha@rao.example");
    fireEvent.click(screen.getByRole("button", { name: "Update Customer" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const [saved, , shipTo] = onCustomerSaved.mock.calls[0];
    expect(saved).toMatchObject({ id: "c1", phone: "+971 50 123 4567", email: "asha@rao.example" });
    expect(shipTo).toMatchObject({ line1: "Dock 4", city: "Dubai" });
    expect(JSON.parse((await new CustomerRepository(driver).getById("c1"))?.data ?? "{}")).toMatchObject({
      ring_size: "12",
      shippingAddress: { line1: "Dock 4" },
    });
  });

  it("refuses a bad e-mail with its message and writes nothing", async () => {
    const { onCustomerSaved } = show();
    type(/Customer or Business Name/, "Ravi");
    type(/^Email Address/, "ravi@mail");
    fireEvent.click(screen.getByRole("button", { name: "Save & Select" }));
    expect(await screen.findByText(/^Email Address must be one address/)).toBeTruthy();
    expect(onCustomerSaved).not.toHaveBeenCalled();
    expect(await customerCount()).toBe(1);
  });

  it("fills a blank city and state from the postal code", () => {
    show();
    type("Postal / PIN Code", "110001");
    expect((screen.getByLabelText("City / Locality") as HTMLInputElement).value).toBe("New Delhi");
  });
});
