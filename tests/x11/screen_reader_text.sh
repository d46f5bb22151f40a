#!/usr/bin/env bash
# The program with its screen reader bridge on, on a D-Bus session of its
# own (which starts the accessibility bus), and screen_reader_text.py
# listening to it as keys are typed.
#   screen_reader_text.sh VELMORA      (on an X display: with_x_session.sh)
set -euo pipefail
velmora=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
# dbus-daemon, unable to raise its file limit in a container, says so at
# start, and it and the registry tell of each service they start; no fault
# and no news.
# shellcheck disable=SC2016 # the inner shell expands its own variables
dbus-run-session -- bash -c '
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1" >"$3/program.log" 2>&1 &
  program=$!
  /usr/bin/python3 "$2/screen_reader_text.py"
  status=$?
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null
  ((status == 0)) || cat "$3/program.log" >&2
  exit $status' bash "$velmora" "$here" "$work" 2> >(grep -v -e "Failed to set fd limit" -e "dbus-daemon\[" >&2) |
  sed '/^SpiRegistry daemon is running/d'
