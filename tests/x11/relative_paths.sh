#!/usr/bin/env bash
# A document named by a relative path is saved where it was opened from, not
# in the working folder; a recovery copy of it restored from another working
# folder is saved there too, and a namesake in that folder stays untouched. A
# document whose name is GBK bytes, or that lies in a folder so named, opens
# and is saved under that name.
#   relative_paths.sh VELMORA VELMORA_CLI FIXTURE      (on an X display)
set -euo pipefail
velmora=$1 cli=$2 fixture=$3
work=$(mktemp -d)
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
mkdir -p "$work/t/docs" "$work/other/docs" "$work/third"
cp "$fixture" "$work/t/docs/a.xdx"
echo "an unrelated file" >"$work/other/docs/a.xdx"

here=$(dirname "$0")
# shellcheck source=window_steps.sh
source "$here/window_steps.sh" relative_paths

original=$(title_of "$fixture")
cd "$work/t"
"$velmora" docs/a.xdx &
first=$!
win=$(window_of $first)
edit_and_save "$win" " one"
[[ $(title_of "$work/t/docs/a.xdx") == "$original one" ]] || fail "docs/a.xdx was not saved: $(title_of "$work/t/docs/a.xdx")"
[[ ! -e $work/t/a.xdx ]] || fail "the edit went to the working folder"

# An edit left unsaved, the window killed.
xdotool mousemove --window "$win" 300 178 click 1
xdotool key End
xdotool type --delay 50 " two"
for _ in $(seq 100); do
  compgen -G "$XDG_STATE_HOME/velmora/recovery/*.xdx" >/dev/null && break
  sleep 0.1
done
compgen -G "$XDG_STATE_HOME/velmora/recovery/*.xdx" >/dev/null || fail "no recovery copy was written"
kill -9 $first
wait $first 2>/dev/null || true

# Restored from another working folder, which has a docs/a.xdx of its own.
cd "$work/other"
"$velmora" &
second=$!
box=$(window_of $second)
xdotool windowactivate --sync "$box"
sleep 0.5
xdotool key Return  # Yes: restore
sleep 1
win=$(window_of $second)
edit_and_save "$win" " three"
[[ $(title_of "$work/t/docs/a.xdx") == "$original one two three" ]] ||
  fail "the restored edits were not saved to their document: $(title_of "$work/t/docs/a.xdx")"
[[ $(cat "$work/other/docs/a.xdx") == "an unrelated file" ]] || fail "a namesake in the working folder was replaced"
[[ ! -e $work/other/a.xdx ]] || fail "the restored edits went to the working folder"
kill $second
wait $second 2>/dev/null || true

# A name copied from Windows is GBK bytes (张三.xdx as D5 C5 C8 FD), no UTF-8:
# the document opens by those bytes and is saved under them.
zhang=$(printf '\xd5\xc5\xc8\xfd').xdx
mkdir -p "$work/gbk"
cp "$fixture" "$work/gbk/$zhang"
cd "$work/gbk"
"$velmora" "$zhang" &
third=$!
win=$(window_of $third)
edit_and_save "$win" " four"
[[ $(title_of "$work/gbk/$zhang") == "$original four" ]] ||
  fail "the document named in GBK was not saved under its name: $(title_of "$work/gbk/$zhang")"
[[ $(find "$work/gbk" -mindepth 1 | wc -l) == 1 ]] || fail "files beside it: $(ls -A "$work/gbk")"
kill $third

# In a folder of such a name (李四 as C0 EE CB C4), which Qt can neither show
# nor enter: the save dialog proposes the way into it, not the folder above.
li=$(printf '\xc0\xee\xcb\xc4')
mkdir -p "$work/gbk-folder/$li"
cp "$fixture" "$work/gbk-folder/$li/a.xdx"
"$velmora" "$work/gbk-folder/$li/a.xdx" &
fourth=$!
win=$(window_of $fourth)
edit_and_save "$win" " five"
[[ $(title_of "$work/gbk-folder/$li/a.xdx") == "$original five" ]] ||
  fail "the document in a folder named in GBK was not saved there: $(find "$work/gbk-folder" -type f)"
[[ $(find "$work/gbk-folder" -type f | wc -l) == 1 ]] || fail "files elsewhere: $(find "$work/gbk-folder" -type f)"
kill $fourth
echo "saved where opened: $work/t/docs/a.xdx"
