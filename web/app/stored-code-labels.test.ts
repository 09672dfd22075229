// Every code the program stores and later shows has words in the one label table. The lists
// below are the program's own (what its dialogs offer and its writers store), so a code added
// to one of them without words fails here instead of reaching a screen or a bill as "NEW_CODE".

import { describe, expect, it } from "vitest";
import { STOCK_STATUSES } from "../data/stock-move-repository";
import { codeLabel, knownCodes, staffLabel, type CodeKind } from "../model/code-labels";
import { DOC_TYPES, DOCUMENT_STATUSES } from "../model/sales-document";
import { STAFF_ROLES } from "../model/staff-user";
import { SOURCE_FILTERS } from "../oldgold/scrap-register-view";
import { TRADE_IN_METHOD } from "../sales/issue-statements";
import { PAYMENT_METHODS, REFUND_METHODS } from "../sales/payment-rules";
import { MAKING_METHODS } from "../settings/catalog-presets";
import { ISSUE_PAYMENT_METHODS } from "../studio/issue-payment";

const STORED_CODES: ReadonlyArray<[CodeKind, readonly string[]]> = [
  [
    "paymentMethod",
    [
      ...PAYMENT_METHODS.map((method) => method.value),
      ...REFUND_METHODS.map((method) => method.value),
      ...ISSUE_PAYMENT_METHODS.map((method) => method.value),
      TRADE_IN_METHOD,
    ],
  ],
  ["makingMethod", MAKING_METHODS.map((option) => option.value)],
  ["stockStatus", STOCK_STATUSES],
  ["docType", DOC_TYPES],
  ["documentStatus", DOCUMENT_STATUSES],
  ["paymentKind", ["payment", "refund", "deposit_applied"]],
  ["scrapSource", SOURCE_FILTERS.map((filter) => filter.value).filter((value) => value !== "all")],
  ["staffRole", STAFF_ROLES],
];

describe("stored code labels", () => {
  it.each(STORED_CODES)("every %s the program stores has words of its own", (kind, codes) => {
    const known = knownCodes(kind).map((code) => code.toLowerCase());
    const missing = codes.filter((code) => !known.includes(code.toLowerCase()));
    expect(missing).toEqual([]);
  });

  it.each([
    ["paymentMethod", "DIGITAL_WALLET", "Digital Wallet"],
    ["paymentMethod", "digital_wallet", "Digital Wallet"],
    ["paymentMethod", "BANK_TRANSFER", "Bank Transfer"],
    ["paymentMethod", "CASH", "Cash"],
    ["paymentMethod", "cheque", "Cheque"],
    ["paymentMethod", "trade_in", "Old gold"],
    ["makingMethod", "per_unit", "Per Gram"],
    ["makingMethod", "flat", "Flat Amount"],
    ["makingMethod", "percent", "Percentage"],
    ["stockStatus", "in_stock", "In Stock"],
    ["stockStatus", "memo_out", "On Memo"],
    ["stockStatus", "on_hold", "On Hold"],
    ["stockStatus", "repair", "In Repair"],
    ["docType", "credit_note", "Credit Note"],
    ["docType", "quote", "Quotation"],
    ["docType", "day_end", "Z Report"],
    ["docType", "DAY_END", "Z Report"],
    ["documentStatus", "PARTIALLY_PAID", "Partially Paid"],
    ["paymentKind", "deposit_applied", "Deposit Applied"],
    ["scrapSource", "trade_in", "Trade-In"],
    ["scrapSource", "purchase", "Scrap Purchase"],
    ["staffRole", "manager", "Manager"],
    // A code the table does not know yet still reads as words.
    ["paymentMethod", "GIFT_VOUCHER", "Gift voucher"],
    ["stockStatus", "on-approval", "On approval"],
    ["paymentMethod", "", ""],
    ["paymentMethod", null, ""],
  ] as const)("%s %j reads %j", (kind, code, label) => {
    expect(codeLabel(kind, code)).toBe(label);
  });

  it("no label of any stored code reads like a code", () => {
    for (const [kind, codes] of STORED_CODES) {
      for (const code of codes) expect(codeLabel(kind, code)).not.toMatch(/_|^[A-Z]{2,}[A-Z_]*$|^[a-z]/);
    }
  });
});

describe("staff labels", () => {
  const staff = [
    { id: "user_owner", name: "Meera Shah" },
    { id: "user_1700000000000_ab12", name: "Ravi Kumar" },
  ];

  it.each([
    ["user_owner", "Meera Shah"],
    ["owner", "Meera Shah"],
    ["", "Meera Shah"],
    [null, "Meera Shah"],
    ["user_1700000000000_ab12", "Ravi Kumar"],
    ["user_gone", "user_gone"],
  ])("the user %j reads %j", (userId, name) => {
    expect(staffLabel(userId, staff)).toBe(name);
  });

  it("reads the seeded owner as Owner before the staff list is known", () => {
    expect(staffLabel("user_owner", [])).toBe("Owner");
    expect(staffLabel(undefined, [])).toBe("Owner");
  });
});
