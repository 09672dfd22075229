import { describe, expect, it } from "vitest";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { DocumentRepository } from "../data/document-repository";
import type { MetalRates } from "../model/metal-rates";
import type { SalesDocument } from "../model/sales-document";
import { issueDocument } from "./issue-document";
import {
  ConversionError,
  conversionRates,
  convertAndSaveQuote,
  convertQuoteToInvoice,
  quoteStatusOf,
  quoteValidUntil,
} from "./quotations";
import { fixedLine, pricedDraft } from "./test-documents";

const NOW = "2026-05-05T10:00:00.000Z";
const todayRates = (rates: MetalRates["rates"]): MetalRates => ({
  unit: "g",
  currency: "₹",
  lastUpdated: NOW,
  rates,
});

describe("quoteStatusOf", () => {
  const sent = { status: "issued" as const, quoteStatus: "sent" as const, validUntil: "2026-03-31" };
  it.each([
    [sent, "2026-03-31", "sent"],
    [sent, "2026-04-01", "expired"],
    [{ ...sent, quoteStatus: "accepted" as const }, "2026-06-01", "accepted"],
    [{ ...sent, quoteStatus: "converted" as const }, "2026-06-01", "converted"],
    [{ ...sent, quoteStatus: "declined" as const }, "2026-06-01", "declined"],
    [{ ...sent, status: "draft" as const }, "2026-06-01", "draft"],
    [{ status: "issued" as const }, "2026-06-01", "sent"],
  ])("%j on %s reads %s", (quote, day, expected) => {
    expect(quoteStatusOf(quote, day)).toBe(expected);
  });

  it("gives a new quotation 14 days on the shop's calendar", () => {
    expect(quoteValidUntil(undefined, new Date(2026, 2, 17, 23, 30))).toBe("2026-03-31");
  });
});

describe("convertQuoteToInvoice", () => {
  const quote = (): SalesDocument =>
    pricedDraft({
      docType: "quote",
      lines: [
        {
          id: "formula",
          name: "Bangle",
          purity: "22K",
          grossGrams: 10,
          ratePerGram: 6000,
          itemDiscount: 100,
          wastageAmount: 250,
        },
        fixedLine("fixed", 5000),
        {
          id: "override",
          name: "Ring",
          purity: "22K",
          grossGrams: 2,
          ratePerGram: 5000,
          rateOverridden: true,
        },
        {
          id: "exempt",
          name: "Coin",
          purity: "24K",
          grossGrams: 1,
          ratePerGram: 7000,
          taxTreatment: "exempt",
        },
        {
          id: "platinum",
          name: "Band",
          purity: "PT950",
          grossGrams: 1,
          ratePerGram: 3000,
          taxCodeId: "JOBWORK_5",
        },
      ],
      extra: { status: "issued", number: "QT-0007", notes: "Bridal set" },
    });

  it("reprices only formula lines at today's rate; fixed, overridden and unrated lines keep theirs", () => {
    const draft = convertQuoteToInvoice(quote(), {
      now: NOW,
      useTodayRates: true,
      currentRates: todayRates({ "22K": 6500, "24K": 0 }),
    });
    const byName = Object.fromEntries(draft.lines.map((line) => [line.name, line]));
    expect(byName.Bangle.ratePerGram).toBe(6500);
    expect(byName["Piece fixed"].lineBase).toBe(5000);
    expect(byName.Ring.ratePerGram).toBe(5000);
    expect(byName.Coin.ratePerGram).toBe(7000);
    expect(byName.Band.ratePerGram).toBe(3000);
  });

  it("keeps each line's tax treatment, tax code and fixed wastage, and drops its item discount", () => {
    const draft = convertQuoteToInvoice(quote(), { now: NOW });
    const byName = Object.fromEntries(draft.lines.map((line) => [line.name, line]));
    expect(byName.Coin.taxTreatment).toBe("exempt");
    expect(byName.Band.taxCodeId).toBe("JOBWORK_5");
    expect(byName.Bangle).toMatchObject({ wastageAmount: 250, itemDiscount: 0, lineBase: 60250 });
    expect(draft.engineResult.exemptBase).toBe(7000);
    expect(draft).toMatchObject({
      docType: "invoice",
      status: "draft",
      number: null,
      relatedId: quote().id,
      issueDate: "2026-05-05",
      notes: "Converted from Quote QT-0007. Bridal set",
      tradeIns: [],
    });
    expect(draft.id).toMatch(/^doc_\d+_[0-9a-z]{6}$/);
  });

  it("never reprices another currency at the dollar table", () => {
    expect(conversionRates(null, "INR")).toBeNull();
    expect(conversionRates(undefined, "USD")?.rates["22K"]).toBe(78);
    const draft = convertQuoteToInvoice(quote(), { now: NOW, useTodayRates: true, currentRates: null });
    expect(draft.lines[0].ratePerGram).toBe(6000);
  });
});

describe("convertAndSaveQuote", () => {
  it("saves the draft and marks the quotation converted", async () => {
    const db = await migratedMemoryDriver();
    const issued = await issueDocument(
      pricedDraft({ docType: "quote", lines: [fixedLine("l1", 10)] }),
      { now: NOW },
      db,
    );
    const draft = await convertAndSaveQuote(issued, { now: NOW }, db);
    const documents = new DocumentRepository(db);
    expect(await documents.getById(draft.id)).toMatchObject({ status: "DRAFT", related_id: issued.id });
    expect(await documents.getById(issued.id)).toMatchObject({
      pipeline_status: "converted",
      status: "ISSUED",
    });
  });

  it("names the step that failed and leaves no half-made draft", async () => {
    const db = await migratedMemoryDriver();
    const neverStored = {
      ...pricedDraft({ id: "quote_gone", docType: "quote", lines: [fixedLine("l1", 10)] }),
      number: "QT-0009",
    };
    const error = await convertAndSaveQuote(neverStored, { now: NOW }, db).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ConversionError);
    expect(error).toMatchObject({
      step: "mark",
      message: "Could not mark quotation QT-0009 as converted: Document not found: quote_gone",
    });
    expect(await db.query("SELECT id FROM documents;")).toEqual([]);
  });
});
