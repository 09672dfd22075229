// An Indian GST number: 15 characters of a fixed shape whose last one is a check character over
// the first fourteen (base 36, weights 1 and 2 alternating). The shape alone lets a mistyped
// digit through and would move the bill's place of supply to a wrong state.

import { getPack } from "./packs";

export interface GstinCheck {
  valid: boolean;
  /** Why the number is refused; null when it is valid. */
  error: string | null;
}

const ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

/** The check character the first fourteen characters call for. */
export function gstinCheckCharacter(first14: string): string {
  let sum = 0;
  for (let index = 0; index < 14; index++) {
    const product = ALPHABET.indexOf(first14[index]) * (index % 2 === 0 ? 1 : 2);
    sum += Math.floor(product / 36) + (product % 36);
  }
  return ALPHABET[(36 - (sum % 36)) % 36];
}

export function validateGstin(text: string): GstinCheck {
  const gstin = text.trim();
  const { idPattern, idHint } = getPack("IN").tax;
  if (gstin.length !== 15) {
    return { valid: false, error: `GSTIN must have 15 characters (it has ${gstin.length}).` };
  }
  if (idPattern && !new RegExp(idPattern).test(gstin)) {
    return { valid: false, error: `GSTIN is not in the right form: ${idHint}.` };
  }
  const expected = gstinCheckCharacter(gstin);
  if (gstin[14] !== expected) {
    return {
      valid: false,
      error: `GSTIN check character is wrong: ${gstin} should end in ${expected}. Check the number for a typing slip.`,
    };
  }
  return { valid: true, error: null };
}
