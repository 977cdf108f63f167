# A desktop check whose expectation is false: the harness must report it and fail.
source "$DESKTOP_LIB"

start_quorbel
expect_eq "WM_NAME of the main window" '"Not Quorbel"' "$(prop "$MAIN" WM_NAME)"
