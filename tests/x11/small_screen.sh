#!/usr/bin/env bash
# On a screen smaller than the window (852 x 562 at 150 % on 1024 x 600) the
# window is made to fit, title bar and all: the user can take it to move it,
# and its form scrolls (the window's own tests see to that).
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
IFS=', ' read -r left right top bottom <<<"$extents"
# Where the window is in fact: xdotool's position is off by the frame.
info=$(xwininfo -id "$win")
X=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
x=$((X - left)) y=$((Y - top)) w=$((WIDTH + left + right)) h=$((HEIGHT + top + bottom))
((x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 600)) || fail "the frame $w x $h at $x,$y is not all on the 1024 x 600 screen"
echo "framed $w x $h at $x,$y on a 1024 x 600 screen"
