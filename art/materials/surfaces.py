"""The house's tiling surfaces: plaster, wallpapers, paint, floorboards, tiles, carpet, brick and
wood, each baked to colour, normal and roughness maps, and library.json listing their repeat in
metres and roughness."""

import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
folder = os.path.join(a.out_dir(), "materials")
os.makedirs(folder, exist_ok=True)
library = {}


def surface(name, tile, roughness):
    def register(build):
        library[name] = {"tile": tile, "roughness": roughness}
        a.bake_tile(build(a.Tiling(name)), name, folder)
        return build
    return register


@surface("plaster", 2.0, 1.0)
def plaster(t):
    blotch = t.torus_noise(6, 6, 6.0)
    fine = t.torus_noise(60, 60, 2.0)
    col = t.ramp(blotch, [(0.35, (0.62, 0.6, 0.56)), (0.65, (0.72, 0.7, 0.66))])
    t.bump(t.math("ADD", blotch, t.math("MULTIPLY", fine, 0.5)), 0.15)
    return t.finish(col, t.ramp(fine, [(0.3, (0.8,) * 3), (0.7, (0.95,) * 3)]))


def wallpaper(t, ground, ink, stripes, motif_scale):
    stripe = t.bands(t.u, stripes, 0.12)
    wave_u = t.math("SINE", t.math("MULTIPLY", t.u, 2 * 3.14159265 * stripes))
    wave_v = t.math("SINE", t.math("MULTIPLY", t.v, 2 * 3.14159265 * 4 * motif_scale))
    swirl = t.math("MULTIPLY", t.torus_noise(stripes * 6, 24, 2.0), 0.5)
    motif = t.math("ADD", t.math("ABSOLUTE", t.math("MULTIPLY", wave_u, wave_v)), swirl)
    figure = t.math("GREATER_THAN", motif, 0.9)
    pattern = t.math("MAXIMUM", stripe, figure)
    age = t.torus_noise(3, 3, 5.0)
    col = t.mix(pattern, ground, ink)
    col = t.mix(t.math("MULTIPLY", age, 0.35), col, (0.25, 0.2, 0.14))
    t.bump(pattern, 0.06)
    return t.finish(col, t.ramp(pattern, [(0.0, (0.85,) * 3), (1.0, (0.55,) * 3)]))


@surface("wallpaper_green", 0.75, 1.0)
def wallpaper_green(t):
    return wallpaper(t, (0.1, 0.16, 0.11), (0.2, 0.22, 0.13), 3, 1.0)


@surface("wallpaper_rose", 0.6, 1.0)
def wallpaper_rose(t):
    return wallpaper(t, (0.3, 0.17, 0.17), (0.42, 0.3, 0.25), 4, 1.2)


@surface("paint_sage", 1.5, 1.0)
def paint_sage(t):
    roller = t.torus_noise(4, 30, 3.0)
    col = t.ramp(roller, [(0.3, (0.36, 0.41, 0.33)), (0.7, (0.42, 0.47, 0.38))])
    t.bump(t.torus_noise(80, 80, 2.0), 0.05)
    return t.finish(col, 0.8)


@surface("paint_blue", 1.5, 1.0)
def paint_blue(t):
    roller = t.torus_noise(4, 30, 3.0)
    col = t.ramp(roller, [(0.3, (0.26, 0.31, 0.4)), (0.7, (0.31, 0.36, 0.46))])
    t.bump(t.torus_noise(80, 80, 2.0), 0.05)
    return t.finish(col, 0.8)


