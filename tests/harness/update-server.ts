// A stand-in for the update host on 127.0.0.1: the manifest and the installer files are scripted
// per path, and every request is logged with its query and headers. Like the real host it lets
// pages of any origin read its answers (the desktop page asks it from its own scheme).
import { createServer, type IncomingMessage } from "node:http";
import type { AddressInfo } from "node:net";

export interface UpdateAnswer {
  status?: number;
  /** Sent as JSON unless it is a Buffer, which is sent as it is. */
  body?: unknown;
}

export interface UpdateServer {
  /** "http://127.0.0.1:<port>". */
  origin: string;
  answers: Map<string, UpdateAnswer>;
  requests: { path: string; query: string; headers: IncomingMessage["headers"] }[];
  close(): Promise<void>;
}

export async function startUpdateServer(): Promise<UpdateServer> {
  const answers = new Map<string, UpdateAnswer>();
  const requests: UpdateServer["requests"] = [];
  const server = createServer((request, response) => {
    const url = new URL(request.url ?? "/", "http://127.0.0.1");
    if (request.method === "OPTIONS") {
      response.writeHead(204, {
        "Access-Control-Allow-Origin": "*",
        "Access-Control-Allow-Headers": "Cache-Control",
      });
      response.end();
      return;
    }
    requests.push({ path: url.pathname, query: url.search, headers: request.headers });
    const answer = answers.get(url.pathname) ?? { status: 404, body: { error: "not found" } };
    const body = Buffer.isBuffer(answer.body)
      ? answer.body
      : Buffer.from(JSON.stringify(answer.body ?? null));
    response.writeHead(answer.status ?? 200, {
      "Content-Type": Buffer.isBuffer(answer.body) ? "application/octet-stream" : "application/json",
      "Content-Length": body.length,
      "Access-Control-Allow-Origin": "*",
    });
    response.end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    answers,
    requests,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
