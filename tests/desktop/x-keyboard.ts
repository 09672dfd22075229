// The native windows of a run (dialogs, alerts) found by title on the X display and typed into
// with xdotool, as a person at the keyboard would.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { waitFor } from "./webdriver";

const run = promisify(execFile);

/** The ids of the visible X windows titled exactly `title`. */
export async function windowsTitled(title: string): Promise<string[]> {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

export type KeyboardStep = { text: string } | { key: string };

/** Waits for a window titled `title` to show, then types into it. */
export async function typeInto(title: string, ...steps: KeyboardStep[]): Promise<void> {
  const [window] = await waitFor(`a window titled ${title}`, async () => {
    const found = await windowsTitled(title);
    return found.length > 0 ? found : undefined;
  });
  await run("xdotool", ["windowfocus", window]);
  for (const step of steps) {
    if ("text" in step) await run("xdotool", ["type", "--delay", "20", step.text]);
    else await run("xdotool", ["key", step.key]);
  }
}
