#!/usr/bin/env bash
# The game's window carries the desktop entry's StartupWMClass as its class (so a desktop groups
# it under the entry) and the game's icon. Run under xvfb-run; the window of a long screenshot
# run is looked at with xwininfo and xprop, then the run is stopped.
#   window-class.sh BINARY DESKTOP-ENTRY WORK
set -euo pipefail
binary="$1" entry="$2" work="$3"
rm -rf "$work" && mkdir -p "$work"
wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
[ -n "$wanted" ] || { echo "window-class: $entry has no StartupWMClass" >&2; exit 1; }
"$binary" --screenshot "$work/shot.png" --frames 100000 --data-dir "$work/data" 2>"$work/err" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
# The window appears before SDL gives it its icon: look until both are there, or time runs out.
window="" class="" icon=""
for _ in $(seq 300); do
    # Windows come and go while the game starts: a failed look is tried again.
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Escape House"/ {print $1; exit}' || true)
    if [ -n "$window" ]; then
        class=$(xprop -id "$window" WM_CLASS 2>/dev/null || true)
        icon=$(xprop -id "$window" _NET_WM_ICON 2>/dev/null | head -1 || true)
        [[ "$icon" == *"Icon (64 x 64)"* ]] && break
    fi
    sleep 0.1
done
[ -n "$window" ] || {
    echo "window-class: no window named Escape House appeared: $(cat "$work/err")" >&2
    exit 1
}
[ "$class" = "WM_CLASS(STRING) = \"$wanted\", \"$wanted\"" ] ||
    { echo "window-class: $class, not $wanted as $entry says" >&2; exit 1; }
[[ "$icon" == *"Icon (64 x 64)"* ]] || { echo "window-class: no 64x64 icon: $icon" >&2; exit 1; }
