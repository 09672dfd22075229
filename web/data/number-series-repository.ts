// Number series: every numbered thing (invoices, credit notes, receipts, quotations, orders,
// repairs, layaways, day-end reports, purchase slips, certificates, stock tags) takes its number
// from a row of `number_series`.
//
// `prepareAllocation` works out the next number and the statement that consumes it inside the
// caller's transaction, and holds the series until the caller releases it, so two sales never
// get the same number; `allocate` consumes a number at once under the same hold.

import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import {
  type PatternValues,
  type ResetFrequency,
  carriesPeriodToken,
  formatPattern,
  resetPeriod,
} from "./number-patterns";
import { holdSeries } from "./series-lock";

export { financialYearStart, formatFinancialYear } from "../engine/dates";
export {
  type ResetFrequency,
  formatPattern,
  previewNumberPattern,
  validateInvoiceNumber,
} from "./number-patterns";

/** A row of `number_series`. */
export interface NumberSeries {
  id: string;
  prefix: string;
  next_number: number;
  padding: number;
  reset_frequency: ResetFrequency;
  /** The period the counter belongs to: calendar year, financial start year, or yyyymm. */
  last_reset_year: number | null;
  pattern: string;
}

export interface NumberAllocation {
  number: string;
  seriesId: string;
  /** Consumes the number when run inside the caller's transaction. */
  updateStatement: StatementInput;
  /** Lets the next allocation of the series go ahead; call it once the transaction settled. */
  release(): void;
}

/** Several numbers of one series, consumed together by `updateStatement`. */
export interface NumberBlock extends Omit<NumberAllocation, "number"> {
  numbers: string[];
}

export type NumberSeriesPatch = Partial<Omit<NumberSeries, "id">>;

interface SeriesDefaults {
  prefix: string;
  pattern: string;
  padding?: number;
  reset?: ResetFrequency;
}

const DATED = "{PREFIX}/{YYYY}/{NUMBER:4}";
const PLAIN = "{PREFIX}-{NUMBER:4}";

/** What a series starts with when it is first asked for. */
const SERIES_DEFAULTS: Record<string, SeriesDefaults> = {
  INVOICE: { prefix: "INV", pattern: DATED },
  ESTIMATE: { prefix: "EST", pattern: DATED },
  MEMO: { prefix: "MEM", pattern: DATED },
  RETURN: { prefix: "RET", pattern: DATED },
  // Seeded by the migrations; these restore a row that has gone missing.
  CREDIT_NOTE: { prefix: "CN", pattern: PLAIN },
  RECEIPT: { prefix: "RCT", pattern: PLAIN },
  APPRAISAL: { prefix: "AP", pattern: PLAIN },
  PURCHASE_SLIP: { prefix: "BP", pattern: PLAIN },
  QUOTE: { prefix: "QT", pattern: PLAIN },
  ORDER: { prefix: "OR", pattern: PLAIN },
  REPAIR: { prefix: "RP", pattern: PLAIN },
  LAYAWAY: { prefix: "LY", pattern: PLAIN },
  DAY_END: { prefix: "ZR", pattern: "{PREFIX}-{YEAR}-{NUMBER:4}" },
  STOCK: { prefix: "TAG-", pattern: "{PREFIX}{NUMBER:5}", padding: 5, reset: "NEVER" },
};

export function defaultSeries(id: string, date: Date = new Date()): NumberSeries {
  const defaults = SERIES_DEFAULTS[id] ?? { prefix: id.slice(0, 3).toUpperCase(), pattern: PLAIN };
  return {
    id,
    prefix: defaults.prefix,
    next_number: 1,
    padding: defaults.padding ?? 4,
    reset_frequency: defaults.reset ?? "YEARLY",
    last_reset_year: date.getFullYear(),
    pattern: defaults.pattern,
  };
}

function asSeries(row: Record<string, unknown>): NumberSeries {
  return {
    id: String(row.id),
    prefix: String(row.prefix),
    next_number: Number(row.next_number),
    padding: Number(row.padding),
    reset_frequency: String(row.reset_frequency) as ResetFrequency,
    last_reset_year: row.last_reset_year === null ? null : Number(row.last_reset_year),
    pattern: String(row.pattern),
  };
}

/**
 * Whether the allocation on `date` restarts the series: only forwards (a stored period that is
 * absent or earlier) and only when its numbers name the period, so a number is never repeated.
 */
export function restartsOn(series: NumberSeries, date: Date): boolean {
  const period = resetPeriod(series.reset_frequency, date);
  if (period === null || !carriesPeriodToken(series.pattern, series.prefix, series.reset_frequency))
    return false;
  return series.last_reset_year === null || series.last_reset_year < period;
}

