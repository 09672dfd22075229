// The palette's records, read through the document, customer and stock repositories; the palette
// shows no totals, so none are counted.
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
    documents: (search, limit) => documents.listRows({ search, limit }),
    customers: (search, limit) => customers.listRows({ search, limit }),
    stockPieces: (search, limit) => stock.listRows({ search, limit }),
  };
}
