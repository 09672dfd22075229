// A stand-in for the two rate services on 127.0.0.1: answers scripted per path, optional delays
// or no answer at all, a log of every request, and CORS headers so a page on another origin
// (the browser tests) can call it too.
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import type { RateServiceEndpoints } from "../../web/rates/rate-services";

/** Paths under the server at which the two services sit. */
export const SPOT_PREFIX = "/spot";
export const EXCHANGE_PREFIX = "/fx";

export const GOLD_PATH = `${SPOT_PREFIX}/price/XAU`;
export const SILVER_PATH = `${SPOT_PREFIX}/price/XAG`;
export const EXCHANGE_PATH = `${EXCHANGE_PREFIX}/v6/latest/USD`;

export interface ScriptedAnswer {
  status?: number;
  /** Sent as JSON; ignored when `rawBody` is given. */
  body?: unknown;
  /** Sent as it is (for answers that are not JSON). */
  rawBody?: string;
  /** Milliseconds before the answer goes out. */
  delayMs?: number;
  /** The answer goes out once this settles. */
  heldUntil?: Promise<unknown>;
  /** Never answer; the connection stays open until the server closes. */
  hang?: boolean;
}

export interface LoggedRequest {
  method: string;
  path: string;
  headers: IncomingMessage["headers"];
}

export interface RateServicesServer {
  /** "http://127.0.0.1:<port>". */
  origin: string;
  /** The two services' base addresses on this server. */
  endpoints: RateServiceEndpoints;
  /** Every request received, in order. */
  requests: LoggedRequest[];
  /** Scripts the answer to a path (replacing an earlier script). */
  answer(path: string, answer: ScriptedAnswer): void;
  /** Scripts the three usual answers at once. */
  answerRates(rates: { gold?: ScriptedAnswer; silver?: ScriptedAnswer; exchange?: ScriptedAnswer }): void;
  /** Forgets every script and the request log. */
  reset(): void;
  close(): Promise<void>;
}

const CORS_HEADERS = {
  "Access-Control-Allow-Origin": "*",
  "Access-Control-Allow-Methods": "GET, OPTIONS",
  "Access-Control-Allow-Headers": "*",
};

/** The usual answers: gold at 2,400 US dollars an ounce, silver at 30, INR at 83 to the dollar. */
export const TYPICAL_ANSWERS = {
  gold: { body: { name: "Gold", price: 2400, symbol: "XAU" } },
  silver: { body: { name: "Silver", price: 30, symbol: "XAG" } },
  exchange: { body: { result: "success", base_code: "USD", rates: { USD: 1, INR: 83, GBP: 0.79 } } },
} satisfies Record<string, ScriptedAnswer>;

function send(response: ServerResponse, answer: ScriptedAnswer): void {
  const text = answer.rawBody ?? JSON.stringify(answer.body ?? {});
  response.writeHead(answer.status ?? 200, { ...CORS_HEADERS, "Content-Type": "application/json" });
  response.end(text);
}

export async function startRateServicesServer(): Promise<RateServicesServer> {
  const scripts = new Map<string, ScriptedAnswer>();
  const requests: LoggedRequest[] = [];
  const pendingTimers = new Set<NodeJS.Timeout>();

  const server = createServer((request, response) => {
    const path = new URL(request.url ?? "/", "http://127.0.0.1").pathname;
    if (request.method === "OPTIONS") {
      response.writeHead(204, CORS_HEADERS);
      response.end();
      return;
    }
    requests.push({ method: request.method ?? "", path, headers: request.headers });
    const answer = scripts.get(path) ?? { status: 404, body: { error: `Nothing scripted for ${path}` } };
    if (answer.hang) return;
    if (answer.heldUntil) {
      void answer.heldUntil.finally(() => send(response, answer));
      return;
    }
    if (!answer.delayMs) {
      send(response, answer);
      return;
    }
    const timer = setTimeout(() => {
      pendingTimers.delete(timer);
      send(response, answer);
    }, answer.delayMs);
    pendingTimers.add(timer);
  });

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => resolve());
  });
  const { port } = server.address() as AddressInfo;
  const origin = `http://127.0.0.1:${port}`;

  return {
    origin,
    endpoints: { spotPrice: `${origin}${SPOT_PREFIX}`, exchangeRate: `${origin}${EXCHANGE_PREFIX}` },
    requests,
    answer(path, answer) {
      scripts.set(path, answer);
    },
    answerRates({ gold, silver, exchange }) {
      if (gold) scripts.set(GOLD_PATH, gold);
      if (silver) scripts.set(SILVER_PATH, silver);
      if (exchange) scripts.set(EXCHANGE_PATH, exchange);
    },
    reset() {
      scripts.clear();
      requests.length = 0;
    },
    close() {
      pendingTimers.forEach((timer) => clearTimeout(timer));
      server.closeAllConnections();
      return new Promise<void>((resolve, reject) =>
        server.close((error) => (error ? reject(error) : resolve())),
      );
    },
  };
}
