// The pseudo-locale "en-XA" swaps letters for accented look-alikes and pads the text, so a text
// that skipped the translator, or a layout that cannot take longer words, shows at a glance.

// prettier-ignore
const LETTER_MAP: Readonly<Record<string, string>> = {
  a: "à", b: "ƀ", c: "ç", d: "đ", e: "é", f: "ƒ", g: "ğ", h: "ĥ", i: "í", j: "ĵ", k: "ķ", l: "ĺ", m: "ɱ",
  n: "ñ", o: "ö", p: "þ", r: "ř", s: "š", t: "ţ", u: "û", w: "ŵ", y: "ý", z: "ž",
  A: "Å", B: "Ɓ", C: "Ç", D: "Ð", E: "É", F: "Ƒ", G: "Ĝ", H: "Ħ", I: "Í", J: "Ĵ", K: "Ķ", L: "Ĺ", M: "Ṁ",
  N: "Ñ", O: "Ö", P: "Þ", R: "Ř", S: "Š", T: "Ť", U: "Û", W: "Ŵ", Y: "Ý", Z: "Ž",
};

/** Placeholders such as {name} are left alone, so the values put into them later still find them. */
const PLACEHOLDER = /(\{[^{}]+\})/;

function accentLetters(text: string): string {
  return Array.from(text, (ch) => LETTER_MAP[ch] ?? ch).join("");
}

/** "[" + accented text + " " + tildes + "]", with max(2, floor(0.3 x length)) tildes. */
export function pseudoLocalize(english: string): string {
  const accented = english
    .split(PLACEHOLDER)
    .map((part) => (PLACEHOLDER.test(part) ? part : accentLetters(part)))
    .join("");
  const padding = "~".repeat(Math.max(2, Math.floor(0.3 * english.length)));
  return `[${accented} ${padding}]`;
}
