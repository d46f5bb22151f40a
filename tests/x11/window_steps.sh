# Steps the window tests take as a user would, sourced by them:
#   source window_steps.sh NAME      (NAME begins each failure's line)
# They need $cli, velmora-cli, to read a document back.
steps_name=$1
fail() { echo "$steps_name: $*" >&2; exit 1; }
first_window() {  # the first visible window xdotool search finds with "$@"
  for _ in $(seq 100); do
    if id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1) && [[ -n $id ]]; then
      echo "$id"
      return
    fi
    sleep 0.1
  done
  fail "no window for $*"
}
window_of() { first_window --pid "$1"; }
wait_for_title() { first_window --name "$1"; }
title_of() { "$cli" dump "$1" | sed -n 's/^  "ProjectName": "\(.*\)",$/\1/p'; }
# Types at the end of the title field of page 01 and saves, accepting the
# name the save dialog proposes.
edit_and_save() {
  local win=$1 text=$2
  xdotool windowactivate --sync "$win"
  xdotool mousemove --window "$win" 300 178 click 1
  xdotool key End
  xdotool type --delay 50 "$text"
  xdotool key ctrl+s
  dialog=$(wait_for_title "请输入要保存的文件名")
  sleep 0.5
  xdotool windowactivate --sync "$dialog" key Return
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "请输入要保存的文件名" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "the save dialog did not close"
}

