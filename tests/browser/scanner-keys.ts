// A barcode scanner's burst as the browser receives it: real key presses 10 ms apart by their
// own time stamps, however long a busy machine takes to deliver them.
import type { Page } from "@playwright/test";

export async function scanBurst(page: Page, text: string, stepMs = 10): Promise<void> {
  const cdp = await page.context().newCDPSession(page);
  const start = Date.now() / 1000;
  const at = (index: number) => start + (index * stepMs) / 1000;
  const chars = [...text];
  for (const [index, key] of chars.entries()) {
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key, text: key, timestamp: at(index) });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key, timestamp: at(index) });
  }
  const enter = { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, timestamp: at(chars.length) };
  await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: "\r", ...enter });
  await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...enter });
  await cdp.detach();
}
