# The main window on a desktop: its name and class as the window manager sees them, a number typed
# into the first field with the real keyboard and the frame's caption (read as a screen reader reads
# it, the box's accessible name), and the close box ending the program normally.
source "$DESKTOP_LIB"

start_quorbel
expect_eq "WM_NAME of the main window" '"Quorbel"' "$(prop "$MAIN" WM_NAME)"
expect_eq "_NET_WM_NAME of the main window" '"Quorbel"' "$(prop "$MAIN" _NET_WM_NAME)"
class=$(prop "$MAIN" WM_CLASS)
[[ "$class" =~ ^\"quorbel\",\ \"[Qq]uorbel\"$ ]] || fail "WM_CLASS of the main window: expected \"quorbel\", \"Quorbel\", found $class"
expect_eq "_NET_WM_WINDOW_TYPE of the main window" "_NET_WM_WINDOW_TYPE_NORMAL" "$(prop "$MAIN" _NET_WM_WINDOW_TYPE)"

# The first field's box lies below the menu bar across the window's width; upper-case letters are
# what the box keeps of what is typed.
read -r _ _ width _ < <(window_geometry "$MAIN")
click "$MAIN" $((width / 2)) 70
type_text "ff"
expect_eq "the first number's text after typing ff" "FF" "$(focused_text)"
wait_accessible text "first number (8 bits)"
press End BackSpace
type_text "-1 0"
expect_eq "the first number's text after more typing" "F-1 0" "$(focused_text)"
wait_accessible text "first number (0 bits)"

close_quorbel
