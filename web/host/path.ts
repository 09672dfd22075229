// The desktop's folders by name and path arithmetic done by the host (the path commands).

import { invokeHost } from "./bridge";

export type BaseDirectory =
  | "AppConfig"
  | "AppData"
  | "AppLocalData"
  | "AppCache"
  | "AppLog"
  | "Document"
  | "Download"
  | "Desktop"
  | "Temp"
  | "Home";

/** The folder's full path, with `path` below it when given. */
export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  return invokeHost<string>(
    "plugin:path|resolve_directory",
    path === undefined ? { directory } : { directory, path },
  );
}

export const downloadDir = () => resolveDirectory("Download");
export const documentDir = () => resolveDirectory("Document");
export const appDataDir = () => resolveDirectory("AppData");

export function join(...paths: string[]): Promise<string> {
  return invokeHost<string>("plugin:path|join", { paths });
}

export function normalize(path: string): Promise<string> {
  return invokeHost<string>("plugin:path|normalize", { path });
}

export function dirname(path: string): Promise<string> {
  return invokeHost<string>("plugin:path|dirname", { path });
}

/** The last name of the path, without `ext` when it ends in it. */
export function basename(path: string, ext?: string): Promise<string> {
  return invokeHost<string>("plugin:path|basename", ext === undefined ? { path } : { path, ext });
}

/** The extension with its dot (".pdf"), or "" when there is none. */
export function extname(path: string): Promise<string> {
  return invokeHost<string>("plugin:path|extname", { path });
}

export function isAbsolute(path: string): Promise<boolean> {
  return invokeHost<boolean>("plugin:path|is_absolute", { path });
}
