#!/usr/bin/env bash
# Started where there is no display at all (a text console, ssh without X
# forwarding), the window says so and ends with status 1; Qt itself aborted
# with a core dump and the advice to reinstall.
#   no_display.sh VELMORA
set -euo pipefail
velmora=$1
fail() { echo "no_display: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
status=0
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$velmora" 2>&1 >/dev/null) || status=$?
((status == 1)) || fail "ended with status $status: $err"
[[ $err == "velmora：没有可用的图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）。"* ]] || fail "said: $err"
# A platform named on the command line needs no display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 3 "$velmora" -platform offscreen >/dev/null 2>&1 ||
  status=$?
((status == 124)) || fail "with -platform offscreen it ended with status $status instead of running"
echo "no_display: told, status 1"
