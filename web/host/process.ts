// Ending the program from the page (the process plugin). Neither call settles: the page goes
// with the process.

import { invokeHost } from "./bridge";

export function exit(code = 0): Promise<void> {
  return invokeHost<void>("plugin:process|exit", { code });
}

/** Closes the program and starts it again. */
export function relaunch(): Promise<void> {
  return invokeHost<void>("plugin:process|restart", {});
}
