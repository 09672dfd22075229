// @vitest-environment jsdom
import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { classicGstTemplate } from "../builtin-templates";
import type { PrintModel } from "../print-model";
import { type RenderContext, singlePageContext } from "../render-context";
import { renderBlock } from "../render-block";
import { sampleBill } from "../sample-bills";
import {
  BLOCK_TYPES,
  type BlockDef,
  type BlockType,
  type TemplateTheme,
} from "../../model/template-definition";

afterEach(cleanup);

const IRN = "a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90";

function block(
  type: BlockType,
  props: Record<string, unknown> = {},
  extra: Partial<BlockDef> = {},
): BlockDef {
  return {
    id: `${type}_1`,
    type,
    visible: true,
    locked: false,
    keepTogether: false,
    style: {},
    props,
    ...extra,
  };
}

/** The sample bill with every optional section filled, so each block has something to print. */
function fullBill(change: (model: PrintModel) => void = () => {}): PrintModel {
  const model = sampleBill({ lineCount: 3 });
  const gst = model.gst!;
  gst.einvoice = {
    irn: IRN,
    ackNo: "112010036563",
    ackDate: "15/04/2026",
    signedQr: "eyJhbGciOiJSUzI1NiJ9.signed",
  };
  gst.customFields = [{ label: "Vehicle No", value: "MH 01 AB 1234" }];
  model.tradeIns = [
    { description: "Old chain", netWeightText: "8.000 g", purityText: "22K", amountText: "₹40,000.00" },
  ];
  model.paymentInfo = {
    statusText: "PARTIAL",
    paidText: "₹50,000.00",
    balanceText: "₹40,000.00",
    payments: Array.from({ length: 5 }, (_, i) => ({
      date: `0${i + 1}/04/2026`,
      method: "UPI",
      amountText: `₹${i + 1}0,000.00`,
      receiptNumber: `RCPT-${i + 1}`,
    })),
  };
  model.terms = Array.from({ length: 10 }, (_, i) => `Term line ${i + 1}`).join("\n");
  model.notes = "Resize free within 30 days";
  change(model);
  return model;
}

interface Drawn {
  container: HTMLElement;
  text: string;
}

function draw(
  b: BlockDef,
  model: PrintModel = fullBill(),
  options: { theme?: Partial<TemplateTheme>; ctx?: Partial<RenderContext> } = {},
): Drawn {
  const theme = { ...classicGstTemplate.theme, ...options.theme } as TemplateTheme;
  const ctx = singlePageContext(model, options.ctx);
  const { container } = render(
    <>{renderBlock({ block: b, model, theme, columns: classicGstTemplate.columns, ctx })}</>,
  );
  return { container, text: container.textContent ?? "" };
}

describe("each block kind on a full sample bill", () => {
  const cases: [BlockType, Record<string, unknown>, string[]][] = [
    ["invocation", {}, ["|| Shree Ganeshaya Namah ||"]],
    [
      "header",
      {},
      ["Lakshmi Jewellers", "GSTIN: 27AAAAA0000A1Z5", "PAN: AAAAA0000A", "Tel: +91 22 2200 0000"],
    ],
    ["title", {}, ["Original for Recipient", "Tax Invoice"]],
    [
      "meta",
      {},
      ["Invoice No.", "INV/2026-27/0042", "Place of Supply", "Maharashtra (27)", "Reverse Charge", "No"],
    ],
    ["parties", {}, ["Bill to", "Asha Rao", "GSTIN: Unregistered", "State: Maharashtra (27)"]],
    ["items", {}, ["Gold Bangle 001", "Gold Bangle 003", "HUID: HU0002", "1.5%"]],
    ["hsnSummary", {}, ["HSN / SAC Summary", "7113.19", "CGST Rate", "Total"]],
    ["taxSummary", {}, ["Tax Breakdown", "CGST", "SGST"]],
    ["totals", {}, ["Subtotal", "Total"]],
    ["oldGold", {}, ["Old Gold Exchange / Trade-In", "Old chain", "₹40,000.00"]],
    ["amountInWords", { variant: "caps" }, ["Amount in words:", "RUPEES AND"]],
    ["taxInWords", {}, ["Tax amount in words:", "Only"]],
    ["einvoice", {}, ["E-Invoice", "Ack No: 112010036563", "Ack Date: 15/04/2026", "Verified QR"]],
    [
      "payment",
      {},
      ["Payment Status:", "PARTIAL", "Paid: ₹50,000.00", "Balance: ₹40,000.00", "(Rec: RCPT-1)"],
    ],
    [
      "bankUpi",
      {},
      ["Bank & Payment Details", "A/c No: 50100012345", "IFSC: HDFC0000123", "Scan to Pay via UPI"],
    ],
    ["terms", {}, ["Terms & Conditions", "Term line 8"]],
    ["declaration", {}, ["We declare that this invoice shows the actual price"]],
    [
      "signature",
      { showReceiverBox: true },
      ["For Lakshmi Jewellers", "Authorised Signatory", "Receiver's signature"],
    ],
    ["notes", {}, ["Notes:", "Resize free within 30 days"]],
    [
      "customText",
      { text: "Bill {{invoice.number}} for {{customer.name}}" },
      ["Bill INV/2026-27/0042 for Asha Rao"],
    ],
    ["customFields", {}, ["Vehicle No:", "MH 01 AB 1234"]],
    ["divider", {}, []],
    ["spacer", {}, []],
    [
      "footer",
      {},
      [
        "Thank you for shopping with us",
        "Subject to Mumbai, Maharashtra jurisdiction",
        "E. & O.E.",
        "computer generated",
      ],
    ],
  ];

  it("covers every kind", () => {
    expect(cases.map(([type]) => type).sort()).toEqual([...BLOCK_TYPES].sort());
  });

  it.each(cases)("%s prints its texts inside its frame", (type, props, texts) => {
    const { container, text } = draw(block(type, props));
    expect(container.querySelector(`[data-block-id="${type}_1"]`)).not.toBeNull();
    for (const expected of texts) expect(text).toContain(expected);
  });
});