const CANDIDATE_BATCH = 50;

const UPDATE_COUNTER = "UPDATE number_series SET next_number = ?, last_reset_year = ? WHERE id = ?;";

/** The series with `patch` laid over it, as `updateSeries` stores it. */
export function patchedSeries(
  current: NumberSeries,
  patch: NumberSeriesPatch,
  now: Date = new Date(),
): NumberSeries {
  const next: NumberSeries = { ...current, ...patch, id: current.id };
  // A series moved to another reset period counts from the current period of that kind, so
  // it restarts at the next boundary rather than at once (or never).
  if (
    patch.reset_frequency !== undefined &&
    patch.reset_frequency !== current.reset_frequency &&
    !("last_reset_year" in patch)
  ) {
    next.last_reset_year = resetPeriod(next.reset_frequency, now) ?? current.last_reset_year;
  }
  return next;
}

/** The statement that stores every field of a series' row, for writes inside a larger transaction. */
export function seriesUpdateStatement(series: NumberSeries): StatementInput {
  return {
    sql: "UPDATE number_series SET prefix = ?, next_number = ?, padding = ?, reset_frequency = ?, last_reset_year = ?, pattern = ? WHERE id = ?;",
    params: [
      series.prefix,
      series.next_number,
      series.padding,
      series.reset_frequency,
      series.last_reset_year,
      series.pattern,
      series.id,
    ],
  };
}

