/**
 * Exact decimal arithmetic on the values the user typed.
 *
 * A JavaScript number such as 1.005 is stored in binary as 1.00499999999999989...,
 * so multiplying it by 100 and rounding loses the half. The shop means the decimal
 * 1.005, which is exactly what the number's shortest round-trip text says. Every
 * amount, rate and weight is therefore read as that decimal, and sums, products
 * and quotients are kept as exact fractions of big integers until the single
 * rounding step at the end.
 */

/** An exact fraction: numerator / denominator, with the denominator always above 0. */
export interface Ratio {
  readonly num: bigint;
  readonly den: bigint;
}

const TEN = 10n;

const POWERS_OF_TEN: bigint[] = Array.from({ length: 64 }, (_, i) => TEN ** BigInt(i));

export function pow10(exponent: number): bigint {
  return exponent >= 0 && exponent < POWERS_OF_TEN.length ? POWERS_OF_TEN[exponent] : TEN ** BigInt(exponent);
}

/**
 * The exact decimal value of a finite number's shortest round-trip text, as
 * signed coefficient x 10^exponent. 2.8e-17 gives 28 x 10^-18; 1e21 gives 1 x 10^21.
 */
export function decimalOf(value: number): { coefficient: bigint; exponent: number } {
  if (!Number.isFinite(value)) {
    throw new RangeError(`Cannot read ${value} as a decimal amount: it is not a finite number`);
  }
  // Whole numbers within the exact range need no parsing: the common case of rates, counts and minor units.
  if (Number.isSafeInteger(value)) return { coefficient: BigInt(value), exponent: 0 };
  const text = String(value);
  const e = text.indexOf("e");
  const mantissa = e < 0 ? text : text.slice(0, e);
  const exponent = e < 0 ? 0 : Number(text.slice(e + 1));
  const point = mantissa.indexOf(".");
  if (point < 0) return { coefficient: BigInt(mantissa), exponent };
  const digits = mantissa.slice(0, point) + mantissa.slice(point + 1);
  return { coefficient: BigInt(digits), exponent: exponent - (mantissa.length - point - 1) };
}

/** The exact decimal value of a finite number as a fraction. */
export function ratioOf(value: number): Ratio {
  const { coefficient, exponent } = decimalOf(value);
  return exponent >= 0
    ? { num: coefficient * pow10(exponent), den: 1n }
    : { num: coefficient, den: pow10(-exponent) };
}

export function ratioOfInteger(value: bigint): Ratio {
  return { num: value, den: 1n };
}

export function add(a: Ratio, b: Ratio): Ratio {
  if (a.den === b.den) return { num: a.num + b.num, den: a.den };
  return { num: a.num * b.den + b.num * a.den, den: a.den * b.den };
}

export function sub(a: Ratio, b: Ratio): Ratio {
  return add(a, { num: -b.num, den: b.den });
}

export function mul(a: Ratio, b: Ratio): Ratio {
  return { num: a.num * b.num, den: a.den * b.den };
}

export function div(a: Ratio, b: Ratio): Ratio {
  if (b.num === 0n) throw new RangeError("Cannot divide an amount by zero");
  const negative = b.num < 0n;
  return { num: negative ? -a.num * b.den : a.num * b.den, den: negative ? -b.num * a.den : b.num * a.den };
}

export function sumRatios(values: readonly Ratio[]): Ratio {
  return values.reduce(add, { num: 0n, den: 1n });
}

/** Floor division for big integers (BigInt division truncates toward zero). */
export function floorDiv(numerator: bigint, denominator: bigint): bigint {
  const quotient = numerator / denominator;
  const remainder = numerator % denominator;
  return remainder !== 0n && remainder < 0n !== denominator < 0n ? quotient - 1n : quotient;
}

/** The fraction moved `places` decimal places to the left of the point, rounded to a whole number, halves away from zero. */
export function roundRatioToInteger(value: Ratio, places: number): bigint {
  const scaled =
    places >= 0 ? mul(value, { num: pow10(places), den: 1n }) : mul(value, { num: 1n, den: pow10(-places) });
  const magnitude = scaled.num < 0n ? -scaled.num : scaled.num;
  const rounded = (2n * magnitude + scaled.den) / (2n * scaled.den);
  return scaled.num < 0n ? -rounded : rounded;
}

/** The fraction moved `places` to the left, rounded to a whole number with halves toward positive infinity. */
export function roundRatioHalfUpToInteger(value: Ratio, places: number): bigint {
  const scaled =
    places >= 0 ? mul(value, { num: pow10(places), den: 1n }) : mul(value, { num: 1n, den: pow10(-places) });
  return floorDiv(2n * scaled.num + scaled.den, 2n * scaled.den);
}

/** The binary number nearest to integer x 10^-places; never negative zero. */
export function scaledIntegerToNumber(integer: bigint, places: number): number {
  if (integer === 0n) return 0;
  return Number(`${integer}e${-places}`);
}

/** The fraction rounded to `places` decimals, halves away from zero, as the nearest binary number. */
export function roundRatio(value: Ratio, places: number): number {
  return scaledIntegerToNumber(roundRatioToInteger(value, places), places);
}

export function compareRatios(a: Ratio, b: Ratio): number {
  const difference = a.num * b.den - b.num * a.den;
  return difference === 0n ? 0 : difference < 0n ? -1 : 1;
}
