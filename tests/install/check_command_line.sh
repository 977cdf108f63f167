#!/bin/bash
# The command line: --help and --version (and -h, -v) print their text on standard output and exit 0
# without starting the layer (run here with no display and the X platform forced, where starting it
# would abort); a failed write gives exit code 1; any other argument starts the program.
# Usage: check_command_line.sh <quorbel executable> <version>
set -u
quorbel=$1
version=$2
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nodisplay() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"; }

# arguments | the first line of standard output | a word the whole text must hold
while IFS='|' read -r args first word; do
    # shellcheck disable=SC2086 # the arguments are words of the table
    nodisplay "$quorbel" $args >"$tmp/out" 2>"$tmp/err"
    code=$?
    [ "$code" -eq 0 ] || fail "quorbel $args: exit code $code, expected 0"
    [ -s "$tmp/err" ] && fail "quorbel $args: wrote to standard error: $(cat "$tmp/err")"
    line=$(head -n 1 "$tmp/out")
    [ "$line" = "$first" ] || fail "quorbel $args: first line \"$line\", expected \"$first\""
    grep -qF -- "$word" "$tmp/out" || fail "quorbel $args: the text does not hold \"$word\""
done <<TABLE
--help|Usage: quorbel [OPTION]|--version
-h|Usage: quorbel [OPTION]|--help
--version|quorbel $version|MIT License
-v|quorbel $version|GMP
-platform offscreen --version|quorbel $version|Qt
--frobnicate --help|Usage: quorbel [OPTION]|--help
TABLE

# A standard output that cannot be written is an error, said on standard error.
nodisplay "$quorbel" --version >/dev/full 2>"$tmp/err"
code=$?
[ "$code" -eq 1 ] || fail "quorbel --version >/dev/full: exit code $code, expected 1"
grep -q "cannot write" "$tmp/err" || fail "quorbel --version >/dev/full: said \"$(cat "$tmp/err")\""

# Other arguments start the program: it is still running when timeout ends it (exit code 124).
for args in "--frobnicate" "-- --help" "file.txt"; do
    # shellcheck disable=SC2086
    QT_QPA_PLATFORM=offscreen timeout 3 "$quorbel" $args >"$tmp/out" 2>&1
    code=$?
    [ "$code" -eq 124 ] ||
        fail "quorbel $args: ended with exit code $code instead of running: $(head -c 400 "$tmp/out")"
done

[ "$failures" -eq 0 ] && echo "command line: all checks held"
exit $((failures > 0))
