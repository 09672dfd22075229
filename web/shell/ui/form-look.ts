// The look of the plain forms, tables and dialogs of the screens, in one place.

export const inputClasses =
  "mt-1 w-full rounded-lg border border-line-strong bg-white px-3 py-2 text-[13px] text-ink outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";
export const labelClasses = "block text-[12px] font-semibold text-ink";
export const hintClasses = "text-[11px] font-normal text-muted-3";
export const cardClasses = "space-y-3 rounded-xl border border-line bg-white p-4";
export const cardTitleClasses = "text-[13px] font-bold text-ink";
export const errorBoxClasses = "rounded-lg bg-danger-wash p-2 text-[12.5px] text-danger";
export const mutedTextClasses = "text-[12px] text-muted-3";
export const tableHeadClasses =
  "bg-canvas text-left text-[11px] font-semibold tracking-wide text-muted-3 uppercase";
export const rowClasses = "border-t border-line hover:bg-canvas";
