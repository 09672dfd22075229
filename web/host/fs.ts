// Files through the desktop host (the fs plugin). Paths are absolute, or relative to a base
// directory given as `baseDir`. The host refuses whatever lies outside the program's folders, the
// user's Documents, Downloads and Desktop and the temporary folder, unless the user picked it in
// one of the dialogs; the key file, the database and the web view's own data are always refused.
// Removing, renaming and copying files are not available to the page at all.

import { invokeHost } from "./bridge";
import { bytesToBase64 } from "../engine/base64";
import type { BaseDirectory } from "./path";

export interface PathOptions {
  baseDir?: BaseDirectory;
}

export interface WriteOptions extends PathOptions {
  append?: boolean;
  /** Create the file when missing (default true). */
  create?: boolean;
  /** Fail when the file already exists. */
  createNew?: boolean;
}

export interface DirEntry {
  name: string;
  isDirectory: boolean;
  isFile: boolean;
  isSymlink: boolean;
}

export function base64ToBytes(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

function encoded(data: Uint8Array | string): string {
  return bytesToBase64(typeof data === "string" ? new TextEncoder().encode(data) : data);
}

export function exists(path: string, options: PathOptions = {}): Promise<boolean> {
  return invokeHost<boolean>("plugin:fs|exists", { path, options });
}

export function mkdir(path: string, options: PathOptions & { recursive?: boolean } = {}): Promise<void> {
  return invokeHost<void>("plugin:fs|mkdir", { path, options });
}

/** The entries the page may use, by name; denied files are left out. */
export function readDir(path: string, options: PathOptions = {}): Promise<DirEntry[]> {
  return invokeHost<DirEntry[]>("plugin:fs|read_dir", { path, options });
}

export async function readFile(path: string, options: PathOptions = {}): Promise<Uint8Array> {
  return base64ToBytes(await invokeHost<string>("plugin:fs|read_file", { path, options }));
}

/** The file as text; refused when it is not UTF-8. */
export function readTextFile(path: string, options: PathOptions = {}): Promise<string> {
  return invokeHost<string>("plugin:fs|read_text_file", { path, options });
}

/** Writes bytes, or text as UTF-8, replacing the file unless `append`. */
export function writeFile(
  path: string,
  data: Uint8Array | string,
  options: WriteOptions = {},
): Promise<void> {
  return invokeHost<void>("plugin:fs|write_file", { path, data: encoded(data), options });
}

/** A file opened for writing in pieces (a large download); close it when done. */
export interface FileWriter {
  write(data: Uint8Array | string): Promise<number>;
  close(): Promise<void>;
}

export async function openForWriting(
  path: string,
  options: WriteOptions & { truncate?: boolean } = {},
): Promise<FileWriter> {
  const rid = await invokeHost<number>("plugin:fs|open", {
    path,
    options: { create: true, truncate: true, ...options, write: true },
  });
  return {
    write: (data) => invokeHost<number>("plugin:fs|write", { rid, data: encoded(data) }),
    close: () => invokeHost<void>("plugin:resources|close", { rid }),
  };
}
