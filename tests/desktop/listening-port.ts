// Ports for WebKitWebDriver. A free port is only free until someone takes it: another program
// can bind it between our choice and the driver's start, the driver then ends at once, and a
// request sent to that port reaches the other program, which may never answer. So a driver is
// trusted only once the process we started is itself seen listening on the port.
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { createServer } from "node:net";
import { once } from "node:events";

/** A port no one listens on at this moment. */
export async function freePort(): Promise<number> {
  const server = createServer();
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const address = server.address();
  server.close();
  if (address === null || typeof address === "string") throw new Error("no free port");
  return address.port;
}

/** The inodes of the sockets process `pid` holds open. */
function socketInodes(pid: number): Set<string> {
  const inodes = new Set<string>();
  let descriptors: string[] = [];
  try {
    descriptors = readdirSync(`/proc/${pid}/fd`);
  } catch {
    return inodes; // the process has ended
  }
  for (const descriptor of descriptors) {
    try {
      const socket = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${descriptor}`));
      if (socket) inodes.add(socket[1]);
    } catch {
      // closed while we looked
    }
  }
  return inodes;
}

// /proc/net/tcp columns: local address as hex "ADDR:PORT", state (0A is LISTEN) and the inode.
const LOCAL = 1;
const STATE = 3;
const INODE = 9;
const LISTEN = "0A";
// 127.0.0.1 and 0.0.0.0 as the kernel writes them: the addresses a request to 127.0.0.1 reaches.
const LOOPBACK_ADDRESSES = ["0100007F", "00000000"];

/** Whether process `pid` itself listens on 127.0.0.1:`port` (Linux). */
export function listensOn(pid: number, port: number): boolean {
  const inodes = socketInodes(pid);
  if (inodes.size === 0) return false;
  const hexPort = port.toString(16).toUpperCase().padStart(4, "0");
  const sockets = readFileSync("/proc/net/tcp", "utf8").split("\n").slice(1);
  return sockets.some((line) => {
    const columns = line.trim().split(/\s+/);
    const [address, socketPort] = (columns[LOCAL] ?? "").split(":");
    return (
      socketPort === hexPort &&
      LOOPBACK_ADDRESSES.includes(address) &&
      columns[STATE] === LISTEN &&
      inodes.has(columns[INODE] ?? "")
    );
  });
}
