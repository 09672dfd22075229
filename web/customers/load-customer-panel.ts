// Everything the customer details panel shows of a stored customer, read in one go.

import { CustomerRepository, type CustomerData, type CustomerSensitive } from "../data/customer-repository";
import { DocumentRepository, type DocumentListRow } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { readCustomerData } from "./customer-form";
import { type PanelForm, panelFormOf } from "./customer-panel-form";

export interface LoadedCustomerPanel {
  form: PanelForm;
  data: CustomerData;
  record: CustomerSensitive | null;
  /** Every document of the customer, drafts and quotations included, newest first; at most 100. */
  history: DocumentListRow[];
}

export async function loadCustomerPanel(customerId: string, driver?: DbDriver): Promise<LoadedCustomerPanel> {
  const customers = new CustomerRepository(driver);
  const customer = await customers.getById(customerId);
  if (!customer) throw new Error(`Customer not found: ${customerId}`);
  const data = readCustomerData(customer.data);
  const [record, history] = await Promise.all([
    customers.getIdData(customerId),
    new DocumentRepository(driver).list({ customerId, limit: 100 }),
  ]);
  const form = panelFormOf(customer, data);
  // The number itself is never put back into the form; only a new record is typed there.
  const withRecord = record
    ? {
        ...form,
        idType: record.id_type ?? form.idType,
        idExpiry: record.id_expiry ?? "",
        idCountry: record.id_country ?? "",
      }
    : form;
  return { form: withRecord, data, record, history: history.items };
}
