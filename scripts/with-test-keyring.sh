#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with a keyring of its own, never the user's: a private D-Bus session, a
# gnome-keyring daemon and fresh HOME and XDG folders in a temporary directory, removed after.
#
#   with-test-keyring.sh unlocked|locked|none COMMAND [ARGS...]
#
#   unlocked  the login keyring exists and is unlocked
#   locked    the login keyring exists but is locked (no prompt can unlock it here)
#   none      no keyring service and no session bus at all
#
# GOOPIX_TEST_KEYRING tells the command which of these it runs in.
set -euo pipefail

mode="${1:-}"
shift || true
if [[ $# -eq 0 || ! "$mode" =~ ^(unlocked|locked|none)$ ]]; then
    echo "usage: $0 unlocked|locked|none COMMAND [ARGS...]" >&2
    exit 2
fi

root="$(mktemp -d "${TMPDIR:-/tmp}/goopix-keyring.XXXXXX")"
trap 'rm -rf "$root"' EXIT
export HOME="$root/home"
export XDG_DATA_HOME="$root/data"
export XDG_CONFIG_HOME="$root/config"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$root" "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
export GOOPIX_TEST_KEYRING="$mode"
# The password of the test keyring; it protects nothing but this throw-away folder.
export GOOPIX_TEST_KEYRING_PASSWORD="goopix-test-keyring"

if [[ "$mode" == none ]]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/no-bus"
    set +e
    "$@"
    status=$?
    exit $status
fi

for tool in dbus-run-session gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || { echo "$0: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

# Inside the private session: start the daemon (unlocked or not), run the command, then stop the
# daemon by the process id that the bus gives for the Secret Service name; it does not always
# leave by itself when its bus goes away.
session_script='
    if [ "$1" = unlock ]; then
        printf %s "$GOOPIX_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    else
        gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
    fi
    daemon=
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
        daemon=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null \
            | sed -n "s/^ *uint32 //p")
        [ -n "$daemon" ] && break
        sleep 0.1
    done
    shift
    status=0
    if [ "$#" -gt 0 ]; then "$@"; status=$?; fi
    if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null; fi
    exit $status'

set +e
if [[ "$mode" == locked ]]; then
    # A first session makes the keyring; the second starts the daemon without unlocking it. Each
    # has its own runtime folder, so that the second daemon does not find the first one.
    mkdir -p -m 700 "$root/runtime-setup"
    XDG_RUNTIME_DIR="$root/runtime-setup" dbus-run-session -- sh -c "$session_script" sh unlock 2>/dev/null
    dbus-run-session -- sh -c "$session_script" sh start "$@"
else
    dbus-run-session -- sh -c "$session_script" sh unlock "$@"
fi
status=$?
exit $status
