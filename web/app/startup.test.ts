import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { seedDemoData } from "../data/demo-data-repository";
import { DocumentRepository } from "../data/document-repository";
import { MemoryDriver } from "../data/memory-driver";
import { insertDocument } from "../data/test-fixtures";
import type { SalesDocument } from "../model/sales-document";
import type { DocumentTotals } from "../engine/totals";
import {
  draftFoundMessage,
  findStartupOffers,
  importSummary,
  runStartUp,
  shouldOfferPreviousData,
} from "./startup";

function draft(overrides: Partial<SalesDocument> = {}): SalesDocument {
  return {
    id: "draft_1",
    docType: "invoice",
    status: "draft",
    issueDate: "2026-05-05",
    currency: "INR",
    lines: [],
    tradeIns: [],
    engineResult: {
      subtotal: 0,
      discountTotal: 0,
      taxSummary: [],
      taxTotal: 0,
      roundOff: 0,
      grandTotal: 0,
    } as unknown as DocumentTotals,
    createdAt: "2026-05-05T09:00:00.000Z",
    ...overrides,
  };
}

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await MemoryDriver.open();
});
afterEach(() => driver.close());

/** Migrates, as start-up does first, without the rest of the sequence. */
const migrated = () => runStartUp({ driver, loadData: async () => {}, legacyDataPresent: () => false });

describe("the previous-data offer", () => {
  const cases: Array<{ name: string; legacy: boolean; prepare: () => Promise<void>; offered: boolean }> = [
    { name: "no legacy data, empty database", legacy: false, prepare: async () => {}, offered: false },
    { name: "legacy data, empty database", legacy: true, prepare: async () => {}, offered: true },
    {
      name: "legacy data, only sample documents",
      legacy: true,
      prepare: () => seedDemoData(driver, "INR"),
      offered: true,
    },
    {
      name: "legacy data, one document of the shop's own (a draft counts)",
      legacy: true,
      prepare: () => insertDocument(driver, { id: "doc_1" }),
      offered: false,
    },
    {
      name: "legacy data, sample documents and one issued bill of the shop's own",
      legacy: true,
      prepare: async () => {
        await seedDemoData(driver, "INR");
        await insertDocument(driver, { id: "doc_1", number: "INV/2026/0001", is_locked: 1 });
      },
      offered: false,
    },
  ];
  it.each(cases)("$name: offered $offered", async ({ legacy, prepare, offered }) => {
    await migrated();
    await prepare();
    expect(await shouldOfferPreviousData(driver, legacy)).toBe(offered);
  });

  it("asks nothing of the database without legacy data, so an unreadable one does not stop the start", async () => {
    await expect(shouldOfferPreviousData(driver, false)).resolves.toBe(false);
  });

  it("fails when the documents cannot be counted", async () => {
    await expect(shouldOfferPreviousData(driver, true)).rejects.toThrow(/no such table: documents/);
  });
});

describe("the start-up sequence", () => {
  it("migrates, loads the data, then answers both offers", async () => {
    const steps: string[] = [];
    const offers = await runStartUp({
      driver,
      loadData: async () => {
        steps.push("load");
        await new DocumentRepository(driver).saveDraft(draft());
      },
      legacyDataPresent: () => {
        steps.push("legacy");
        return true;
      },
    });
    expect(steps).toEqual(["load", "legacy"]);
    // The loaded draft is the shop's own document, so the earlier data is not offered.
    expect(offers.offerPreviousData).toBe(false);
    expect(offers.draftToResume).toMatchObject({ id: "draft_1", issueDate: "2026-05-05" });
  });

  it("finds no draft in a new shop, and the latest of several otherwise", async () => {
    await migrated();
    expect(await findStartupOffers(driver, false)).toEqual({ offerPreviousData: false, draftToResume: null });
    const documents = new DocumentRepository(driver);
    await documents.saveDraft(draft({ id: "draft_old", issueDate: "2026-05-01" }));
    await new Promise((resolve) => setTimeout(resolve, 5));
    await documents.saveDraft(draft({ id: "draft_new", issueDate: "2026-05-04" }));
    expect((await findStartupOffers(driver, false)).draftToResume?.id).toBe("draft_new");
  });

  it("fails when the draft cannot be looked up", async () => {
    await expect(findStartupOffers(driver, false)).rejects.toThrow(/no such table: documents/);
  });
});

describe("texts", () => {
  it.each([
    [draft(), "Draft from 2026-05-05 found."],
    [
      draft({ issueDate: undefined, createdAt: "2026-05-03T06:30:00.000Z" }),
      /^Draft from 2026-05-0[34] found\.$/,
    ],
    [draft({ issueDate: undefined, createdAt: "not a time" }), "Draft from an earlier session found."],
  ])("a draft is named by its day: %#", (found, expected) => {
    expect(draftFoundMessage(found)).toMatch(expected);
  });

  it("counts what the import brought in", () => {
    expect(importSummary({ importedInvoices: 2, importedCustomers: 1, importedCatalog: 0 })).toBe(
      "Imported 2 invoices, 1 customers, 0 catalog items.",
    );
  });
});
