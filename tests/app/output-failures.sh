#!/usr/bin/env bash
# Every command whose output cannot be written ends with one line naming the failure and exit
# status 1: onto /dev/full, a closed standard output and a pipe whose reader is gone; and a
# screenshot onto /dev/full or a full disk (a 64 KiB tmpfs in a mount namespace) leaves no
# partial file. Lines the game logs ("info ...") may come before the failure line.
#   output-failures.sh BINARY WORK
set -euo pipefail
binary="$1" work="$2"
rm -rf "$work" && mkdir -p "$work"
failures=0
fail() {
    echo "output-failures: $*" >&2
    failures=$((failures + 1))
}

# expect_one_failure WHAT STATUS ERRFILE: status 1 and one line besides the log's info lines.
expect_one_failure() {
    local what="$1" status="$2" err="$3"
    [ "$status" -eq 1 ] || fail "$what: exit status $status, not 1 ($(cat "$err"))"
    local lines
    lines=$(grep -vc '^info ' "$err" || true)
    [ "$lines" -eq 1 ] || fail "$what: $lines lines on standard error, not one: $(cat "$err")"
}

without_reader() {
    python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.call(sys.argv[1:], stdout=w))' "$@"
}

commands=(
    "--version"
    "--help"
    "check"
    "run --start 1 --frames 30"
    "explore --level 1 --runs 1 --seconds 1"
    "autoplay --help"
    "bake-nav --check"
)
for command in "${commands[@]}"; do
    read -ra args <<<"$command"
    status=0
    "$binary" "${args[@]}" >/dev/full 2>"$work/err" || status=$?
    expect_one_failure "$command > /dev/full" "$status" "$work/err"
    status=0
    "$binary" "${args[@]}" >&- 2>"$work/err" || status=$?
    expect_one_failure "$command with standard output closed" "$status" "$work/err"
    status=0
    without_reader "$binary" "${args[@]}" 2>"$work/err" || status=$?
    expect_one_failure "$command into a pipe without a reader" "$status" "$work/err"
done

if [ -n "${DISPLAY:-}" ]; then
    status=0
    "$binary" --screenshot /dev/full --frames 2 --data-dir "$work/data" >/dev/null \
        2>"$work/err" || status=$?
    expect_one_failure "--screenshot /dev/full" "$status" "$work/err"
    [ -c /dev/full ] || fail "--screenshot /dev/full replaced the device"
    mkdir -p "$work/small"
    status=0
    unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs "$0" && "$@"; status=$?;
                       ls -A "$0" >&2; exit $status' "$work/small" "$binary" --screenshot \
        "$work/small/shot.png" --frames 2 --data-dir "$work/data" >/dev/null 2>"$work/err" ||
        status=$?
    expect_one_failure "--screenshot onto a full disk" "$status" "$work/err"
    grep -q 'shot.png' "$work/err" || fail "the full-disk failure does not name the file"
fi
[ "$failures" -eq 0 ]
