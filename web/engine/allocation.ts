/**
 * Largest-remainder split of a whole amount over whole weights, in big integers:
 * the products weight x amount of crore-size bills pass 2^53, where floating point
 * stops holding every integer and the shares would no longer add up.
 * Shares always add up to the smaller of the amount and the sum of the weights.
 */
export function allocateProportionalBig(weights: readonly bigint[], amount: bigint): bigint[] {
  const cleanWeights = weights.map((weight) => (weight > 0n ? weight : 0n));
  const total = cleanWeights.reduce((sum, weight) => sum + weight, 0n);
  if (total <= 0n || amount <= 0n) return cleanWeights.map(() => 0n);

  const capped = amount < total ? amount : total;
  const shares = cleanWeights.map((weight) => (weight * capped) / total);
  const remainders = cleanWeights.map((weight) => (weight * capped) % total);
  let missing = capped - shares.reduce((sum, share) => sum + share, 0n);

  // Largest remainder first; on equal remainders the earlier line goes first.
  const order = remainders
    .map((remainder, index) => ({ remainder, index }))
    .sort((a, b) => (a.remainder === b.remainder ? a.index - b.index : a.remainder > b.remainder ? -1 : 1));
  for (const { index } of order) {
    if (missing <= 0n) break;
    shares[index] += 1n;
    missing -= 1n;
  }
  return shares;
}

function toWholeBig(value: number): bigint {
  return Number.isFinite(value) ? BigInt(Math.trunc(value)) : 0n;
}

/**
 * Splits a whole amount of minor units over whole weights by largest remainder:
 * 100 over three equal weights gives 34, 33, 33. Weights that are negative or not
 * numbers count as 0; fractional weights and amounts are cut to whole numbers.
 */
export function allocateProportional(weights: readonly number[], amount: number): number[] {
  return allocateProportionalBig(weights.map(toWholeBig), toWholeBig(amount)).map(Number);
}
