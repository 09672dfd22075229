// The ".ovbackup" file read and written outside the host: Node's crypto (PBKDF2-HMAC-SHA-256 with
// 600,000 rounds, AES-256-GCM) decrypts what `backup_create` wrote into a sound SQLite image, and
// the host verifies and restores a file that Node wrote from a plain database file.

import { spawnSync } from "node:child_process";
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import Database from "better-sqlite3";
import { afterEach, beforeEach, describe, expect, it } from "vitest";

const repo = process.env.ORVELLINE_REPO ?? fileURLToPath(new URL("../..", import.meta.url));
const HARNESS = join(repo, "build", "db_harness");
const PASSPHRASE = "  Kundan & polki 22K  ";

interface Answer {
  ok: boolean;
  value?: unknown;
  error?: string;
}

/** Runs host commands in order on the database of `dataDir` and answers each result. */
function hostCommands(dataDir: string, requests: Array<[string, Record<string, unknown>]>): Answer[] {
  if (!existsSync(HARNESS)) {
    throw new Error(`${HARNESS} is missing: build it with "cmake --build build --target db_harness"`);
  }
  const input = requests.map(([command, args], id) => JSON.stringify({ id, command, args })).join("\n");
  // No session bus: the field key goes to the data folder's key file, never to a real keyring.
  const run = spawnSync(HARNESS, [dataDir], {
    input,
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dataDir, "no-bus")}` },
  });
  if (run.status !== 0) throw new Error(`db_harness failed: ${run.stderr.toString()}`);
  return run.stdout
    .toString()
    .trim()
    .split("\n")
    .map((line) => JSON.parse(line) as Answer);
}

function decryptBackup(file: Buffer, passphrase: string): Buffer {
  expect(file.subarray(0, 5).toString("latin1")).toBe("OVBK1");
  const key = pbkdf2Sync(Buffer.from(passphrase, "utf8"), file.subarray(5, 21), 600_000, 32, "sha256");
  const decipher = createDecipheriv("aes-256-gcm", key, file.subarray(21, 33));
  decipher.setAuthTag(file.subarray(file.length - 16));
  return Buffer.concat([decipher.update(file.subarray(33, file.length - 16)), decipher.final()]);
}

function encryptBackup(image: Buffer, passphrase: string): Buffer {
  const salt = randomBytes(16);
  const nonce = randomBytes(12);
  const key = pbkdf2Sync(Buffer.from(passphrase, "utf8"), salt, 600_000, 32, "sha256");
  const cipher = createCipheriv("aes-256-gcm", key, nonce);
  const sealed = Buffer.concat([cipher.update(image), cipher.final()]);
  return Buffer.concat([Buffer.from("OVBK1", "latin1"), salt, nonce, sealed, cipher.getAuthTag()]);
}

const SHOP_TABLES: Array<[string, Record<string, unknown>]> = [
  ["db_exec", { sql: "CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT)", params: [] }],
  ["db_exec", { sql: "CREATE TABLE documents (id TEXT PRIMARY KEY)", params: [] }],
  ["db_exec", { sql: "CREATE TABLE stock_items (id TEXT PRIMARY KEY)", params: [] }],
  ["db_exec", { sql: "CREATE TABLE customers (id TEXT PRIMARY KEY, id_number TEXT)", params: [] }],
  [
    "db_exec",
    { sql: "INSERT INTO settings VALUES ('boutique_profile', ?1)", params: ['{"name":"Maison Aurel"}'] },
  ],
  ["db_exec", { sql: "INSERT INTO documents VALUES ('INV-1'), ('INV-2')", params: [] }],
  ["db_exec", { sql: "INSERT INTO stock_items VALUES ('ring-1')", params: [] }],
];

describe("the .ovbackup file outside the host", () => {
  let folder: string;
  beforeEach(() => {
    folder = mkdtempSync(join(tmpdir(), "orvelline-backup-file-"));
  });
  afterEach(() => {
    rmSync(folder, { recursive: true, force: true });
  });

  it("decrypts what backup_create wrote into an image that passes quick_check", () => {
    const dataDir = join(folder, "shop");
    const dest = join(folder, "shop.ovbackup");
    const answers = hostCommands(dataDir, [
      ...SHOP_TABLES,
      ["encrypt_field", { plain: "Passport Z1234567" }],
      ["backup_create", { destPath: dest, passphrase: PASSPHRASE }],
    ]);
    for (const answer of answers) expect(answer.error).toBeUndefined();

    const image = decryptBackup(readFileSync(dest), PASSPHRASE);
    const imagePath = join(folder, "image.db");
    writeFileSync(imagePath, image);
    const db = new Database(imagePath, { readonly: true });
    try {
      expect(db.pragma("quick_check", { simple: true })).toBe("ok");
      expect(db.prepare("SELECT COUNT(*) AS n FROM documents").get()).toEqual({ n: 2 });
      // The field key travels inside the encrypted image, and only there.
      const keys = db.prepare("SELECT role, key_base64 FROM orvelline_backup_field_keys").all();
      expect(keys).toEqual([
        { role: "current", key_base64: readFileSync(join(dataDir, ".field-key"), "utf8").trim() },
      ]);
    } finally {
      db.close();
    }
    expect(readFileSync(join(dataDir, "orvelline.db")).includes("orvelline_backup_field_keys")).toBe(false);
  });

  it("verifies and restores a backup Node wrote from a database file in WAL mode", () => {
    const sourcePath = join(folder, "source.db");
    const source = new Database(sourcePath);
    source.pragma("journal_mode = WAL");
    source.exec(`
      CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT);
      INSERT INTO settings VALUES ('boutique_profile', '{"name":"Rajmahal Jewellers"}');
      CREATE TABLE documents (id TEXT PRIMARY KEY);
      INSERT INTO documents VALUES ('A'), ('B'), ('C');
      CREATE TABLE customers (id TEXT PRIMARY KEY);
      INSERT INTO customers VALUES ('c1');
    `);
    source.pragma("wal_checkpoint(TRUNCATE)");
    const backup = join(folder, "from-node.ovbackup");
    writeFileSync(backup, encryptBackup(readFileSync(sourcePath), PASSPHRASE));
    source.close();

    const answers = hostCommands(join(folder, "shop"), [
      ...SHOP_TABLES,
      ["backup_verify", { sourcePath: backup, passphrase: PASSPHRASE }],
      ["backup_restore", { sourcePath: backup, passphrase: PASSPHRASE }],
      ["db_query", { sql: "SELECT COUNT(*) AS n FROM documents", params: [] }],
    ]);
    const [verify, restore, count] = answers.slice(SHOP_TABLES.length);
    expect(verify.value).toMatchObject({
      valid: true,
      boutique_name: "Rajmahal Jewellers",
      invoice_count: 3,
      stock_count: 0,
      customer_count: 1,
    });
    expect(restore.error).toBeUndefined();
    expect(restore.value).toMatch(/orvelline\.db\.pre-restore-\d+\.bak$/);
    expect(count.value).toEqual([{ n: 3 }]);
  });
});
