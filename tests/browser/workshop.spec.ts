// The workshop in the browser preview, as the counter uses it: a bespoke order with its deposit
// carried onto the invoice, a layaway paid in instalments and completed into a paid invoice, a
// client's ring repaired and collected, and the board refusing moves that would skip a money step.
import { expect, test, type Page } from "@playwright/test";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { PaymentRepository } from "../../web/data/payment-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { today } from "../../web/engine/dates";
import {
  buildCustomOrder,
  buildLayawayAgreement,
  buildRepairTicket,
  defaultLayawayForm,
  defaultOrderForm,
  defaultRepairForm,
} from "../../web/workshop/job-records";
import { issueJob } from "../../web/workshop/job-operations";
import { databaseImage, saveScreenshot, storePreviewImage, storedRows } from "./shell-fixtures";

test.describe.configure({ timeout: 180_000 });

async function openWorkshop(page: Page, prepare: (driver: MemoryDriver) => Promise<void> = async () => {}) {
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", currencySymbol: "₹" });
    await settings.set("onboarding_completed", true);
    await prepare(driver);
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Orders & Repairs" })
    .click({ timeout: 20_000 });
  await expect(page.getByRole("heading", { name: "Orders & Workshop Pipeline" })).toBeVisible();
}

const column = (page: Page, name: string) => page.getByRole("region", { name, exact: true });
const toast = (page: Page, text: string) => expect(page.getByText(text, { exact: true })).toBeVisible();

async function recordPayment(page: Page, button: string, number: string, amount: string) {
  await page.getByRole("button", { name: button }).click();
  const dialog = page.getByRole("dialog", { name: `Record Payment — ${number}` });
  await dialog.getByLabel("Amount").fill(amount);
  await dialog.getByRole("button", { name: "Record Payment" }).click();
  await expect(dialog).toBeHidden();
}

/** The row, once the preview has stored what the screen just wrote. */
async function storedRow(page: Page, sql: string, expected: Record<string, unknown>) {
  await expect
    .poll(async () => (await storedRows(page, sql))[0], { timeout: 30_000 })
    .toMatchObject(expected);
}

test("an order's deposit goes with its draft invoice to the studio", async ({ page }) => {
  await openWorkshop(page);
  await page.getByRole("button", { name: "New Custom Order" }).click();
  const editor = page.getByRole("dialog", { name: "New Custom Bespoke Order" });
  await editor.getByLabel("Name *").fill("Asha Rao");
  await editor
    .getByLabel("Design Brief (Client Vision, Notes, Instructions) *")
    .fill("Leaf ring with a pear emerald");
  await editor.getByLabel("Quoted Price *").fill("1000");
  await editor.getByRole("button", { name: "Create & Issue Order" }).click();
  await toast(page, "Custom order OR-0001 created.");
  await column(page, "Intake / Enquiry")
    .getByRole("button", { name: /OR-0001/ })
    .click();

  const panel = page.getByRole("dialog", { name: "Order OR-0001" });
  await recordPayment(page, "Record Deposit Payment", "OR-0001", "300");
  await expect(panel.getByLabel("Deposits Paid")).toHaveText("₹300.00");
  await expect(panel.getByLabel("Balance Due")).toHaveText("₹700.00");

  await panel.getByLabel("Status").selectOption("completed");
  const move = page.getByRole("dialog", { name: "Update Order Status" });
  await move.getByRole("button", { name: "Update Status" }).click();
  await toast(page, "Status updated to Completed");
  await panel.getByRole("button", { name: "Create Invoice" }).click();
  await toast(page, "Draft invoice generated with transferred deposit.");
  await expect(page.getByRole("heading", { level: 1, name: "Invoice Studio" })).toBeVisible();
  await storedRow(
    page,
    "SELECT status, paid_minor, balance_due_minor FROM documents WHERE type = 'INVOICE';",
    {
      status: "DRAFT",
      paid_minor: 30_000,
      balance_due_minor: 70_000,
    },
  );
});

