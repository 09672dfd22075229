// Splits a migration script into single statements, one per driver call: the host runs exactly
// one statement per text and every driver refuses a text holding two.

/** The code of a line without a trailing "--" comment (quotes respected). */
export function withoutLineComment(line: string): string {
  let quote: string | null = null;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (quote !== null) {
      if (c === quote) quote = null;
    } else if (c === "'" || c === '"' || c === "`") {
      quote = c;
    } else if (c === "[") {
      quote = "]";
    } else if (c === "-" && line[i + 1] === "-") {
      return line.slice(0, i);
    }
  }
  return line;
}

/**
 * Statements end at a line whose code ends with ";"; inside CREATE TRIGGER only at a line ending
 * with "END;", since the trigger's body holds statements of its own. Whole comment lines and
 * blank lines are dropped; a trailing comment stays in the text, where SQLite skips it, but no
 * longer hides the ";" before it.
 */
export function splitSqlStatements(script: string): string[] {
  const statements: string[] = [];
  let current = "";
  let inTrigger = false;
  const finish = () => {
    const statement = current.trim();
    if (statement !== "") statements.push(statement);
    current = "";
    inTrigger = false;
  };
  for (const line of script.split("\n")) {
    const trimmed = line.trim();
    if (trimmed === "" || trimmed.startsWith("--")) continue;
    current += `${line}\n`;
    const code = withoutLineComment(trimmed).trimEnd();
    const upper = code.toUpperCase();
    if (upper.includes("CREATE TRIGGER")) inTrigger = true;
    if (inTrigger ? upper.endsWith("END;") : code.endsWith(";")) finish();
  }
  finish();
  return statements;
}
