// One conformance suite for every `DbDriver`: the same cases run against MemoryDriver,
// BrowserSqlDriver (under Vitest and in Chromium) and HostDriver over the real host core, so a
// statement that works in one place works in all of them. Framework-free, so it runs in a page.

import type { DbDriver } from "../../web/data/driver";
import { errorText } from "../../web/model/error-text";
import { EXEC_RETURNED_ROWS, MORE_THAN_ONE_STATEMENT, compactJson } from "../../web/data/sql-values";

export interface DriverUnderTest {
  driver: DbDriver;
  /** Lets pending background work finish: the preview's save (export and store). */
  settle(): Promise<void>;
}

export interface ConformanceCase {
  name: string;
  run(subject: DriverUnderTest): Promise<void>;
}

class ConformanceFailure extends Error {}

/** Deep equality that ignores the order of object keys (the host sorts them, the others do not). */
function expectEqual(actual: unknown, expected: unknown, what: string): void {
  const a = compactJson(actual);
  const e = compactJson(expected);
  if (a !== e) throw new ConformanceFailure(`${what}: expected ${e}, got ${a}`);
}

async function expectRejection(attempt: Promise<unknown>, fragment: string, what: string): Promise<void> {
  let text: string | null = null;
  try {
    await attempt;
  } catch (error) {
    text = errorText(error);
  }
  if (text === null) throw new ConformanceFailure(`${what}: expected a failure containing "${fragment}"`);
  if (!text.includes(fragment)) throw new ConformanceFailure(`${what}: expected "${fragment}" in "${text}"`);
}

async function one(driver: DbDriver, sql: string, params: unknown[] = []): Promise<Record<string, unknown>> {
  const rows = await driver.query(sql, params);
  if (rows.length !== 1) throw new ConformanceFailure(`${sql}: expected one row, got ${rows.length}`);
  return rows[0];
}

async function count(driver: DbDriver, table: string): Promise<number> {
  return Number((await one(driver, `SELECT COUNT(*) AS n FROM ${table};`)).n);
}

const BINDINGS: { what: string; value: unknown; type: string; text: string | null }[] = [
  { what: "true", value: true, type: "integer", text: "1" },
  { what: "false", value: false, type: "integer", text: "0" },
  { what: "a whole number", value: 5, type: "integer", text: "5" },
  { what: "a fraction", value: 5.5, type: "real", text: "5.5" },
  // The bridge writes 2^60 as its shortest text, 1152921504606847000: every driver binds that.
  { what: "a whole number beyond 2^53", value: 2 ** 60, type: "integer", text: "1152921504606847000" },
  { what: "2^63, clamped", value: 2 ** 63, type: "integer", text: "9223372036854775807" },
  { what: "-2^63", value: -(2 ** 63), type: "integer", text: "-9223372036854775808" },
  { what: "1e300", value: 1e300, type: "real", text: "1.0e+300" },
  // Beyond 64 bits the host's JSON reader clamps an unsigned integer and reads exponents as REAL.
  { what: "1.5e19", value: 1.5e19, type: "integer", text: "9223372036854775807" },
  { what: "1e21", value: 1e21, type: "real", text: "1.0e+21" },
  { what: "-1e19", value: -1e19, type: "real", text: "-1.0e+19" },
  { what: "null", value: null, type: "null", text: null },
  { what: "undefined", value: undefined, type: "null", text: null },
  { what: "NaN", value: Number.NaN, type: "null", text: null },
  { what: "Infinity", value: Number.POSITIVE_INFINITY, type: "null", text: null },
  { what: "text", value: "₹ 22K — ✓ 💍", type: "text", text: "₹ 22K — ✓ 💍" },
  {
    what: "an object",
    value: { b: 1, a: [true, null, "x"] },
    type: "text",
    text: '{"a":[true,null,"x"],"b":1}',
  },
  { what: "integer-like keys", value: { "2": 0, "10": 1, a: 2 }, type: "text", text: '{"10":1,"2":0,"a":2}' },
  { what: "an array", value: [1, 2.5, "y", { z: 1, y: 2 }], type: "text", text: '[1,2.5,"y",{"y":2,"z":1}]' },
  {
    what: "a date",
    value: new Date(Date.UTC(2026, 4, 5, 10, 30)),
    type: "text",
    text: "2026-05-05T10:30:00.000Z",
  },
];

