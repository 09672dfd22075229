import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { allocateProportional, allocateProportionalBig } from "./allocation";

describe("allocateProportional", () => {
  it.each<[string, number[], number, number[]]>([
    ["100 over three equal weights", [500, 500, 500], 100, [34, 33, 33]],
    ["one unit over three equal lines goes to the first", [500, 500, 500], 1, [1, 0, 0]],
    ["largest remainder first", [1, 2, 3], 5, [1, 2, 2]],
    ["proportional when exact", [10000_00, 5000_00], 1500_00, [1000_00, 500_00]],
    ["capped at the sum of the weights", [300, 200], 1000, [300, 200]],
    ["zero amount", [5, 5], 0, [0, 0]],
    ["negative amount", [5, 5], -3, [0, 0]],
    ["weights summing to zero", [0, 0], 10, [0, 0]],
    ["negative and non-number weights count as 0", [-5, Number.NaN, 10], 7, [0, 0, 7]],
    ["no weights", [], 10, []],
    [
      // Float remainders of these products (near 2 x 10^19) misplace a unit: one line would
      // get more than its base and go negative.
      "a crore-size discount above the subtotal takes every line exactly to zero",
      [3559211104, 2211421573],
      6405194236,
      [3559211104, 2211421573],
    ],
  ])("%s", (_name, weights, amount, expected) => {
    expect(allocateProportional(weights, amount)).toEqual(expected);
  });

  it("adds up exactly for crore-size bills, past 2^53 in the products", () => {
    // Three lines of about a crore of rupees in paise, a discount of about a crore in paise:
    // every product weight x amount is near 10^18, far beyond exact float integers.
    const weights = [1_234_567_891_23, 2_345_678_912_37, 3_456_789_123_41];
    const amount = 987_654_321_09;
    const shares = allocateProportional(weights, amount);
    expect(shares.reduce((sum, share) => sum + share, 0)).toBe(amount);
    const total = weights.reduce((sum, weight) => sum + BigInt(weight), 0n);
    shares.forEach((share, i) => {
      const exact = (BigInt(weights[i]) * BigInt(amount)) / total;
      expect(BigInt(share) - exact >= 0n && BigInt(share) - exact <= 1n).toBe(true);
    });
  });

  it("shares always add up to min(amount, sum of weights) and stay within one unit of exact", () => {
    fc.assert(
      fc.property(
        fc.array(fc.bigInt({ min: 0n, max: 10n ** 13n }), { minLength: 1, maxLength: 40 }),
        fc.bigInt({ min: 0n, max: 10n ** 14n }),
        (weights, amount) => {
          const shares = allocateProportionalBig(weights, amount);
          const total = weights.reduce((sum, weight) => sum + weight, 0n);
          const capped = amount < total ? amount : total;
          expect(shares.reduce((sum, share) => sum + share, 0n)).toBe(total === 0n ? 0n : capped);
          shares.forEach((share, i) => {
            expect(share <= weights[i]).toBe(true);
            if (total > 0n) {
              const floor = (weights[i] * capped) / total;
              expect(share === floor || share === floor + 1n).toBe(true);
            }
          });
        },
      ),
    );
  });
});
