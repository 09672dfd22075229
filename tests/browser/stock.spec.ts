// The stock screen as the shop works it: pieces with photos, a scanner typing into the screen,
// labels, an inventory file and a stock take, in the built page's browser preview.
import { expect, test, type Locator, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { INVENTORY_CSV_BAD_ROWS, insertStockPieces, inventoryCsv } from "../harness/stock-fixtures";
import { scanBurst } from "./scanner-keys";
import { databaseImage, saveScreenshot, storePreviewImage, storedRows } from "./shell-fixtures";

test.describe.configure({ timeout: 180_000 });

async function openStock(page: Page, prepare: (driver: MemoryDriver) => Promise<void> = async () => {}) {
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
    await settings.set("onboarding_completed", true);
    await prepare(driver);
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Stock" })
    .click();
  await expect(page.getByRole("tab", { name: "Stock Pieces" })).toBeVisible({ timeout: 20_000 });
}

/** A PNG made by the browser's canvas: transparent, or filled with one colour. */
async function pngFile(page: Page, name: string, fill: string | null) {
  const dataUrl = await page.evaluate((colour) => {
    const canvas = document.createElement("canvas");
    canvas.width = 1600;
    canvas.height = 1200;
    const context = canvas.getContext("2d")!;
    if (colour) {
      context.fillStyle = colour;
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    return canvas.toDataURL("image/png");
  }, fill);
  return { name, mimeType: "image/png", buffer: Buffer.from(dataUrl.split(",")[1], "base64") };
}

const storedPhotos = (page: Page) =>
  storedRows(
    page,
    "SELECT p.full, p.sort, s.name FROM stock_photos p JOIN stock_items s ON s.id = p.stock_id ORDER BY p.sort;",
  );

test("a piece added with two photos keeps both when only its name is edited", async ({ page }) => {
  await openStock(page);
  await page.getByRole("button", { name: "Add Item" }).click();
  const editor = page.getByRole("dialog", { name: "Add Stock Piece" });
  await editor.getByLabel("Piece Name / Title *").fill("Solitaire Ring");
  await editor.getByLabel("Gross Weight (grams) *").fill("4.5");
  await editor
    .getByLabel("Upload Photo")
    .setInputFiles([await pngFile(page, "clear.png", null), await pngFile(page, "red.png", "#c00000")]);
  await expect(page.getByText("2 photo(s) added.")).toBeVisible({ timeout: 20_000 });
  await expect(editor.getByText("2 / 6 photos")).toBeVisible();
  await editor.getByRole("button", { name: "Save Piece" }).click();
  await expect(page.getByText('Stock piece "TAG-00001" added to inventory.')).toBeVisible({
    timeout: 20_000,
  });

  const row = page.getByRole("row", { name: /TAG-00001/ });
  await row.getByRole("button", { name: "Edit piece" }).click();
  const edit = page.getByRole("dialog", { name: "Edit Item: TAG-00001" });
  // Saved at once, whether or not the stored photos have arrived yet.
  await edit.getByLabel("Piece Name / Title *").fill("Solitaire Ring, renamed");
  await edit.getByRole("button", { name: "Save Changes" }).click();
  await expect(page.getByText('Stock piece "Solitaire Ring, renamed" updated.')).toBeVisible({
    timeout: 20_000,
  });

  await expect
    .poll(async () => (await storedPhotos(page)).map((p) => p.name), { timeout: 20_000 })
    .toEqual(["Solitaire Ring, renamed", "Solitaire Ring, renamed"]);
  // The transparent PNG became a white JPEG, not a black one.
  const [clear] = await storedPhotos(page);
  const pixel = await page.evaluate(async (src) => {
    const image = new Image();
    image.src = src as string;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d")!;
    context.drawImage(image, 0, 0);
    return {
      size: [image.width, image.height],
      rgb: Array.from(context.getImageData(10, 10, 1, 1).data.slice(0, 3)),
    };
  }, clear.full);
  expect(pixel.size).toEqual([1000, 750]);
  expect(Math.min(...pixel.rgb)).toBeGreaterThan(245);
});

test("a scanner burst while Delete has the focus filters the list and opens no question", async ({
  page,
}) => {
  await openStock(page, (driver) => insertStockPieces(driver, 60));
  await expect(page.getByText("Showing 1 to 25 of 60 items")).toBeVisible({ timeout: 20_000 });
  await page.getByRole("button", { name: "Next" }).click();
  await expect(page.getByText("Showing 26 to 50 of 60 items")).toBeVisible({ timeout: 20_000 });
  await page.getByRole("button", { name: "Delete piece" }).first().focus();
  await scanBurst(page, "TAG-00042");
  await expect(page.getByText("Scanned barcode: TAG-00042")).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole("searchbox", { name: "Search stock" })).toHaveValue("TAG-00042");
  await expect(page.getByRole("row", { name: /TAG-00042/ })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole("row")).toHaveCount(2);
  await expect(page.getByRole("dialog")).toHaveCount(0);

  // Typed into the search field, even fast, it is typing and not a scan.
  const search = page.getByRole("searchbox", { name: "Search stock" });
  await search.fill("");
  await search.pressSequentially("TAG-0001");
  await search.press("Enter");
  await expect(page.getByRole("row", { name: /TAG-00019/ })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText("Scanned barcode: TAG-0001")).toHaveCount(0);
});

test("labels for three pieces in two copies print six labels, one a page", async ({ page }) => {
  await openStock(page, async (driver) => {
    const stock = new StockRepository(driver);
    for (const [tag, price] of [
      ["TAG-00003", 0],
      ["TAG-00002", 245000],
      ["TAG-00001", 0],
    ] as const) {
      await stock.create({
        tag,
        name: `Ring ${tag}`,
        purity: "22K",
        gross_grams: 4,
        net_grams: 3.95,
        pricing_mode: price ? "fixed" : "formula",
        fixed_price_minor: price || null,
      });
    }
  });
  for (const tag of ["TAG-00001", "TAG-00002", "TAG-00003"]) {
    await expect(page.getByRole("row", { name: new RegExp(tag) })).toBeVisible({ timeout: 20_000 });
  }
  // Labels follow the list's order; pieces saved within one millisecond may list either way round.
  const rowTexts = await page
    .getByRole("row")
    .filter({ hasText: /TAG-0000[123]/ })
    .allTextContents();
  const listedTags = rowTexts.map((text) => /TAG-0000[123]/.exec(text)?.[0]);
  await page.getByRole("button", { name: "Print Labels" }).click();
  const dialog = page.getByRole("dialog", { name: "Print Jewellery Barcode Tags" });
  await dialog.getByLabel("Copies per piece:").fill("2");
  await expect(dialog.getByText("3 item(s) selected · 6 total tag(s) to print")).toBeVisible();
  await expect(dialog.getByRole("button", { name: "Print 6 Label(s)" })).toBeVisible();
  await dialog.getByLabel("Label Size").selectOption("2x1in");
  await expect(dialog.getByText("Label size: 50.8 x 25.4 mm")).toBeVisible();
  await saveScreenshot(page, "stock-labels");

  // What the printer gets: the label rules are in place while printing and gone afterwards.
  await page.evaluate(() => {
    window.print = () => {
      window.dispatchEvent(new Event("beforeprint"));
      (window as unknown as { printedRules: string }).printedRules =
        document.getElementById("print-label-size-style")?.textContent ?? "";
      window.dispatchEvent(new Event("afterprint"));
    };
  });
  await dialog.getByRole("button", { name: "Print 6 Label(s)" }).click();
  const rules = await page.evaluate(() => (window as unknown as { printedRules: string }).printedRules);
  expect(rules).toContain("size: 50.8mm 25.4mm");
  await expect(page.locator("#print-label-size-style")).toHaveCount(0);
  await page.emulateMedia({ media: "print" });
  await page.evaluate((css) => {
    const style = document.createElement("style");
    style.textContent = css;
    document.head.appendChild(style);
  }, rules);
  const labels = page.locator(".print-label-item");
  await expect(labels).toHaveCount(6);
  for (const [index, tag] of listedTags.entries()) {
    await expect(labels.nth(2 * index)).toContainText(tag ?? "a tag");
    await expect(labels.nth(2 * index + 1)).toContainText(tag ?? "a tag");
  }
  await expect(labels.filter({ hasText: "TAG-00002" }).first()).toContainText("₹2,450.00");
  await expect(labels.nth(4)).toContainText("22K 3.950g");
  await expect(page.getByRole("navigation", { name: "Main Navigation" })).toBeHidden();
});

test("an inventory file of a thousand rows imports all but its three bad rows", async ({ page }) => {
  await openStock(page, async (driver) => {
    await new StockRepository(driver).create({ name: "Held piece", tag: "HELD-1" });
  });
  await page.getByRole("button", { name: "Import CSV" }).click();
  const wizard = page.getByRole("dialog", { name: "Import Stock from CSV" });
  await wizard
    .getByLabel("CSV file")
    .setInputFiles({ name: "inventory.csv", mimeType: "text/csv", buffer: Buffer.from(inventoryCsv(1000)) });
  await expect(wizard.getByText("Map CSV Columns (1000 rows found)")).toBeVisible({ timeout: 20_000 });
  await wizard.getByRole("button", { name: "Continue to Preview" }).click();
  await expect(wizard.getByText("Validation Preview (997 valid, 3 invalid)")).toBeVisible({
    timeout: 20_000,
  });
  for (const message of INVENTORY_CSV_BAD_ROWS) await expect(wizard.getByText(message)).toBeVisible();
  await saveScreenshot(page, "stock-import-preview");
  await wizard.getByRole("button", { name: "Import 997 Items" }).click();
  await expect(page.getByText("Successfully imported 997 stock item(s)")).toBeVisible({ timeout: 60_000 });
  await expect(page.getByText("Showing 1 to 25 of 998 items")).toBeVisible({ timeout: 20_000 });
  await expect
    .poll(
      async () =>
        (await storedRows(page, "SELECT COUNT(*) AS n FROM stock_events WHERE type = 'created';"))[0]?.n,
      {
        timeout: 20_000,
      },
    )
    .toBe(998);

  // A file whose tag is already in stock: that row is refused in the preview, by its number.
  await page.getByRole("button", { name: "Import CSV" }).click();
  const file = "tag,name,category\nNEW-1,First,bangle\nheld-1,Second,Bangle\n";
  await wizard
    .getByLabel("CSV file")
    .setInputFiles({ name: "again.csv", mimeType: "text/csv", buffer: Buffer.from(file) });
  await wizard.getByRole("button", { name: "Continue to Preview" }).click();
  await expect(wizard.getByText("Row 2: Tag 'held-1' is already in stock")).toBeVisible({ timeout: 20_000 });
  await wizard.getByRole("button", { name: "Import 1 Items" }).click();
  await expect(page.getByText("Successfully imported 1 stock item(s)")).toBeVisible({ timeout: 60_000 });

  // The file's "bangle" files under the screen's own "Bangles", the only piece there.
  await page.getByLabel("Category").selectOption("Bangles");
  await expect(page.locator("tbody tr")).toHaveCount(1, { timeout: 20_000 });
  await expect(page.getByRole("cell", { name: "NEW-1" })).toBeVisible();
});

// Malformed inventory files. A file the parser cannot read is refused whole at the upload; a row
// whose number is not a plain decimal in its field's range is refused by its number and never
// written, while the file's good row imports. A byte-order mark and CR LF are no fault at all.
const IMPORT_HEADER = "name,gross_grams,stone_deduction_grams,net_grams,fixed_price,cost";
const GOOD_ROW = "Good piece,4.500,0,0,,";
const ringRows = (count: number) => Array.from({ length: count }, (_, n) => `Ring ${n + 1},4.5,0,0,,`);

const REFUSED_FILES: { fault: string; file: string; message: string }[] = [
  {
    fault: "an unterminated quote",
    file: [IMPORT_HEADER, ...ringRows(13), '"Ring 14,4.5,0,0,,', ...ringRows(6)].join("\n"),
    message: "CSV parse error: Row 14: unterminated quote",
  },
  {
    fault: "100,000 rows, the last with an open quote",
    file: [IMPORT_HEADER, ...ringRows(99_999), '"Ring 100000,4.5,0,0,,'].join("\n"),
    message: "CSV parse error: Row 100000: unterminated quote",
  },
  {
    fault: "a name with an unquoted comma",
    file: [IMPORT_HEADER, GOOD_ROW, "Ring, solitaire,4.5,0,0,,"].join("\n"),
    message: "CSV parse error: Row 2: more cells than the header names",
  },
  { fault: "nothing in it", file: "", message: "CSV file appears empty or missing headers" },
];

const REFUSED_ROWS: { fault: string; row: string; message: string }[] = [
  {
    fault: "a decimal comma",
    row: 'Bad piece,"4,5",0,0,,',
    message: "Row 2: Invalid Gross Weight (g) '4,5'",
  },
  {
    fault: "an exponent",
    row: "Bad piece,1.5E-02,0,0,,",
    message: "Row 2: Invalid Gross Weight (g) '1.5E-02'",
  },
  {
    fault: "an exponent beyond any number",
    row: "Bad piece,4.5,0,0,1e309,",
    message: "Row 2: Invalid Fixed Retail Price '1e309'",
  },
  { fault: "NaN", row: "Bad piece,4.5,0,NaN,,", message: "Row 2: Invalid Net Weight (g) 'NaN'" },
  { fault: "text", row: "Bad piece,4.5,0,0,,abc", message: "Row 2: Invalid Purchase Cost 'abc'" },
  {
    fault: "a negative weight",
    row: "Bad piece,4.5,-0.5,0,,",
    message: "Row 2: Invalid Stone Deduction (g) '-0.5'",
  },
];

async function chooseInventoryFile(page: Page, text: string) {
  await page.getByRole("button", { name: "Import CSV" }).click();
  const wizard = page.getByRole("dialog", { name: "Import Stock from CSV" });
  await wizard
    .getByLabel("CSV file")
    .setInputFiles({ name: "inventory.csv", mimeType: "text/csv", buffer: Buffer.from(text) });
  return wizard;
}

async function importPreviewed(page: Page, wizard: Locator, count: number) {
  await wizard.getByRole("button", { name: `Import ${count} Items` }).click();
  await expect(page.getByText(`Successfully imported ${count} stock item(s)`)).toBeVisible({
    timeout: 60_000,
  });
}

const storedPieces = (page: Page) =>
  storedRows(
    page,
    "SELECT name, gross_grams, stone_deduction_grams, location FROM stock_items ORDER BY name;",
  );

for (const { fault, file, message } of REFUSED_FILES) {
  test(`an inventory file with ${fault} is refused whole and writes nothing`, async ({ page }) => {
    await openStock(page);
    const wizard = await chooseInventoryFile(page, file);
    await expect(page.getByText(message, { exact: true })).toBeVisible({ timeout: 60_000 });
    await expect(wizard.getByText("Choose your stock spreadsheet (.csv)")).toBeVisible();
    // A good file after it: once its one piece is stored, nothing else of the refused file is.
    await wizard
      .getByLabel("CSV file")
      .setInputFiles({ name: "good.csv", mimeType: "text/csv", buffer: Buffer.from(`name\nMarker piece`) });
    await wizard.getByRole("button", { name: "Continue to Preview" }).click();
    await importPreviewed(page, wizard, 1);
    await expect
      .poll(async () => (await storedPieces(page)).map((piece) => piece.name))
      .toEqual(["Marker piece"]);
  });
}

for (const { fault, row, message } of REFUSED_ROWS) {
  test(`an inventory row with ${fault} is refused by its number and never written`, async ({ page }) => {
    await openStock(page);
    const wizard = await chooseInventoryFile(page, [IMPORT_HEADER, GOOD_ROW, row].join("\n"));
    await wizard.getByRole("button", { name: "Continue to Preview" }).click();
    await expect(wizard.getByText("Validation Preview (1 valid, 1 invalid)")).toBeVisible();
    await expect(wizard.getByText(message, { exact: true })).toBeVisible();
    await importPreviewed(page, wizard, 1);
    await expect
      .poll(() => storedPieces(page))
      .toEqual([{ name: "Good piece", gross_grams: 4.5, stone_deduction_grams: 0, location: null }]);
  });
}

test("an inventory file with a byte-order mark and CR LF imports every cell as written", async ({ page }) => {
  await openStock(page);
  const file =
    "\uFEFFname,gross_grams,location\r\nGood piece,4.500,Tray 1\r\n\r\nSecond piece,2.250,Tray 2\r\n";
  const wizard = await chooseInventoryFile(page, file);
  await expect(wizard.getByText("Map CSV Columns (2 rows found)")).toBeVisible();
  await wizard.getByRole("button", { name: "Continue to Preview" }).click();
  await expect(wizard.getByText("Validation Preview (2 valid, 0 invalid)")).toBeVisible();
  await importPreviewed(page, wizard, 2);
  await expect
    .poll(() => storedPieces(page))
    .toEqual([
      { name: "Good piece", gross_grams: 4.5, stone_deduction_grams: 0, location: "Tray 1" },
      { name: "Second piece", gross_grams: 2.25, stone_deduction_grams: 0, location: "Tray 2" },
    ]);
});

test("a stock take of 500 pieces: 497 scanned, one unknown tag, finished into the log", async ({ page }) => {
  test.setTimeout(420_000);
  await openStock(page, (driver) =>
    insertStockPieces(driver, 501, (n) => ({ status: n === 501 ? "sold" : "in_stock" })),
  );
  await page.getByRole("button", { name: "Stock Take" }).click();
  const dialog = page.getByRole("dialog", { name: /Stock Take — / });
  await expect(dialog.getByLabel("Expected")).toContainText("500", { timeout: 20_000 });
  const field = dialog.getByRole("textbox", { name: "Scan tag" });
  await expect(field).toBeFocused({ timeout: 20_000 });
  // A burst into the scan field gives one result, never "already scanned".
  await scanBurst(page, "TAG-00004");
  await expect(dialog.getByLabel("Verified")).toContainText("1", { timeout: 20_000 });
  await expect(page.getByText("Tag TAG-00004 is already scanned in this session.")).toHaveCount(0);
  // Typed as a person types into the focused field, which takes the focus back after each tag.
  for (let n = 5; n <= 501; n++) {
    const tag = `TAG-${String(n).padStart(5, "0")}`;
    await page.keyboard.insertText(n % 5 === 0 ? tag.toLowerCase() : tag);
    await page.keyboard.press("Enter");
  }
  await expect(dialog.getByLabel("Verified")).toContainText("497", { timeout: 20_000 });
  await expect(dialog.getByLabel("Missing")).toContainText("3");
  await expect(dialog.getByLabel("Unknown")).toContainText("1");
  await dialog.getByRole("button", { name: "Missing Items (3)" }).click();
  await expect(dialog.getByRole("table", { name: "Missing items" }).getByRole("row")).toHaveCount(4);

  const download = page.waitForEvent("download");
  await dialog.getByRole("button", { name: "Export CSV" }).click();
  const report = readFileSync(await (await download).path(), "utf8");
  expect(report.split("\n").slice(1, 5)).toEqual([
    '"Expected Count","500"',
    '"Verified Count","497"',
    '"Missing Count","3"',
    '"Unknown Count","1"',
  ]);
  expect(report.split("\n")).toHaveLength(7 + 498 + 3);

  await dialog.getByRole("button", { name: "Finish Stock Take (497 / 500)" }).click();
  await expect(page.getByText("Stock take session finished.")).toBeVisible({ timeout: 20_000 });
  await expect
    .poll(
      async () =>
        storedRows(page, "SELECT action, payload_json FROM audit_log WHERE entity_type = 'stock_take';"),
      {
        timeout: 20_000,
      },
    )
    .toEqual([
      {
        action: "stock.take_completed",
        payload_json: '{"expected":500,"verified":497,"missing":3,"unknown":1}',
      },
    ]);
});

test("the label's CODE128 and QR images decode back to the tag", async ({ page }) => {
  await openStock(page, async (driver) => {
    await new StockRepository(driver).create({ tag: "TAG-00042", name: "Kada Bangle", gross_grams: 18 });
  });
  await page
    .getByRole("row", { name: /TAG-00042/ })
    .getByRole("button", { name: "Print tag label" })
    .click();
  const dialog = page.getByRole("dialog", { name: "Print Jewellery Barcode Tags" });
  await page.addScriptTag({ path: "node_modules/@zxing/library/umd/index.min.js" });
  const decode = (selector: string) =>
    page.evaluate(async (css) => {
      const svg = document.querySelector(`[data-testid="label-preview"] ${css}`) as SVGSVGElement;
      const box = svg.getBoundingClientRect();
      const image = new Image();
      image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(new XMLSerializer().serializeToString(svg))}`;
      await image.decode();
      // Scaled up on a white ground with a quiet zone, as a label sits on the tag.
      const scale = 6;
      const margin = 40;
      const canvas = document.createElement("canvas");
      canvas.width = box.width * scale + 2 * margin;
      canvas.height = box.height * scale + 2 * margin;
      const context = canvas.getContext("2d")!;
      context.fillStyle = "#fff";
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.imageSmoothingEnabled = false;
      context.drawImage(image, margin, margin, box.width * scale, box.height * scale);
      const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
      const luminance = new Uint8ClampedArray(canvas.width * canvas.height);
      for (let i = 0; i < luminance.length; i++) luminance[i] = data[i * 4];
      const zxing = (window as unknown as { ZXing: Record<string, new (...args: unknown[]) => unknown> })
        .ZXing;
      const source = new zxing.RGBLuminanceSource(luminance, canvas.width, canvas.height);
      const bitmap = new zxing.BinaryBitmap(new zxing.HybridBinarizer(source));
      const reader = new zxing.MultiFormatReader() as { decode(bitmap: unknown): { getText(): string } };
      return reader.decode(bitmap).getText();
    }, selector);
  await expect(dialog.locator('[data-testid="label-preview"] svg')).toHaveCount(1);
  expect(await decode("svg")).toBe("TAG-00042");
  await dialog.getByLabel("Code Format").selectOption("code128");
  await expect(dialog.getByRole("img", { name: "Barcode TAG-00042" })).toBeVisible();
  expect(await decode('svg[aria-label="Barcode TAG-00042"]')).toBe("TAG-00042");
});
