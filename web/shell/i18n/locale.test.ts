// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import { getLocale, initLocale, LOCALE_STORAGE_KEY, setLocale, t } from "./locale";
import { TRANSLATIONS } from "./translations";

beforeEach(() => {
  window.localStorage.clear();
  setLocale("en");
});

describe("t", () => {
  it.each([
    ["en", "status.paid", "Paid"],
    ["fr", "dialog.confirmTitle", "Confirmer l'action"],
    ["ar", "common.close", "إغلاق"],
    ["hi", "status.paid", "भुगतान किया गया"],
    ["en-XA", "status.draft", "[Ðřàƒţ ~~]"],
    ["en-XA", "dialog.confirmTitle", "[Çöñƒířɱ Åçţíöñ ~~~~]"],
    ["en-XA", "common.cancel", "[Çàñçéĺ ~~]"],
    // A locale without a dictionary reads English.
    ["de", "status.void", "Void"],
  ])("under %s, %s is %s", (locale, key, expected) => {
    setLocale(locale);
    expect(t(key)).toBe(expected);
  });

  it.each(["en", "fr", "ar", "hi"])("answers an unknown key with the key itself under %s", (locale) => {
    setLocale(locale);
    expect(t("no.such.key", { name: "x" })).toBe("no.such.key");
  });

  it("pseudo-localises an unknown key under en-XA, keeping q, v, x and non-letters", () => {
    setLocale("en-XA");
    expect(t("qvx.key")).toBe("[qvx.ķéý ~~]");
  });

  it("fills every occurrence of a placeholder, and keeps placeholders whole under en-XA", () => {
    const english = TRANSLATIONS.en as Record<string, string>;
    english["test.greeting"] = "Hi {name}, {name}!";
    try {
      expect(t("test.greeting", { name: 7 })).toBe("Hi 7, 7!");
      setLocale("en-XA");
      expect(t("test.greeting", { name: "Asha" })).toBe("[Ħí Asha, Asha! ~~~~~]");
    } finally {
      delete english["test.greeting"];
    }
  });

  it("every dictionary has exactly the English keys", () => {
    const keys = Object.keys(TRANSLATIONS.en).sort();
    for (const dictionary of Object.values(TRANSLATIONS))
      expect(Object.keys(dictionary).sort()).toEqual(keys);
  });
});

describe("setLocale and initLocale", () => {
  it.each([
    ["ar", "ar", "rtl"],
    ["hi", "hi", "ltr"],
    ["en-XA", "en", "ltr"],
  ])("setLocale(%s) sets lang %s and direction %s and remembers the code", (code, lang, dir) => {
    setLocale(code);
    expect(getLocale()).toBe(code);
    expect(document.documentElement.lang).toBe(lang);
    expect(document.documentElement.dir).toBe(dir);
    expect(window.localStorage.getItem(LOCALE_STORAGE_KEY)).toBe(code);
  });

  it.each([
    ["a first start", null, "en"],
    ["an unknown stored code", "de", "en"],
    ["an empty stored code", "", "en"],
    ["a stored French choice", "fr", "fr"],
    ["the stored pseudo-locale", "en-XA", "en-XA"],
  ])("initLocale on %s applies and stores %s", (_case, stored, expected) => {
    if (stored !== null) window.localStorage.setItem(LOCALE_STORAGE_KEY, stored);
    expect(initLocale()).toBe(expected);
    expect(getLocale()).toBe(expected);
    expect(window.localStorage.getItem(LOCALE_STORAGE_KEY)).toBe(expected);
  });
});
