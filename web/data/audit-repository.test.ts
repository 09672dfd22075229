import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AuditRepository, auditEntryStatement } from "./audit-repository";
import { MemoryDriver } from "./memory-driver";
import { runMigrations } from "./schema/run-migrations";

describe("AuditRepository", () => {
  let driver: MemoryDriver;
  let audit: AuditRepository;
  beforeEach(async () => {
    driver = await MemoryDriver.open();
    await runMigrations(driver);
    audit = new AuditRepository(driver);
  });
  afterEach(() => driver.close());

  /** Entries at fixed times, written as transaction writers write them. */
  async function seed(
    entries: { at: string; action: string; entityId?: string; payload?: unknown; userId?: string }[],
  ) {
    await driver.tx(
      entries.map(({ at, action, entityId = "doc_1", payload, userId }) =>
        auditEntryStatement({ entityType: "document", entityId, action, payload, userId }, { at }),
      ),
    );
  }

  it("stores the owner and a NULL payload when the caller names none", async () => {
    await audit.append({ entityType: "document", entityId: "doc_1", action: "LOCK_DOCUMENT" });
    await audit.append({
      entityType: "user",
      entityId: "u1",
      action: "user.created",
      payload: null,
      userId: null,
    });
    await audit.append({
      entityType: "payment",
      entityId: "p1",
      action: "payment.added",
      payload: { b: 1 },
      userId: "u7",
    });
    const { items } = await audit.list();
    expect(items.map(({ action, payload_json, user_id }) => [action, payload_json, user_id])).toEqual([
      ["payment.added", '{"b":1}', "u7"],
      ["user.created", "null", "owner"],
      ["LOCK_DOCUMENT", null, "owner"],
    ]);
    expect(items[0].timestamp).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  });

  it("leaves the user out for system writers that ask so", async () => {
    await driver.tx([
      auditEntryStatement(
        { entityType: "system", entityId: "demo_mode", action: "REMOVE_DEMO_DATA" },
        { withoutUser: true },
      ),
    ]);
    expect((await audit.list()).items[0]).toMatchObject({ user_id: null, payload_json: null });
  });

  it("pages newest first with the count of all matches", async () => {
    await seed(
      Array.from({ length: 60 }, (_, i) => ({
        at: `2026-03-01T10:00:${String(i).padStart(2, "0")}.000Z`,
        action: `a.${i}`,
      })),
    );
    const first = await audit.list();
    expect(first.total).toBe(60);
    expect(first.items).toHaveLength(50);
    expect(first.items[0].action).toBe("a.59");
    expect((await audit.list({ offset: 55 })).items.map((e) => e.action)).toEqual([
      "a.4",
      "a.3",
      "a.2",
      "a.1",
      "a.0",
    ]);
    expect(await audit.list({ offset: 100 })).toEqual({ items: [], total: 60 });
  });

  it("filters by entity, user and a search across action, id, payload and user", async () => {
    await seed([
      { at: "2026-03-01T10:00:00.000Z", action: "invoice.voided", payload: { reason: "wrong weight" } },
      {
        at: "2026-03-01T10:00:01.000Z",
        action: "payment.added",
        entityId: "doc_2",
        payload: { note: "VOID cheque" },
      },
      { at: "2026-03-01T10:00:02.000Z", action: "invoice.issued", entityId: "doc_2", userId: "cashier_1" },
    ]);
    const actions = async (filters: Parameters<AuditRepository["list"]>[0]) =>
      (await audit.list(filters)).items.map((entry) => entry.action);
    expect(await actions({ search: "  void " })).toEqual(["payment.added", "invoice.voided"]);
    expect(await actions({ entityId: "doc_2", userId: "cashier_1" })).toEqual(["invoice.issued"]);
    expect(await actions({ search: "cashier" })).toEqual(["invoice.issued"]);
    expect(await actions({ entityType: "customer" })).toEqual([]);
  });

  describe("date ranges are the shop's local days", () => {
    const zone = process.env.TZ;
    afterEach(() => {
      process.env.TZ = zone;
    });

    it.each([
      {
        tz: "UTC",
        inside: ["2026-03-31T00:00:00.000Z", "2026-03-31T23:59:59.500Z"],
        outside: ["2026-04-01T00:00:00.000Z"],
      },
      // New York is UTC-4 in late March: its 31 March runs from 04:00Z to 03:59:59.999Z next day.
      {
        tz: "America/New_York",
        inside: ["2026-03-31T04:00:00.000Z", "2026-04-01T02:30:00.000Z"],
        outside: ["2026-03-31T03:59:59.999Z", "2026-04-01T04:00:00.000Z"],
      },
    ])("in $tz", async ({ tz, inside, outside }) => {
      process.env.TZ = tz;
      await seed([...inside, ...outside].map((at) => ({ at, action: at })));
      const { items } = await audit.list({ dateRange: { from: "2026-03-31", to: "2026-03-31" } });
      expect(items.map((entry) => entry.action).sort()).toEqual([...inside].sort());
    });

    it("takes full timestamps as they are", async () => {
      await seed([
        { at: "2026-03-31T10:00:00.000Z", action: "early" },
        { at: "2026-03-31T12:00:00.000Z", action: "late" },
      ]);
      const { items } = await audit.list({ dateRange: { from: "2026-03-31T11:00:00.000Z" } });
      expect(items.map((entry) => entry.action)).toEqual(["late"]);
    });
  });
});
