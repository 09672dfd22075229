// Old gold bought at the counter and valuation certificates, on the in-memory driver and on the
// host core's own SQLite: what a slip and a certificate write, that the seller's ID stays sealed,
// and that a failure at any step writes nothing and leaves the number for the next one.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DbDriver, StatementInput } from "../../web/data/driver";
import { NumberSeriesRepository } from "../../web/data/number-series-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { ScrapRegisterRepository } from "../../web/data/scrap-register-repository";
import { SettingsRepository } from "../../web/data/settings-repository";
import { appraisalPrefill } from "../../web/oldgold/appraisal";
import { issueAppraisal } from "../../web/oldgold/issue-appraisal";
import { issuePurchaseSlip } from "../../web/oldgold/issue-purchase-slip";
import { type PurchaseSlipInput, SLIP_REFUSALS, newSlipItem } from "../../web/oldgold/purchase-slip-rules";
import { decryptField } from "../../web/vault/field-crypto";
import { type OpenedDriver, openDriver } from "./drivers";

// Noon UTC on 10 March 2026, and the shop keeps UTC days unless a test says otherwise.
const NOW = new Date(Date.UTC(2026, 2, 10, 12));

const rates = { unit: "g" as const, currency: "₹", lastUpdated: "", rates: { "22K": 6000 } };
const item = (grossGrams: number, impurityDeductionGrams: number, ratePerGram: number) => ({
  ...newSlipItem(rates, { nowMs: NOW.getTime() }),
  grossGrams,
  impurityDeductionGrams,
  ratePerGram,
  testMethod: "XRF",
});
const counterSlip = (over: Partial<PurchaseSlipInput> = {}): PurchaseSlipInput => ({
  seller: {
    name: "Ravi Kumar",
    phone: "+91 98200 11111",
    address: "Pune",
    idType: "PAN Card",
    idNumber: "abcde1234f",
  },
  items: [item(10.5, 0.75, 6000)],
  declared: true,
  ...over,
});

/** The driver whose transactions have the statement matching `spoil` replaced by a failing one. */
function spoiling(driver: DbDriver, spoil: (statement: StatementInput) => boolean): DbDriver {
  return {
    query: (sql, params) => driver.query(sql, params),
    exec: (sql, params) => driver.exec(sql, params),
    backupTo: (path) => driver.backupTo(path),
    tx: (statements) =>
      driver.tx(
        statements.map((statement) =>
          spoil(statement) ? { sql: "INSERT INTO no_such_table (x) VALUES (1);", params: [] } : statement,
        ),
      ),
  };
}
const writesInto = (table: string) => (statement: StatementInput) =>
  new RegExp(`INSERT INTO ${table}\\b`).test(statement.sql);

