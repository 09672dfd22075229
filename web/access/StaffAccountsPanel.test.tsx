// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AuditRepository } from "../data/audit-repository";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { ConfirmProvider } from "../shell/feedback/ConfirmProvider";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import { verifyPin } from "../vault/pin-hash";
import { verifyRecoveryCode } from "../vault/recovery-code";
import { StaffAccountsPanel } from "./StaffAccountsPanel";
import { OWNER_USER_ID, type StaffUser } from "../model/staff-user";
import { UserRepository } from "../data/user-repository";

let driver: MemoryDriver;
let users: UserRepository;
let owner: StaffUser;

beforeEach(async () => {
  driver = await MemoryDriver.open();
  await runMigrations(driver);
  users = new UserRepository(driver);
  owner = (await users.getOwner()) as StaffUser;
});
afterEach(() => {
  cleanup();
  driver.close();
});

function showPanel(currentUser: StaffUser = owner) {
  render(
    <ToastProvider>
      <ConfirmProvider>
        <StaffAccountsPanel currentUser={currentUser} repository={users} />
      </ConfirmProvider>
    </ToastProvider>,
  );
}

const row = (name: string) => screen.getByRole("row", { name: new RegExp(name) });
const toast = (text: string) => screen.findByText(text, { selector: "[role=status] *" });

async function openAddDialog() {
  fireEvent.click(await screen.findByRole("button", { name: /Add Staff/ }));
  return screen.getByRole("dialog", { name: "Add Staff Member" });
}

