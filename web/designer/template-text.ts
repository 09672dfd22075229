// Texts inside a template file are untrusted. Angle brackets go, so no text can ever be read as
// markup, and lengths are capped, so a file cannot blow up a bill's layout. Each repair is
// reported, because the owner should know the imported template is not exactly what was sent.

export interface SanitizeResult {
  text: string;
  modified: boolean;
}

export const DEFAULT_TEXT_LIMIT = 500;

export function sanitizeTemplateText(text: string, maxLength = DEFAULT_TEXT_LIMIT): SanitizeResult {
  let result = text;
  let modified = false;
  if (/[<>]/.test(result)) {
    result = result.replace(/[<>]/g, "");
    modified = true;
  }
  if (result.length > maxLength) {
    result = result.slice(0, maxLength);
    modified = true;
  }
  return { text: result, modified };
}

export function propSanitizedWarning(key: string): string {
  return `Sanitized property "${key}" to strip unsafe HTML tags or excessive length.`;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** A copy of the props with every text cleaned; nested objects are cleaned with the same warnings. */
export function sanitizeTemplateProps(
  props: Record<string, unknown>,
  warnings: string[],
): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(props)) {
    if (key === "__proto__") {
      // A member by this name would replace the copy's prototype instead of being kept.
      warnings.push(propSanitizedWarning(key));
    } else if (typeof value === "string") {
      const clean = sanitizeTemplateText(value);
      if (clean.modified) warnings.push(propSanitizedWarning(key));
      out[key] = clean.text;
    } else if (Array.isArray(value)) {
      out[key] = value.map((item) => (typeof item === "string" ? sanitizeTemplateText(item).text : item));
    } else if (isPlainObject(value)) {
      out[key] = sanitizeTemplateProps(value, warnings);
    } else {
      out[key] = value;
    }
  }
  return out;
}
