# The About box on a desktop: Alt+H and Enter open it, transient for the main window and of dialog
# type; while it is open the window manager's Close on the main window does nothing; Escape closes
# it and the program goes on.
source "$DESKTOP_LIB"

start_quorbel
press alt+h Return
about=$(wait_window '^About$' 5) || fail "no About box after Alt+H, Enter"
expect_eq "WM_TRANSIENT_FOR of the About box" "$(printf '0x%x' "$MAIN")" "$(prop "$about" WM_TRANSIENT_FOR)"
[[ "$(prop "$about" _NET_WM_WINDOW_TYPE)" == _NET_WM_WINDOW_TYPE_DIALOG* ]] ||
    fail "_NET_WM_WINDOW_TYPE of the About box: expected a dialog, found $(prop "$about" _NET_WM_WINDOW_TYPE)"

# The manager's Close on the main window (Alt+F4 in openbox) while the box is open: nothing ends.
xdotool windowfocus "$MAIN" 2>/dev/null
press alt+F4
sleep 0.5
kill -0 "$QUORBEL_PID" 2>/dev/null || fail "the program ended on Close of its main window while the About box was open"
xwininfo -id "$about" 2>/dev/null | grep -q 'Map State: IsViewable' || fail "the About box vanished on Close of the main window"

activate "$about"
press Escape
wait_gone "$about"
close_quorbel
