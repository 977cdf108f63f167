# Dialogs on a desktop: the About box, the random dialog and the shift pop-up are dialogs kept above
# the main window that owns them (WM_TRANSIENT_FOR, dialog type); a captioned one has its close box
# alone, the pop-up no decoration at all; while one is open the main window's close box does nothing
# and a click on the main window leaves the dialog on top.
source "$DESKTOP_LIB"

# motif_bits ID FIELD: one number of the window's _MOTIF_WM_HINTS (1 functions, 2 decorations).
motif_bits() {
    local hints
    IFS=', ' read -r -a hints <<<"$(prop "$1" _MOTIF_WM_HINTS)"
    echo $((${hints[$2]:-0}))
}

# stacked_above UPPER LOWER: whether UPPER comes after LOWER in the manager's stacking order.
stacked_above() {
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g')
    local seen_lower=0 id
    for id in $order; do
        [ $((id)) -eq $(("$2")) ] && seen_lower=1
        [ $((id)) -eq $(("$1")) ] && [ "$seen_lower" = 1 ] && return 0
    done
    return 1
}

# check_owned NAME ID: the window is a dialog transient for the main window.
check_owned() {
    expect_eq "WM_TRANSIENT_FOR of $1" "$(printf '0x%x' "$MAIN")" "$(prop "$2" WM_TRANSIENT_FOR)"
    [[ "$(prop "$2" _NET_WM_WINDOW_TYPE)" == _NET_WM_WINDOW_TYPE_DIALOG* ]] ||
        fail "_NET_WM_WINDOW_TYPE of $1: expected a dialog, found $(prop "$2" _NET_WM_WINDOW_TYPE)"
}

# check_blocked_owner NAME ID: the window manager's Close on the main window (its close box, and
# Alt+F4 with the main window focused) and a click on it change nothing.
check_blocked_owner() {
    wmctrl -i -c "$MAIN"
    sleep 0.5
    kill -0 "$QUORBEL_PID" 2>/dev/null || fail "the main window's close box ended the program while $1 was open"
    xwininfo -id "$2" | grep -q 'Map State: IsViewable' || fail "$1 vanished when the main window's close box was used"
    xdotool windowfocus "$MAIN" 2>/dev/null
    press alt+F4
    sleep 0.3
    kill -0 "$QUORBEL_PID" 2>/dev/null || fail "Alt+F4 on the main window ended the program while $1 was open"
    xwininfo -id "$2" | grep -q 'Map State: IsViewable' || fail "$1 vanished on Alt+F4 on the main window"
    read -r _ _ width height < <(window_geometry "$MAIN")
    xdotool mousemove --window "$MAIN" $((width / 2)) $((height - 10)) click 1
    sleep 0.5
    stacked_above "$2" "$MAIN" || fail "$1 fell behind the main window after a click on it"
}

start_quorbel

# The About box, from the keyboard: Alt+H opens Help at its first item, Enter chooses it.
press alt+h Return
about=$(wait_window '^About$' 5) || fail "Alt+H, Enter opened no About box"
check_owned "the About box" "$about"
(($(motif_bits "$about" 1) & 0x18)) && fail "the About box offers minimise or maximise (_MOTIF_WM_HINTS $(prop "$about" _MOTIF_WM_HINTS))"
(($(motif_bits "$about" 2) & 0x60)) && fail "the About box has a minimise or maximise box (_MOTIF_WM_HINTS $(prop "$about" _MOTIF_WM_HINTS))"
(($(motif_bits "$about" 1) & 0x20)) || fail "the About box has no close box (_MOTIF_WM_HINTS $(prop "$about" _MOTIF_WM_HINTS))"
check_blocked_owner "the About box" "$about"
wmctrl -i -c "$about"
wait_gone "$about"

# The random dialog: from the first number's box, "random" is the sixteenth tab stop.
activate "$MAIN"
read -r _ _ width _ < <(window_geometry "$MAIN")
click "$MAIN" $((width / 2)) 70
press Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab space
random=$(wait_window '^Generate random number$' 5) || fail "\"random\" opened no dialog"
check_owned "the random dialog" "$random"
(($(motif_bits "$random" 1) & 0x18)) && fail "the random dialog offers minimise or maximise"
check_blocked_owner "the random dialog" "$random"
wmctrl -i -c "$random"
wait_gone "$random"

# The shift pop-up: "shift to n bits" of the result is the last tab stop, before the first box.
activate "$MAIN"
click "$MAIN" $((width / 2)) 70
press shift+Tab space
popup=""
deadline=$((SECONDS + 5))
while [ -z "$popup" ] && [ "$SECONDS" -le "$deadline" ]; do
    for id in $(xdotool search --onlyvisible --pid "$QUORBEL_PID" '' 2>/dev/null); do
        [ "$id" != "$MAIN" ] && [ "$(prop "$id" WM_TRANSIENT_FOR)" = "$(printf '0x%x' "$MAIN")" ] && popup=$id
    done
    sleep 0.1
done
[ -n "$popup" ] || fail "\"shift to n bits\" opened no pop-up"
check_owned "the shift pop-up" "$popup"
expect_eq "the decorations of the shift pop-up (_MOTIF_WM_HINTS)" 0 "$(motif_bits "$popup" 2)"
extents=$(prop "$popup" _NET_FRAME_EXTENTS)
[ -z "$extents" ] || [ "$extents" = "0, 0, 0, 0" ] || fail "the shift pop-up has a frame: _NET_FRAME_EXTENTS $extents"
# Its corner is where the program put it (the button's bottom-left), not moved by a frame.
asked=$(xprop -id "$popup" WM_NORMAL_HINTS | sed -n 's/.*user specified location: \([0-9-]*\), \([0-9-]*\).*/\1 \2/p')
read -r x y _ _ < <(window_geometry "$popup")
expect_eq "the shift pop-up's corner on the screen" "$asked" "$x $y"
check_blocked_owner "the shift pop-up" "$popup"
wmctrl -i -c "$popup"
wait_gone "$popup"

close_quorbel
