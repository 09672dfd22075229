#!/usr/bin/env bash
# Builds the Debian package and checks it as a new user would meet it: its files (program, menu
# entry, three icons), the entry under desktop-file-validate, the package under lintian with no
# errors, and the program extracted from it starting under Xvfb with a fresh HOME until its
# window is up. Prints "package: N passed, N failed" for the test driver.
set -uo pipefail
cd "$(dirname "$0")/.."
passed=0
failed=0
check() {  # description, command...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
    passed=$((passed + 1))
  else
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

start=$(date +%s)
make package JOBS="${JOBS:-4}" >build-package.log 2>&1 || { tail -20 build-package.log; echo "package: 0 passed, 1 failed"; exit 1; }
echo "package built in $(($(date +%s) - start)) s"
version=$(sed -nE 's/^project\(orvelline VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
deb="build-release/orvelline_${version}_amd64.deb"
echo "$deb: $(stat -c %s "$deb") bytes"

listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/orvelline ./usr/share/applications/com.orvelline.pos.desktop \
  ./usr/share/icons/hicolor/32x32/apps/com.orvelline.pos.png \
  ./usr/share/icons/hicolor/128x128/apps/com.orvelline.pos.png \
  ./usr/share/icons/hicolor/256x256/apps/com.orvelline.pos.png; do
  check "the package holds $file" grep -qx "$file" <<<"$listing"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
check "the menu entry is valid" desktop-file-validate "$work/root/usr/share/applications/com.orvelline.pos.desktop"
check "lintian finds no errors" lintian --fail-on error "$deb"

# The extracted program starts with a fresh HOME and shows its window.
mkdir -p "$work/home"
cat >"$work/window.sh" <<'SCRIPT'
work=$1
HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CACHE_HOME="$work/home/cache" \
  XDG_CONFIG_HOME="$work/home/config" "$work/root/usr/bin/orvelline" &
program=$!
found=1
# Up to a minute for the window to appear, or until the program ends on its own.
for _ in $(seq 1 120); do
  if xdotool search --name "Orvelline POS" >/dev/null 2>&1; then
    found=0
    break
  fi
  kill -0 "$program" 2>/dev/null || break
  sleep 0.5
done
kill "$program" 2>/dev/null
wait "$program" 2>/dev/null
exit $found
SCRIPT
check "the extracted program opens its window" \
  xvfb-run -a -s "-screen 0 1600x1000x24" bash "$work/window.sh" "$work"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
