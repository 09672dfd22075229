// The document, stock and customer lists' searches on every driver: a search that finds a few rows reads
// them by row id, one that finds many walks the list's order; both must bring back the same rows
// in the same order, with the same count, on either side of the line between them.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type DocumentListFilter, DocumentRepository } from "../../web/data/document-repository";
import type { StatementInput } from "../../web/data/driver";
import { FEW_SEARCH_MATCHES } from "../../web/data/paging";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { type StockListFilter, StockRepository } from "../../web/data/stock-repository";
import { type CustomerListFilter, CustomerRepository } from "../../web/data/customer-repository";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";
import { insertStockPieces } from "./stock-fixtures";

interface Customer {
  id: string;
  name: string;
  phone: string;
}

interface Document {
  id: string;
  number: string | null;
  customer: Customer | null;
  type: string;
  status: string;
  date: string;
}

const KAPOOR: Customer = { id: "c1", name: "Meera Kapoor", phone: "+91 90000 11111" };
const SHAH: Customer = { id: "c2", name: "Ravi Shah", phone: "+91 98200 12345" };

const pad = (value: number, width: number) => String(value).padStart(width, "0");

/**
 * FEW_SEARCH_MATCHES numbers "SHOP/…" then 60 "HALL/…"; four in five documents belong to one of
 * two customers, so more than a few documents belong to customers named with an "a".
 */
function fixtureDocuments(): Document[] {
  const documents: Document[] = [];
  for (let i = 1; i <= FEW_SEARCH_MATCHES + 60; i++) {
    documents.push({
      id: `d${pad(i, 3)}`,
      number: `${i <= FEW_SEARCH_MATCHES ? "SHOP" : "HALL"}/${pad(i, 4)}`,
      customer: i % 5 === 0 ? null : i % 2 === 0 ? KAPOOR : SHAH,
      type: i % 10 === 0 ? "QUOTE" : "INVOICE",
      status: i % 7 === 0 ? "DRAFT" : "ISSUED",
      date: `2026-01-${pad(1 + (i % 28), 2)}`,
    });
  }
  documents.push({
    id: "d999",
    number: null,
    customer: KAPOOR,
    type: "INVOICE",
    status: "DRAFT",
    date: "2026-02-01",
  });
  return documents;
}

function insertStatements(documents: readonly Document[]): StatementInput[] {
  const customers = [KAPOOR, SHAH].map((customer) => ({
    sql: "INSERT INTO customers (id, name, phone, created_at, updated_at) VALUES (?, ?, ?, 'x', 'x');",
    params: [customer.id, customer.name, customer.phone],
  }));
  const rows = documents.map((document) => ({
    sql: `INSERT INTO documents (id, number, type, date, customer_id, currency, subtotal_minor, discount_minor,
            tax_minor, total_minor, balance_due_minor, status, items_json, taxes_json, created_at, updated_at)
          VALUES (?, ?, ?, ?, ?, 'INR', 0, 0, 0, 0, 0, ?, '[]', '[]', '2026-01-01T00:00:00.000Z', 'x');`,
    params: [
      document.id,
      document.number,
      document.type,
      document.date,
      document.customer?.id ?? null,
      document.status,
    ],
  }));
  return [...customers, ...rows];
}

/** More pieces than a few, every third one sold. */
const PIECES = FEW_SEARCH_MATCHES + 60;
const pieceStatus = (n: number) => ({ status: n % 3 === 0 ? "sold" : "in_stock" });

/** The stock list's rule written plainly: the text in the tag or the name, newest first. */
function expectedPieces(search: string, filter: StockListFilter): string[] {
  const text = search.toLowerCase();
  const tags: string[] = [];
  for (let n = PIECES; n >= 1; n--) {
    const tag = `TAG-${pad(n, 5)}`;
    const holds = tag.toLowerCase().includes(text) || `piece ${n}`.includes(text);
    if (holds && (!filter.status || pieceStatus(n).status === filter.status)) tags.push(tag);
  }
  return tags;
}

/** More customers than a few, each updated a second after the one before; every fourth is sample data. */
const CLIENTS = FEW_SEARCH_MATCHES + 60;
const client = (n: number) => ({
  id: `client_${pad(n, 5)}`,
  name: `Client ${pad(n, 5)}`,
  phone: `+91 70000 ${pad(n, 5)}`,
  updatedAt: new Date(Date.UTC(2026, 0, 1) + n * 1000).toISOString(),
  isDemo: n % 4 === 0,
});

function clientStatements(): StatementInput[] {
  return Array.from({ length: CLIENTS }, (_, index) => {
    const { id, name, phone, updatedAt, isDemo } = client(index + 1);
    return {
      sql: "INSERT INTO customers (id, name, phone, created_at, updated_at, is_demo) VALUES (?, ?, ?, ?, ?, ?);",
      params: [id, name, phone, updatedAt, updatedAt, isDemo ? 1 : 0],
    };
  });
}

