// The earlier version's records and the sample data it shipped with: the item-catalogue presets
// a new shop starts with, and the sample invoice the bill designer shows before any sale.

import type { MakingMethod } from "../engine/pricing";
import type { PurityCode } from "../engine/purities";

/** A preset of the item catalogue, kept in the browser store and edited in the settings screen. */
export interface CatalogPreset {
  id: string;
  skuTag?: string;
  name: string;
  category: string;
  purity: PurityCode;
  hsn: string;
  /** Grams. */
  defaultGrossWeight: number;
  makingMethod: MakingMethod;
  defaultMakingRate: number;
  defaultWastageValue: number;
}

export interface LegacyStone {
  id: string;
  type: string;
  carats: number;
  count: number;
  price: number;
}

/** A line of an earlier-version invoice; amounts in major units, weights in the line's unit. */
export interface LegacyInvoiceItem {
  id: string;
  name: string;
  category: string;
  metalType: string;
  purity: string;
  hsn: string;
  huid: string;
  qty: number;
  grossWeight: number;
  stoneDeduction: number;
  netMetalWeight: number;
  weightUnit: string;
  metalRateApplied: number;
  makingMethod: string;
  makingRate: number;
  wastageValue: number;
  stones: LegacyStone[];
  discount: number;
  gstRate: number;
  metalAmount: number;
  makingAmount: number;
  wastageAmount: number;
  stonesAmount: number;
  taxableAmount: number;
  cgstAmount: number;
  sgstAmount: number;
  igstAmount: number;
  lineSubtotal: number;
}

export interface LegacyCustomer {
  name: string;
  phone: string;
  email: string;
  address: string;
  gstin?: string;
}

/** An invoice of the earlier version (records read from storage may lack any field). */
export interface LegacyInvoice {
  id: string;
  invoiceNumber: string;
  /** Display text such as "22 Oct 2026". */
  issueDate: string;
  /** HH:MM. */
  issueTime: string;
  createdAt: string;
  updatedAt: string;
  customer: LegacyCustomer;
  items: LegacyInvoiceItem[];
  totalGrossWeight: number;
  totalNetWeight: number;
  totalMetalAmount: number;
  totalWastageAmount: number;
  totalMakingAmount: number;
  totalStonesAmount: number;
  invoiceDiscount: number;
  taxSupplyType: string;
  taxableAmount: number;
  cgstRate: number;
  cgstAmount: number;
  sgstRate: number;
  sgstAmount: number;
  igstRate: number;
  igstAmount: number;
  totalTax: number;
  roundOff: number;
  grandTotal: number;
  finalNetPayable: number;
  paymentStatus: string;
  paymentMethod: string;
  amountPaid: number;
  balanceDue: number;
  paidDate: string;
  notes?: string;
}

function preset(
  id: string,
  skuTag: string,
  name: string,
  category: string,
  purity: PurityCode,
  hsn: string,
  defaultGrossWeight: number,
  makingMethod: MakingMethod,
  defaultMakingRate: number,
): CatalogPreset {
  return {
    id,
    skuTag,
    name,
    category,
    purity,
    hsn,
    defaultGrossWeight,
    makingMethod,
    defaultMakingRate,
    defaultWastageValue: 0,
  };
}

export const SAMPLE_CATALOG: readonly CatalogPreset[] = [
  preset(
    "cat_01",
    "RG-18K-SOL",
    "18K Diamond Solitaire Engagement Ring (1.50ct F/VS1)",
    "Ring",
    "18K",
    "7113.19",
    4.25,
    "flat",
    650,
  ),
  preset(
    "cat_02",
    "NK-18K-TEN",
    "18K White Gold Classic Tennis Necklace (10.00ctw)",
    "Necklace",
    "18K",
    "7113.19",
    28.5,
    "flat",
    1200,
  ),
  preset(
    "cat_03",
    "BG-18K-OVAL",
    "18K Yellow Gold Oval Pavé Bangle",
    "Bangle",
    "18K",
    "7113.19",
    22.4,
    "per_unit",
    25,
  ),
  preset(
    "cat_04",
    "ER-18K-HALO",
    "18K Diamond Halo Stud Earrings (2.00ctw)",
    "Earrings",
    "18K",
    "7113.19",
    5.8,
    "flat",
    350,
  ),
  preset(
    "cat_05",
    "COIN-24K-1OZ",
    "24K American Eagle Fine Gold Bullion (1 oz)",
    "Coin / Bullion",
    "24K",
    "7118.90",
    31.103,
    "flat",
    95,
  ),
  preset(
    "cat_06",
    "PT-950-BAND",
    "Platinum 950 Comfort-Fit Wedding Band",
    "Ring",
    "PT950",
    "7113.19",
    8.5,
    "flat",
    280,
  ),
  preset(
    "cat_07",
    "CH-14K-CUBAN",
    "14K Yellow Gold Miami Cuban Link Chain",
    "Chain",
    "14K",
    "7113.19",
    35,
    "per_unit",
    18,
  ),
  preset(
    "cat_08",
    "CH-925-ROPE",
    "925 Sterling Silver Diamond-Cut Rope Chain",
    "Chain",
    "925_SILVER",
    "7113.11",
    24,
    "per_unit",
    2.5,
  ),
];

export const SAMPLE_INVOICE: LegacyInvoice = {
  id: "inv_sample_001",
  invoiceNumber: "INV-0001",
  issueDate: "22 Oct 2026",
  issueTime: "14:30",
  createdAt: "2026-10-22T14:30:00.000Z",
  updatedAt: "2026-10-22T14:30:00.000Z",
  customer: {
    name: "Margaret Ellison",
    phone: "+1 (212) 555-0147",
    email: "margaret.ellison@example.com",
    address: "118 West 57th Street, Apt 12B, New York, NY 10019",
  },
  items: [
    {
      id: "item_sample_001",
      name: "18K Diamond Solitaire Engagement Ring (1.50ct F/VS1)",
      category: "Ring",
      metalType: "gold",
      purity: "18K",
      hsn: "7113.19",
      huid: "GIA-24901842",
      qty: 1,
      grossWeight: 4.25,
      stoneDeduction: 0.3,
      netMetalWeight: 3.95,
      weightUnit: "g",
      metalRateApplied: 64.1,
      makingMethod: "flat",
      makingRate: 650,
      wastageValue: 0,
      stones: [{ id: "st_1", type: "Diamond Solitaire (1.50ct F/VS1)", carats: 1.5, count: 1, price: 5400 }],
      discount: 0,
      gstRate: 8,
      metalAmount: 253.2,
      makingAmount: 650,
      wastageAmount: 0,
      stonesAmount: 5400,
      taxableAmount: 6303.2,
      cgstAmount: 0,
      sgstAmount: 0,
      igstAmount: 504.26,
      lineSubtotal: 6807.46,
    },
  ],
  totalGrossWeight: 4.25,
  totalNetWeight: 3.95,
  totalMetalAmount: 253.2,
  totalWastageAmount: 0,
  totalMakingAmount: 650,
  totalStonesAmount: 5400,
  invoiceDiscount: 0,
  taxSupplyType: "intra",
  taxableAmount: 6303.2,
  cgstRate: 0,
  cgstAmount: 0,
  sgstRate: 0,
  sgstAmount: 0,
  igstRate: 8,
  igstAmount: 504.26,
  totalTax: 504.26,
  roundOff: 0.54,
  grandTotal: 6808,
  finalNetPayable: 6808,
  paymentStatus: "paid",
  paymentMethod: "card",
  amountPaid: 6808,
  balanceDue: 0,
  paidDate: "22 Oct 2026",
};
