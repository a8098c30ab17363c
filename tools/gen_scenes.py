#!/usr/bin/env python3
"""Writes the game's five scenes, their manifest and the level walkthroughs from the designs in
tools/scenes/ (a kit of scene pieces, the house, the interface, what every level has, the menu
and one file per level).

    python3 tools/gen_scenes.py           # (re)writes scenes/*.json and scenes/walkthroughs/*.json
    python3 tools/gen_scenes.py --check   # exits 1 when a file differs from what it would write

After writing scenes, bake their navigation meshes again: ./play bake-nav (escape-house bake-nav).

The levels share most of their set-up (the player, the user interface, the level systems, the enemy
and the item assets), so they are built here from the same pieces instead of being copied by hand.
Standard library only; the output is the same byte for byte on every run. docs/levels.md explains
the designs and the walkthrough format.
"""

import sys

from scenes.kit import ROOT, SCENES, WALKTHROUGHS, dump
from scenes.menu import menu_scene
from scenes.level1 import level1
from scenes.level2 import level2
from scenes.level3 import level3
from scenes.level4 import level4


# ---------------------------------------------------------------------------------------------
# Writing

MANIFEST = {"scenes": [{"name": "MainMenu", "file": "MainMenu.json"}] +
                      [{"name": "Level%d" % i, "file": "Level%d.json" % i} for i in range(1, 5)]}


def outputs():
    files = {SCENES / "manifest.json": MANIFEST, SCENES / "MainMenu.json": menu_scene()}
    for build in (level1, level2, level3, level4):
        level = build()
        files[SCENES / ("Level%d.json" % level.index)] = level.scene()
        files[WALKTHROUGHS / ("level%d.json" % level.index)] = level.walkthrough()
    return {path: dump(data) + "\n" for path, data in files.items()}


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    wrote_scene = False
    for path, text in outputs().items():
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        if check:
            stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            print("wrote", path.relative_to(ROOT))
            wrote_scene = wrote_scene or path.parent == ROOT / "scenes"
    for path in stale:
        print("out of date:", path.relative_to(ROOT), file=sys.stderr)
    if wrote_scene:
        print("scenes changed: bake their navigation meshes again with ./play bake-nav")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