test("a layaway paid in three instalments completes into a paid invoice", async ({ page }) => {
  await openWorkshop(page, async (driver) => {
    await new StockRepository(driver).create({
      tag: "TAG-9",
      name: "Pendant",
      purity: "22K",
      metal_type: "gold",
      fixed_price_minor: 100_000,
    });
  });
  await page.getByRole("button", { name: "New Layaway" }).click();
  const editor = page.getByRole("dialog", { name: "Create Layaway Instalment Agreement" });
  await editor.getByLabel("Name *").fill("Meera Iyer");
  await editor.getByLabel("Stock piece").selectOption({ label: "TAG-9 - Pendant (22K gold) - ₹1,000.00" });
  await editor.getByRole("button", { name: "Add Piece" }).click();
  await expect(editor.getByRole("table", { name: "Calculated Schedule" }).getByRole("row")).toHaveCount(4);
  await editor.getByRole("button", { name: "Issue Layaway Agreement" }).click();
  await toast(page, "Layaway agreement LY-0001 created.");
  await storedRow(page, "SELECT status FROM stock_items WHERE tag = 'TAG-9';", { status: "on_hold" });

  await column(page, "Intake / Enquiry")
    .getByRole("button", { name: /LY-0001/ })
    .click();
  const panel = page.getByRole("dialog", { name: "Layaway LY-0001" });
  for (const amount of ["333.33", "333.33", "333.34"]) {
    await recordPayment(page, "Record Instalment Payment", "LY-0001", amount);
  }
  await expect(panel.getByRole("cell", { name: "PAID", exact: true })).toHaveCount(3);
  await saveScreenshot(page, "workshop-layaway-paid");
  await panel.getByRole("button", { name: "Complete & Issue Invoice" }).click();
  await expect(page.getByText(/^Layaway completed! Sales invoice \S+ issued\.$/)).toBeVisible();

  // The agreement is completed last: once that is stored, so is everything before it.
  await storedRow(page, "SELECT status FROM documents WHERE type = 'LAYAWAY';", { status: "COMPLETED" });
  const [invoice] = await storedRows(
    page,
    "SELECT id, number, status, balance_due_minor FROM documents WHERE type = 'INVOICE';",
  );
  expect(invoice).toMatchObject({ status: "PAID", balance_due_minor: 0 });
  expect(
    await storedRows(
      page,
      `SELECT kind, amount_minor FROM payments WHERE document_id = '${String(invoice.id)}';`,
    ),
  ).toEqual([{ kind: "deposit_applied", amount_minor: 100_000 }]);
  expect(await storedRows(page, "SELECT status, status_ref FROM stock_items WHERE tag = 'TAG-9';")).toEqual([
    { status: "sold", status_ref: invoice.number },
  ]);
});

test("a client's ring is repaired, its ticket's QR names it, and collection leaves stock alone", async ({
  page,
}) => {
  await openWorkshop(page, async (driver) => {
    await new StockRepository(driver).create({ tag: "TAG-1", name: "Band", fixed_price_minor: 5_000 });
  });
  const stockBefore = await storedRows(
    page,
    "SELECT (SELECT COUNT(*) FROM stock_items) AS items, (SELECT COUNT(*) FROM stock_events) AS events;",
  );
  await page.getByRole("button", { name: "New Repair Intake" }).click();
  const intake = page.getByRole("dialog", { name: "Repair & Restoration Intake" });
  await intake.getByLabel("Name *").fill("Asha Rao");
  await intake.getByLabel(/^Item Description/).fill("Client's gold ring");
  const work = intake.getByRole("group", { name: "Work Requested" });
  await work.getByRole("button", { name: "Polish" }).click();
  await work.getByRole("button", { name: "Resize" }).click();
  await work.getByRole("button", { name: "Other" }).click();
  await intake.getByLabel("Specify Other Work").fill("re-tip claws");
  await intake.getByRole("button", { name: "Issue Repair Ticket" }).click();
  await toast(page, "Repair ticket RP-0001 created.");

  await column(page, "Intake / Enquiry")
    .getByRole("button", { name: /RP-0001/ })
    .click();
  const panel = page.getByRole("dialog", { name: "Repair RP-0001" });
  await panel.getByRole("button", { name: "Print Ticket" }).click();
  const ticket = page.getByRole("dialog", { name: "Print Workshop Repair Ticket" });
  await expect(ticket.getByText("Resize, Other (re-tip claws)").first()).toBeVisible();
  const qr = ticket.getByRole("img", { name: "QR code RP-0001" }).first();
  await expect(qr).toBeVisible();
  await page.addScriptTag({ path: "node_modules/@zxing/library/umd/index.min.js" });
  const decoded = await qr.evaluate(async (img: HTMLImageElement) => {
    await img.decode();
    // Scaled up on a white ground with a quiet zone, as the printed ticket shows it.
    const scale = 4;
    const canvas = document.createElement("canvas");
    canvas.width = img.naturalWidth * scale + 80;
    canvas.height = img.naturalHeight * scale + 80;
    const context = canvas.getContext("2d")!;
    context.fillStyle = "#fff";
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.imageSmoothingEnabled = false;
    context.drawImage(img, 40, 40, img.naturalWidth * scale, img.naturalHeight * scale);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const luminance = new Uint8ClampedArray(canvas.width * canvas.height);
    for (let i = 0; i < luminance.length; i++) luminance[i] = data[i * 4];
    const zxing = (window as unknown as { ZXing: Record<string, new (...args: unknown[]) => unknown> }).ZXing;
    const source = new zxing.RGBLuminanceSource(luminance, canvas.width, canvas.height);
    const reader = new zxing.QRCodeReader() as { decode(bitmap: unknown): { getText(): string } };
    return reader.decode(new zxing.BinaryBitmap(new zxing.HybridBinarizer(source))).getText();
  });
  expect(decoded).toBe("RP-0001");
  await ticket.getByRole("button", { name: "Close" }).click();

  await recordPayment(page, "Record Deposit", "RP-0001", "50");
  await expect(panel.getByLabel("Deposits Paid")).toHaveText("₹50.00");
  await panel.getByLabel("Status").selectOption("ready");
  await page
    .getByRole("dialog", { name: "Update Repair Status" })
    .getByRole("button", { name: "Update Status" })
    .click();
  await toast(page, "Status updated to Ready for Collection");
  await panel.getByRole("button", { name: "Collect & Create Invoice" }).click();
  const collect = page.getByRole("dialog", { name: "Complete Repair & Issue Invoice" });
  await collect.getByLabel("Final Repair Cost *").fill("120");
  await expect(collect.getByText("Remaining to Pay on Collection:").locator("..")).toContainText("70.00");
  await collect.getByRole("button", { name: "Complete & Open Invoice" }).click();
  await toast(page, "Repair collected! Draft invoice created with transferred deposits.");
  await expect(page.getByRole("heading", { level: 1, name: "Invoice Studio" })).toBeVisible();
  await storedRow(page, "SELECT status, total_minor, paid_minor FROM documents WHERE type = 'INVOICE';", {
    status: "DRAFT",
    total_minor: 12_000,
    paid_minor: 5_000,
  });
  expect(
    await storedRows(
      page,
      "SELECT (SELECT COUNT(*) FROM stock_items) AS items, (SELECT COUNT(*) FROM stock_events) AS events;",
    ),
  ).toEqual(stockBefore);
});