/** The customer list's rule written plainly: the text in the name or phone, latest update first. */
function expectedClients(search: string, filter: CustomerListFilter): string[] {
  const text = search.toLowerCase();
  const ids: string[] = [];
  for (let n = CLIENTS; n >= 1; n--) {
    const { id, name, phone, isDemo } = client(n);
    const holds = name.toLowerCase().includes(text) || phone.includes(text);
    if (holds && (filter.isDemo === undefined || filter.isDemo === isDemo)) ids.push(id);
  }
  return ids;
}

/** The list's rule written plainly: the text anywhere in the number or the customer's name or phone. */
function expectedIds(documents: readonly Document[], search: string, filter: DocumentListFilter): string[] {
  const text = search.toLowerCase();
  const holds = (value: string | null | undefined) => value?.toLowerCase().includes(text) ?? false;
  return documents
    .filter(
      (document) =>
        holds(document.number) || holds(document.customer?.name) || holds(document.customer?.phone),
    )
    .filter(
      (document) => filter.tab !== "invoices" || (document.type === "INVOICE" && document.status !== "DRAFT"),
    )
    .sort((a, b) => b.date.localeCompare(a.date) || (a.id < b.id ? 1 : -1))
    .map((document) => document.id);
}

describe.each(DRIVER_KINDS)("list searches on the %s driver", (kind) => {
  const documents = fixtureDocuments();
  let subject: OpenedDriver;
  let repository: DocumentRepository;
  beforeAll(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    await subject.driver.tx([...insertStatements(documents), ...clientStatements()]);
    await insertStockPieces(subject.driver, PIECES, pieceStatus);
    repository = new DocumentRepository(subject.driver);
  });
  afterAll(async () => {
    await subject.close();
  });

  it.each([
    ["exactly a few numbers", "shop/", {}],
    ["one more than a few numbers", "/", {}],
    ["many numbers, invoices tab, a later page", "/", { tab: "invoices", offset: 100 }],
    ["one number", "HALL/0201", {}],
    ["a customer's name", "kapoor", {}],
    ["a customer's phone, invoices tab", "98200", { tab: "invoices" }],
    ["many customers' documents and some numbers", "a", {}],
    ["many customers' documents, a later page", "a", { offset: 150 }],
    ["nothing", "nowhere", {}],
  ])("documents: %s (%s)", async (_case, search, filter: DocumentListFilter) => {
    const expected = expectedIds(documents, search, filter);
    const offset = filter.offset ?? 0;
    const page = await repository.list({ ...filter, search, limit: 25 });
    expect(page.total).toBe(expected.length);
    expect(page.items.map((row) => row.id)).toEqual(expected.slice(offset, offset + 25));
    const rows = await repository.listRows({ ...filter, search, limit: 10 });
    expect(rows.map((row) => row.id)).toEqual(expected.slice(offset, offset + 10));
    expect(await repository.count({ ...filter, search })).toBe(expected.length);
  });

  it.each([
    ["a few tags", "TAG-001", {}],
    ["a few tags, sold ones", "tag-001", { status: "sold" }],
    ["many tags", "TAG-00", {}],
    ["many tags, sold ones, a later page", "TAG-00", { status: "sold", offset: 30 }],
    ["names", "piece 2", {}],
    ["nothing", "nowhere", {}],
  ])("stock pieces: %s (%s)", async (_case, search, filter: StockListFilter) => {
    const expected = expectedPieces(search, filter);
    const offset = filter.offset ?? 0;
    const stock = new StockRepository(subject.driver);
    const page = await stock.list({ ...filter, search, limit: 25 });
    expect(page.total).toBe(expected.length);
    expect(page.items.map((piece) => piece.tag)).toEqual(expected.slice(offset, offset + 25));
    const rows = await stock.listRows({ ...filter, search, limit: 10 });
    expect(rows.map((piece) => piece.tag)).toEqual(expected.slice(offset, offset + 10));
    expect(await stock.count({ ...filter, search })).toBe(expected.length);
  });

  it.each([
    ["a few names", "client 001", {}],
    ["a few phones, shop customers only", "70000 0025", { isDemo: false }],
    ["many names", "CLIENT", {}],
    ["many names, sample data only", "client", { isDemo: true }],
    ["many names, a later page", "client", { offset: 240 }],
  ])("customers: %s (%s)", async (_case, search, filter: CustomerListFilter) => {
    const expected = expectedClients(search, filter);
    const offset = filter.offset ?? 0;
    const customers = new CustomerRepository(subject.driver);
    const page = await customers.list({ ...filter, search, limit: 25 });
    expect(page.total).toBe(expected.length);
    expect(page.items.map((customer) => customer.id)).toEqual(expected.slice(offset, offset + 25));
    const rows = await customers.listRows({ ...filter, search, limit: 10 });
    expect(rows.map((customer) => customer.id)).toEqual(expected.slice(offset, offset + 10));
    expect(await customers.count({ ...filter, search })).toBe(expected.length);
  });
});
