#!/usr/bin/env bash
# The window ended from outside at once after typing, before the recovery
# copy was due (typing must rest three seconds first): by SIGTERM, as a
# session or system shutting down ends it, and by SIGHUP, as closing the
# terminal it was started from does. The edit is in the recovery copy it
# leaves, and the program still ends by that signal.
#   ended_by_signal.sh VELMORA VELMORA_CLI      (on an X display)
set -euo pipefail
velmora=$1 cli=$2
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
folder=$XDG_STATE_HOME/velmora/recovery
here=$(dirname "$0")
# shellcheck source=window_steps.sh
source "$here/window_steps.sh" ended_by_signal

for signal in TERM HUP; do
  rm -rf "$folder"
  "$velmora" &
  started=$!
  win=$(window_of $started)
  xdotool windowactivate --sync "$win"
  xdotool mousemove --window "$win" 300 178 click 1
  xdotool type --delay 50 "ended by $signal"
  kill -s "$signal" $started
  status=0
  wait $started || status=$?
  ((status == 128 + $(kill -l "$signal"))) || fail "SIG$signal: the program ended with status $status"
  copy=$(compgen -G "$folder/*.xdx" | head -1) || fail "SIG$signal: no recovery copy was left"
  [[ $("$cli" dump "$copy") == *"\"ProjectName\": \"ended by $signal\""* ]] ||
    fail "SIG$signal: the copy lacks the edit: $("$cli" dump "$copy" | grep ProjectName)"
  echo "SIG$signal: the edit is in $copy"
done
