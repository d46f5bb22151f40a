#!/usr/bin/env bash
# On a system with no program to open a web page or a document (no
# xdg-open, no browser), F1 says so in a box instead of doing nothing (the
# identity number's link opens its page the same way).
#   no_browser.sh VELMORA      (on an X display)
set -euo pipefail
velmora=$1
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
cli=""
here=$(dirname "$0")
# shellcheck source=window_steps.sh
source "$here/window_steps.sh" no_browser

# Found by its path, with nothing to find on the way.
PATH=$work/empty BROWSER="" DEFAULT_BROWSER="" "$velmora" &
started=$!
win=$(window_of $started)
windows() { xdotool search --onlyvisible --pid $started 2>/dev/null | wc -l; }
xdotool windowactivate --sync "$win" key F1
for _ in $(seq 50); do
  (($(windows) > 1)) && break
  sleep 0.1
done
(($(windows) > 1)) || fail "F1: nothing was said"
xdotool key Return
for _ in $(seq 50); do
  (($(windows) == 1)) && break
  sleep 0.1
done
(($(windows) == 1)) || fail "the box did not close"
echo "F1 says there is nothing to open help with"
