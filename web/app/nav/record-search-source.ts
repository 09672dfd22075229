// The palette's records, read through the document, customer and stock repositories.
import type { DbDriver } from "../../data/driver";
import { CustomerRepository } from "../../data/customer-repository";
import { DocumentRepository } from "../../data/document-repository";
import { StockRepository } from "../../data/stock-repository";
import type { PaletteSearchSource } from "./palette-search";

/** A search source over the repositories; without a driver they ask `getDriver` on each search. */
export function recordSearchSource(driver?: DbDriver): PaletteSearchSource {
  const documents = new DocumentRepository(driver);
  const customers = new CustomerRepository(driver);
  const stock = new StockRepository(driver);
  return {
    documents: async (search, limit) => (await documents.list({ search, limit })).items,
    customers: async (search, limit) => (await customers.list({ search, limit })).items,
    stockPieces: async (search, limit) => (await stock.list({ search, limit })).items,
  };
}
