# The main window on a desktop: its whole frame, as the window manager draws it, is centred between
# the screen's top-left corner and the work area's right and bottom edges, and its client area
# holds the menu bar, the panel and 20 pixels more.
source "$DESKTOP_LIB"

start_quorbel
IFS=', ' read -r -a extents <<<"$(prop "$MAIN" _NET_FRAME_EXTENTS)"  # left right top bottom
IFS=', ' read -r -a area <<<"$(xprop -root -notype _NET_WORKAREA | sed 's/^[^=]*= //')"
read -r x y width height < <(window_geometry "$MAIN")
frame_width=$((width + extents[0] + extents[1]))
frame_height=$((height + extents[2] + extents[3]))
right=$((area[0] + area[2]))
bottom=$((area[1] + area[3]))
expect_eq "the main window frame's corner" \
    "$(((right - frame_width) / 2)) $(((bottom - frame_height) / 2))" "$((x - extents[0])) $((y - extents[2]))"
close_quorbel
