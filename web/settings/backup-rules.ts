// The vault panel's rules as plain data: how old the last backup is, which passphrases are taken,
// the confirmation a restore needs and the names of the files the panel proposes.

import type { KeyStorageKind } from "../vault/field-crypto";

export type BackupHealth = "green" | "amber" | "red";

export interface BackupStatus {
  lastBackupAt: string | null;
  status: BackupHealth;
  message: string;
}

export const NO_BACKUP_STATUS: BackupStatus = {
  lastBackupAt: null,
  status: "red",
  message: "No backup recorded yet",
};

export const BACKUP_HEADINGS: Record<BackupHealth, string> = {
  green: "Vault Backed Up Today",
  amber: "Vault Backup Due",
  red: "Vault Backup Overdue / Missing",
};

const HOUR_MS = 3_600_000;

/** The age of the last backup as the status box tells it; `formatTime` shows the stored time. */
export function backupStatus(
  lastBackupAt: string,
  now: Date,
  formatTime: (at: Date) => string = (at) => at.toLocaleString(),
): BackupStatus {
  if (lastBackupAt === "") {
    return {
      lastBackupAt: null,
      status: "red",
      message: "No backups recorded yet. Create an encrypted backup immediately.",
    };
  }
  const at = new Date(lastBackupAt);
  const hours = (now.getTime() - at.getTime()) / HOUR_MS;
  const days = Math.floor(hours / 24);
  if (hours <= 24) {
    return { lastBackupAt, status: "green", message: `Vault backed up recently (${formatTime(at)}).` };
  }
  if (hours <= 168) {
    return { lastBackupAt, status: "amber", message: `Backup due. Last backup was ${days} days ago.` };
  }
  return { lastBackupAt, status: "red", message: `Backup overdue! Last backup was ${days} days ago.` };
}

/** Where the field-encryption key is kept, in the panel's words. */
export function keyOriginLabel(kind: KeyStorageKind | string): string {
  switch (kind) {
    case "keyring":
      return "Desktop keyring (Secret Service)";
    case "web_crypto":
      return "Browser Web Crypto Vault";
    default:
      return "Local File Key Store (.field-key)";
  }
}

export const MIN_PASSPHRASE_LENGTH = 8;

export interface PassphraseCheck {
  /** Why the backup cannot be made; null when it can. */
  refusal: string | null;
  /** A weakness the user is told about without being stopped. */
  warning: string | null;
}

/** The create dialog's rules: length (blanks around it do not count), then the confirmation. */
export function checkPassphrase(passphrase: string, confirmation: string): PassphraseCheck {
  const trimmed = passphrase.trim();
  if (trimmed.length < MIN_PASSPHRASE_LENGTH) {
    return { refusal: "Passphrase must be at least 8 characters long.", warning: null };
  }
  if (passphrase !== confirmation) return { refusal: "Passphrases do not match.", warning: null };
  return { refusal: null, warning: passphraseWeakness(trimmed) };
}

function passphraseWeakness(passphrase: string): string | null {
  if (/^(.)\1*$/u.test(passphrase)) {
    return "This passphrase repeats one character; anyone could guess it.";
  }
  if (/^\d+$/.test(passphrase)) return "This passphrase is digits only, which is easy to guess.";
  return null;
}

/** " restore " confirms as well as "RESTORE". */
export function isRestoreConfirmed(typed: string): boolean {
  return typed.trim().toUpperCase() === "RESTORE";
}

const utcDate = (now: Date) => now.toISOString().slice(0, 10);

export const backupFileName = (now: Date) => `orvelline_backup_${utcDate(now)}.ovbackup`;
export const exportFileName = (now: Date) => `orvelline_complete_export_${utcDate(now)}.json`;

export const BACKUP_FILTERS = [{ name: "Orvelline Encrypted Vault", extensions: ["ovbackup"] }];
