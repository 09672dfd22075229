// What the vault panel does: each operation checks the user's right, runs the host command (or,
// in the browser preview, its stand-in), writes its trace and says how it ended.

import { useCallback, useEffect, useState } from "react";
import { AuditRepository } from "../data/audit-repository";
import { getDriver } from "../data/get-driver";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { backupCreate, backupRestore, backupVerify, type BackupVerification } from "../host/backup-commands";
import { isDesktopHost } from "../host/bridge";
import { open as openDialog, save as saveDialog } from "../host/dialog";
import { requirePermission } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { getKeyStorageStatus } from "../vault/field-crypto";
import {
  BACKUP_FILTERS,
  backupFileName,
  backupStatus,
  keyOriginLabel,
  NO_BACKUP_STATUS,
  type BackupStatus,
} from "./backup-rules";
import { saveBytes } from "../host/downloads";

export const PREVIEW_VERIFICATION: BackupVerification = {
  valid: true,
  boutique_name: "Orvelline Demo Store",
  invoice_count: 24,
  stock_count: 58,
  customer_count: 32,
  created_at: "",
  size_bytes: 148_200,
};

async function readBackupStatus(): Promise<{ status: BackupStatus; keyLabel: string }> {
  const settings = new SettingsRepository(await getDriver());
  const stored = await settings.get<string>(SETTING_KEYS.lastBackupTimestamp, "");
  const keyLabel = keyOriginLabel(await getKeyStorageStatus());
  return { status: backupStatus(typeof stored === "string" ? stored : "", new Date()), keyLabel };
}

/** The status box and the key line, loaded when the panel opens and after each backup. */
export function useBackupStatus() {
  const [status, setStatus] = useState<BackupStatus>(NO_BACKUP_STATUS);
  const [keyLabel, setKeyLabel] = useState("checking...");
  const apply = useCallback((loaded: { status: BackupStatus; keyLabel: string }) => {
    setStatus(loaded.status);
    setKeyLabel(loaded.keyLabel);
  }, []);
  // A status that cannot be read keeps the one shown.
  const failed = (error: unknown) => console.error("Failed to load backup status:", error);
  const reload = useCallback(() => readBackupStatus().then(apply, failed), [apply]);
  useEffect(() => {
    readBackupStatus().then(apply, failed);
  }, [apply]);
  return { status, keyLabel, reload };
}

async function audit(user: StaffUser, action: string, entityId: string, payload: unknown) {
  await new AuditRepository(await getDriver()).append({
    entityType: "backup",
    entityId,
    action,
    payload,
    userId: user.id,
  });
}

/** Makes a backup; answers false when the user cancelled the save dialog. */
export async function createBackup(user: StaffUser, passphrase: string, now = new Date()): Promise<boolean> {
  requirePermission("manageBackups", user);
  const fileName = backupFileName(now);
  if (isDesktopHost()) {
    const path = await saveDialog({ defaultPath: fileName, filters: BACKUP_FILTERS });
    if (!path) return false;
    const info = await backupCreate(path, passphrase);
    await audit(user, "backup.created", info.path, { path: info.path, sizeBytes: info.size_bytes });
  } else {
    saveBytes(fileName, `OVBK1-ENCRYPTED-MOCK-${now.getTime()}`, "application/octet-stream");
  }
  await new SettingsRepository(await getDriver()).set(
    SETTING_KEYS.lastBackupTimestamp,
    new Date().toISOString(),
  );
  return true;
}

/** The file the user picks to restore from; null when cancelled. */
export async function chooseBackupFile(): Promise<string | null> {
  if (!isDesktopHost()) return "demo-preview-backup.ovbackup";
  return openDialog({ multiple: false, filters: BACKUP_FILTERS });
}

export async function verifyBackup(
  user: StaffUser,
  path: string,
  passphrase: string,
): Promise<BackupVerification> {
  requirePermission("manageBackups", user);
  return isDesktopHost() ? backupVerify(path, passphrase) : PREVIEW_VERIFICATION;
}

/** Restores the database; answers the safety copy's path (null in the browser preview). */
export async function restoreBackup(
  user: StaffUser,
  path: string,
  passphrase: string,
): Promise<string | null> {
  requirePermission("manageBackups", user);
  if (!isDesktopHost()) return null;
  const safetyCopy = await backupRestore(path, passphrase);
  // Written into the restored database: it records how the shop's data came back.
  await audit(user, "backup.restored", path, { source: path, safetyCopy });
  return safetyCopy;
}
