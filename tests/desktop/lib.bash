# Helpers for desktop checks, sourced by each tests/desktop/*.sh that the harness runs: start the
# program, find and wait for its windows, read their properties, act with xdotool, read the
# clipboard and the accessible names a screen reader reads. Every failure names what was expected and what was found, and leaves a screenshot of
# the whole screen in the build folder (desktop-failures/CHECK.png).

: "${QUORBEL:?run desktop checks through tests/desktop/harness}"
QUORBEL_PID=""
MAIN=""

# Ends the check: what went wrong, a picture of the screen, exit status 1.
fail() {
    echo "desktop check $DESKTOP_CHECK: FAILED: $*" >&2
    mkdir -p "$DESKTOP_ARTIFACTS"
    if import -window root "$DESKTOP_ARTIFACTS/$DESKTOP_CHECK.png" 2>/dev/null; then
        echo "  screenshot: $DESKTOP_ARTIFACTS/$DESKTOP_CHECK.png" >&2
    fi
    exit 1
}

# expect_eq WHAT EXPECTED FOUND
expect_eq() {
    [ "$2" = "$3" ] || fail "$1"$'\n'"  expected: $2"$'\n'"  found:    $3"
}

# Starts build/quorbel on the display and waits for its main window: sets QUORBEL_PID and MAIN.
start_quorbel() {
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$QUORBEL" >"$DESKTOP_WORK/quorbel.log" 2>&1 &
    QUORBEL_PID=$!
    echo "$QUORBEL_PID" >>"$DESKTOP_WORK/pids"
    MAIN=$(wait_window '^Quorbel$' 10) || fail "the main window \"Quorbel\" did not appear within 10 s"
    activate "$MAIN"
}

# wait_window NAME_REGEX [SECONDS] [EXCEPT_ID...]: the id of a mapped window whose name matches,
# other than the ones given; fails after SECONDS (5) without one.
wait_window() {
    local pattern=$1 seconds=${2:-5}
    shift 2 2>/dev/null || shift $#
    local deadline=$((SECONDS + seconds)) id
    while [ "$SECONDS" -le "$deadline" ]; do
        for id in $(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do
            [[ " $* " == *" $id "* ]] || { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# wait_gone ID [SECONDS]: until the window is no longer mapped; fails after SECONDS (5).
wait_gone() {
    local deadline=$((SECONDS + ${2:-5}))
    while [ "$SECONDS" -le "$deadline" ]; do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || return 0
        sleep 0.1
    done
    fail "window $1 ($(prop "$1" WM_NAME)) is still on the screen after ${2:-5} s"
}

# Gives the window the input focus through the window manager and waits until it has it.
activate() {
    timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || fail "window $1 could not be activated"
}

# prop ID NAME: the property's value as xprop prints it after "=" or ":" (empty when not set).
prop() {
    xprop -id "$1" -notype "$2" 2>/dev/null | sed -n -e 's/^[^=]*= //p' -e 's/^[^:]*: *window id # //p' | head -n1
}

# click ID X Y: a left click at (X, Y) of the window's client area.
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1 || fail "xdotool could not click window $1"
    sleep 0.2
}

# type_text TEXT: keys for each character, into whatever has the focus.
type_text() {
    xdotool type --delay 20 -- "$1" || fail "xdotool could not type"
    sleep 0.2
}

# press KEY...: key chords as xdotool names them (Tab, Return, ctrl+a, alt+f, ...).
press() {
    xdotool key --delay 30 "$@" || fail "xdotool could not press $*"
    sleep 0.2
}

# offer_clipboard TEXT: another program (xclip) holds TEXT on the CLIPBOARD selection, as a copy
# made elsewhere leaves it, until the check ends.
offer_clipboard() {
    printf '%s' "$1" | xclip -selection clipboard -i 2>/dev/null &
    echo $! >>"$DESKTOP_WORK/pids"
    sleep 0.3
}

# The text on the CLIPBOARD selection.
clipboard() {
    timeout 5 xclip -o -selection clipboard 2>/dev/null
}

# The text of the focused edit box, as Ctrl+A and Ctrl+C copy it.
focused_text() {
    press ctrl+a ctrl+c
    clipboard
}

# window_geometry ID: "X Y WIDTH HEIGHT" of the window on the screen.
window_geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                            /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# accessible_names ROLE: the names of the program's accessible objects of that AT-SPI role ("text",
# "push button", ...), one a line, as a screen reader reads them: a number box is named by its
# frame's caption. Needs the session bus the harness starts.
accessible_names() {
    timeout 20 /usr/bin/python3 - "$QUORBEL_PID" "$1" <<'PYTHON' 2>/dev/null
import sys
import pyatspi
pid, role = int(sys.argv[1]), sys.argv[2]
def walk(node, depth):
    if node is None or depth > 12:
        return
    if node.getRoleName() == role:
        print(node.name)
    for child in node:
        walk(child, depth + 1)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == pid:
        for window in app:
            walk(window, 0)
PYTHON
}

# accessible_query WHAT ROLE NAME [OFFSET]: asks the program's first accessible object of that
# role and name what a screen reader asks, and prints the answer (nothing when there is no such
# object). WHAT is "extents": "X Y WIDTH HEIGHT" on the screen; or "reading": its character count,
# its caret offset, then the character and the line at OFFSET, each as "START END TEXT", one a line.
accessible_query() {
    timeout 20 /usr/bin/python3 - "$QUORBEL_PID" "$@" <<'PYTHON' 2>/dev/null
import sys
import pyatspi
pid, what, role, name = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
def find(node, depth):
    if node is None or depth > 12:
        return None
    if node.getRoleName() == role and node.name == name:
        return node
    for child in node:
        found = find(child, depth + 1)
        if found is not None:
            return found
    return None
def answer(node):
    if what == "extents":
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        print(e.x, e.y, e.width, e.height)
        return
    offset, text = int(sys.argv[5]), node.queryText()
    print(text.characterCount)
    print(text.caretOffset)
    for boundary in (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_LINE_START):
        piece, start, end = text.getTextAtOffset(offset, boundary)
        print(start, end, piece)
for app in pyatspi.Registry.getDesktop(0):
    if app is not None and app.get_process_id() == pid:
        for window in app:
            node = find(window, 0)
            if node is not None:
                answer(node)
                sys.exit(0)
PYTHON
}

# wait_accessible ROLE NAME [SECONDS]: until the program has an accessible object of that role and
# name; fails after SECONDS (10) with the names it has.
wait_accessible() {
    local deadline=$((SECONDS + ${3:-10})) names
    while :; do
        names=$(accessible_names "$1")
        grep -qxF -- "$2" <<<"$names" && return 0
        [ "$SECONDS" -le "$deadline" ] || break
        sleep 0.3
    done
    fail "no $1 named \"$2\" on the accessibility bus; its $1 objects: $(tr '\n' ';' <<<"$names")"
}

# Ends the program as the window manager's Close does (openbox binds it to Alt+F4 and sends
# WM_DELETE_WINDOW) and checks that it ends with exit code 0.
close_quorbel() {
    activate "$MAIN"
    press alt+F4
    local deadline=$((SECONDS + 10))
    while kill -0 "$QUORBEL_PID" 2>/dev/null; do
        [ "$SECONDS" -le "$deadline" ] || fail "the program still runs 10 s after its main window was closed"
        sleep 0.1
    done
    wait "$QUORBEL_PID"
    local code=$?
    [ "$code" -eq 0 ] || fail "the program ended with exit code $code, expected 0"
}
