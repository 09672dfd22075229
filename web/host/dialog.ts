// Native message boxes and file choosers of the desktop host (the dialog plugin). Every path the
// user chooses here may then be read and written through ./fs for the rest of the run, even
// outside the folders the page may otherwise use (a PDF saved to a USB stick).

import { invokeHost } from "./bridge";

export type MessageKind = "info" | "warning" | "error";

export interface MessageOptions {
  title?: string;
  kind?: MessageKind;
  okLabel?: string;
  cancelLabel?: string;
}

export interface DialogFilter {
  name: string;
  /** Extensions without the dot, such as "pdf"; "*" takes any file. */
  extensions: string[];
}

export interface OpenOptions {
  title?: string;
  /** A folder to start in, or a file to start on. */
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
}

export interface SaveOptions {
  title?: string;
  /** A proposed file name, or a full path. */
  defaultPath?: string;
  filters?: DialogFilter[];
}

type MessageAnswer = "Ok" | "Cancel" | "Yes" | "No";

function messageBox(text: string, buttons: "Ok" | "OkCancel" | "YesNo", options: MessageOptions) {
  return invokeHost<MessageAnswer>("plugin:dialog|message", { ...options, message: text, buttons });
}

/** Shows a message with one OK button; settles once the user closed it. */
export async function message(text: string, options: MessageOptions = {}): Promise<void> {
  await messageBox(text, "Ok", options);
}

/**
 * Asks with OK and Cancel. True only when the user chose OK: Cancel, Escape, closing the box or a
 * failed request all answer false. Always await it (the lint rule "orvelline/await-confirm").
 */
export async function confirm(text: string, options: MessageOptions = {}): Promise<boolean> {
  try {
    return (await messageBox(text, "OkCancel", options)) === "Ok";
  } catch {
    return false;
  }
}

/** Asks with Yes and No; true only on Yes, as `confirm` is only on OK. */
export async function ask(text: string, options: MessageOptions = {}): Promise<boolean> {
  try {
    return (await messageBox(text, "YesNo", options)) === "Yes";
  } catch {
    return false;
  }
}

/** The chosen file or folder, the list of them with `multiple`, or null when cancelled. */
export function open(options: OpenOptions & { multiple: true }): Promise<string[] | null>;
export function open(options?: OpenOptions): Promise<string | null>;
export function open(options: OpenOptions = {}): Promise<string | string[] | null> {
  return invokeHost<string | string[] | null>("plugin:dialog|open", { ...options });
}

/**
 * The path to save at, or null when cancelled. The host asks before replacing a file and adds the
 * chosen filter's extension when the name lacks it.
 */
export function save(options: SaveOptions = {}): Promise<string | null> {
  return invokeHost<string | null>("plugin:dialog|save", { ...options });
}
