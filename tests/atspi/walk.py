#!/usr/bin/python3
"""Walks Quorbel as a screen reader does, through the AT-SPI bus: starts the program with its
accessibility bridge on, prints the tree of the main window and of the random dialog (role, name,
description, states) and checks what a user relies on. Run it inside a display and a session bus of
its own (tests/atspi/atspi_walk sets them up); exits 0 when every check holds."""

import os
import subprocess
import sys
import time

import pyatspi

SHOWN_STATES = ("checked", "focused", "is-default", "modal")
failures = []


def wait_for(probe, timeout=30.0):
    """Polls `probe` until it returns something true; None after `timeout` seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = probe()
            if value:
                return value
        except Exception:  # the program may be between two states while it is polled
            pass
        time.sleep(0.2)
    return None


def states_of(node):
    states = node.getState()
    words = [s for s in SHOWN_STATES if states.contains(getattr(pyatspi, "STATE_" + s.upper().replace("-", "_")))]
    if not states.contains(pyatspi.STATE_ENABLED):
        words.append("disabled")
    return words


def walk(node, depth=0, rows=None):
    """(depth, role, name, description, states) of `node` and everything below it, in order."""
    rows = [] if rows is None else rows
    rows.append((depth, node.getRoleName(), node.name, node.description, states_of(node)))
    for child in node:
        if child is not None and depth < 12:
            walk(child, depth + 1, rows)
    return rows


def show(title, rows):
    print("== " + title)
    for depth, role, name, description, states in rows:
        line = "  " * depth + role
        if name:
            line += ' "%s"' % name.replace("\n", "\\n")
        if description:
            line += " (%s)" % description
        if states:
            line += " [%s]" % ", ".join(states)
        print(line)
    sys.stdout.flush()


def find(node, role, name):
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        if child is not None:
            hit = find(child, role, name)
            if hit is not None:
                return hit
    return None


def expect(rows, role, name, description=None, states=()):
    for _, r, n, d, s in rows:
        if r == role and n == name and (description is None or d == description) and all(w in s for w in states):
            return
    failures.append("no %s %r%s%s" % (role, name, "" if description is None else " described %r" % description,
                                      " with %s" % list(states) if states else ""))


def application(pid):
    """The program's application object, found by its process, whatever name it gives itself."""
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def top_level(app, role, name):
    for child in app:
        if child is not None and child.getRoleName() == role and child.name == name:
            return child
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "toggle", "click"):
            action.doAction(i)
            return
    failures.append("%r has no press action among %s" % (node.name, [action.getName(i) for i in range(action.nActions)]))


def main():
    program = sys.argv[1]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    quorbel = subprocess.Popen([program], env=env)
    try:
        app = wait_for(lambda: application(quorbel.pid))
        if app is None:
            print("the program never appeared on the accessibility bus")
            return 1
        frame = wait_for(lambda: top_level(app, "frame", "Quorbel"))
        if frame is None:
            print("no frame named Quorbel")
            return 1
        rows = wait_for(lambda: (lambda r: r if any(x[2] == "result (0 bits)" for x in r) else None)(walk(frame)))
        rows = rows or walk(frame)
        show("main window", rows)
        for field in ("first number", "second number", "result"):
            caption = field + " (0 bits)"
            expect(rows, "panel", caption)
            expect(rows, "text", caption)
            expect(rows, "radio button", "hex", caption, ["checked"])
            expect(rows, "radio button", "dec", caption)
            expect(rows, "push button", "lshift1", caption)
            expect(rows, "push button", "shift to n bits", caption)
        expect(rows, "push button", "+", "")
        expect(rows, "push button", "random", "")

        # A number typed through the editable-text interface renames its box with the new caption.
        edit = find(frame, "text", "first number (0 bits)")
        if edit is not None:
            edit.queryEditableText().setTextContents("ff")
            if not wait_for(lambda: edit.name == "first number (8 bits)", 10):
                failures.append("the first box reads %r after ff was typed" % edit.name)

        press(find(frame, "push button", "random"))
        dialog = wait_for(lambda: top_level(app, "dialog", "Generate random number"))
        if dialog is None:
            failures.append("pressing random opened no dialog named Generate random number")
        else:
            rows = walk(dialog)
            show("random dialog", rows)
            expect(rows, "label", "Range bits:")
            expect(rows, "text", "Range bits:", None, ["focused"])
            expect(rows, "spin button", "Range bits:")
            expect(rows, "check box", "Prime number")
            expect(rows, "panel", "Generate as")
            expect(rows, "radio button", "first number", "Generate as", ["checked"])
            expect(rows, "radio button", "second number", "Generate as")
            expect(rows, "push button", "OK", None, ["is-default"])
            expect(rows, "push button", "Cancel")
            press(find(dialog, "push button", "Cancel"))
            if not wait_for(lambda: top_level(app, "dialog", "Generate random number") is None, 10):
                failures.append("Cancel left the random dialog open")
    finally:
        quorbel.terminate()
        try:
            quorbel.wait(10)
        except subprocess.TimeoutExpired:
            quorbel.kill()
            quorbel.wait()
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