test("the board refuses moves that skip a money step and moves the rest", async ({ page }) => {
  await openWorkshop(page, async (driver) => {
    const piece = await new StockRepository(driver).create({
      tag: "TAG-5",
      name: "Bangle",
      fixed_price_minor: 50_000,
    });
    const layaway = await issueJob(
      buildLayawayAgreement({ ...defaultLayawayForm(today()), name: "Meera Iyer", pieces: [piece] }, "INR"),
      { driver },
    );
    await new PaymentRepository(driver).add({
      document_id: layaway.id,
      amount_minor: 10_000,
      method: "CASH",
    });
    const repair = buildRepairTicket(
      { ...defaultRepairForm(today()), name: "Ravi", itemDescription: "Chain" },
      "INR",
    );
    await issueJob(repair, { driver });
    await issueJob(
      buildCustomOrder(
        { ...defaultOrderForm(today()), name: "Asha Rao", brief: "Studs", quotedPrice: 200 },
        "INR",
      ),
      { driver },
    );
  });
  const before = await storedRows(
    page,
    "SELECT id, status, pipeline_status, updated_at FROM documents ORDER BY id;",
  );
  const layawayMessage =
    'Layaway LY-0001 moves only from its panel: use "Complete & Issue Invoice" or "Cancel Layaway".';

  const layawayCard = page.getByRole("article", { name: "Job LY-0001" });
  await layawayCard.dragTo(column(page, "Completed / Collected"));
  await toast(page, layawayMessage);
  await layawayCard.getByRole("button", { name: "Move to..." }).click();
  await page
    .getByRole("menu", { name: "Move LY-0001" })
    .getByRole("menuitem", { name: "Completed / Collected" })
    .click();
  await expect(page.getByText(layawayMessage, { exact: true }).first()).toBeVisible();

  const repairCard = page.getByRole("article", { name: "Job RP-0001" });
  await repairCard.getByRole("button", { name: "Move to..." }).click();
  await page
    .getByRole("menu", { name: "Move RP-0001" })
    .getByRole("menuitem", { name: "Completed / Collected" })
    .click();
  await toast(page, 'Repair RP-0001 is collected from its panel with "Collect & Create Invoice".');
  await expect(page.getByRole("dialog")).toHaveCount(0);
  expect(
    await storedRows(page, "SELECT id, status, pipeline_status, updated_at FROM documents ORDER BY id;"),
  ).toEqual(before);

  await page.getByRole("article", { name: "Job OR-0001" }).dragTo(column(page, "Cancelled"));
  const move = page.getByRole("dialog", { name: "Move OR-0001" });
  await expect(move.getByText("Moving status to Cancelled.")).toBeVisible();
  await move.getByRole("button", { name: "Update Status" }).click();
  await expect(column(page, "Cancelled").getByRole("article", { name: "Job OR-0001" })).toBeVisible();
  await storedRow(page, "SELECT status, pipeline_status FROM documents WHERE type = 'ORDER';", {
    status: "CANCELLED",
    pipeline_status: "cancelled",
  });
  await saveScreenshot(page, "workshop-board");
});
