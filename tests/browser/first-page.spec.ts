import { expect, test } from "@playwright/test";

test("the page opens in browser-preview mode without the desktop host", async ({ page }) => {
  await page.goto("/");
  await expect(page).toHaveTitle("Orvelline — Fine Jewellery Billing");
  await expect(page.getByText("Browser preview (no desktop host)")).toBeVisible();
});
