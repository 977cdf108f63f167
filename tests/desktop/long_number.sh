# A number of a million hex digits on a desktop: pasted from another program's clipboard (so large
# that X hands it over in pieces), copied back out whole, pasted again with the middle button from
# the primary selection that selecting it made, multiplied, and edited at its end; each caption read
# as a screen reader reads it.
source "$DESKTOP_LIB"

digits=1000000
number="8$(head -c $((digits / 2)) /dev/urandom | od -An -v -tx1 | tr -d ' \n' | tr a-f A-F | head -c $((digits - 1)))"
bits=$((4 * digits))
# The square's bit length, from Python's own integers.
square_bits=$(/usr/bin/python3 -c 'import sys; n = int(sys.stdin.read(), 16); print((n * n).bit_length())' <<<"$number")

start_quorbel
offer_clipboard "$number"

# The boxes of the first and second number and the "*" button, in the client area.
click "$MAIN" 300 70
press ctrl+v
wait_accessible text "first number ($bits bits)" 30

# What a screen reader hears at the caret, which the paste left after the last digit: the count,
# the caret, the last digit, and the row that digit is shown on, which ends the number.
mapfile -t reading < <(accessible_query reading text "first number ($bits bits)" $((digits - 1)))
expect_eq "the first box's character count on the accessibility bus" "$digits" "${reading[0]}"
expect_eq "the first box's caret offset on the accessibility bus" "$digits" "${reading[1]}"
expect_eq "the character before the caret" "$((digits - 1)) $digits ${number: -1}" "${reading[2]}"
read -r row_start row_end row_text <<<"${reading[3]}"
expect_eq "the last row read as a line" "$digits ${number:$row_start}" "$row_end $row_text"
[ "$((row_end - row_start))" -lt 1000 ] || fail "the line read at the end is $((row_end - row_start)) characters long"

copied=$(focused_text)
expect_eq "the length of the first number copied back" "$digits" "${#copied}"
[ "$copied" = "$number" ] || fail "the first number copied back differs from the one pasted"

# Ctrl+A made the whole number the primary selection: the middle button pastes it.
xdotool mousemove --window "$MAIN" 300 220 click 2 || fail "xdotool could not middle-click"
wait_accessible text "second number ($bits bits)" 30

click "$MAIN" 135 331
wait_accessible text "result ($square_bits bits)" 30

click "$MAIN" 300 70
press ctrl+End
type_text "F"
wait_accessible text "first number ($((bits + 4)) bits)" 30
press BackSpace
wait_accessible text "first number ($bits bits)" 30

close_quorbel
