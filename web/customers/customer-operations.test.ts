import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { StaffRole, StaffUser } from "../model/staff-user";
import { DEFAULT_OWNER_USER } from "../model/permissions";
import { AuditRepository } from "../data/audit-repository";
import { CustomerRepository } from "../data/customer-repository";
import type { MemoryDriver } from "../data/memory-driver";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { anonymiseCustomer, exportCustomerDossier, revealCustomerIdNumber } from "./customer-operations";

const staff = (role: StaffRole): StaffUser => ({
  ...DEFAULT_OWNER_USER,
  id: `user_${role}`,
  name: role,
  role,
});

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
  const customers = new CustomerRepository(driver);
  await customers.save({ id: "c1", name: "Asha  Rao" });
  await customers.saveIdData("c1", { id_type: "Passport", id_number: "Z1234567" });
});
afterEach(() => driver.close());

const auditEntries = async () => (await new AuditRepository(driver).list()).items;

describe("customer operations", () => {
  it("reveal, export and anonymise record the acting user", async () => {
    const manager = staff("manager");
    expect(await revealCustomerIdNumber("c1", { actor: manager, driver })).toBe("Z1234567");
    const exported = await exportCustomerDossier("c1", { actor: manager, driver });
    expect(exported.fileName).toBe("customer_export_Asha_Rao_c1.json");
    expect(JSON.parse(exported.text).sensitive_identification.id_number).toBe("Z1234567");
    await anonymiseCustomer("c1", { actor: staff("owner"), driver });
    const entries = await auditEntries();
    expect(entries.map((entry) => [entry.action, entry.user_id]).sort()).toEqual([
      ["customer.anonymised", "user_owner"],
      ["customer.exported", "user_manager"],
      ["customer.id_revealed", "user_manager"],
    ]);
    expect(entries.map((entry) => entry.payload_json).join()).not.toContain("Z1234567");
  });

  it("refuses a cashier the reveal and the export, writing nothing", async () => {
    const cashier = staff("cashier");
    await expect(revealCustomerIdNumber("c1", { actor: cashier, driver })).rejects.toThrow(
      "Not allowed: cashier (cashier) may not see customers' identity documents.",
    );
    await expect(exportCustomerDossier("c1", { actor: cashier, driver })).rejects.toThrow(
      "Not allowed: cashier (cashier) may not export data.",
    );
    expect(await auditEntries()).toEqual([]);
  });
});
