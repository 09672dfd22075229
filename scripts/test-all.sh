#!/usr/bin/env bash
# Runs every suite (host core, page unit, browser, desktop) and ends with one line
# "N passed, N failed" totalling them all. Exits non-zero when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
results="$root/build/test-results"
rm -rf "$results" && mkdir -p "$results"
export ORVELLINE_REPO="$root"

total_passed=0
total_failed=0

record() {  # suite name, passed, failed
  echo "== $1: $2 passed, $3 failed"
  total_passed=$((total_passed + $2))
  total_failed=$((total_failed + $3))
}

# Reads the passed and failed counts out of a JSON report (vitest or playwright).
json_counts() {
  node -e '
    const fs = require("fs");
    try {
      const r = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
      if (r.stats) console.log((r.stats.expected + r.stats.flaky) + " " + r.stats.unexpected);
      else console.log(r.numPassedTests + " " + (r.numFailedTests + (r.numFailedTestSuites > 0 && r.numFailedTests === 0 ? r.numFailedTestSuites : 0)));
    } catch { console.log("0 1"); }' "$1"
}

run_ctest() {
  echo "== host core (CTest)"
  # The key-storage tests talk to a real Secret Service: give them a private session bus.
  dbus-run-session -- bash scripts/with-keyring.sh ctest --test-dir build --output-on-failure -j "$(nproc)" \
    2>&1 | tee "$results/ctest.log"
  local line
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$results/ctest.log" | tail -1)
  if [ -z "$line" ]; then record "host core" 0 1; return; fi
  local failed total
  failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
  record "host core" $((total - failed)) "$failed"
}

run_vitest() {  # suite name, config file, extra command prefix...
  local name=$1 config=$2
  shift 2
  echo "== $name (Vitest)"
  "$@" npx vitest run --config "$config" --passWithNoTests --reporter=default --reporter=json \
    --outputFile.json="$results/$name.json" 2>&1 | tee "$results/$name.log"
  read -r passed failed < <(json_counts "$results/$name.json")
  record "$name" "$passed" "$failed"
}

run_playwright() {
  echo "== browser (Playwright, Chromium)"
  PLAYWRIGHT_JSON_OUTPUT_NAME="$results/browser.json" npx playwright test --config tests/browser/playwright.config.ts \
    --reporter=list,json --pass-with-no-tests 2>&1 | tee "$results/browser.log"
  read -r passed failed < <(json_counts "$results/browser.json")
  record "browser" "$passed" "$failed"
}

run_package() {
  echo "== package (Debian package, lintian, the extracted program)"
  bash scripts/package-test.sh 2>&1 | tee "$results/package.log"
  local line
  line=$(grep -E '^package: [0-9]+ passed, [0-9]+ failed' "$results/package.log" | tail -1)
  if [ -z "$line" ]; then record "package" 0 1; return; fi
  record "package" "$(sed -E 's/package: ([0-9]+) passed.*/\1/' <<<"$line")" \
    "$(sed -E 's/.* ([0-9]+) failed/\1/' <<<"$line")"
}

run_ctest
run_vitest page vitest.config.ts env
run_playwright
run_vitest desktop tests/desktop/vitest.config.ts xvfb-run -a -s "-screen 0 1600x1000x24"
run_package

echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
