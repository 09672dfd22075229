import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { CustomerRepository } from "../../data/customer-repository";
import { MemoryDriver } from "../../data/memory-driver";
import { runMigrations } from "../../data/schema/run-migrations";
import { StockRepository } from "../../data/stock-repository";
import { searchRecords } from "./palette-search";
import { recordSearchSource } from "./record-search-source";

describe("the palette's search over the real repositories", () => {
  let driver: MemoryDriver;

  beforeEach(async () => {
    driver = await MemoryDriver.open();
    await runMigrations(driver);
  });
  afterEach(() => driver.close());

  it("finds a customer by name and a piece by tag, each routed to its screen", async () => {
    const customers = new CustomerRepository(driver);
    await customers.save({ name: "Meera Raghavan", phone: "9876543210", email: "meera@example.com" });
    await customers.save({ name: "Arjun Pillai", phone: "9000000001" });
    const stock = new StockRepository(driver);
    await stock.create({
      tag: "RNG-0042",
      name: "Meera solitaire ring",
      purity: "18K",
      metal_type: "gold",
      net_grams: 3.2,
    });

    const rows = await searchRecords(recordSearchSource(driver), "Meera");
    expect(rows.map((row) => [row.kind, row.title])).toEqual([
      ["customer", "Meera Raghavan"],
      ["stock", "RNG-0042: Meera solitaire ring"],
    ]);
    expect(rows[0].subtitle).toBe("9876543210 • meera@example.com");
    expect(rows[1].target).toMatchObject({ type: "record", route: "stock" });
  });

  it("finds nothing in an empty shop", async () => {
    expect(await searchRecords(recordSearchSource(driver), "anything")).toEqual([]);
  });
});
