// Which elements inside a dialog take the keyboard focus.

const FOCUSABLE = [
  "button:not([disabled])",
  "a[href]",
  'input:not([disabled]):not([type="hidden"])',
  "select:not([disabled])",
  "textarea:not([disabled])",
  '[tabindex]:not([tabindex="-1"])',
].join(",");

const FIRST_FIELD = [
  'input:not([disabled]):not([type="hidden"])',
  "textarea:not([disabled])",
  "select:not([disabled])",
].join(",");

export function focusableElements(container: HTMLElement): HTMLElement[] {
  return Array.from(container.querySelectorAll<HTMLElement>(FOCUSABLE));
}

/**
 * Where the focus goes when a dialog opens: an element marked autofocus, else the first field,
 * else the first button other than the close button; null keeps the focus where it was.
 */
export function initialFocusTarget(
  container: HTMLElement,
  closeButton: HTMLElement | null,
): HTMLElement | null {
  const marked = container.querySelector<HTMLElement>("[autofocus],[data-autofocus]");
  if (marked) return marked;
  const field = container.querySelector<HTMLElement>(FIRST_FIELD);
  if (field) return field;
  const buttons = Array.from(container.querySelectorAll<HTMLElement>("button:not([disabled])"));
  return buttons.find((button) => button !== closeButton) ?? null;
}

/** The element Tab should move to instead of leaving the dialog, or null to let Tab act. */
export function trappedFocusTarget(
  container: HTMLElement,
  active: Element | null,
  backwards: boolean,
): HTMLElement | null {
  const elements = focusableElements(container);
  if (elements.length === 0) return null;
  const first = elements[0];
  const last = elements[elements.length - 1];
  if (backwards && active === first) return last;
  if (!backwards && active === last) return first;
  if (!container.contains(active)) return backwards ? last : first;
  return null;
}
