#!/usr/bin/env bash
# A window started with its standard input, output and error closed, as a
# launcher or a service may start it, works and saves what is typed although
# the libraries under it write to standard error (asked to here by Qt's
# logging rules, as any warning would).
#   closed_streams.sh VELMORA VELMORA_CLI FIXTURE      (on an X display)
set -euo pipefail
velmora=$1 cli=$2 fixture=$3
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
cp "$fixture" "$work/a.xdx"
here=$(dirname "$0")
# shellcheck source=window_steps.sh
source "$here/window_steps.sh" closed_streams

original=$(title_of "$fixture")
# Standard error alone closed (where Qt's connection to the X server would
# take its place), then all three.
logging="qt.qpa.*=true;qt.accessibility.*=true"
QT_LOGGING_RULES=$logging "$velmora" "$work/a.xdx" 2>&- &
first=$!
edit_and_save "$(window_of $first)" " unheard"
[[ $(title_of "$work/a.xdx") == "$original unheard" ]] || fail "the edit was not saved: $(title_of "$work/a.xdx")"
kill $first
QT_LOGGING_RULES=$logging "$velmora" "$work/a.xdx" <&- >&- 2>&- &
second=$!
edit_and_save "$(window_of $second)" " twice"
[[ $(title_of "$work/a.xdx") == "$original unheard twice" ]] || fail "the edit was not saved: $(title_of "$work/a.xdx")"
kill $second
echo "saved with no standard streams: $work/a.xdx"
