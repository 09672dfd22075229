import { afterEach, beforeEach, describe, it } from "vitest";
import { CONFORMANCE_CASES } from "./driver-conformance";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

describe.each(DRIVER_KINDS)("the %s driver", (kind) => {
  let subject: OpenedDriver;
  beforeEach(async () => {
    subject = await openDriver(kind);
  });
  afterEach(async () => {
    await subject.close();
  });

  for (const conformance of CONFORMANCE_CASES) {
    it(conformance.name, () => conformance.run(subject));
  }
});
