// The three drivers, each on a fresh empty database, for suites that must hold on all of them.

import initSqlJs from "sql.js";
import { IDBFactory } from "fake-indexeddb";
import { BrowserSqlDriver } from "../../web/data/browser-driver";
import type { DbDriver } from "../../web/data/driver";
import { HostDriver } from "../../web/data/host-driver";
import { IndexedDbImageStore } from "../../web/data/image-store";
import { MemoryDriver } from "../../web/data/memory-driver";
import type { DriverUnderTest } from "./driver-conformance";
import { HostCore } from "./host-core";

export interface OpenedDriver extends DriverUnderTest {
  close(): Promise<void>;
}

export type DriverKind = "memory" | "browser" | "host";
export const DRIVER_KINDS: readonly DriverKind[] = ["memory", "browser", "host"];

/** The browser preview's driver on sql.js in Node, keeping its image in a private fake IndexedDB. */
export async function openBrowserDriver(factory: IDBFactory = new IDBFactory()): Promise<BrowserSqlDriver> {
  const driver = new BrowserSqlDriver({
    loadEngine: () => initSqlJs(),
    imageStore: new IndexedDbImageStore(factory),
    watchPageHidden: () => () => {},
  });
  await driver.init();
  return driver;
}

export async function openDriver(kind: DriverKind): Promise<OpenedDriver> {
  switch (kind) {
    case "memory": {
      const driver = await MemoryDriver.open();
      return { driver, settle: async () => {}, close: async () => driver.close() };
    }
    case "browser": {
      const driver = await openBrowserDriver();
      return { driver, settle: () => driver.flush(), close: () => driver.close() };
    }
    case "host": {
      const core = HostCore.start();
      const driver: DbDriver = new HostDriver(core.bridge);
      return { driver, settle: async () => {}, close: () => core.stop() };
    }
  }
}
