import { describe, expect, it } from "vitest";
import { pieceAmount, pieceDetailLine, pieceIcon, pieceTitle } from "./piece-row";

describe("a piece's card", () => {
  it.each<[string, Parameters<typeof pieceDetailLine>[0], string]>([
    [
      "all parts",
      { purity: "18K", metalType: "gold", netGrams: 4.75, certificate: { lab: "GIA", number: "24901823" } },
      "18K · Gold · 4.750g net · Cert: 24901823",
    ],
    ["no parts", {}, "Jewellery piece details"],
    ["metal only", { metalType: "platinum" }, "Platinum"],
  ])("details %s", (_name, item, text) => expect(pieceDetailLine(item)).toBe(text));

  it("names an unnamed third piece by its place", () => {
    expect(pieceTitle({ name: "" }, 2)).toBe("Piece #3");
  });

  it.each<[Parameters<typeof pieceAmount>[0], number]>([
    [{ lineBase: 33155 }, 33155],
    [{ netGrams: 2, ratePerGram: 100 }, 200],
    [{}, 0],
  ])("amounts %j to %d", (item, amount) => expect(pieceAmount(item)).toBe(amount));

  it.each([
    ["Watch", "watch"],
    ["Coin / Bullion", "coin"],
    ["Ring", "gem"],
  ])("shows %s with the %s icon", (category, icon) => expect(pieceIcon(category)).toBe(icon));
});
