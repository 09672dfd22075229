import { describe, expect, it } from "vitest";
import {
  backupFileName,
  backupStatus,
  checkPassphrase,
  exportFileName,
  isRestoreConfirmed,
  keyOriginLabel,
} from "./backup-rules";

const NOW = new Date("2026-12-17T10:00:00.000Z");
const hoursAgo = (hours: number) => new Date(NOW.getTime() - hours * 3_600_000).toISOString();

describe("backupStatus", () => {
  it.each([
    ["", "red", "No backups recorded yet. Create an encrypted backup immediately."],
    [hoursAgo(24), "green", "Vault backed up recently (at)."],
    [hoursAgo(-5), "green", "Vault backed up recently (at)."],
    [hoursAgo(25), "amber", "Backup due. Last backup was 1 days ago."],
    [hoursAgo(168), "amber", "Backup due. Last backup was 7 days ago."],
    [hoursAgo(169), "red", "Backup overdue! Last backup was 7 days ago."],
  ])("a backup at %j is %s", (stored, status, message) => {
    expect(backupStatus(stored, NOW, () => "at")).toMatchObject({ status, message });
  });
});

describe("checkPassphrase", () => {
  it.each([
    ["        ", "        ", "Passphrase must be at least 8 characters long.", null],
    ["  seven7  ", "  seven7  ", "Passphrase must be at least 8 characters long.", null],
    ["longer pass", "longer pasS", "Passphrases do not match.", null],
    ["correct horse", "correct horse", null, null],
    ["aaaaaaaa", "aaaaaaaa", null, "This passphrase repeats one character; anyone could guess it."],
    ["12345678", "12345678", null, "This passphrase is digits only, which is easy to guess."],
  ])("%j / %j", (passphrase, confirmation, refusal, warning) => {
    expect(checkPassphrase(passphrase, confirmation)).toEqual({ refusal, warning });
  });
});

describe("the vault's small rules", () => {
  it.each([
    ["RESTORE", true],
    [" restore ", true],
    ["RESTOR", false],
    ["", false],
  ])("%j confirms a restore: %s", (typed, confirmed) => {
    expect(isRestoreConfirmed(typed)).toBe(confirmed);
  });

  it.each([
    ["keyring", "Desktop keyring (Secret Service)"],
    ["web_crypto", "Browser Web Crypto Vault"],
    ["file_fallback", "Local File Key Store (.field-key)"],
    ["cached", "Local File Key Store (.field-key)"],
  ])("key origin %s reads %s", (kind, label) => {
    expect(keyOriginLabel(kind)).toBe(label);
  });

  it("names files by the UTC date", () => {
    const lateEvening = new Date("2026-12-17T23:30:00.000Z");
    expect(backupFileName(lateEvening)).toBe("orvelline_backup_2026-12-17.ovbackup");
    expect(exportFileName(lateEvening)).toBe("orvelline_complete_export_2026-12-17.json");
  });
});
