# A message box on a desktop: "is prime" opens one box, owned by the main window (WM_TRANSIENT_FOR)
# and of dialog type, with the program's title; Enter answers it and the program goes on.
source "$DESKTOP_LIB"

start_quorbel
read -r _ _ width _ < <(window_geometry "$MAIN")
click "$MAIN" $((width / 2)) 70
type_text "61"
# From the first box, the third tab stop is the first field's "is prime"; Space presses it.
press Tab Tab Tab space
box=$(wait_window '^Quorbel$' 5 "$MAIN") || fail "no message box appeared after \"is prime\" on 0x61"
expect_eq "WM_TRANSIENT_FOR of the message box" "$(printf '0x%x' "$MAIN")" "$(prop "$box" WM_TRANSIENT_FOR)"
[[ "$(prop "$box" _NET_WM_WINDOW_TYPE)" == _NET_WM_WINDOW_TYPE_DIALOG* ]] ||
    fail "_NET_WM_WINDOW_TYPE of the message box: expected a dialog, found $(prop "$box" _NET_WM_WINDOW_TYPE)"
expect_eq "the active window while the box is open" "$box" "$(xdotool getactivewindow)"
[ -z "$(wait_window '^Quorbel$' 1 "$MAIN" "$box")" ] || fail "more than one message box is open"
press Return
wait_gone "$box"

# The program is still there and takes input: the box's text stays as typed.
activate "$MAIN"
click "$MAIN" $((width / 2)) 70
expect_eq "the first number's text after the box" "61" "$(focused_text)"
close_quorbel
