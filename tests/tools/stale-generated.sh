#!/usr/bin/env bash
# Each generator's check names what an edit of its source leaves stale: in a scratch copy of the
# tree, every generator (a prop family, the creature, the flames, a lightmap bake and the scene it
# reads, the scene generator, the sound renderer, the level cards) is edited in turn and its
# check must fail, naming the output where it names one.
#   stale-generated.sh SOURCE WORK
set -euo pipefail
source="$1" work="$2"
rm -rf "$work" && mkdir -p "$work"
for part in art assets scenes tools; do
    cp -r "$source/$part" "$work/$part"
done
cd "$work"
failures=0
fail() {
    echo "stale-generated: $*" >&2
    failures=$((failures + 1))
}
python3 art/build --check || fail "the untouched copy is not current"
python3 tools/gen_scenes.py --check >/dev/null || fail "the untouched copy's scenes are not current"

# expect_stale FILE OUTPUT: an edit of FILE makes art/build --check fail naming OUTPUT.
expect_stale() {
    local file="$1" output="$2"
    cp "$file" "$file.orig"
    echo "# an edit" >>"$file"
    if python3 art/build --check 2>"$work/err"; then
        fail "art/build --check passed after $file was edited"
    elif ! grep -q "out of date: $output " "$work/err"; then
        fail "art/build --check did not name $output after $file was edited:"
        cat "$work/err" >&2
    fi
    mv "$file.orig" "$file"
}
expect_stale art/props/units.py props/units.glb
expect_stale art/creature/creature.py creature/creature.glb
expect_stale art/effects/flames.py effects/flame.png
expect_stale art/lighting/level2.py lightmaps/Level2.png
expect_stale scenes/Level3.json lightmaps/Level3.png

# The scene generator is checked by what it writes: a changed caption is a stale scene.
level=tools/scenes/level1.py
cp "$level" "$level.orig"
sed -i 's/"Take it with you"/"Take it along"/' "$level"
cmp -s "$level" "$level.orig" && fail "the caption to edit is gone"
python3 tools/gen_scenes.py --check >/dev/null 2>&1 && fail "gen_scenes.py --check passed after an edit"
mv "$level.orig" "$level"

# The sounds are checked by the hash of their renderer's inputs.
cp art/sound/render.cpp art/sound/render.cpp.orig
echo "// an edit" >>art/sound/render.cpp
sh art/sound/build --check >/dev/null 2>&1 && fail "art/sound/build --check passed after render.cpp was edited"
mv art/sound/render.cpp.orig art/sound/render.cpp

# The level cards are checked by a hash of the scenes and art they show.
python3 tools/render-pictures --check >/dev/null || fail "the untouched copy's level cards are not current"
cp scenes/Level2.json scenes/Level2.json.orig
python3 -c 'import json, sys
scene = json.load(open(sys.argv[1]))
scene["objects"].append({"name": "AnEdit"})
json.dump(scene, open(sys.argv[1], "w"))' scenes/Level2.json
python3 tools/render-pictures --check >/dev/null 2>&1 && fail "render-pictures --check passed after a scene was edited"
mv scenes/Level2.json.orig scenes/Level2.json

[ "$failures" -eq 0 ]