@surface("oak_floor", 1.2, 0.9)
def oak_floor(t):
    # Boards 12 cm wide and 1.2 m long, as a room is floored, each row cut at its own place.
    planks = 10
    tone = t.cell_hash(t.u, planks)
    shifted = t.math("FRACT", t.math("ADD", t.v, tone))
    seam = t.math("MAXIMUM", t.bands(t.u, planks, 0.05),
                  t.math("LESS_THAN", t.math("MINIMUM", shifted, t.math("SUBTRACT", 1, shifted)),
                         0.004))
    grain = t.torus_noise(planks * 14, 3, 4.0, 2.0)
    light = t.ramp(tone, [(0.0, (0.3, 0.17, 0.08)), (1.0, (0.45, 0.28, 0.14))])
    col = t.mix(t.math("MULTIPLY", grain, 0.6), light, (0.16, 0.08, 0.04))
    col = t.mix(seam, col, (0.05, 0.03, 0.02))
    t.bump(t.math("SUBTRACT", grain, t.math("MULTIPLY", seam, 2.0)), 0.25)
    return t.finish(col, t.ramp(grain, [(0.2, (0.45,) * 3), (0.8, (0.7,) * 3)]))


@surface("tiles_check", 0.8, 0.6)
def tiles_check(t):
    n = 4
    cu = t.math("FLOOR", t.math("MULTIPLY", t.u, n))
    cv = t.math("FLOOR", t.math("MULTIPLY", t.v, n))
    parity = t.math("MODULO", t.math("ADD", cu, cv), 2.0)
    grout = t.math("MAXIMUM", t.bands(t.u, n, 0.04), t.bands(t.v, n, 0.04))
    dirt = t.torus_noise(10, 10, 5.0)
    col = t.mix(parity, (0.75, 0.73, 0.68), (0.1, 0.1, 0.11))
    col = t.mix(grout, col, (0.3, 0.28, 0.25))
    col = t.mix(t.math("MULTIPLY", dirt, 0.3), col, (0.2, 0.17, 0.12))
    t.bump(t.math("SUBTRACT", 1.0, grout), 0.4)
    return t.finish(col, t.mix(grout, (0.25, 0.25, 0.25), (0.9, 0.9, 0.9)))


@surface("carpet", 0.6, 1.0)
def carpet(t):
    # A neutral wool the rugs tint: a woven lattice of medallions over a soft pile.
    pile = t.torus_noise(120, 120, 2.0)
    lattice = t.math("MULTIPLY", t.math("SINE", t.math("MULTIPLY", t.u, 2 * 3.14159265 * 2)),
                     t.math("SINE", t.math("MULTIPLY", t.v, 2 * 3.14159265 * 2)))
    border = t.math("GREATER_THAN", t.math("ABSOLUTE", lattice), 0.75)
    col = t.ramp(pile, [(0.3, (0.32, 0.3, 0.27)), (0.7, (0.42, 0.4, 0.36))])
    col = t.mix(border, col, (0.6, 0.5, 0.28))
    t.bump(pile, 0.3)
    return t.finish(col, 1.0)


@surface("brick", 1.0, 1.0)
def brick(t):
    rows = 12
    row = t.math("FLOOR", t.math("MULTIPLY", t.v, rows))
    offset = t.math("MULTIPLY", t.math("MODULO", row, 2.0), 0.5 / 4)
    across = t.math("ADD", t.u, offset)
    mortar = t.math("MAXIMUM", t.bands(t.v, rows, 0.12), t.bands(across, 4, 0.05))
    tone = t.cell_hash(across, 4, 0.0)
    tone = t.math("FRACT", t.math("ADD", tone, t.math("MULTIPLY", row, 0.37)))
    col = t.ramp(tone, [(0.0, (0.3, 0.1, 0.06)), (1.0, (0.45, 0.18, 0.1))])
    col = t.mix(mortar, col, (0.45, 0.42, 0.38))
    col = t.mix(t.math("MULTIPLY", t.torus_noise(20, 20, 4.0), 0.4), col, (0.08, 0.05, 0.04))
    t.bump(t.math("SUBTRACT", 1.0, mortar), 0.5)
    return t.finish(col, 1.0)