describe("block details", () => {
  it("prints a 64-character IRN on two lines of 32", () => {
    const lines = [...draw(block("einvoice")).container.querySelectorAll("[data-irn-line]")].map(
      (l) => l.textContent,
    );
    expect(lines).toEqual([IRN.slice(0, 32), IRN.slice(32)]);
  });

  it("lists 4 payments of 5 and 8 terms lines of 10", () => {
    expect(draw(block("payment")).container.querySelectorAll("[data-payment-line]")).toHaveLength(4);
    const terms = draw(block("terms")).container.querySelectorAll("li");
    expect([...terms].map((li) => li.textContent)).toEqual(
      Array.from({ length: 8 }, (_, i) => `Term line ${i + 1}`),
    );
  });

  it("prints - in the CGST and SGST cells of an inter-state bill and the IGST figures", () => {
    const model = sampleBill({ lineCount: 2, supplyType: "inter" });
    const columns = ["cgstRate", "cgstAmt", "sgstRate", "sgstAmt", "igstRate", "igstAmt"].map((id) => ({
      id,
      visible: true,
      widthPct: 10,
    }));
    const theme = classicGstTemplate.theme;
    const { container } = render(
      <>
        {renderBlock({
          block: block("items"),
          model,
          theme,
          columns: columns as never,
          ctx: singlePageContext(model),
        })}
      </>,
    );
    const firstRow = [...container.querySelectorAll("tr[data-row-index='0'] td")].map((td) => td.textContent);
    expect(firstRow.slice(0, 4)).toEqual(["-", "-", "-", "-"]);
    expect(firstRow[4]).toBe("3%");
    expect(firstRow[5]).toMatch(/^₹[\d,]+\.\d\d$/);
  });

  it("writes a row's tax amounts in lakhs and crores like the bill's totals", () => {
    const model = sampleBill({ lineCount: 1 });
    model.rows[0] = { ...model.rows[0], cgstAmt: 1129876.9, sgstAmt: 1129876.9 };
    const columns = ["cgstAmt", "sgstAmt"].map((id) => ({ id, visible: true, widthPct: 50 }));
    const { container } = render(
      <>
        {renderBlock({
          block: block("items"),
          model,
          theme: classicGstTemplate.theme,
          columns: columns as never,
          ctx: singlePageContext(model),
        })}
      </>,
    );
    const cells = [...container.querySelectorAll("tr[data-row-index='0'] td")].map((td) => td.textContent);
    expect(cells).toEqual(["₹11,29,876.90", "₹11,29,876.90"]);
  });

  it("draws QR codes as SVG and says so when the payload is too long for its level", () => {
    expect(
      draw(block("bankUpi")).container.querySelector("svg[aria-label='UPI payment QR code'] path"),
    ).not.toBeNull();
    const long = fullBill((m) => {
      m.gst!.einvoice = { irn: IRN, signedQr: "x".repeat(3000) };
    });
    expect(draw(block("einvoice"), long).text).toContain("QR unavailable");
  });

  it("draws bank and UPI only from what the model carries", () => {
    const switchedOff = fullBill((m) => {
      m.bankBlock = undefined;
      m.bankDetails = undefined;
      m.upiBlock = { uri: null };
      m.upiQrData = undefined;
    });
    expect(draw(block("bankUpi"), switchedOff).container.innerHTML).toBe("");
  });
});

