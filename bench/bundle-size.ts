// Prints the gzip size of the script the start page loads (its entry and every chunk the entry
// imports statically) and of each chunk loaded later, largest first. The start page's script
// should stay within 350 kB gzip as screens arrive.
//
// Run by hand after a page build: npx vite build && npx tsx bench/bundle-size.ts
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

const dist = new URL("../dist/", import.meta.url).pathname;
const assets = join(dist, "assets");
const START_BUDGET_KB = 350;

const gzipKb = (file: string) => gzipSync(readFileSync(join(assets, file)), { level: 9 }).length / 1024;

/** Chunks a chunk imports statically (`import … from "./x.js"`, `import "./x.js"`), not `import()`. */
function staticImports(file: string): string[] {
  const code = readFileSync(join(assets, file), "utf8");
  const found = code.matchAll(
    /(?<![\w$.])(?:import|export)\s*(?:[\w$*{}\s,]*from\s*)?["']\.\/([\w.-]+\.js)["']/g,
  );
  return [...found].map((match) => match[1]);
}

function startChunks(): Set<string> {
  const html = readFileSync(join(dist, "index.html"), "utf8");
  const pending = [...html.matchAll(/(?:src|href)="\/assets\/([\w.-]+\.js)"/g)].map((match) => match[1]);
  const loaded = new Set<string>();
  while (pending.length > 0) {
    const file = pending.pop()!;
    if (loaded.has(file)) continue;
    loaded.add(file);
    pending.push(...staticImports(file));
  }
  return loaded;
}

const start = startChunks();
const scripts = readdirSync(assets).filter((file) => file.endsWith(".js"));
const lazy = scripts.filter((file) => !start.has(file)).map((file) => ({ file, kb: gzipKb(file) }));
lazy.sort((a, b) => b.kb - a.kb);
const startKb = [...start].reduce((sum, file) => sum + gzipKb(file), 0);

console.log(
  `start page script: ${startKb.toFixed(1)} kB gzip (${[...start].join(", ")}); budget ${START_BUDGET_KB} kB`,
);
console.log(`largest lazy chunk: ${lazy[0] ? `${lazy[0].file} ${lazy[0].kb.toFixed(1)} kB gzip` : "none"}`);
for (const { file, kb } of lazy) console.log(`  lazy ${kb.toFixed(1).padStart(7)} kB  ${file}`);
if (startKb > START_BUDGET_KB) process.exitCode = 1;
