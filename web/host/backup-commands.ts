// The encrypted backup commands. Each runs off the window's thread (the key derivation takes
// seconds) and takes only a path the user picked in the program's own dialogs during this run, or
// one inside the file scope. Rejections are the host's plain text.

import { invokeHost } from "./bridge";

export interface BackupInfo {
  path: string;
  size_bytes: number;
  created_at: string;
}

export interface BackupVerification {
  valid: boolean;
  boutique_name: string;
  invoice_count: number;
  stock_count: number;
  customer_count: number;
  created_at: string;
  size_bytes: number;
}

export function backupCreate(destPath: string, passphrase: string): Promise<BackupInfo> {
  return invokeHost<BackupInfo>("backup_create", { destPath, passphrase });
}

export function backupVerify(sourcePath: string, passphrase: string): Promise<BackupVerification> {
  return invokeHost<BackupVerification>("backup_verify", { sourcePath, passphrase });
}

/** Replaces the live database with the backup's; answers the safety copy's path. */
export function backupRestore(sourcePath: string, passphrase: string): Promise<string> {
  return invokeHost<string>("backup_restore", { sourcePath, passphrase });
}
