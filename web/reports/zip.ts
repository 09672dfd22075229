// A ZIP archive of stored (uncompressed) entries, written byte by byte: the accountant's pack is a
// handful of small text files, and a fixed layout keeps the archive the same for the same files.
// Names are UTF-8 (flag 0x0800); times and dates are left 0.

export interface ZipEntry {
  name: string;
  content: string | Uint8Array;
}

const CRC_TABLE: Uint32Array = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

/** The CRC-32 of ZIP (reflected 0xEDB88320), unsigned. */
export function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

const VERSION = 20;
const UTF8_NAMES = 0x0800;
const LOCAL_HEADER = 30;
const CENTRAL_HEADER = 46;
const END_RECORD = 22;

interface Placed {
  name: Uint8Array;
  data: Uint8Array;
  crc: number;
  offset: number;
}

/** The archive's bytes, entries in the given order. */
export function buildStoredZip(entries: readonly ZipEntry[]): Uint8Array {
  const encoder = new TextEncoder();
  let offset = 0;
  const placed: Placed[] = entries.map((entry) => {
    const name = encoder.encode(entry.name);
    const data = typeof entry.content === "string" ? encoder.encode(entry.content) : entry.content;
    const item = { name, data, crc: crc32(data), offset };
    offset += LOCAL_HEADER + name.length + data.length;
    return item;
  });
  const centralStart = offset;
  const centralSize = placed.reduce((sum, item) => sum + CENTRAL_HEADER + item.name.length, 0);
  const archive = new Uint8Array(centralStart + centralSize + END_RECORD);
  const view = new DataView(archive.buffer);

  for (const item of placed) {
    let at = item.offset;
    view.setUint32(at, 0x04034b50, true);
    view.setUint16(at + 4, VERSION, true);
    view.setUint16(at + 6, UTF8_NAMES, true);
    view.setUint32(at + 14, item.crc, true);
    view.setUint32(at + 18, item.data.length, true);
    view.setUint32(at + 22, item.data.length, true);
    view.setUint16(at + 26, item.name.length, true);
    at += LOCAL_HEADER;
    archive.set(item.name, at);
    archive.set(item.data, at + item.name.length);
  }

  let at = centralStart;
  for (const item of placed) {
    view.setUint32(at, 0x02014b50, true);
    view.setUint16(at + 4, VERSION, true);
    view.setUint16(at + 6, VERSION, true);
    view.setUint16(at + 8, UTF8_NAMES, true);
    view.setUint32(at + 16, item.crc, true);
    view.setUint32(at + 20, item.data.length, true);
    view.setUint32(at + 24, item.data.length, true);
    view.setUint16(at + 28, item.name.length, true);
    view.setUint32(at + 42, item.offset, true);
    archive.set(item.name, at + CENTRAL_HEADER);
    at += CENTRAL_HEADER + item.name.length;
  }

  view.setUint32(at, 0x06054b50, true);
  view.setUint16(at + 8, placed.length, true);
  view.setUint16(at + 10, placed.length, true);
  view.setUint32(at + 12, centralSize, true);
  view.setUint32(at + 16, centralStart, true);
  return archive;
}
