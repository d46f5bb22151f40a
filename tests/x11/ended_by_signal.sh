#!/usr/bin/env bash
# The window ended from outside at once after typing, before the recovery
# copy was due (typing must rest three seconds first): by SIGTERM, as a
# session or system shutting down ends it, and by SIGHUP, as closing the
# terminal it was started from does. The edit is in the recovery copy it
# leaves, and the program still ends by that signal. The same holds when
# the window loses its display (cut off from the X server as xkill does;
# an X server ending or an ssh connection dropping look the same to it).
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

for way in TERM HUP display; do
  rm -rf "$folder"
  "$velmora" 2>"$work/err" &
  started=$!
  win=$(window_of $started)
  xdotool windowactivate --sync "$win"
  xdotool mousemove --window "$win" 300 178 click 1
  xdotool type --delay 50 "ended by $way"
  if [[ $way == display ]]; then
    xdotool windowkill "$win"
  else
    kill -s "$way" $started
  fi
  status=0
  wait $started || status=$?
  if [[ $way == display ]]; then
    ((status != 0)) || fail "$way: the program ended as if nothing had happened"
  else
    ((status == 128 + $(kill -l "$way"))) || fail "$way: the program ended with status $status"
  fi
  copy=$(compgen -G "$folder/*.xdx" | head -1) || fail "$way: no recovery copy was left ($(cat "$work/err"))"
  [[ $("$cli" dump "$copy") == *"\"ProjectName\": \"ended by $way\""* ]] ||
    fail "$way: the copy lacks the edit: $("$cli" dump "$copy" | grep ProjectName)"
  echo "$way: the edit is in $copy"
done
