#!/usr/bin/env bash
# The labels program against whatever stands at labels.pdf: a FIFO, a folder, a socket, a
# read-only file and a link to a read-only file are refused and left as they were (the program
# ends with 1, not with an abort); a link to a writable file is followed and the file replaced.
# (Run as root, a read-only file is writable, as for every writer: it is replaced then.)
# Usage: targets.sh BUILD_DIR WORK_DIR
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
work="${2:?work folder}"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run() { # case-folder -> exit status of the program
    "$build/bin/labels_example" "$1" "$here/../../data/labels" > "$1.out" 2>&1
}

for kind in fifo folder socket readonly link-readonly link; do
    out="$work/$kind"
    rm -rf "$out" && mkdir -p "$out"
    case $kind in
        fifo) mkfifo "$out/labels.pdf" ;;
        folder) mkdir "$out/labels.pdf" && echo kept > "$out/labels.pdf/inside.txt" ;;
        socket) /usr/bin/python3 -c "import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])" "$out/labels.pdf" ;;
        readonly) echo previous > "$out/labels.pdf" && chmod 444 "$out/labels.pdf" ;;
        link-readonly) echo previous > "$out/target.pdf" && chmod 444 "$out/target.pdf" && ln -s target.pdf "$out/labels.pdf" ;;
        link) echo previous > "$out/target.pdf" && ln -s target.pdf "$out/labels.pdf" ;;
    esac
    run "$out"
    status=$?
    expected=1
    writable=no
    [ "$kind" = link ] && writable=yes
    [ "$(id -u)" = 0 ] && { [ "$kind" = readonly ] || [ "$kind" = link-readonly ]; } && writable=yes
    [ "$writable" = yes ] && expected=0
    [ "$status" = "$expected" ] || fail "$kind: exit $status, expected $expected ($(tail -n 3 "$out.out"))"
    case $kind in
        fifo) [ -p "$out/labels.pdf" ] || fail "fifo: the FIFO is gone" ;;
        folder) [ -f "$out/labels.pdf/inside.txt" ] || fail "folder: the folder or its file is gone" ;;
        socket) [ -S "$out/labels.pdf" ] || fail "socket: the socket is gone" ;;
        readonly)
            if [ "$writable" = yes ]; then
                head -c 4 "$out/labels.pdf" | grep -q '%PDF' || fail "readonly (as root): not printed"
            else
                [ "$(cat "$out/labels.pdf")" = previous ] || fail "readonly: the previous file was not kept"
            fi ;;
        link-readonly | link)
            [ -L "$out/labels.pdf" ] || fail "$kind: the link is gone"
            if [ "$writable" = yes ]; then
                head -c 4 "$out/target.pdf" | grep -q '%PDF' || fail "$kind: the file it names was not printed"
            else
                [ "$(cat "$out/target.pdf")" = previous ] || fail "$kind: the file it names was not kept"
            fi ;;
    esac
    if [ "$writable" = no ]; then
        grep -q 'Cannot write' "$out.out" || fail "$kind: the refusal is not named"
    fi
    chmod -R u+w "$out" 2>/dev/null
done
[ "$failures" = 0 ] && echo "every target kept or written as it should be"
exit "$failures"
