# The mouse in a number box that holds a number of many rows: a wheel notch scrolls it by three
# rows, as on Windows, and a drag selects from where the button went down to where it came up, which
# Ctrl+C copies. Where a click puts the caret is read from outside: an "F" typed there, the text
# copied, the "F" found in it and undone again.
source "$DESKTOP_LIB"

number=9$(for _ in $(seq 300); do printf 0123456789; done | head -c 2999)  # hex, no F in it
caption="first number ($((4 * ${#number})) bits)"

start_quorbel
offer_clipboard "$number"
click "$MAIN" 300 70
press ctrl+v
wait_accessible text "$caption" 20
read -r box_x box_y box_w box_h <<<"$(accessible_query extents text "$caption")"
[ -n "$box_h" ] || fail "the first number's box has no extents on the accessibility bus"
# A point in the first row shown, a few pixels inside the box, and one lower down in it.
top_x=$((box_x + 12)) top_y=$((box_y + 8))
low_x=$((box_x + box_w / 2)) low_y=$((box_y + box_h - 12))

# caret_at: the caret's offset in the text, found by typing an F there; Ctrl+Z takes it out again.
caret_at() {
    type_text F
    local text offset
    text=$(focused_text)
    offset=${text%%F*}
    offset=${#offset}
    [ "$offset" -lt "${#text}" ] || fail "no F in the text after typing one"
    press ctrl+z
    wait_accessible text "$caption" 10
    echo "$offset"
}

# The row's width: End on the first row puts the caret after its last character.
press ctrl+Home End
columns=$(caret_at)
[ "$columns" -gt 1 ] && [ "$columns" -lt "${#number}" ] || fail "a row of $columns characters"

press ctrl+Home
xdotool mousemove "$top_x" "$top_y" click 1 && sleep 0.2
first=$(caret_at)
[ "$first" -lt "$columns" ] || fail "a click in the first row shown put the caret at $first"

# One notch down (button 5), then the same click lands three rows further on.
press ctrl+Home
xdotool mousemove "$top_x" "$top_y" click 5 && sleep 0.3
xdotool click 1 && sleep 0.2
expect_eq "the caret's offset after a wheel notch and a click at the same place" \
    "$((first + 3 * columns))" "$(caret_at)"

# A drag from the top point to the lower one selects what lies between; Ctrl+C copies it.
press ctrl+Home
xdotool mousemove "$top_x" "$top_y" mousedown 1 mousemove "$low_x" "$low_y" mouseup 1 && sleep 0.3
press ctrl+c
copied=$(clipboard)
[ "${#copied}" -gt "$columns" ] || fail "the drag selected ${#copied} characters, not several rows"
expect_eq "the text the drag selected" "${number:$first:${#copied}}" "$copied"

close_quorbel
