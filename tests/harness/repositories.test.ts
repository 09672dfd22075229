// The repositories' own SQL on every driver, the host's SQLite 3.40 included.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AuditRepository } from "../../web/data/audit-repository";
import { NumberSeriesRepository } from "../../web/data/number-series-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

describe.each(DRIVER_KINDS)("repositories on the %s driver", (kind) => {
  let subject: OpenedDriver;
  beforeEach(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
  });
  afterEach(async () => {
    await subject.close();
  });

  it("settings upsert and read back JSON", async () => {
    const settings = new SettingsRepository(subject.driver);
    await settings.set("templateRules", { b2b: "classic-gst", b2c: null });
    await settings.set("templateRules", { b2b: null, b2c: "modern" });
    expect(await settings.getAll()).toEqual({ templateRules: { b2b: null, b2c: "modern" } });
  });

  it("the audit log appends, searches and pages", async () => {
    const audit = new AuditRepository(subject.driver);
    await audit.append({
      entityType: "document",
      entityId: "doc_1",
      action: "invoice.voided",
      payload: { reason: "x" },
    });
    await audit.append({ entityType: "document", entityId: "doc_2", action: "invoice.issued" });
    expect(await audit.list({ search: "VOID", limit: 1 })).toMatchObject({
      total: 1,
      items: [{ entity_id: "doc_1" }],
    });
  });

  it("number series restart past used numbers and serialise concurrent allocations", async () => {
    const series = new NumberSeriesRepository(subject.driver);
    await series.updateSeries("INVOICE", {
      pattern: "{PREFIX}/{FY}/{NUMBER:4}",
      reset_frequency: "YEARLY",
      last_reset_year: 2026,
    });
    await subject.driver.exec(
      `INSERT INTO documents (id, number, type, date, currency, subtotal_minor, discount_minor, tax_minor, total_minor,
         balance_due_minor, status, items_json, taxes_json, created_at, updated_at)
       VALUES ('d1', 'INV/2026-27/0001', 'INVOICE', '2026-12-31', 'INR', 0, 0, 0, 0, 0, 'ISSUED', '[]', '[]', 'x', 'x');`,
    );
    const january = new Date(2027, 0, 2, 12);
    const numbers = await Promise.all(
      [0, 1, 2].map(() => new NumberSeriesRepository(subject.driver).allocate("INVOICE", january)),
    );
    expect(numbers.map((n) => n.number).sort()).toEqual([
      "INV/2026-27/0002",
      "INV/2026-27/0003",
      "INV/2026-27/0004",
    ]);
  });
});
