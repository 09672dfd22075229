import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AuditRepository } from "./audit-repository";
import { CustomerRepository, customerDossierFileName, upcomingDates } from "./customer-repository";
import type { MemoryDriver } from "./memory-driver";
import { insertCustomer, insertDocument, migratedMemoryDriver } from "./test-fixtures";

describe("CustomerRepository", () => {
  let driver: MemoryDriver;
  let customers: CustomerRepository;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    customers = new CustomerRepository(driver);
  });
  afterEach(() => driver.close());

  describe("list", () => {
    it("pages newest first with the count of all matches, searching name, phone, e-mail and tax id", async () => {
      for (let i = 0; i < 30; i++) {
        await insertCustomer(driver, {
          id: `c${i}`,
          name: i === 7 ? "Meera Kapoor" : `Client ${i}`,
          phone: `+91 98200 000${String(i).padStart(2, "0")}`,
          email: i === 9 ? "Asha@Example.com" : undefined,
          updated_at: `2026-05-01T10:00:${String(i).padStart(2, "0")}.000Z`,
        });
      }
      await driver.exec("UPDATE customers SET tax_id = '27AABCM1234K1Z8' WHERE id = 'c11';");
      const first = await customers.list();
      expect(first.total).toBe(30);
      expect(first.items).toHaveLength(25);
      expect(first.items[0].id).toBe("c29");
      expect((await customers.list({ offset: 25 })).items.map((c) => c.id)).toEqual([
        "c4",
        "c3",
        "c2",
        "c1",
        "c0",
      ]);
      const found = async (search: string) => (await customers.list({ search })).items.map((c) => c.id);
      expect(await found("  kapoor ")).toEqual(["c7"]);
      expect(await found("00012")).toEqual(["c12"]);
      expect(await found("asha@example")).toEqual(["c9"]);
      expect(await found("AABCM")).toEqual(["c11"]);
      expect(await customers.list({ limit: "2" as unknown as number, offset: -4 })).toMatchObject({
        total: 30,
        items: [{ id: "c29" }, { id: "c28" }],
      });
    });

    it("filters demo customers", async () => {
      await insertCustomer(driver, { id: "real", name: "Real" });
      await insertCustomer(driver, { id: "demo", name: "Demo" });
      await driver.exec("UPDATE customers SET is_demo = 1 WHERE id = 'demo';");
      expect((await customers.list({ isDemo: true })).items.map((c) => c.id)).toEqual(["demo"]);
      expect((await customers.list({ isDemo: false })).items.map((c) => c.id)).toEqual(["real"]);
    });

    it("counts invoices as purchases and owes the balances of invoices and work taken in", async () => {
      await insertCustomer(driver, { id: "c1", name: "Asha" });
      const docs = [
        {
          id: "paid",
          date: "2026-03-02",
          total_minor: 50000,
          paid_minor: 50000,
          is_locked: 1,
          status: "PAID",
        },
        {
          id: "part",
          date: "2026-04-09",
          total_minor: 20000,
          paid_minor: 5000,
          is_locked: 1,
          status: "PARTIALLY_PAID",
        },
        { id: "credit", type: "CREDIT_NOTE", date: "2026-04-01", total_minor: 1000, is_locked: 1 },
        { id: "quote", type: "QUOTE", date: "2026-04-20", total_minor: 3000, is_locked: 1 },
        { id: "day_end", type: "DAY_END", date: "2026-04-21", total_minor: 70000, is_locked: 1 },
        {
          id: "order",
          type: "ORDER",
          date: "2026-04-22",
          total_minor: 8000,
          paid_minor: 2000,
          is_locked: 1,
          status: "PARTIALLY_PAID",
        },
        { id: "voided", date: "2026-05-20", total_minor: 90000, is_locked: 1, status: "VOID" },
        { id: "cancelled", date: "2026-05-21", total_minor: 70000, is_locked: 1, status: "cancelled" },
        { id: "draft", date: "2026-06-01", total_minor: 10000, is_locked: 0 },
      ];
      for (const doc of docs) await insertDocument(driver, { ...doc, customer_id: "c1" });
      expect(await customers.getById("c1")).toMatchObject({
        last_purchase_date: "2026-04-09",
        lifetime_spend_minor: 70000,
        balance_due_minor: 15000 + 6000,
        sensitive_count: 0,
        has_id: false,
      });
      expect(await customers.getById("nobody")).toBeNull();
    });

    it("shows no spend, date or balance for a customer whose only invoice was voided", async () => {
      await insertCustomer(driver, { id: "c1", name: "Asha" });
      await insertDocument(driver, {
        id: "v",
        customer_id: "c1",
        total_minor: 5000,
        is_locked: 1,
        status: "VOID",
      });
      expect((await customers.list()).items[0]).toMatchObject({
        last_purchase_date: null,
        lifetime_spend_minor: 0,
        balance_due_minor: 0,
      });
    });
  });

  describe("checkDuplicate", () => {
    beforeEach(async () => {
      await insertCustomer(driver, {
        id: "c1",
        name: "Asha",
        phone: "+91 98200 12345",
        email: "Asha@Example.com",
      });
    });

    it.each([
      ["the same phone", "+91 98200 12345", null, "c1"],
      ["an e-mail in another case with blanks", "", "  asha@example.COM ", "c1"],
      ["the phone written with other spacing", "+91 9820012345", "", null],
      ["another number and address", "+1 212 555 0100", "x@example.com", null],
    ])("with %s finds %s", async (_, phone, email, expected) => {
      expect((await customers.checkDuplicate(phone, email))?.id ?? null).toBe(expected);
    });

    it("leaves out the customer being edited", async () => {
      expect(await customers.checkDuplicate("+91 98200 12345", null, "c1")).toBeNull();
    });

    it("answers null without a query when both are blank", async () => {
      const query = vi.spyOn(driver, "query");
      expect(await customers.checkDuplicate("  ", "")).toBeNull();
      expect(query).not.toHaveBeenCalled();
    });
  });

  describe("save", () => {
    it("keeps the stored profile and creation time, clears contact fields left out", async () => {
      const first = await customers.save({
        name: "Asha Rao",
        phone: "+91 98200 12345",
        email: "asha@example.com",
        parsedData: { birthday: "1990-02-14", ring_size: "12" },
        is_demo: true,
      });
      expect(first.id).toMatch(/^[0-9a-f-]{36}$/);
      const second = await customers.save({ id: first.id, name: "Asha R." });
      expect(second).toMatchObject({
        name: "Asha R.",
        phone: null,
        email: null,
        data: JSON.stringify({ birthday: "1990-02-14", ring_size: "12" }),
        created_at: first.created_at,
        is_demo: 1,
      });
      expect(await customers.getById(first.id)).toMatchObject({ ...second, has_id: false });
      expect((await customers.save({ id: first.id, name: "Asha", data: null })).data).toBeNull();
    });
  });

  describe("identity documents", () => {
    beforeEach(async () => {
      await insertCustomer(driver, { id: "c1", name: "Asha" });
    });

    it("stores number and photo sealed and hands them out opened", async () => {
      await customers.saveIdData("c1", {
        id_type: "Passport",
        id_number: "Z1234567",
        id_country: "IN",
        id_photo: "data:image/jpeg;base64,AAAA",
      });
      const [stored] = await driver.query<Record<string, string>>("SELECT * FROM customer_sensitive;");
      expect(stored.id_number).toMatch(/^v1:/);
      expect(stored.id_photo).toMatch(/^v1:/);
      expect(stored.id_checked_by).toBe("owner");
      expect(stored.id_checked_on).toMatch(/^\d{4}-\d{2}-\d{2}$/);
      expect(await customers.getIdData("c1")).toMatchObject({
        id_type: "Passport",
        id_number: "Z1234567",
        id_photo: "data:image/jpeg;base64,AAAA",
        id_expiry: null,
      });
      expect((await customers.getById("c1"))?.has_id).toBe(true);
    });

    it("reads a number stored before encryption as it is", async () => {
      await driver.exec(
        "INSERT INTO customer_sensitive (customer_id, id_type, id_number) VALUES ('c1', 'Other', 'PAN ABCDE1234F');",
      );
      expect(await customers.getIdData("c1")).toMatchObject({ id_number: "PAN ABCDE1234F", id_photo: null });
    });

    it("logs a reveal with the acting user and never the number", async () => {
      await customers.saveIdData("c1", {
        id_type: "National ID",
        id_number: "1234 5678 9012",
        id_country: "IN",
      });
      expect(await customers.revealId("c1", "Security Terminal")).toBe("1234 5678 9012");
      const { items } = await new AuditRepository(driver).list();
      expect(items).toMatchObject([
        {
          entity_type: "customer",
          entity_id: "c1",
          action: "customer.id_revealed",
          user_id: "Security Terminal",
          payload_json: JSON.stringify({ id_type: "National ID", id_country: "IN" }),
        },
      ]);
      expect(await customers.revealId("nobody")).toBeNull();
      expect((await new AuditRepository(driver).list()).total).toBe(1);
    });
  });

  describe("anonymise", () => {
    it("clears personal data and the identity record with its log entry, keeping figures and documents", async () => {
      await customers.save({
        id: "c1",
        name: "Asha",
        phone: "1",
        email: "a@x",
        country: "IN",
        parsedData: {},
      });
      await customers.saveIdData("c1", { id_type: "Passport", id_number: "Z1" });
      await insertDocument(driver, { id: "d1", customer_id: "c1", total_minor: 900, is_locked: 1 });
      await customers.anonymise("c1", "owner");
      expect(await customers.getById("c1")).toMatchObject({
        name: "Anonymised Client",
        phone: null,
        email: null,
        data: null,
        country: "IN",
        lifetime_spend_minor: 900,
      });
      expect(await customers.getIdData("c1")).toBeNull();
      const [entry] = (await new AuditRepository(driver).list()).items;
      expect(entry).toMatchObject({ action: "customer.anonymised", user_id: "owner" });
      expect(await customers.anonymise("nobody").catch((e: Error) => e.message)).toBe("Customer not found");
    });

    it("writes neither the change nor the log entry when one of them fails", async () => {
      await customers.save({ id: "c1", name: "Asha" });
      await driver.exec(
        "CREATE TEMP TRIGGER refuse_audit BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit refused'); END;",
      );
      await expect(customers.anonymise("c1")).rejects.toThrow("audit refused");
      expect((await customers.getById("c1"))?.name).toBe("Asha");
    });
  });

  describe("exportCustomerData", () => {
    it("answers the dossier and logs the export without the number", async () => {
      await customers.save({ id: "c1", name: "Asha", parsedData: { ring_size: "12" } });
      await customers.saveIdData("c1", { id_type: "Passport", id_number: "Z1234567" });
      await insertDocument(driver, {
        id: "d1",
        customer_id: "c1",
        number: "INV/2026/0001",
        total_minor: 900,
        is_locked: 1,
      });
      await insertDocument(driver, { id: "d2", customer_id: "c1" });
      const dossier = await customers.exportCustomerData("c1", "manager_1");
      expect(dossier.customer).toMatchObject({
        id: "c1",
        parsed_data: { ring_size: "12" },
        lifetime_spend_minor: 900,
      });
      expect(dossier.sensitive_identification?.id_number).toBe("Z1234567");
      expect(dossier.purchase_history.map((d) => d.id).sort()).toEqual(["d1", "d2"]);
      const [entry] = (await new AuditRepository(driver).list()).items;
      expect(entry).toMatchObject({ action: "customer.exported", entity_id: "c1", user_id: "manager_1" });
      expect(entry.payload_json).not.toContain("Z1234567");
      await expect(customers.exportCustomerData("nobody")).rejects.toThrow("Customer not found");
    });

    it.each([
      ["Asha  Rao", "c1", "customer_export_Asha_Rao_c1.json"],
      ["../../etc/passwd", "x", "customer_export_etcpasswd_x.json"],
      ['A:B*C?"D<E>F|G\\H\u0007', "id/1", "customer_export_ABCDEFGH_id1.json"],
      ["मीरा कपूर", "c2", "customer_export_मीरा_कपूर_c2.json"],
      ["  ", "", "customer_export_customer_unknown.json"],
    ])("names the file for %j safely", (name, id, expected) => {
      expect(customerDossierFileName(name, id)).toBe(expected);
    });
  });

  describe("upcoming birthdays and anniversaries", () => {
    const row = (id: string, data: unknown) => ({
      id,
      name: id,
      phone: null,
      email: null,
      data: typeof data === "string" ? data : JSON.stringify(data),
    });

    it.each([
      ["today", new Date(2026, 4, 5, 15, 30), { birthday: "1990-05-05" }, 30, [0]],
      [
        "29 February in a year without it falls on 1 March",
        new Date(2027, 1, 20),
        { birthday: "02-29" },
        30,
        [9],
      ],
      ["31 December seen on 1 January", new Date(2027, 0, 1), { birthday: "1980-12-31" }, 365, [364]],
      [
        "31 December seen on 1 January of a leap year",
        new Date(2028, 0, 1),
        { birthday: "12-31" },
        365,
        [365],
      ],
      ["beyond the window", new Date(2027, 0, 1), { birthday: "12-31" }, 30, []],
      [
        "a date already passed this year comes next year",
        new Date(2026, 4, 5),
        { anniversary: "05-04" },
        365,
        [364],
      ],
    ])("%s", (_, now, data, days, expected) => {
      expect(upcomingDates([row("c", data)], days, now).map((d) => d.daysRemaining)).toEqual(expected);
    });

    it("skips what it cannot read and sorts by days, birthday before anniversary", () => {
      const now = new Date(2026, 4, 5);
      const found = upcomingDates(
        [
          row("bad-json", "{oops"),
          row("short", { birthday: "5-6" }),
          row("zero", { birthday: "00-10" }),
          row("four-parts", { birthday: "2026-05-06-01" }),
          row("both", { birthday: "05-09", anniversary: "2001-05-09" }),
          row("soon", { anniversary: "05-06" }),
        ],
        30,
        now,
      );
      expect(found.map((d) => [d.customer_id, d.eventType, d.daysRemaining, d.dateStr])).toEqual([
        ["soon", "Anniversary", 1, "05-06"],
        ["both", "Birthday", 4, "05-09"],
        ["both", "Anniversary", 4, "2001-05-09"],
      ]);
    });

    it("reads the customers with a profile", async () => {
      await customers.save({ id: "c1", name: "Asha", parsedData: { birthday: "05-06" } });
      await customers.save({ id: "c2", name: "Ravi" });
      expect(await customers.listUpcomingDates(30, new Date(2026, 4, 5))).toMatchObject([
        { customer_id: "c1", customer_name: "Asha", eventType: "Birthday", daysRemaining: 1 },
      ]);
    });
  });

  describe("delete", () => {
    it("deletes a customer no document names and refuses, changing nothing, one that any names", async () => {
      await insertCustomer(driver, { id: "c1", name: "Asha" });
      await insertCustomer(driver, { id: "c2", name: "Ravi" });
      await insertCustomer(driver, { id: "free", name: "Nobody's" });
      await insertDocument(driver, { id: "draft", customer_id: "c1", customer_snapshot: '{"name":"Asha"}' });
      await insertDocument(driver, { id: "issued", customer_id: "c2", is_locked: 1 });
      for (const id of ["c1", "c2"]) {
        await expect(customers.delete(id)).rejects.toThrow(
          "Cannot delete this customer: 1 document names them. Anonymise the customer instead.",
        );
      }
      expect(await driver.query("SELECT customer_id FROM documents ORDER BY id;")).toEqual([
        { customer_id: "c1" },
        { customer_id: "c2" },
      ]);
      await customers.delete("free");
      expect((await customers.list()).items.map((c) => c.id).sort()).toEqual(["c1", "c2"]);
    });
  });
});
