#!/bin/bash
# What `cmake --install` lays down: exactly the expected files, under a prefix of the test's choosing
# inside DESTDIR, and nothing outside that prefix; the desktop entry, the metainfo and the manual page
# clean under their validators; every PNG icon of its folder's size.
# Usage: check_install.sh <cmake> <build dir> <expected file list> <application id>
set -u
cmake=$1
build=$2
expected=$3
appid=$4
prefix=/opt/quorbel-check
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
installed=$root$prefix

if ! DESTDIR=$root "$cmake" --install "$build" --prefix "$prefix" >"$tmp/log" 2>&1; then
    cat "$tmp/log"
    echo "FAIL: cmake --install failed"
    exit 1
fi

# Files: the list, exactly. Folders: the prefix's ancestors, or inside the prefix.
grep -v '^#' "$expected" | sed "s|^|$prefix/|" | sort >"$tmp/expected"
(cd "$root" && find . -mindepth 1 ! -type d | sed 's|^\.||' | sort) >"$tmp/actual"
diff -u "$tmp/expected" "$tmp/actual" >"$tmp/diff" || fail "installed files differ from the list:
$(cat "$tmp/diff")"
while read -r dir; do
    case "$prefix/" in "$dir"/*) continue ;; esac
    case "$dir/" in "$prefix"/*) continue ;; esac
    fail "folder outside the prefix: $dir"
done < <(cd "$root" && find . -mindepth 1 -type d | sed 's|^\.||')
[ -x "$installed/bin/quorbel" ] || fail "bin/quorbel is not executable"

# The validators must be silent, not merely succeed.
desktop=$installed/share/applications/$appid.desktop
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
# The tree's check validates the metainfo and finds its desktop entry. Errors, warnings and infos
# count; pedantic hints do not (one asks for a lower-case id, against the reverse-DNS name the
# desktop entry is installed by).
[ -f "$installed/share/metainfo/$appid.metainfo.xml" ] || fail "no metainfo file"
out=$(appstreamcli validate-tree --no-net --no-color "$installed" 2>&1) || fail "appstreamcli validate-tree: $out"
echo "$out" | grep -E '^ *[EWI]: ' && fail "appstreamcli validate-tree has remarks"
man=$installed/share/man/man1/quorbel.1.gz
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man" 2>&1 >/dev/null)
[ -z "$out" ] || fail "man --warnings: $out"

# A PNG's size is in its IHDR chunk: bytes 16 to 23, width and height as 32-bit big-endian numbers.
for png in "$installed"/share/icons/hicolor/*/apps/"$appid".png; do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
    size="$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))x$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))"
    [ "$size" = "$folder" ] || fail "$folder icon is $size"
done

[ "$failures" -eq 0 ] && echo "install: $(wc -l <"$tmp/actual") files, all checks held"
exit $((failures > 0))
