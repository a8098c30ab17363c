"""The scene generator's package: see tools/gen_scenes.py and docs/levels.md."""
