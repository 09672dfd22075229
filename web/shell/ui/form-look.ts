// The look of the plain forms, tables and dialogs of the screens, in one place.

export const inputClasses =
  "mt-1 w-full rounded-lg border border-[#D9D4C7] bg-white px-3 py-2 text-[13px] text-[#252923] outline-none focus:border-[#C4A66A] focus:ring-3 focus:ring-[#C4A66A]/20";
export const labelClasses = "block text-[12px] font-semibold text-[#252923]";
export const hintClasses = "text-[11px] font-normal text-[#7A7D72]";
export const cardClasses = "space-y-3 rounded-xl border border-[#E8E4DA] bg-white p-4";
export const cardTitleClasses = "text-[13px] font-bold text-[#252923]";
export const errorBoxClasses = "rounded-lg bg-[#FDF2F2] p-2 text-[12.5px] text-[#991B1B]";
export const mutedTextClasses = "text-[12px] text-[#7A7D72]";
export const tableHeadClasses =
  "bg-[#F7F5F0] text-left text-[11px] font-semibold tracking-wide text-[#7A7D72] uppercase";
export const rowClasses = "border-t border-[#E8E4DA] hover:bg-[#F7F5F0]";
