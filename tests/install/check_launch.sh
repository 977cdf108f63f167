#!/bin/bash
# Starting from the menu: the installed desktop entry's Exec line, run with a bare environment on an
# X server of its own, maps a window whose class is the entry's StartupWMClass and whose title is
# the entry's Name.
# Usage: check_launch.sh <cmake> <build dir> <application id>
set -u
cmake=$1
build=$2
appid=$3
prefix=/opt/quorbel-launch
tmp=$(mktemp -d)
xvfb=""
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$tmp/root "$cmake" --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1 || {
    cat "$tmp/log"
    fail "cmake --install failed"
}
entry=$tmp/root$prefix/share/applications/$appid.desktop
key() { sed -n "s/^$1=//p" "$entry" | head -n 1; }
exec_line=$(key Exec)
wm_class=$(key StartupWMClass)
name=$(key Name)
[ -n "$exec_line" ] && [ -n "$wm_class" ] || fail "the entry lacks Exec or StartupWMClass"

# The server says which display it took on file descriptor 3 once it is ready.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
display=:$(head -n 1 "$tmp/display")
[ "$display" != ":" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

# As a menu would: the Exec line through the shell, the program found on PATH.
env -i PATH="$tmp/root$prefix/bin:/usr/bin:/bin" HOME="$tmp" DISPLAY="$display" \
    sh -c "exec $exec_line" >"$tmp/program.log" 2>&1 &
program=$!

window=""
for _ in $(seq 300); do
    window=$(DISPLAY=$display xwininfo -root -children 2>/dev/null |
             awk -v title="\"$name\":" '$2 == title { print $1; exit }')
    [ -n "$window" ] && break
    kill -0 "$program" 2>/dev/null || fail "the program ended: $(cat "$tmp/program.log")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled \"$name\" within 30 s: $(cat "$tmp/program.log")"
class=$(DISPLAY=$display xprop -id "$window" WM_CLASS)
case "$class" in
    *", \"$wm_class\"") echo "launch: window $window, $class" ;;
    *) fail "the window's $class does not end in StartupWMClass \"$wm_class\"" ;;
esac
