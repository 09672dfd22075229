#!/usr/bin/env bash
# Inside a private D-Bus session: starts gnome-keyring's Secret Service with an empty login
# keyring unlocked, runs the given command, and stops the daemon again.
set -uo pipefail
if command -v gnome-keyring-daemon >/dev/null; then
  export XDG_DATA_HOME
  XDG_DATA_HOME=$(mktemp -d)  # the daemon keeps its keyrings here, never in the user's own
  eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
  eval "$(gnome-keyring-daemon --start --components=secrets 2>/dev/null)" || true
  export GNOME_KEYRING_CONTROL
  keyring_data=$XDG_DATA_HOME
  unset XDG_DATA_HOME
fi
"$@"
status=$?
[ -n "${keyring_data:-}" ] && rm -rf "$keyring_data"
exit $status
