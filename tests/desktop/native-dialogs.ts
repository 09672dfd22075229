// The program's native dialogs (GTK windows outside the web view), found by title with xdotool and
// driven with the keyboard as a person would.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { waitFor } from "./webdriver";

const run = promisify(execFile);

/** The ids of the X windows titled exactly `title`. */
export async function windowsTitled(title: string): Promise<string[]> {
  try {
    const { stdout } = await run("xdotool", ["search", "--onlyvisible", "--name", `^${title}$`]);
    return stdout.split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

/** Waits for a window titled `title` to show, then types into it as a person at the keyboard. */
export async function typeInto(title: string, ...steps: Array<{ text: string } | { key: string }>): Promise<void> {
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
