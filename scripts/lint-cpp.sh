#!/usr/bin/env bash
# clang-format and clang-tidy over the host's sources (clang-tidy needs build/compile_commands.json).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(find src bench -name '*.h' -o -name '*.cc' -o -name '*.cpp' | sort)
clang-format --dry-run --Werror "${sources[@]}"
if [ -f build/compile_commands.json ]; then
  mapfile -t units < <(printf '%s\n' "${sources[@]}" | grep -E '\.(cc|cpp)$' | grep -v '_test\.cc$')
  printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p build --quiet 2>/dev/null >/tmp/orvelline-clang-tidy.log || {
    cat /tmp/orvelline-clang-tidy.log
    exit 1
  }
fi
