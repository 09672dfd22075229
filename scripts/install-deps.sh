#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, only what is missing:
# Debian packages through apt-get, the page's packages through npm ci.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  build-essential cmake pkg-config python3 clang-format clang-tidy
  libgtk-3-dev libwebkit2gtk-4.1-dev libsqlite3-dev sqlite3 libssl-dev nlohmann-json3-dev
  libbrotli-dev libsecret-1-dev libgtest-dev googletest
  xvfb xauth webkit2gtk-driver chromium gnome-keyring dbus dbus-bin dbus-daemon
  fonts-dejavu-core
  xdotool poppler-utils imagemagick
  lintian desktop-file-utils
)

missing=()
for package in "${debian_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "These packages are missing and installing them needs root: ${missing[*]}" >&2
    exit 1
  fi
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "Node.js 20 and npm are needed to build the page; install them and run again." >&2
  exit 1
fi

# npm ci when node_modules is missing or older than the lock file.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