describe("StaffAccountsPanel", () => {
  it("shows a fresh shop's owner without a PIN, with the warning badge and 1 of 10 in use", async () => {
    showPanel();
    expect(await screen.findByRole("button", { name: "Add Staff (1/10)" })).toBeTruthy();
    await waitFor(() => expect(row("Owner").textContent).toContain("No PIN"));
    expect(row("Owner").textContent).toContain("100% (Full)");
    expect(row("Owner").textContent).toContain("Never");
    expect(screen.getByText("No Owner PIN Set")).toBeTruthy();
    expect(within(row("Owner")).getByRole("button", { name: "Set PIN" })).toBeTruthy();
    expect(within(row("Owner")).queryByTitle("Deactivate Account")).toBeNull();
  });

  it("adds a manager with the role's limit, keeping only the digits of the PIN", async () => {
    showPanel();
    const dialog = await openAddDialog();
    fireEvent.change(within(dialog).getByLabelText("Security Role"), { target: { value: "manager" } });
    expect((within(dialog).getByLabelText("Discount Limit (%)") as HTMLInputElement).value).toBe("20.0");
    const pin = within(dialog).getByLabelText("Initial PIN Code (4–8 digits)") as HTMLInputElement;
    fireEvent.change(pin, { target: { value: "12a34b56789" } });
    expect(pin.value).toBe("12345678");

    fireEvent.change(within(dialog).getByLabelText("Staff Member Name"), { target: { value: "   " } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Account" }));
    expect(await toast("Please enter staff member name")).toBeTruthy();
    fireEvent.change(within(dialog).getByLabelText("Staff Member Name"), {
      target: { value: "  Vikram Shah " },
    });
    fireEvent.change(pin, { target: { value: "123" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Account" }));
    expect(await toast("PIN must be 4 to 8 digits numeric")).toBeTruthy();
    fireEvent.change(pin, { target: { value: "2468" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Account" }));
    expect(await toast("Staff member Vikram Shah added successfully")).toBeTruthy();

    await waitFor(() => expect(row("Vikram Shah").textContent).toContain("Hashed (PBKDF2)"));
    expect(row("Vikram Shah").textContent).toContain("20%");
    const [manager] = (await users.list()).filter((user) => user.role === "manager");
    expect(await verifyPin("2468", manager.pinHash, manager.pinSalt)).toBe(true);
    const [entry] = (await new AuditRepository(driver).list()).items;
    expect(entry).toMatchObject({ action: "user.created", user_id: OWNER_USER_ID });
  });

  it("saves a limit typed as 0 as 0", async () => {
    showPanel();
    const dialog = await openAddDialog();
    fireEvent.change(within(dialog).getByLabelText("Staff Member Name"), { target: { value: "Zoya" } });
    fireEvent.change(within(dialog).getByLabelText("Discount Limit (%)"), { target: { value: "0" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save Account" }));
    await waitFor(() => expect(row("Zoya").textContent).toContain("0%"));
    expect((await users.list()).find((user) => user.name === "Zoya")?.discountLimitPercent).toBe(0);
  });

  it("disables adding at ten active accounts and enables it again after a deactivation", async () => {
    for (let i = 1; i <= 9; i++) await users.create({ name: `Cashier ${i}`, role: "cashier" });
    showPanel();
    const add = (await screen.findByRole("button", { name: "Add Staff (10/10)" })) as HTMLButtonElement;
    expect(add.disabled).toBe(true);
    fireEvent.click(within(row("Cashier 4")).getByTitle("Deactivate Account"));
    const question = await screen.findByRole("dialog", { name: "Deactivate Staff Account" });
    expect(question.textContent).toContain("Deactivate Cashier 4? They will no longer be able to log in");
    fireEvent.click(within(question).getByRole("button", { name: "Deactivate" }));
    expect(await toast("Account for Cashier 4 deactivated")).toBeTruthy();
    const enabled = (await screen.findByRole("button", { name: "Add Staff (9/10)" })) as HTMLButtonElement;
    expect(enabled.disabled).toBe(false);
    expect(row("Cashier 4").textContent).toContain("Deactivated");
    expect(within(row("Cashier 4")).queryByTitle("Deactivate Account")).toBeNull();
  });

  it("sets a cashier's PIN at once, refusing 3 digits", async () => {
    const cashier = await users.create({ name: "Meera Iyer", role: "cashier" });
    showPanel();
    await waitFor(() => row("Meera Iyer"));
    fireEvent.click(within(row("Meera Iyer")).getByRole("button", { name: "Set PIN" }));
    const dialog = screen.getByRole("dialog", { name: "Set PIN for Meera Iyer" });
    const field = within(dialog).getByLabelText("New PIN Code");
    fireEvent.change(field, { target: { value: "135" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save PIN" }));
    expect(await toast("PIN must be between 4 and 8 digits (numbers only)")).toBeTruthy();
    fireEvent.change(field, { target: { value: "1357" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save PIN" }));
    expect(await toast("PIN code updated for Meera Iyer")).toBeTruthy();
    await waitFor(() => expect(row("Meera Iyer").textContent).toContain("Hashed (PBKDF2)"));
    expect((await users.verifyUserPin(cashier.id, "1357")).success).toBe(true);
  });

  it("activates the owner's PIN only with a new recovery code, shown once and acknowledged", async () => {
    showPanel();
    const resetOwnerPin = async (pin: string) => {
      const before = await users.getOwner();
      await waitFor(() => within(row("Owner")).getByRole("button", { name: /(Set|Reset) PIN/ }));
      fireEvent.click(within(row("Owner")).getByRole("button", { name: /(Set|Reset) PIN/ }));
      const dialog = screen.getByRole("dialog", { name: "Set PIN for Owner" });
      fireEvent.change(within(dialog).getByLabelText("New PIN Code"), { target: { value: pin } });
      fireEvent.click(within(dialog).getByRole("button", { name: "Save PIN" }));
      const codeDialog = await screen.findByRole("dialog", { name: "Owner Recovery Code" });
      // Nothing is stored until the code is acknowledged.
      expect((await users.getOwner())?.pinHash).toBe(before?.pinHash);
      const code = within(codeDialog).getByTestId("recovery-code").textContent ?? "";
      expect(code).toMatch(/^[A-HJ-NP-Z2-9]{4}(-[A-HJ-NP-Z2-9]{4}){3}$/);
      const activate = within(codeDialog).getByRole("button", {
        name: "Activate Security PIN",
      }) as HTMLButtonElement;
      expect(activate.disabled).toBe(true);
      fireEvent.click(within(codeDialog).getByRole("checkbox"));
      fireEvent.click(activate);
      expect(await toast("Master owner PIN and recovery code safely activated")).toBeTruthy();
      await waitFor(() => expect(screen.queryByRole("dialog", { name: "Owner Recovery Code" })).toBeNull());
      return code;
    };

    const first = await resetOwnerPin("24682468");
    await waitFor(() => expect(screen.queryByText("No Owner PIN Set")).toBeNull());
    const second = await resetOwnerPin("1357");
    expect(second).not.toBe(first);
    expect(await users.verifyUserPin(OWNER_USER_ID, "1357")).toMatchObject({ success: true });
    const stored = JSON.parse(
      ((
        await driver.query<{ value: string }>("SELECT value FROM settings WHERE key = 'owner_recovery_code';")
      )[0].value as string) ?? "",
    );
    expect(await verifyRecoveryCode(second, stored.hash, stored.salt)).toBe(true);
    expect(await verifyRecoveryCode(first, stored.hash, stored.salt)).toBe(false);
  });

  it("keeps the recovery dialog open with a message when storing fails", async () => {
    vi.spyOn(users, "setOwnerPin").mockRejectedValueOnce(new Error("database is locked"));
    showPanel();
    await waitFor(() => within(row("Owner")).getByRole("button", { name: "Set PIN" }));
    fireEvent.click(within(row("Owner")).getByRole("button", { name: "Set PIN" }));
    fireEvent.change(screen.getByLabelText("New PIN Code"), { target: { value: "2468" } });
    fireEvent.click(screen.getByRole("button", { name: "Save PIN" }));
    const codeDialog = await screen.findByRole("dialog", { name: "Owner Recovery Code" });
    fireEvent.click(within(codeDialog).getByRole("checkbox"));
    fireEvent.click(within(codeDialog).getByRole("button", { name: "Activate Security PIN" }));
    expect(await toast("database is locked")).toBeTruthy();
    expect(screen.getByRole("dialog", { name: "Owner Recovery Code" })).toBeTruthy();
    expect(await users.hasAnyPin()).toBe(false);
  });

  it("shows nothing of the accounts to a user who may not manage staff", async () => {
    const manager = await users.create({ name: "Vikram Shah", role: "manager" });
    const list = vi.spyOn(users, "list");
    showPanel(manager);
    expect(screen.getByRole("alert").textContent).toContain(
      "Not allowed: Vikram Shah (manager) may not manage staff accounts.",
    );
    expect(screen.queryByRole("table")).toBeNull();
    expect(list).not.toHaveBeenCalled();
  });
});
