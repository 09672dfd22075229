// With the desktop host present the page takes the host's driver, and every query reaches the
// host core: here the real one, through db_harness.

import { afterEach, expect, it, vi } from "vitest";
import { HostCore } from "./host-core";

let core: HostCore | null = null;
let uninstall = () => {};
afterEach(async () => {
  uninstall();
  await core?.stop();
  vi.resetModules();
});

it("chooses the host's driver when the bridge is present, and tells no browser preview", async () => {
  core = HostCore.start();
  uninstall = core.installAsWindowBridge();
  const { getDriver } = await import("../../web/data/get-driver");
  const { HostDriver } = await import("../../web/data/host-driver");
  const { isBrowserPreview } = await import("../../web/host/bridge");
  const driver = await getDriver();
  expect(driver).toBeInstanceOf(HostDriver);
  expect(isBrowserPreview()).toBe(false);
  expect(await driver.getDbPath?.()).toBe(`${core.dataDir}/orvelline.db`);
  expect(await driver.query("SELECT 1 AS reached;")).toEqual([{ reached: 1 }]);
});
