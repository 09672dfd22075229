/** One choice of a searchable drop-down. */
export interface SelectOption {
  value: string;
  label: string;
  /** Short text shown beside the label. */
  badge?: string;
  /** Second line under the label. */
  sublabel?: string;
}

/** Options may be given as plain texts, which serve as both value and label. */
export type SelectOptionInput = string | SelectOption;

export function normaliseOptions(options: readonly SelectOptionInput[]): SelectOption[] {
  return options.map((option) => (typeof option === "string" ? { value: option, label: option } : option));
}

/** Long lists get a search field unless the caller decides. */
export function isSearchable(optionCount: number, searchable: boolean | undefined): boolean {
  return searchable ?? optionCount > 8;
}

/** Options whose label, value or sublabel contains the search text, ignoring letter case. */
export function filterOptions(options: readonly SelectOption[], search: string): SelectOption[] {
  const needle = search.trim().toLowerCase();
  if (needle === "") return [...options];
  return options.filter((option) =>
    [option.label, option.value, option.sublabel ?? ""].some((text) => text.toLowerCase().includes(needle)),
  );
}