def wood_surface(t, light, dark):
    rings = t.torus_noise(3, 40, 3.0, 4.0)
    fine = t.torus_noise(8, 160, 2.0)
    col = t.ramp(t.math("ADD", rings, t.math("MULTIPLY", fine, 0.3)),
                 [(0.45, dark), (0.75, light)])
    t.bump(rings, 0.08)
    return t.finish(col, t.ramp(fine, [(0.3, (0.5,) * 3), (0.7, (0.65,) * 3)]))


@surface("wood", 1.0, 0.9)
def wood(t):
    return wood_surface(t, (0.42, 0.26, 0.13), (0.24, 0.13, 0.06))


@surface("wood_dark", 1.0, 0.9)
def wood_dark(t):
    return wood_surface(t, (0.24, 0.14, 0.08), (0.1, 0.06, 0.035))


@surface("paint_white", 1.0, 0.7)
def paint_white(t):
    marks = t.torus_noise(6, 60, 3.0)
    col = t.ramp(marks, [(0.3, (0.7, 0.68, 0.63)), (0.7, (0.78, 0.76, 0.7))])
    t.bump(marks, 0.04)
    return t.finish(col, 0.45)


@surface("metal", 0.5, 0.7)
def metal(t):
    streak = t.torus_noise(2, 200, 2.0)
    col = t.ramp(streak, [(0.3, (0.45, 0.46, 0.48)), (0.7, (0.6, 0.61, 0.63))])
    return t.finish(col, t.ramp(streak, [(0.3, (0.35,) * 3), (0.7, (0.55,) * 3)]))


@surface("fabric", 0.25, 1.0)
def fabric(t):
    # A neutral woven cloth the upholstery, bedding and curtains tint: crossing threads, a
    # slight slub and wear.
    threads = 40
    warp = t.math("ABSOLUTE", t.math("SINE", t.math("MULTIPLY", t.u, 3.14159265 * threads)))
    weft = t.math("ABSOLUTE", t.math("SINE", t.math("MULTIPLY", t.v, 3.14159265 * threads)))
    cross = t.math("MULTIPLY", warp, weft)
    slub = t.torus_noise(8, 30, 3.0)
    col = t.ramp(t.math("ADD", t.math("MULTIPLY", cross, 0.6), t.math("MULTIPLY", slub, 0.5)),
                 [(0.2, (0.36,) * 3), (0.9, (0.6,) * 3)])
    t.bump(cross, 0.25)
    return t.finish(col, 0.95)


@surface("stone", 1.2, 0.85)
def stone(t):
    # Sawn slate flags for a hearth: a dark ground with lighter veins and worn patches.
    veins = t.torus_noise(5, 14, 6.0, 3.0)
    wear = t.torus_noise(3, 3, 4.0)
    col = t.ramp(veins, [(0.35, (0.16, 0.16, 0.17)), (0.55, (0.24, 0.24, 0.25)),
                         (0.7, (0.3, 0.29, 0.28))])
    col = t.mix(t.math("MULTIPLY", wear, 0.35), col, (0.36, 0.34, 0.31))
    t.bump(t.math("ADD", veins, t.math("MULTIPLY", t.torus_noise(70, 70, 2.0), 0.3)), 0.2)
    return t.finish(col, t.ramp(wear, [(0.3, (0.55,) * 3), (0.7, (0.8,) * 3)]))


@surface("grass", 1.0, 1.0)
def grass(t):
    # A mown lawn at night: fine blades over clumps and a few bare, darker patches.
    blades = t.torus_noise(90, 90, 2.0, 1.5)
    clumps = t.torus_noise(6, 6, 4.0)
    col = t.ramp(blades, [(0.3, (0.05, 0.1, 0.04)), (0.7, (0.13, 0.22, 0.08))])
    col = t.mix(t.math("MULTIPLY", clumps, 0.5), col, (0.09, 0.08, 0.04))
    t.bump(t.math("ADD", blades, t.math("MULTIPLY", clumps, 0.4)), 0.4)
    return t.finish(col, 1.0)


with open(os.path.join(folder, "library.json"), "w") as out:
    json.dump(library, out, indent=1, sort_keys=True)
    out.write("\n")