describe("edge cases of the renderer and blocks", () => {
  const cases: {
    name: string;
    block: BlockDef;
    change?: (m: PrintModel) => void;
    theme?: Partial<TemplateTheme>;
    ctx?: Partial<RenderContext>;
    prints?: string[];
    omits?: string[];
    empty?: boolean;
  }[] = [
    {
      name: "meta whose fields all lack values",
      block: block("meta", { fields: ["dueDate", "poNo"] }),
      empty: true,
    },
    {
      name: "meta field the block does not know",
      block: block("meta", { fields: ["vehicleNo", "invoiceNo"] }),
      prints: ["Invoice No."],
      omits: ["vehicle"],
    },
    { name: "parties with an empty show", block: block("parties", { show: [] }), empty: true },
    { name: "hidden block", block: block("footer", {}, { visible: false }), empty: true },
    { name: "unknown kind", block: block("hologram" as BlockType), empty: true },
    {
      name: "title BILL OF SUPPLY in its own wording",
      block: block("title", { textSource: "BILL OF SUPPLY" }),
      prints: ["Bill of Supply"],
    },
    {
      name: "title that matches no label",
      block: block("title", { textSource: "CUSTOM ORDER" }),
      prints: ["CUSTOM ORDER"],
    },
    {
      name: "copy duplicate",
      block: block("title"),
      ctx: { copy: "duplicate" },
      prints: ["Duplicate for Transporter"],
    },
    {
      name: "office copy as given",
      block: block("title"),
      ctx: { copy: "Office Copy 1" },
      prints: ["Office Copy 1"],
    },
    {
      name: "reprint without a GST section",
      block: block("title"),
      change: (m) => {
        m.gst = undefined;
        m.flags.isCopy = true;
      },
      prints: ["Copy for Information"],
    },
    {
      name: "totals without tax rows",
      block: block("totals", { showTaxRows: false }),
      prints: ["Subtotal", "Total"],
      omits: ["CGST", "SGST"],
    },
    {
      name: "signature images off",
      block: block("signature"),
      change: (m) => {
        m.businessBlock.printSignatureOnBills = false;
        m.businessBlock.stampUrl = "/stamp.png";
      },
      prints: ["Authorised Signatory"],
    },
    {
      name: "empty footer thanks keeps the notes",
      block: block("footer", { thanks: "" }),
      prints: ["E. & O.E."],
      omits: ["Thank you"],
    },
    {
      name: "bilingual amount in words",
      block: block("amountInWords"),
      theme: { language: "en_hi" },
      prints: ["Amount in words", "शब्दों में राशि"],
    },
    {
      name: "HSN summary heading stays English",
      block: block("hsnSummary"),
      theme: { language: "en_hi" },
      prints: ["HSN / SAC Summary"],
      omits: ["सारांश"],
    },
    {
      name: "bilingual title",
      block: block("title"),
      theme: { language: "en_hi" },
      prints: ["Tax Invoice / कर चालान"],
    },
    {
      name: "unknown placeholder prints nothing",
      block: block("customText", { text: "A{{shop.motto}}B" }),
      prints: ["AB"],
    },
    {
      name: "missing placeholder marks itself on the canvas",
      block: block("customText", { text: "A{{shop.motto}}B" }),
      ctx: { isDesignerPreview: true },
      prints: ["A{{shop.motto}}B"],
    },
    {
      name: "custom field placeholder ignores case",
      block: block("customText", { text: "{{custom.vehicle no}}" }),
      prints: ["MH 01 AB 1234"],
    },
  ];

  it.each(cases)("$name", (c) => {
    const { container, text } = draw(c.block, fullBill(c.change), { theme: c.theme, ctx: c.ctx });
    if (c.empty) expect(container.innerHTML).toBe("");
    for (const expected of c.prints ?? []) expect(text).toContain(expected);
    for (const absent of c.omits ?? []) expect(text).not.toContain(absent);
    if (c.name === "signature images off") expect(container.querySelector("img")).toBeNull();
  });

  it("spacer with height 0 and no style height is 4 mm", () => {
    const spacer = draw(block("spacer", { heightMm: 0 })).container.querySelector<HTMLElement>(
      "[data-spacer]",
    );
    expect(spacer?.style.height).toBe("4mm");
  });

  it("never letter-spaces the Hindi line of a label", () => {
    const { container } = draw(block("amountInWords"), fullBill(), { theme: { language: "en_hi" } });
    const hindi = container.querySelector<HTMLElement>("[lang='hi']");
    expect(hindi?.style.letterSpacing).toBe("normal");
  });
});

describe("shop and customer texts stay text", () => {
  it("prints a hostile shop name literally, with no image made of it", () => {
    const name = "<img src=x onerror=alert(1)>&Co";
    const model = fullBill((m) => {
      m.businessBlock.name = name;
      m.businessBlock.logoUrl = "";
      m.customerBlock.name = name;
    });
    for (const type of ["header", "parties", "signature", "footer"] as const) {
      const b =
        type === "parties"
          ? block(type, { show: ["seller", "buyer"] })
          : type === "footer"
            ? block(type, { thanks: "Thanks, {{business.name}}" })
            : block(type);
      const { container, text } = draw(b, model);
      expect(text).toContain(name);
      expect(container.querySelector("img")).toBeNull();
    }
  });

  it("reads block style and props member by member, never as attributes", () => {
    const hostile = block(
      "customText",
      { text: "Hello", dangerouslySetInnerHTML: { __html: "<b>x</b>" }, onClick: "alert(1)" },
      {
        style: { bg: "#FFFFFF", onmouseover: "alert(1)" } as never,
      },
    );
    const { container } = draw(hostile);
    expect(container.querySelector("b")).toBeNull();
    expect(container.innerHTML).not.toContain("onmouseover");
    expect(container.innerHTML).not.toContain("alert");
  });
});