export const CONFORMANCE_CASES: readonly ConformanceCase[] = [
  {
    name: "binds every kind of parameter as the host does",
    async run({ driver }) {
      for (const { what, value, type, text } of BINDINGS) {
        const row = await one(driver, "SELECT typeof(?) AS type, CAST(? AS TEXT) AS text;", [value, value]);
        expectEqual(row, { type, text }, what);
      }
      // A whole number bound as REAL would read "INV-7.0".
      expectEqual(
        await one(driver, "SELECT 'INV-' || ? AS number;", [7]),
        { number: "INV-7" },
        "concatenation",
      );
    },
  },
  {
    name: "answers result values alike: blobs as Base64, non-finite reals as null",
    async run({ driver }) {
      const row = await one(
        driver,
        "SELECT 1 AS i, 1.5 AS r, 'x' AS t, NULL AS n, x'00ff10' AS b, x'' AS empty, 1e999 AS inf, -1e999 AS ninf;",
      );
      expectEqual(row, { i: 1, r: 1.5, t: "x", n: null, b: "AP8Q", empty: "", inf: null, ninf: null }, "row");
      expectEqual(
        await one(driver, "SELECT zeroblob(4) AS padded, 9007199254740991 AS big;"),
        { padded: "AAAAAA==", big: 9007199254740991 },
        "padding and large integers",
      );
      expectEqual(await one(driver, "SELECT 1 AS x, 2 AS x;"), { x: 2 }, "a later column of the same name");
      expectEqual(await driver.query("SELECT 1 AS x WHERE 0;"), [], "no rows");
    },
  },
  {
    name: "exec answers the statement's changes and the last insert row id",
    async run({ driver }) {
      await driver.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT);");
      expectEqual(
        await driver.exec("INSERT INTO t (v) VALUES (?);", ["a"]),
        { changes: 1, lastInsertRowid: 1 },
        "insert",
      );
      await driver.exec("INSERT INTO t (v) VALUES ('b');");
      await driver.exec("INSERT INTO t (v) VALUES ('c');");
      expectEqual(
        await driver.exec("UPDATE t SET v = 'z' WHERE id = 99;"),
        { changes: 0, lastInsertRowid: 3 },
        "an update that matches nothing",
      );
      expectEqual(
        await driver.exec("DELETE FROM t;"),
        { changes: 3, lastInsertRowid: 3 },
        "a delete of three rows",
      );
      expectEqual(
        await driver.exec("SELECT 1 WHERE 0;"),
        { changes: 3, lastInsertRowid: 3 },
        "a select without rows",
      );
    },
  },
  {
    name: "exec and tx refuse a statement that returns rows; query runs one that returns none",
    async run({ driver }) {
      await driver.exec("CREATE TABLE t (v TEXT);");
      await expectRejection(driver.exec("SELECT 1;"), EXEC_RETURNED_ROWS, "exec of a select");
      await expectRejection(
        driver.tx([{ sql: "INSERT INTO t VALUES ('kept?');" }, { sql: "SELECT * FROM t;" }]),
        EXEC_RETURNED_ROWS,
        "tx with a select",
      );
      expectEqual(await count(driver, "t"), 0, "rows after the refused tx");
      expectEqual(await driver.query("INSERT INTO t VALUES ('q');"), [], "query of an insert");
      expectEqual(await count(driver, "t"), 1, "rows after the query's insert");
    },
  },
  {
    name: "every operation refuses a text that holds a second statement",
    async run({ driver }) {
      await driver.exec("CREATE TABLE t (v TEXT);");
      const twoStatements = "INSERT INTO t VALUES ('a'); INSERT INTO t VALUES ('b');";
      await expectRejection(driver.query(twoStatements), MORE_THAN_ONE_STATEMENT, "query");
      await expectRejection(driver.exec(twoStatements), MORE_THAN_ONE_STATEMENT, "exec");
      await expectRejection(driver.tx([{ sql: twoStatements }]), MORE_THAN_ONE_STATEMENT, "tx");
      expectEqual(await count(driver, "t"), 0, "rows after the refusals");
      // Blanks, extra semicolons and comments after the statement are not a second statement.
      await driver.exec("INSERT INTO t VALUES ('c'); -- a note\n ; /* more */ ");
      expectEqual(await count(driver, "t"), 1, "rows after a statement with a trailing comment");
    },
  },
  {
    name: "a wrong number of parameters is refused before the statement runs",
    async run({ driver }) {
      await driver.exec("CREATE TABLE t (a, b);");
      const needed = "Wrong number of parameters passed to query.";
      await expectRejection(driver.query("SELECT ?, ?;", [1]), `${needed} Got 1, needed 2`, "too few");
      await expectRejection(
        driver.exec("INSERT INTO t VALUES (?, ?);", [1, 2, 3]),
        `${needed} Got 3, needed 2`,
        "too many",
      );
      await expectRejection(driver.exec("INSERT INTO t VALUES (?, ?);"), `${needed} Got 0, needed 2`, "none");
      expectEqual(await count(driver, "t"), 0, "rows after the refusals");
    },
  },
  {
    name: "tx is all or nothing and answers the failing statement's reason",
    async run({ driver }) {
      await driver.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL);");
      await driver.tx([]);
      await expectRejection(
        driver.tx([
          { sql: "INSERT INTO t VALUES (1, 'first');" },
          { sql: "INSERT INTO t VALUES (2, ?);", params: ["second"] },
          { sql: "INSERT INTO t VALUES (?, 'duplicate');", params: [1] },
        ]),
        "UNIQUE constraint failed: t.id",
        "a duplicate key at index 2",
      );
      expectEqual(await count(driver, "t"), 0, "rows after the failed tx");
      await expectRejection(
        driver.tx([{ sql: "INSERT INTO t VALUES (3, 'x');" }, { sql: "INSERT INTO t VALUES (4, NULL);" }]),
        "NOT NULL constraint failed: t.v",
        "a NULL in a NOT NULL column",
      );
      await driver.tx([
        { sql: "INSERT INTO t VALUES (5, 'no params');" },
        { sql: "DELETE FROM t WHERE id = 6;" },
      ]);
      expectEqual(
        await driver.query("SELECT id, v FROM t;"),
        [{ id: 5, v: "no params" }],
        "rows after a good tx",
      );
      // The connection is usable and outside any transaction after a failure.
      await driver.tx([{ sql: "INSERT INTO t VALUES (7, 'after');" }]);
      expectEqual(await count(driver, "t"), 2, "rows after a later tx");
    },
  },
  {
    name: "errors carry the engine's reason, trigger texts included",
    async run({ driver }) {
      await expectRejection(
        driver.query("SELECT * FROM nowhere;"),
        "no such table: nowhere",
        "a missing table",
      );
      await expectRejection(driver.exec("SELEKT 1;"), 'near "SELEKT": syntax error', "a syntax error");
      await driver.exec("CREATE TABLE t (v TEXT);");
      await driver.exec(
        "CREATE TRIGGER t_guard BEFORE INSERT ON t WHEN NEW.v = 'no' BEGIN SELECT RAISE(ABORT, 'Refused by the guard'); END;",
      );
      await expectRejection(driver.exec("INSERT INTO t VALUES ('no');"), "Refused by the guard", "a trigger");
      await expectRejection(
        driver.tx([{ sql: "INSERT INTO t VALUES ('no');" }]),
        "Refused by the guard",
        "tx trigger",
      );
    },
  },
  {
    name: "foreign keys hold and cascade, also after the database was saved",
    async run({ driver, settle }) {
      await driver.exec("CREATE TABLE parent (id TEXT PRIMARY KEY);");
      await driver.exec(
        "CREATE TABLE child (id TEXT PRIMARY KEY, parent_id TEXT NOT NULL REFERENCES parent(id) ON DELETE CASCADE);",
      );
      await driver.tx([
        { sql: "INSERT INTO parent VALUES ('p');" },
        { sql: "INSERT INTO child VALUES ('c1', 'p');" },
        { sql: "INSERT INTO child VALUES ('c2', 'p');" },
      ]);
      await settle();
      await expectRejection(
        driver.exec("INSERT INTO child VALUES ('orphan', 'missing');"),
        "FOREIGN KEY constraint failed",
        "an orphan",
      );
      expectEqual((await driver.exec("DELETE FROM parent WHERE id = 'p';")).changes, 1, "parents deleted");
      expectEqual(await count(driver, "child"), 0, "children after the parent's deletion");
    },
  },
];
