#!/usr/bin/env bash
# Inside a private D-Bus session (dbus-run-session): starts gnome-keyring's Secret Service with an
# empty "login" keyring, unlocked and the default collection, runs the given command, and stops
# the daemon again. Outside a session bus, or without gnome-keyring, it runs the command alone
# (the key-storage tests then skip their Secret Service cases and say why).
set -uo pipefail

keyring_home=""
daemon_pid=""

start_keyring() {
  keyring_home=$(mktemp -d)
  mkdir -m 700 "$keyring_home/data" "$keyring_home/run"
  # The daemon keeps its keyrings under XDG_DATA_HOME and its control socket under
  # XDG_RUNTIME_DIR: both private to this run, never the user's own.
  if ! printf '\n' | XDG_DATA_HOME="$keyring_home/data" XDG_RUNTIME_DIR="$keyring_home/run" \
    gnome-keyring-daemon --unlock --components=secrets >"$keyring_home/env" 2>"$keyring_home/log"; then
    echo "with-keyring: gnome-keyring-daemon did not start: $(cat "$keyring_home/log")" >&2
    return
  fi
  local tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; do
    tries=$((tries + 1))
    if [ "$tries" -ge 50 ]; then
      echo "with-keyring: the Secret Service did not appear on the session bus" >&2
      return
    fi
    sleep 0.1
  done
  daemon_pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null |
    awk '/uint32/ {print $2}')
  echo "with-keyring: Secret Service running (gnome-keyring-daemon pid ${daemon_pid:-unknown}), login keyring unlocked"
}

stop_keyring() {
  if [ -n "$daemon_pid" ]; then kill "$daemon_pid" 2>/dev/null || true; fi
  if [ -n "$keyring_home" ]; then rm -rf "$keyring_home"; fi
}

if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v gnome-keyring-daemon >/dev/null; then
  start_keyring
else
  echo "with-keyring: no session bus or no gnome-keyring-daemon; running without a Secret Service" >&2
fi
trap stop_keyring EXIT
"$@"
