import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MemoryDriver } from "./memory-driver";
import { NumberSeriesRepository } from "./number-series-repository";
import { runMigrations } from "./schema/run-migrations";

const on = (year: number, month: number, day: number) => new Date(year, month - 1, day, 12);
const NOW = "2026-05-05T10:00:00.000Z";

describe("NumberSeriesRepository", () => {
  let driver: MemoryDriver;
  let series: NumberSeriesRepository;
  beforeEach(async () => {
    driver = await MemoryDriver.open();
    await runMigrations(driver);
    series = new NumberSeriesRepository(driver);
  });
  afterEach(() => driver.close());

  async function stored(id: string) {
    const [row] = await driver.query<{ next_number: number; last_reset_year: number | null }>(
      "SELECT next_number, last_reset_year FROM number_series WHERE id = ?;",
      [id],
    );
    return row;
  }

  /** Issues numbers on the given dates, as the issue of documents does. */
  async function allocations(id: string, ...dates: Date[]): Promise<string[]> {
    const numbers: string[] = [];
    for (const date of dates) numbers.push((await series.allocate(id, date)).number);
    return numbers;
  }

  /** A document row holding `number`, as an issued document would. */
  async function documentNumbered(number: string): Promise<void> {
    await driver.exec(
      `INSERT INTO documents (id, number, type, date, currency, subtotal_minor, discount_minor, tax_minor, total_minor,
         balance_due_minor, status, items_json, taxes_json, created_at, updated_at)
       VALUES (?, ?, 'INVOICE', '2026-05-05', 'INR', 0, 0, 0, 0, 0, 'ISSUED', '[]', '[]', ?, ?);`,
      [`doc_${number}`, number, NOW, NOW],
    );
  }

  it("creates a missing series with its defaults on first request", async () => {
    const thisYear = new Date().getFullYear();
    expect(await series.getSeries("WARRANTY")).toEqual({
      id: "WARRANTY",
      prefix: "WAR",
      next_number: 1,
      padding: 4,
      reset_frequency: "YEARLY",
      last_reset_year: thisYear,
      pattern: "{PREFIX}-{NUMBER:4}",
    });
    expect(await series.getSeries("INVOICE")).toMatchObject({
      prefix: "INV",
      pattern: "{PREFIX}/{YYYY}/{NUMBER:4}",
    });
    expect((await allocations("INVOICE", on(thisYear, 6, 1)))[0]).toBe(`INV/${thisYear}/0001`);
  });

  it("restarts a series whose numbers name the year on the first allocation of a new year", async () => {
    expect(await allocations("DAY_END", on(2026, 12, 31), on(2026, 12, 31), on(2027, 1, 2))).toEqual([
      "ZR-2026-0001",
      "ZR-2026-0002",
      "ZR-2027-0001",
    ]);
    expect(await stored("DAY_END")).toEqual({ next_number: 2, last_reset_year: 2027 });
  });

  it.each(["CREDIT_NOTE", "QUOTE", "ORDER", "REPAIR", "LAYAWAY", "PURCHASE_SLIP", "APPRAISAL", "RECEIPT"])(
    "keeps the seeded %s series counting across 1 January 2027: its numbers carry no year",
    async (id) => {
      const [first, second] = await allocations(id, on(2026, 12, 31), on(2027, 1, 2));
      expect(second).not.toBe(first);
      expect(second.endsWith("0002")).toBe(true);
      expect(await stored(id)).toEqual({ next_number: 3, last_reset_year: 2026 });
    },
  );

  it("restarts only forwards: a clock set back never reopens a finished year", async () => {
    await allocations("DAY_END", on(2027, 1, 2), on(2027, 1, 3));
    expect(await allocations("DAY_END", on(2026, 12, 30))).toEqual(["ZR-2026-0003"]);
    expect(await stored("DAY_END")).toEqual({ next_number: 4, last_reset_year: 2027 });
  });

  it("restarts a financial-year series on 1 April, not on 31 March", async () => {
    await series.updateSeries("INVOICE", {
      pattern: "{PREFIX}/{FY}/{NUMBER}",
      reset_frequency: "FINANCIAL_YEAR",
      last_reset_year: 2026,
    });
    expect(await allocations("INVOICE", on(2027, 3, 31), new Date(2027, 3, 1, 0, 0, 1))).toEqual([
      "INV/2026-27/0001",
      "INV/2027-28/0001",
    ]);
    expect(await stored("INVOICE")).toEqual({ next_number: 2, last_reset_year: 2027 });
  });

  it.each([
    {
      what: "a financial-year series numbered by calendar year meets January's numbers after 1 April",
      patch: {
        pattern: "{PREFIX}/{YYYY}/{NUMBER:4}",
        reset_frequency: "FINANCIAL_YEAR",
        last_reset_year: 2026,
      },
      taken: ["INV/2027/0001", "INV/2027/0002"],
      on: new Date(2027, 3, 1, 9),
      expected: "INV/2027/0003",
    },
    {
      what: "a yearly series numbered by financial year meets April to December's numbers on 1 January",
      patch: { pattern: "{PREFIX}/{FY}/{NUMBER:4}", reset_frequency: "YEARLY", last_reset_year: 2026 },
      taken: ["INV/2026-27/0001"],
      on: on(2027, 1, 2),
      expected: "INV/2026-27/0002",
    },
  ] as const)(
    "moves a restart past numbers already used: $what",
    async ({ patch, taken, on: date, expected }) => {
      await series.updateSeries("INVOICE", patch);
      for (const number of taken) await documentNumbered(number);
      expect(await allocations("INVOICE", date)).toEqual([expected]);
    },
  );

  it("moves a restart past stock tags and, for receipts, past receipt numbers", async () => {
    await series.updateSeries("STOCK", {
      pattern: "{PREFIX}{YY}{NUMBER:3}",
      reset_frequency: "YEARLY",
      last_reset_year: 2026,
    });
    await driver.exec(
      "INSERT INTO stock_items (id, tag, name, created_at, updated_at) VALUES ('s1', 'TAG-27001', 'Ring', ?, ?);",
      [NOW, NOW],
    );
    expect(await allocations("STOCK", on(2027, 1, 2))).toEqual(["TAG-27002"]);

    await series.updateSeries("RECEIPT", { pattern: "{PREFIX}/{YYYY}/{NUMBER:3}", last_reset_year: 2026 });
    await documentNumbered("INV/2027/0001");
    await driver.exec(
      "INSERT INTO payments (id, document_id, date, amount_minor, method, receipt_number, created_at) VALUES ('p1', 'doc_INV/2027/0001', '2027-01-01', 1, 'CASH', 'RCT/2027/001', ?);",
      [NOW],
    );
    expect(await allocations("RECEIPT", on(2027, 1, 2))).toEqual(["RCT/2027/002"]);
  });

  it("restarts a monthly series each month only when its numbers name the month", async () => {
    await series.updateSeries("ORDER", {
      pattern: "{PREFIX}/{YY}{MM}/{NUMBER:3}",
      reset_frequency: "MONTHLY",
      last_reset_year: 202604,
    });
    expect(await allocations("ORDER", on(2026, 5, 30), on(2026, 5, 31), on(2026, 6, 1))).toEqual([
      "OR/2605/001",
      "OR/2605/002",
      "OR/2606/001",
    ]);
    expect(await stored("ORDER")).toEqual({ next_number: 2, last_reset_year: 202606 });

    await series.updateSeries("REPAIR", { reset_frequency: "MONTHLY" });
    expect(await allocations("REPAIR", on(2026, 5, 30), on(2026, 6, 1))).toEqual(["RP-0001", "RP-0002"]);
  });

  it("keeps a NEVER series counting and its stored year as it was", async () => {
    expect(await allocations("STOCK", on(2026, 12, 31), on(2031, 1, 1))).toEqual(["TAG-00001", "TAG-00002"]);
    expect(await stored("STOCK")).toEqual({ next_number: 3, last_reset_year: 2026 });
  });

  it("lets a series moved to another reset period restart at that period's next boundary", async () => {
    await series.updateSeries("INVOICE", {
      pattern: "{PREFIX}/{YY}{MM}/{NUMBER:3}",
      reset_frequency: "MONTHLY",
    });
    const now = new Date();
    expect((await series.getSeries("INVOICE")).last_reset_year).toBe(
      now.getFullYear() * 100 + now.getMonth() + 1,
    );
  });

  describe("allocation is held per series until the caller's transaction settles", () => {
    it("serialises concurrent allocations on one instance and across instances", async () => {
      const others = [new NumberSeriesRepository(driver), new NumberSeriesRepository(driver)];
      const numbers = await Promise.all(
        Array.from({ length: 12 }, (_, i) => [series, ...others][i % 3].allocate("QUOTE", on(2026, 5, 5))),
      );
      expect(numbers.map((n) => n.number).sort()).toEqual(
        Array.from({ length: 12 }, (_, i) => `QT-${String(i + 1).padStart(4, "0")}`),
      );
    });

    it("makes a second preparation wait for the first transaction, then hands out the next number", async () => {
      const events: string[] = [];
      const first = await series.prepareAllocation("RECEIPT", on(2026, 5, 5));
      const second = new NumberSeriesRepository(driver)
        .prepareAllocation("RECEIPT", on(2026, 5, 5))
        .then((allocation) => {
          events.push(`second prepared ${allocation.number}`);
          return allocation;
        });
      // Give the second caller every chance to run before the first one commits.
      for (let turn = 0; turn < 5; turn++) await new Promise((resolve) => setTimeout(resolve, 0));
      await driver.tx([first.updateStatement]);
      events.push(`first committed ${first.number}`);
      first.release();
      (await second).release();
      expect(events).toEqual(["first committed RCT-0001", "second prepared RCT-0002"]);
    });

    it("hands the same number out again when the first caller's transaction failed", async () => {
      const failed = series.withAllocation("CREDIT_NOTE", async ({ updateStatement }) => {
        await driver.tx([updateStatement, { sql: "INSERT INTO nowhere VALUES (1);" }]);
      });
      const next = series.allocate("CREDIT_NOTE");
      await expect(failed).rejects.toThrow("no such table: nowhere");
      expect((await next).number).toBe("CN-0001");
    });

    it("mixes preparations and allocations without ever sharing a number", async () => {
      const issue = (repository: NumberSeriesRepository) =>
        repository.withAllocation("INVOICE", async ({ number, updateStatement }) => {
          await driver.tx([updateStatement]);
          await documentNumbered(number);
          return number;
        });
      const repositories = [series, new NumberSeriesRepository(driver)];
      const numbers = await Promise.all(
        Array.from({ length: 20 }, (_, i) =>
          i % 2 === 0
            ? issue(repositories[i % 4 === 0 ? 0 : 1])
            : repositories[1].allocate("INVOICE").then((a) => a.number),
        ),
      );
      expect(new Set(numbers).size).toBe(20);
    });
  });
});
