#!/usr/bin/env bash
# A scene edited under a running headless game is reloaded and its change takes effect: a copy of
# the scenes is played with --watch; once level 1 runs, an object is added to its file, and a
# script step later switches that object off, which only the edited scene has.
#   watch-run.sh BINARY SCENES WORK
set -euo pipefail
binary="$1" scenes="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
cp -r "$scenes" "$work/scenes"
cat >"$work/probe.json" <<'JSON'
{"steps": [{"time": 8.0, "do": "deactivate", "path": "WatchProbe"}]}
JSON
"$binary" run --watch --scenes "$work/scenes" --start 1 --seconds 9 --script "$work/probe.json" \
    --data-dir "$work/data" >"$work/out" 2>"$work/err" &
pid=$!
# Once the watcher has taken the level's files as they are, they are edited.
for _ in $(seq 400); do
    grep -q ' info Watching .*Level1.json and ' "$work/out" && break
    sleep 0.05
done
python3 - "$work/scenes/Level1.json" <<'PY'
import json, sys
path = sys.argv[1]
scene = json.load(open(path))
scene["objects"].append({"name": "WatchProbe"})
json.dump(scene, open(path, "w"), indent=1)
PY
status=0
wait "$pid" || status=$?
fail() {
    echo "watch-run: $*" >&2
    echo "--- stdout:" >&2 && grep -v ' design \| ad ' "$work/out" >&2
    echo "--- stderr:" >&2 && cat "$work/err" >&2
    exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "info Scene .*Level1.json changed and was reloaded" "$work/out" || fail "no reload line"
grep -q "WatchProbe' names nothing" "$work/out" && fail "the edited scene's object was not there"
grep -q " error " "$work/out" && fail "an error line"
exit 0
