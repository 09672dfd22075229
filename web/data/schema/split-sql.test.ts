import { describe, expect, it } from "vitest";
import { splitSqlStatements } from "./split-sql";

describe("splitSqlStatements", () => {
  it.each([
    {
      what: "statements end at a line ending with a semicolon; blank and comment lines are dropped",
      script: "-- heading\nCREATE TABLE a (\n  x TEXT\n);\n\n  -- note\nINSERT INTO a VALUES ('1');\n",
      pieces: ["CREATE TABLE a (\n  x TEXT\n);", "INSERT INTO a VALUES ('1');"],
    },
    {
      what: "a trigger ends only at END;, not at the semicolons of its body",
      script: "CREATE TRIGGER t BEFORE DELETE ON a\nBEGIN\n  SELECT RAISE(ABORT, 'no');\nEND;\nSELECT 1;",
      pieces: ["CREATE TRIGGER t BEFORE DELETE ON a\nBEGIN\n  SELECT RAISE(ABORT, 'no');\nEND;", "SELECT 1;"],
    },
    {
      what: "a comment after the semicolon no longer hides the end of the statement",
      script: "ALTER TABLE a ADD COLUMN y TEXT; -- added for reports\nALTER TABLE a ADD COLUMN z TEXT;",
      pieces: ["ALTER TABLE a ADD COLUMN y TEXT; -- added for reports", "ALTER TABLE a ADD COLUMN z TEXT;"],
    },
    {
      what: "a comment after END; ends the trigger too",
      script: "create trigger t after insert on a begin\n  select 1;\nend; -- guard\nSELECT 2;",
      pieces: ["create trigger t after insert on a begin\n  select 1;\nend; -- guard", "SELECT 2;"],
    },
    {
      what: "two hyphens inside quotes are text, not a comment",
      script: "INSERT INTO a VALUES ('--;');\nINSERT INTO a VALUES ('x -- y');",
      pieces: ["INSERT INTO a VALUES ('--;');", "INSERT INTO a VALUES ('x -- y');"],
    },
    {
      what: "a remainder without a final semicolon is the last statement",
      script: "SELECT 1;\nSELECT 2",
      pieces: ["SELECT 1;", "SELECT 2"],
    },
  ])("$what", ({ script, pieces }) => {
    expect(splitSqlStatements(script)).toEqual(pieces);
  });
});
