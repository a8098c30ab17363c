"""The flame flipbook: 16 frames of a licking flame in a 4 x 4 grid, written as
assets/effects/flame.png (RGBA, premultiplied by nothing: colour in RGB, coverage in A).

    blender -b --factory-startup --python art/effects/flames.py

Each frame is a teardrop of heat eaten into by turbulence that scrolls upward; the last frame
runs into the first, so a particle can loop it. Hot white-yellow at the core, orange, then deep
red at the ragged edge.
"""
import math
import os
import sys

import bpy
from mathutils import Vector, noise

HERE = os.path.dirname(os.path.abspath(__file__))
# art/build passes the folder to write into after `--`; run by hand, it writes into assets/.
_ARGS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT = os.path.join(_ARGS[0] if _ARGS else os.path.join(HERE, "..", "..", "assets"), "effects", "flame.png")
FRAME = 64
GRID = 4


def heat(x, y, phase):
    """0..1 heat at (x, y) in [-1, 1] (y up) at `phase` in [0, 1) of the loop."""
    # The upper part sways, more the higher it is.
    a = 2 * math.pi * phase
    x -= 0.3 * max(0.0, y + 0.5) * noise.noise(Vector((math.cos(a) * 0.8, math.sin(a) * 0.8, y)))
    # A teardrop: wide and round at the bottom, drawn out to a point at the top.
    width = 0.55 * (1.0 - max(0.0, (y + 0.4) / 1.25)) if y > -0.4 else 0.55 * math.sqrt(
        max(0.0, 1.0 - ((y + 0.4) / 0.5) ** 2))
    if width <= 0.0:
        return 0.0
    body = max(0.0, 1.0 - abs(x) / width)
    # Turbulence moving up; sampled on a circle in time so the loop closes.
    p = Vector((x * 2.2, y * 1.6 - phase * 3.0, 0.0)) + Vector((math.cos(a), math.sin(a), 0)) * 0.6
    t = noise.turbulence(p, 3, False, noise_basis="PERLIN_ORIGINAL")
    lick = 0.5 + 0.5 * noise.noise(Vector((x * 1.5, y * 0.8 - phase * 2.0, math.cos(a))))
    # Eaten from inside the body only, so no stray wisps float free of it.
    h = body * (0.55 + 0.8 * lick - 0.6 * abs(t) * (0.4 + (y + 1.0) * 0.5))
    return max(0.0, min(1.0, h * 1.4))


def colour(h):
    """Heat to colour: red at the edge, orange, yellow, white-hot core."""
    stops = [(0.0, (0.5, 0.05, 0.0)), (0.35, (0.95, 0.3, 0.02)), (0.7, (1.0, 0.72, 0.2)),
             (1.0, (1.0, 0.97, 0.8))]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if h <= t1:
            f = (h - t0) / (t1 - t0)
            return [a + (b - a) * f for a, b in zip(c0, c1)]
    return list(stops[-1][1])


def main():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    size = FRAME * GRID
    pixels = [0.0] * (size * size * 4)
    frames = GRID * GRID
    for index in range(frames):
        # Frame 0 at the top left, reading along rows, as the renderer picks them.
        col, row = index % GRID, index // GRID
        for py in range(FRAME):
            for px in range(FRAME):
                x = (px + 0.5) / FRAME * 2 - 1
                y = (py + 0.5) / FRAME * 2 - 1
                h = heat(x, y, index / frames)
                r, g, b = colour(h)
                a = min(1.0, h * 2.2)
                # Blender images store rows from the bottom.
                iy = (GRID - 1 - row) * FRAME + py
                ix = col * FRAME + px
                at = (iy * size + ix) * 4
                pixels[at:at + 4] = (r, g, b, a)
    image = bpy.data.images.new("flame", size, size, alpha=True)
    image.pixels = pixels
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    image.filepath_raw = os.path.abspath(OUT)
    image.file_format = "PNG"
    image.save()
    print("flame flipbook: %d frames of %d px" % (frames, FRAME))


if __name__ == "__main__":
    main()