describe.each(["memory", "host"] as const)("old gold on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;
  const rows = <T = Record<string, unknown>>(sql: string, params: unknown[] = []) => db.query<T>(sql, params);
  const nextNumber = async (series: string) =>
    (await new NumberSeriesRepository(db).getSeries(series)).next_number;
  const everything = async () => ({
    documents: await rows("SELECT * FROM documents;"),
    register: await rows("SELECT * FROM scrap_register;"),
    audit: await rows("SELECT * FROM audit_log;"),
  });

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(async () => {
    vi.restoreAllMocks();
    await subject.close();
  });

  describe("purchase slips", () => {
    it("writes the register row and the locked slip, to the paisa", async () => {
      await new SettingsRepository(db).set("scrap_hold_days", 7);
      const issued = await issuePurchaseSlip(counterSlip(), { currency: "INR", now: NOW }, db);
      expect(issued).toEqual({
        number: "BP-0001",
        documentId: `slip_${NOW.getTime()}`,
        payoutMinor: 5_850_000,
      });

      const [entry] = await rows("SELECT * FROM scrap_register;");
      expect(entry).toMatchObject({
        document_id: issued.documentId,
        seller_customer_id: null,
        metal_type: "Gold",
        purity: "22K",
        gross_grams: 10.5,
        net_grams: 9.75,
        rate_per_gram: 6000,
        valuation_minor: 5_850_000,
        test_method: "XRF",
        hold_until: "2026-03-17",
        source: "purchase",
        created_at: NOW.toISOString(),
      });
      expect(String(entry.id)).toMatch(new RegExp(`^scr_buy_${NOW.getTime()}_0_[0-9a-z]{4}$`));

      const [slip] = await rows("SELECT * FROM documents;");
      expect(slip).toMatchObject({
        number: "BP-0001",
        series_id: "PURCHASE_SLIP",
        type: "PURCHASE_SLIP",
        date: "2026-03-10",
        currency: "INR",
        subtotal_minor: 5_850_000,
        total_minor: 5_850_000,
        paid_minor: 5_850_000,
        discount_minor: 0,
        tax_minor: 0,
        balance_due_minor: 0,
        status: "ISSUED",
        is_locked: 1,
        locked_at: NOW.toISOString(),
        issued_at: NOW.toISOString(),
        items_json: "[]",
        taxes_json: "[]",
        notes: "Scrap purchase receipt BP-0001. Total payout: ₹58,500.00.",
      });
      expect(JSON.parse(String(slip.customer_snapshot))).toEqual({
        name: "Ravi Kumar",
        phone: "+91 98200 11111",
        address: "Pune",
      });
      expect(JSON.parse(String(slip.data))).toEqual([
        {
          id: `it_${NOW.getTime()}`,
          description: "Old Gold Scrap",
          metalType: "Gold",
          purity: "22K",
          grossGrams: 10.5,
          impurityDeductionGrams: 0.75,
          netGrams: 9.75,
          ratePerGram: 6000,
          valuation: 58500,
          totalValuation: 58500,
          testMethod: "XRF",
        },
      ]);
      expect(await nextNumber("PURCHASE_SLIP")).toBe(2);
    });

    it("keeps the seller's ID only in the sealed snapshot", async () => {
      await issuePurchaseSlip(counterSlip(), { currency: "INR", now: NOW }, db);
      const [entry] = await rows<{ seller_snapshot: string }>("SELECT seller_snapshot FROM scrap_register;");
      expect(entry.seller_snapshot).toMatch(/^v1:/);
      expect(JSON.parse(await decryptField(entry.seller_snapshot))).toEqual({
        name: "Ravi Kumar",
        phone: "+91 98200 11111",
        address: "Pune",
        taxId: "PAN Card: ABCDE1234F",
      });
      const { documents, audit } = await everything();
      expect(JSON.stringify({ documents, audit })).not.toMatch(/ABCDE1234F/i);
      expect((await new ScrapRegisterRepository(db).list()).items[0].seller_snapshot).toContain("ABCDE1234F");
    });

    it.each([
      ["three rows in rupees", "INR", [item(10.5, 0.75, 6000), item(3.333, 0, 5999.99), item(0.5, 0, 5.35)]],
      [
        "three rows in dinars",
        "KWD",
        [item(0.3333, 0, 1.015), item(1.1111, 0, 1.015), item(2.2222, 0, 1.015)],
      ],
    ])("a slip of %s totals exactly what its rows hold", async (_what, currency, items) => {
      const issued = await issuePurchaseSlip(counterSlip({ items }), { currency, now: NOW }, db);
      const register = await rows<{ valuation_minor: number }>("SELECT valuation_minor FROM scrap_register;");
      const sum = register.reduce((total, row) => total + row.valuation_minor, 0);
      const [slip] = await rows("SELECT subtotal_minor, total_minor, paid_minor FROM documents;");
      expect(register).toHaveLength(3);
      expect(slip).toEqual({ subtotal_minor: sum, total_minor: sum, paid_minor: sum });
      expect(issued.payoutMinor).toBe(sum);
    });

    it("refuses in order, writing nothing and keeping the number", async () => {
      const refusals: Array<[Partial<PurchaseSlipInput>, string]> = [
        [{ seller: { ...counterSlip().seller, name: "" }, declared: false }, SLIP_REFUSALS.noSellerName],
        [{ seller: { ...counterSlip().seller, idNumber: " " }, items: [] }, SLIP_REFUSALS.noSellerId],
        [{ items: [item(1, 2, 6000)], declared: false }, SLIP_REFUSALS.noWeightOrValue],
        [{ declared: false }, SLIP_REFUSALS.notDeclared],
        [{ seller: { ...counterSlip().seller, idNumber: "ABCDE12345" } }, SLIP_REFUSALS.badPan],
      ];
      for (const [change, text] of refusals) {
        await expect(
          issuePurchaseSlip(counterSlip(change), { currency: "INR", now: NOW }, db),
        ).rejects.toThrow(text);
      }
      expect(await everything()).toEqual({ documents: [], register: [], audit: [] });
      expect(await nextNumber("PURCHASE_SLIP")).toBe(1);
    });

    it("takes the ID rule from the settings unless told", async () => {
      await new SettingsRepository(db).set("require_id_for_scrap_purchases", false);
      const anonymous = counterSlip({ seller: { ...counterSlip().seller, idNumber: "" } });
      await issuePurchaseSlip(anonymous, { currency: "INR", now: NOW }, db);
      await expect(
        issuePurchaseSlip(anonymous, { currency: "INR", requireId: true, now: NOW }, db),
      ).rejects.toThrow(SLIP_REFUSALS.noSellerId);
      const [entry] = await rows<{ seller_snapshot: string; hold_until: null }>(
        "SELECT * FROM scrap_register;",
      );
      expect(JSON.parse(await decryptField(entry.seller_snapshot))).not.toHaveProperty("taxId");
      expect(entry.hold_until).toBeNull();
    });

    it.each([
      ["the slip's document", writesInto("documents")],
      ["a register row", writesInto("scrap_register")],
    ])("a failure writing %s leaves nothing and no number used", async (_what, spoil) => {
      await expect(
        issuePurchaseSlip(counterSlip(), { currency: "INR", now: NOW }, spoiling(db, spoil)),
      ).rejects.toThrow("Failed to issue purchase slip.");
      expect(await everything()).toEqual({ documents: [], register: [], audit: [] });
      const next = await issuePurchaseSlip(counterSlip(), { currency: "INR", now: NOW }, db);
      expect(next.number).toBe("BP-0001");
    });
  });

  describe("valuation certificates", () => {
    const certificate = () => ({
      ...appraisalPrefill(
        { name: "Solitaire ring", metalType: "gold", purity: "18K", netGrams: 3.2 },
        null,
        "2026-03-01",
      ),
      estimatedReplacementValue: 12_345.67,
    });

    it("stores the certificate locked, with its one lock entry, numbered without gaps", async () => {
      const issued = await issueAppraisal(certificate(), { currency: "INR", now: NOW }, db);
      expect(issued).toMatchObject({ number: "AP-0001", documentId: `appr_${NOW.getTime()}` });
      const [row] = await rows("SELECT * FROM documents;");
      expect(row).toMatchObject({
        number: "AP-0001",
        series_id: null,
        type: "APPRAISAL",
        date: "2026-03-10",
        currency: "INR",
        subtotal_minor: 1_234_567,
        total_minor: 1_234_567,
        paid_minor: 0,
        balance_due_minor: 0,
        status: "PAID",
        is_locked: 1,
        locked_at: NOW.toISOString(),
        is_demo: 0,
        customer_snapshot: null,
        notes: "Appraisal Certificate for Insurance",
      });
      expect(JSON.parse(String(row.items_json))).toEqual([
        { name: "Solitaire ring", purity: "18K", metalType: "gold", netWeight: 3.2, finalPrice: 12_345.67 },
      ]);
      expect(JSON.parse(String(row.data))).toMatchObject({
        valuationDate: "2026-03-10",
        pieceDescription: "Solitaire ring",
      });
      const audit = await rows("SELECT entity_id, action FROM audit_log;");
      expect(audit).toEqual([{ entity_id: issued.documentId, action: "LOCK_DOCUMENT" }]);

      const later = new Date(NOW.getTime() + 1000);
      await expect(
        issueAppraisal(certificate(), { currency: "INR", now: later }, spoiling(db, writesInto("audit_log"))),
      ).rejects.toThrow(/no such table/);
      expect(await rows("SELECT id FROM documents;")).toHaveLength(1);
      expect((await issueAppraisal(certificate(), { currency: "INR", now: later }, db)).number).toBe(
        "AP-0002",
      );
    });

    it("refuses a blank article or no value without a number", async () => {
      await expect(issueAppraisal({ ...certificate(), pieceDescription: " " }, {}, db)).rejects.toThrow(
        /describe/,
      );
      await expect(
        issueAppraisal({ ...certificate(), estimatedReplacementValue: 0 }, {}, db),
      ).rejects.toThrow(/above zero/);
      expect(await nextNumber("APPRAISAL")).toBe(1);
    });
  });
});
