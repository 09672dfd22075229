/** The locales that have a dictionary of their own. */
export type DictionaryLocale = "en" | "fr" | "ar" | "hi";

/** Every locale the page accepts; "en-XA" is English run through the pseudo-localiser. */
export type LocaleCode = DictionaryLocale | "en-XA";

export const LOCALE_CODES: readonly LocaleCode[] = ["en", "fr", "ar", "hi", "en-XA"];

/** Texts of the shared widgets. The screens' own texts stay English. */
const en = {
  "common.cancel": "Cancel",
  "common.confirm": "Confirm",
  "common.close": "Close",
  "dialog.confirmTitle": "Confirm Action",
  "dialog.discardTitle": "Discard unsaved changes?",
  "dialog.discardBody": "You have unsaved changes. Are you sure you want to discard them?",
  "status.paid": "Paid",
  "status.unpaid": "Unpaid",
  "status.partial": "Partial",
  "status.void": "Void",
  "status.draft": "Draft",
  "status.issued": "Issued",
  "status.overdue": "Overdue",
} as const;

export type TranslationKey = keyof typeof en;
type Dictionary = Readonly<Record<TranslationKey, string>>;

const fr: Dictionary = {
  "common.cancel": "Annuler",
  "common.confirm": "Confirmer",
  "common.close": "Fermer",
  "dialog.confirmTitle": "Confirmer l'action",
  "dialog.discardTitle": "Abandonner les modifications ?",
  "dialog.discardBody": "Vous avez des modifications non enregistrées. Voulez-vous vraiment les abandonner ?",
  "status.paid": "Payé",
  "status.unpaid": "Impayé",
  "status.partial": "Partiel",
  "status.void": "Annulé",
  "status.draft": "Brouillon",
  "status.issued": "Émis",
  "status.overdue": "En retard",
};

const ar: Dictionary = {
  "common.cancel": "إلغاء",
  "common.confirm": "تأكيد",
  "common.close": "إغلاق",
  "dialog.confirmTitle": "تأكيد الإجراء",
  "dialog.discardTitle": "تجاهل التغييرات غير المحفوظة؟",
  "dialog.discardBody": "لديك تغييرات غير محفوظة. هل أنت متأكد من رغبتك في تجاهلها؟",
  "status.paid": "مدفوع",
  "status.unpaid": "غير مدفوع",
  "status.partial": "مدفوع جزئياً",
  "status.void": "ملغى",
  "status.draft": "مسودة",
  "status.issued": "صادر",
  "status.overdue": "متأخر",
};

const hi: Dictionary = {
  "common.cancel": "रद्द करें",
  "common.confirm": "पुष्टि करें",
  "common.close": "बंद करें",
  "dialog.confirmTitle": "कार्रवाई की पुष्टि करें",
  "dialog.discardTitle": "परिवर्तन छोड़ें?",
  "dialog.discardBody": "आपके पास सहेजे नहीं गए परिवर्तन हैं। क्या आप वाकई उन्हें छोड़ना चाहते हैं?",
  "status.paid": "भुगतान किया गया",
  "status.unpaid": "अदत्त",
  "status.partial": "आंशिक",
  "status.void": "शून्य",
  "status.draft": "प्रारूप",
  "status.issued": "जारी किया गया",
  "status.overdue": "अतिदेय",
};

export const TRANSLATIONS: Readonly<Record<DictionaryLocale, Readonly<Record<string, string>>>> = {
  en,
  fr,
  ar,
  hi,
};
