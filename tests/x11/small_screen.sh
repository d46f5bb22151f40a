#!/usr/bin/env bash
# On a screen smaller than the window (852 x 562 at 150 % on 1024 x 600) the
# window's frame starts on the screen, title bar and all, where the user can
# take it to move the window.
#   small_screen.sh VELMORA FIXTURE      (on an X display of 1024 x 600)
set -euo pipefail
velmora=$1 fixture=$2
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
cp "$fixture" "$work/a.xdx"
cli=""
here=$(dirname "$0")
# shellcheck source=window_steps.sh
source "$here/window_steps.sh" small_screen

QT_SCALE_FACTOR=1.5 "$velmora" "$work/a.xdx" &
started=$!
win=$(window_of $started)
# The frame's extents come once the window manager has framed the window.
for _ in $(seq 50); do
  extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p')
  [[ -n $extents ]] && break
  sleep 0.1
done
[[ -n $extents ]] || fail "the window was never framed"
IFS=', ' read -r left _ top _ <<<"$extents"
eval "$(xdotool getwindowgeometry --shell "$win")"
((X - left >= 0 && Y - top >= 0)) || fail "the frame starts at $((X - left)),$((Y - top)), off the screen"
echo "framed at $((X - left)),$((Y - top)) on a 1024 x 600 screen"