export class NumberSeriesRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** The series' row; a series asked for the first time is created with its defaults. */
  async getSeries(seriesId: string): Promise<NumberSeries> {
    return this.readOrCreate(await getActiveDriver(this.driver), seriesId);
  }

  /** Lays `patch` over the series (created when missing) and stores it. */
  async updateSeries(seriesId: string, patch: NumberSeriesPatch): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const current = await this.readOrCreate(driver, seriesId);
    const next = patchedSeries(current, patch);
    const { sql, params } = seriesUpdateStatement(next);
    await driver.exec(sql, params);
  }

  /**
   * The next number with the statement that consumes it. Writes nothing (but may create a missing
   * series). The series stays held until `release` is called: run `updateStatement` in your
   * transaction, then release whether it committed or not. Prefer `withAllocation`.
   */
  async prepareAllocation(seriesId: string, date: Date = new Date()): Promise<NumberAllocation> {
    const driver = await getActiveDriver(this.driver);
    const release = await holdSeries(driver, seriesId);
    try {
      return { ...(await this.nextNumber(driver, seriesId, date)), release };
    } catch (error) {
      release();
      throw error;
    }
  }

  /**
   * `count` numbers in a row with the one statement that consumes them all, for an import that
   * numbers many records in one transaction. Numbers already held by a record, or for which
   * `isTaken` answers true, are passed over. Holds the series as `prepareAllocation` does.
   */
  async prepareBlock(
    seriesId: string,
    count: number,
    isTaken: (number: string) => boolean = () => false,
    date: Date = new Date(),
  ): Promise<NumberBlock> {
    const driver = await getActiveDriver(this.driver);
    const release = await holdSeries(driver, seriesId);
    try {
      const series = await this.readOrCreate(driver, seriesId);
      const restart = restartsOn(series, date);
      let sequence = restart ? 1 : series.next_number;
      const numbers: string[] = [];
      while (numbers.length < count) {
        // Bounded, so the bound parameters stay well under SQLite's limit however large the import.
        const size = Math.min(count - numbers.length, 5_000) + CANDIDATE_BATCH;
        const batch = Array.from({ length: size }, (_, i) => ({
          sequence: sequence + i,
          number: this.format(series, sequence + i, date),
        }));
        if (batch.length > 1 && batch[0].number === batch[1].number) {
          throw new Error(`Number series ${seriesId} has no number in its pattern.`);
        }
        const used = await this.usedNumbers(
          driver,
          seriesId,
          batch.map((c) => c.number),
        );
        for (const candidate of batch) {
          if (numbers.length === count) break;
          sequence = candidate.sequence + 1;
          if (!used(candidate.number) && !isTaken(candidate.number)) numbers.push(candidate.number);
        }
      }
      const period = restart ? resetPeriod(series.reset_frequency, date) : series.last_reset_year;
      return {
        numbers,
        seriesId,
        updateStatement: { sql: UPDATE_COUNTER, params: [sequence, period, seriesId] },
        release,
      };
    } catch (error) {
      release();
      throw error;
    }
  }

  /** Prepares the next number, runs `consume` with it and releases the series when that settles. */
  async withAllocation<T>(
    seriesId: string,
    consume: (allocation: NumberAllocation) => Promise<T>,
    date: Date = new Date(),
  ): Promise<T> {
    const allocation = await this.prepareAllocation(seriesId, date);
    try {
      return await consume(allocation);
    } finally {
      allocation.release();
    }
  }

  /** Consumes the next number at once, in a transaction of its own. */
  async allocate(seriesId: string, date: Date = new Date()): Promise<{ number: string; seriesId: string }> {
    const driver = await getActiveDriver(this.driver);
    return this.withAllocation(
      seriesId,
      async ({ number, updateStatement }) => {
        await driver.tx([updateStatement]);
        return { number, seriesId };
      },
      date,
    );
  }

  formatPattern(pattern: string, values: PatternValues): string {
    return formatPattern(pattern, values);
  }

  private async readOrCreate(driver: DbDriver, seriesId: string): Promise<NumberSeries> {
    const read = () => driver.query("SELECT * FROM number_series WHERE id = ? LIMIT 1;", [seriesId]);
    let rows = await read();
    if (rows.length === 0) {
      const fresh = defaultSeries(seriesId);
      // OR IGNORE: a row created meanwhile by another caller is the row to use.
      await driver.exec(
        "INSERT OR IGNORE INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern) VALUES (?, ?, ?, ?, ?, ?, ?);",
        [
          fresh.id,
          fresh.prefix,
          fresh.next_number,
          fresh.padding,
          fresh.reset_frequency,
          fresh.last_reset_year,
          fresh.pattern,
        ],
      );
      rows = await read();
    }
    return asSeries(rows[0]);
  }

  private async nextNumber(
    driver: DbDriver,
    seriesId: string,
    date: Date,
  ): Promise<Omit<NumberAllocation, "release">> {
    const series = await this.readOrCreate(driver, seriesId);
    const restart = restartsOn(series, date);
    const sequence = await this.firstFreeNumber(driver, series, date, restart ? 1 : series.next_number);
    const period = restart ? resetPeriod(series.reset_frequency, date) : series.last_reset_year;
    return {
      number: this.format(series, sequence, date),
      seriesId,
      updateStatement: { sql: UPDATE_COUNTER, params: [sequence + 1, period, seriesId] },
    };
  }

  private format(series: NumberSeries, sequence: number, date: Date): string {
    return formatPattern(series.pattern, {
      prefix: series.prefix,
      number: sequence,
      defaultPadding: series.padding,
      date,
    });
  }

  /**
   * The first number from `from` whose text nobody holds yet. A restarted series can meet numbers
   * it handed out before (a financial-year series with {YYYY} after 1 April, a pattern edited
   * back), and a stock tag can be typed by hand (in the editor or an import) ahead of the series.
   */
  private async firstFreeNumber(
    driver: DbDriver,
    series: NumberSeries,
    date: Date,
    from: number,
  ): Promise<number> {
    for (let start = from; ; start += CANDIDATE_BATCH) {
      const candidates = Array.from({ length: CANDIDATE_BATCH }, (_, i) =>
        this.format(series, start + i, date),
      );
      // A pattern without a number cannot move on; the documents' UNIQUE number then speaks.
      if (candidates[0] === candidates[1]) return start;
      const used = await this.usedNumbers(driver, series.id, candidates);
      const free = candidates.findIndex((candidate) => !used(candidate));
      if (free >= 0) return start + free;
    }
  }

  /**
   * Which of `candidates` a record already holds. Tags are unique ignoring case (stock take reads
   * them in capitals), so a tag held in any case holds the number.
   */
  private async usedNumbers(
    driver: DbDriver,
    seriesId: string,
    candidates: string[],
  ): Promise<(candidate: string) => boolean> {
    const list = candidates.map(() => "?").join(", ");
    const sources = [
      `SELECT number AS used FROM documents WHERE number IN (${list})`,
      `SELECT upper(tag) AS used FROM stock_items WHERE upper(tag) IN (${list})`,
    ];
    const params: string[][] = [candidates, candidates.map((candidate) => candidate.toUpperCase())];
    if (seriesId === "RECEIPT") {
      sources.push(`SELECT receipt_number AS used FROM payments WHERE receipt_number IN (${list})`);
      params.push(candidates);
    }
    const rows = await driver.query<{ used: unknown }>(`${sources.join(" UNION ")};`, params.flat());
    const used = new Set(rows.map((row) => String(row.used)));
    return (candidate) => used.has(candidate) || used.has(candidate.toUpperCase());
  }
}
