#!/usr/bin/env bash
# The game binary leaves a trace when it dies of a signal: a long headless run is sent SIGSEGV once
# its handler is in place; it must die of that signal, with the signal line and a backtrace on
# standard error, after the event lines it had printed (a whole number of lines, from the first).
#   crash-trace.sh BINARY WORK
set -euo pipefail
binary="$1" work="$2"
rm -rf "$work" && mkdir -p "$work"
XDG_STATE_HOME="$work/state" "$binary" run --start 1 --seconds 80000 --data-dir "$work/data" \
    >"$work/out" 2>"$work/err" &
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
signal_line="escape-house: crashed with SIGSEGV (invalid memory access)"
[ "$(grep -v '^info ' "$work/err" | head -1)" = "$signal_line" ] ||
    fail "no signal line first on standard error (after the info lines)"
grep -A1 -x "$signal_line" "$work/err" | grep -qE '^escape-house [0-9.]+ \(build [0-9a-f]{16,}\)$' ||
    fail "no version and build id after the signal line"
[ "$(wc -l <"$work/err")" -ge 4 ] || fail "no backtrace after the signal line"
traces=("$work"/state/escape-house/crash-*.txt)
[ -f "${traces[0]}" ] || fail "no trace file under \$XDG_STATE_HOME/escape-house"
[ "$(head -1 "${traces[0]}")" = "$signal_line" ] || fail "the trace file does not start with the signal line"
grep -q "(build " "${traces[0]}" || fail "the trace file lacks the build id"
grep -qF "the trace is also in ${traces[0]}" "$work/err" || fail "standard error does not name the trace file"
[ -s "$work/out" ] || fail "nothing of the run's output reached standard output"
[ "$(head -1 "$work/out")" = "0 0.000 scene 0 MainMenu" ] || fail "the run's first line is missing"
[ "$(tail -c 1 "$work/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "the output ends inside a line"
