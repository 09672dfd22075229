import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { MemoryDriver } from "./memory-driver";
import { ScrapRegisterRepository, calculateHoldUntil } from "./scrap-register-repository";
import { migratedMemoryDriver } from "./test-fixtures";

describe("calculateHoldUntil", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each([0, -3, Number.NaN])("holds nothing for %d days", (days) => {
    expect(calculateHoldUntil(days)).toBeNull();
  });

  it.each([
    ["UTC", new Date(Date.UTC(2026, 4, 5, 12)), 7, "2026-05-12"],
    // 22:30 on 5 May in New York is already 6 May in UTC; the hold counts from the shop's day.
    ["America/New_York", new Date(Date.UTC(2026, 4, 6, 2, 30)), 7, "2026-05-12"],
    ["Asia/Kolkata", new Date(Date.UTC(2026, 11, 31, 20)), 15, "2027-01-16"],
  ])("counts calendar days from the local day in %s", (tz, now, days, expected) => {
    process.env.TZ = tz;
    expect(calculateHoldUntil(days, now)).toBe(expected);
  });
});

describe("ScrapRegisterRepository", () => {
  let driver: MemoryDriver;
  let register: ScrapRegisterRepository;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    register = new ScrapRegisterRepository(driver);
  });
  afterEach(() => driver.close());

  const seller = { name: "Ravi Shah", phone: "+91 98200 11111", address: "Pune", taxId: "PAN" };

  it("registers a purchase slip with its values, hold and sealed seller", async () => {
    await register.recordPurchase(
      "slip_1",
      "c1",
      seller,
      [
        { description: "Old chain", purity: "22K", netWeight: 2.5, rateApplied: 60 },
        { description: "Broken ring", netGrams: 1.15, grossGrams: 1.3, ratePerGram: 3.3, testMethod: "XRF" },
        { description: "Coin", netGrams: 10, ratePerGram: 70, valuation: 650.5 },
      ],
      7,
    );
    const stored = await driver.query<Record<string, unknown>>("SELECT * FROM scrap_register ORDER BY id;");
    expect(
      stored.map((row) => [row.description, row.gross_grams, row.valuation_minor, row.test_method]),
    ).toEqual([
      ["Old chain", 2.5, 15000, "Acid test"],
      ["Broken ring", 1.3, 380, "XRF"],
      ["Coin", 10, 65050, "Acid test"],
    ]);
    expect(stored[0]).toMatchObject({
      document_id: "slip_1",
      seller_customer_id: "c1",
      metal_type: "gold",
      source: "purchase",
      hold_until: calculateHoldUntil(7),
    });
    expect(String(stored[0].id)).toMatch(/^scr_buy_\d+_0_[0-9a-z]{4}$/);
    expect(String(stored[0].seller_snapshot)).toMatch(/^v1:/);
    const { items, total } = await register.list();
    expect(total).toBe(3);
    expect(items.every((item) => item.seller_snapshot === JSON.stringify(seller))).toBe(true);
  });

  it("registers trade-ins without a hold, stated by the customer", async () => {
    await register.recordTradeIns("inv_1", null, null, [
      { description: "Bangle", netGrams: 5, ratePerGram: 50 },
    ]);
    expect((await register.list()).items[0]).toMatchObject({
      source: "trade_in",
      test_method: "Stated by customer",
      hold_until: null,
      seller_snapshot: null,
      valuation_minor: 25000,
    });
  });

  it("writes nothing for no items, and nothing of a slip with one bad item", async () => {
    await register.recordPurchase("slip_1", null, seller, []);
    await register.recordPurchase("slip_1", null, seller, undefined);
    await expect(
      register.recordPurchase("slip_2", null, seller, [
        { description: "Good", netGrams: 1 },
        { description: null as unknown as string, netGrams: 1 },
      ]),
    ).rejects.toThrow(/NOT NULL constraint failed: scrap_register.description/);
    expect((await register.list()).total).toBe(0);
  });

  it("filters by source and searches description, document and sellers stored in the clear", async () => {
    await register.recordPurchase("slip_77", null, seller, [{ description: "Old chain", netGrams: 1 }]);
    // A trade-in written by an issue keeps its seller in the clear.
    await driver.exec(
      `INSERT INTO scrap_register (id, document_id, seller_snapshot, description, valuation_minor, source, created_at)
       VALUES ('scr_1', 'inv_77', ?, 'Chain link', 100, 'trade_in', '2026-01-01T00:00:00.000Z');`,
      [JSON.stringify({ name: "Ravi Shah" })],
    );
    const descriptions = async (filter: Parameters<ScrapRegisterRepository["list"]>[0]) =>
      (await register.list(filter)).items.map((item) => item.description);
    expect(await descriptions({ search: " chain " })).toEqual(["Old chain", "Chain link"]);
    expect(await descriptions({ search: "_77" })).toEqual(["Old chain", "Chain link"]);
    expect(await descriptions({ search: "Ravi" })).toEqual(["Chain link"]);
    expect(await descriptions({ source: "purchase" })).toEqual(["Old chain"]);
    expect(await descriptions({ source: "all", limit: 1, offset: 1 })).toEqual(["Chain link"]);
  });
});
