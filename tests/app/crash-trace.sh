#!/usr/bin/env bash
# The game binary leaves a trace when it dies of a signal: a long headless run is sent SIGSEGV once
# its handler is in place; it must die of that signal, with the signal line and a backtrace on
# standard error, after the event lines it had printed (a whole number of lines, from the first).
#   crash-trace.sh BINARY WORK
set -euo pipefail
binary="$1" work="$2"
rm -rf "$work" && mkdir -p "$work"
"$binary" run --start 1 --seconds 80000 --data-dir "$work/data" >"$work/out" 2>"$work/err" &
pid=$!
# The handler is in place once the process catches SIGSEGV (bit 11 of its SigCgt mask).
for _ in $(seq 200); do
    mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$mask" ] && (((16#$mask >> 10) & 1)) && break
    sleep 0.05
done
sleep 1
kill -SEGV "$pid"
status=0
wait "$pid" || status=$?
fail() {
    echo "crash-trace: $*" >&2
    echo "--- stdout (head):" >&2 && head -5 "$work/out" >&2
    echo "--- stderr:" >&2 && cat "$work/err" >&2
    exit 1
}
[ "$status" -eq $((128 + 11)) ] || fail "exit status $status, not death by SIGSEGV"
[ "$(head -1 "$work/err")" = "escape-house: crashed with SIGSEGV (invalid memory access); backtrace:" ] ||
    fail "no signal line first on standard error"
[ "$(wc -l <"$work/err")" -ge 3 ] || fail "no backtrace after the signal line"
[ -s "$work/out" ] || fail "nothing of the run's output reached standard output"
[ "$(head -1 "$work/out")" = "0 0.000 scene 0 MainMenu" ] || fail "the run's first line is missing"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "the output ends inside a line"
