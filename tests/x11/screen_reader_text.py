#!/usr/bin/python3
"""Listens as a screen reader does to the text of the education identity
number fields while keys are typed into one of them: it keeps each field's
text from the text-changed events alone, as a screen reader's cache does,
and after each step compares it with the text the field gives. They must
agree, or the screen reader speaks characters that are not there.
   screen_reader_text.py     (on the X display, on the accessibility bus,
                              with the program started)"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

FIELD = "教育电子身份证号"


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def fail(message):
    print(f"screen_reader_text: {message}", file=sys.stderr, flush=True)
    sys.exit(1)


def program():
    for _ in range(200):
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and (app.get_name() or "").startswith("Velmora"):
                return app
        pump(0.1)
    fail("the program never appeared on the accessibility bus")


def fields(node, found):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == Atspi.Role.TEXT and child.get_name() == FIELD:
            found.append(child)
        fields(child, found)
    return found


def text_of(field):
    return Atspi.Text.get_text(field, 0, -1)


app = program()
tracked = fields(app, [])
if len(tracked) != 2:
    fail(f"{len(tracked)} fields named {FIELD}, not the page's and its mirror's")
kept = [text_of(f) for f in tracked]
heard = 0
wrong = []  # events that do not fit the text they change


def on_change(event):
    global heard
    for i, field in enumerate(tracked):
        if event.source == field:
            heard += 1
            at, count, text = event.detail1, event.detail2, event.any_data or ""
            before = kept[i]
            if event.type.endswith(":insert"):
                if at > len(before):
                    wrong.append(f"insert of {text!r} at {at}, past the end of {before!r}")
                kept[i] = before[:at] + text + before[at:]
            elif event.type.endswith(":delete"):
                if before[at:at + count] != text:
                    wrong.append(f"delete of {text!r} at {at}, where {before[at:at + count]!r} stands")
                kept[i] = before[:at] + before[at + count:]


listener = Atspi.EventListener.new(on_change)
listener.register("object:text-changed")
Atspi.Component.grab_focus(tracked[0])
pump(0.5)

steps = [
    ("type", "1"),
    ("type", "2345"),
    ("key", "BackSpace"),
    ("key", "BackSpace"),
    ("type", "5678901"),
    ("key", "Home"),
    ("key", "Delete"),
    ("type", "9"),
    ("key", "ctrl+a"),
    ("key", "BackSpace"),
    ("type", "246813579024"),
]
for kind, what in steps:
    if kind == "type":
        subprocess.run(["xdotool", "type", "--delay", "40", what], check=True)
    else:
        subprocess.run(["xdotool", "key", what], check=True)
    # The keys and the events take their time on a loaded machine: up to
    # five seconds for the texts to agree.
    pump(0.3)
    for _ in range(50):
        pump(0.1)
        if wrong or all(kept[i] == text_of(field) for i, field in enumerate(tracked)):
            break
    if wrong:
        fail(f"after {kind} {what!r}: " + "; ".join(wrong))
    for i, field in enumerate(tracked):
        if kept[i] != text_of(field):
            fail(f"after {kind} {what!r}: the events make {kept[i]!r} of field {i + 1}, "
                 f"which reads {text_of(field)!r}")
for _ in range(50):
    if text_of(tracked[0]) == "2468-1357-9024":
        break
    pump(0.1)
if text_of(tracked[0]) != "2468-1357-9024":
    fail(f"the field reads {text_of(tracked[0])!r} after typing 246813579024")
pump(0.5)
for i, field in enumerate(tracked):
    if wrong or kept[i] != text_of(field):
        fail(f"at the end: the events make {kept[i]!r} of field {i + 1}, which reads {text_of(field)!r}; "
             + "; ".join(wrong))
if heard == 0:
    fail("no text change was heard: the bridge was off")
print(f"screen_reader_text: {heard} changes heard, the fields' texts kept", flush=True)
