// The two tables the large-query benchmarks read, 100,000 rows each: `narrow` has ten columns
// (numbers, short texts, a real and a NULL, as a payments ledger's rows), `wide` one 2 KB text
// (as a document's record). The same as build/query_answer_bench's.
export const QUERY_BENCH_TABLES = [
  `CREATE TABLE narrow (id INTEGER PRIMARY KEY, number TEXT, date TEXT, customer TEXT,
     status TEXT, total_minor INTEGER, paid_minor INTEGER, rate REAL, weight REAL, note TEXT)`,
  "CREATE TABLE wide (id INTEGER PRIMARY KEY, record TEXT)",
  `INSERT INTO narrow WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
   SELECT i, 'INV/' || printf('%06d', i), date('2026-01-01', '+' || (i % 365) || ' days'),
     'Client ' || printf('%05d', i % 10000), CASE WHEN i % 3 = 0 THEN 'ISSUED' ELSE 'PAID' END,
     103000 + i, i * 7, 6123.45 + i / 100.0, i / 1000.0, NULL FROM n`,
  `INSERT INTO wide WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
   SELECT i, '{"items":"' || hex(randomblob(1000)) || '"}' FROM n`,
];

/** Each shape at 10,000 and 100,000 rows, in the order the benchmarks print them. */
export const QUERY_BENCH_CASES = [10_000, 100_000].flatMap((rows) => [
  { shape: "narrow", table: "narrow", rows },
  { shape: "2KB", table: "wide", rows },
]);
