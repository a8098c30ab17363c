"""The house's other furniture: the pantry's sideboard and shelves, the kitchen's drawer unit,
base units, counter run and cooker, benches, the television's cabinet, the bedroom's chest,
nightstand and footstool, the bath and basin, the shoe rack, the ceiling fan's motor, and
small things on walls and shelves: jars, vent grilles, a framed landscape.

Each prop is modelled in the game's axes (x across, y up, z toward the viewer) filling the box
its renderer gives it in the scenes; a piece standing sideways to its room (its front along x)
is modelled that way, since the scenes place these boxes without turning them."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()

oak = a.surface("wood", (1.0, 1.0, 0.95))
walnut = a.surface("wood_dark", (1.05, 1.0, 0.95))
pine = a.surface("wood", (1.6, 1.55, 1.4))
enamel = a.surface("paint_white", (1.05, 1.06, 1.07))
cream = a.surface("paint_white", (1.02, 0.97, 0.84))
porcelain = a.surface("paint_white", (1.19, 1.2, 1.2))
worktop = a.surface("wood", (0.85, 0.8, 0.72))
chrome = a.surface("metal", (1.5, 1.5, 1.5))
brass = a.surface("metal", (1.27, 0.93, 0.37))
iron = a.surface("metal", (0.055, 0.055, 0.055))
oven_glass = a.painted("OvenGlass", (0.05, 0.05, 0.06), 0.1, 0.01)
velvet = a.surface("fabric", (0.67, 0.1, 0.12))
leather = a.surface("paint_white", (0.34, 0.16, 0.08))
tin_blue = a.painted("TinBlue", (0.15, 0.25, 0.45), 0.3, 0.05)
jar_glass = a.painted("JarGlass", (0.55, 0.62, 0.5), 0.1, 0.05)
label = a.painted("Label", (0.85, 0.8, 0.65), 0.8, 0.05)
grey = a.surface("metal", (0.78, 0.78, 0.78))


def knob(x, y, z, material=brass, radius=0.014):
    """A round knob standing out toward +z from the face at `z`."""
    return a.sphere("Knob", radius, (x, -(z + radius * 0.7), y), (1, 0.9, 1), material, 12)


def bar_handle(x, y, z, length=0.12, upright=False):
    size = (0.012, length, 0.018) if upright else (length, 0.012, 0.018)
    return a.gbox("Handle", size, (x, y, z + 0.009), 0.005, chrome)


def door(w, h, x, y, z, material, t=0.02):
    """A fielded door or drawer front on the face at `z`."""
    return [a.gbox("Door", (w, h, t), (x, y, z + t / 2), 0.004, material),
            a.gbox("Field", (w - 0.08, h - 0.08, t * 0.4), (x, y, z + t), 0.015, material)]


def legs(w, d, h, material, inset=0.04, radius=0.02, taper=0.7):
    return [a.cylinder("Leg", radius, h, (sx * (w / 2 - inset), -sz * (d / 2 - inset), h / 2),
                       12, 0.003, material, radius2=radius * taper)
            for sx in (-1, 1) for sz in (-1, 1)]


# ---------------------------------------------------------------------------------------------
# Pantry and kitchen


def sideboard():
    """The pantry's sideboard carcass in (-0.52..0.52, 0..0.885, -0.01..0.45): open behind its
    two doors, a shelf inside, a moulded top."""
    parts = [a.gbox("Back", (1.0, 0.86, 0.03), (0, 0.43, 0.015), 0.003, walnut)]
    for x in (-0.49, 0.49):
        parts.append(a.gbox("Side", (0.03, 0.86, 0.44), (x, 0.43, 0.22), 0.004, walnut))
    parts.append(a.gbox("Bottom", (0.96, 0.08, 0.44), (0, 0.04, 0.22), 0.004, walnut))
    parts.append(a.gbox("Shelf", (0.96, 0.03, 0.42), (0, 0.4, 0.22), 0.003, oak))
    parts.append(a.gbox("Top", (1.04, 0.03, 0.46), (0, 0.87, 0.22), 0.01, oak))
    return a.join("Sideboard", parts)


def sideboard_door(name, hinge_side):
    """A door 0.5 x 0.8 x 0.03 with its knob by the meeting edge."""
    parts = [a.gbox("Door", (0.5, 0.8, 0.03), (0, 0, 0), 0.005, walnut)]
    parts.append(a.gbox("Field", (0.38, 0.66, 0.01), (0, 0, 0.016), 0.02, walnut))
    parts.append(knob(-hinge_side * 0.2, 0.05, 0.015))
    return a.join(name, parts)


def drawer_carcass():
    """The drawer unit's carcass 0.8 x 0.9 x 0.6, open at the front for its two drawers; the
    bottom bay has no back, so the vent in the wall behind it shows when its drawer is out."""
    parts = [a.gbox("Back", (0.8, 0.45, 0.02), (0, 0.675, -0.29), 0.003, enamel)]
    for x in (-0.39, 0.39):
        parts.append(a.gbox("Side", (0.02, 0.9, 0.6), (x, 0.45, 0), 0.004, enamel))
    parts.append(a.gbox("Plinth", (0.76, 0.05, 0.56), (0, 0.025, -0.01), 0.003, iron))
    parts.append(a.gbox("Rail", (0.76, 0.02, 0.58), (0, 0.61, 0), 0.003, enamel))
    parts.append(a.gbox("Top", (0.82, 0.04, 0.62), (0, 0.88, 0.0), 0.006, worktop))
    return a.join("DrawerCarcass", parts)


def deep_drawer():
    """A deep drawer 0.74 x 0.4 x 0.58: its box and a fielded front with a long bar handle."""
    parts = [a.gbox("Box", (0.72, 0.38, 0.56), (0, 0, -0.01), 0.004, enamel)]
    parts += door(0.74, 0.4, 0, 0, 0.27, enamel)
    parts.append(bar_handle(0, 0.12, 0.29, 0.2))
    return a.join("DeepDrawer", parts)


def base_unit():
    """A one-door base unit 0.5 x 0.9 x 0.6 under its worktop."""
    parts = [a.gbox("Plinth", (0.46, 0.1, 0.54), (0, 0.05, -0.03), 0.004, iron)]
    parts.append(a.gbox("Carcass", (0.5, 0.76, 0.56), (0, 0.48, -0.02), 0.004, enamel))
    parts.append(a.gbox("Worktop", (0.5, 0.04, 0.6), (0, 0.88, 0), 0.006, worktop))
    parts += door(0.48, 0.7, 0, 0.47, 0.26, enamel)
    parts.append(bar_handle(0.17, 0.7, 0.28, 0.12, upright=True))
    return a.join("BaseUnit", parts)


def counter_run():
    """A run of base units 0.6 x 0.9 x 2.4 standing along z, its four doors facing -x."""
    parts = [a.gbox("Plinth", (0.54, 0.1, 2.36), (0.03, 0.05, 0), 0.004, iron)]
    parts.append(a.gbox("Carcass", (0.56, 0.76, 2.4), (0.02, 0.48, 0), 0.004, enamel))
    parts.append(a.gbox("Worktop", (0.6, 0.04, 2.4), (0, 0.88, 0), 0.006, worktop))
    for i in range(4):
        z = -1.2 + 0.3 + 0.6 * i
        parts.append(a.gbox("Door", (0.02, 0.7, 0.58), (-0.27, 0.47, z), 0.004, enamel))
        parts.append(a.gbox("Field", (0.008, 0.62, 0.5), (-0.28, 0.47, z), 0.015, enamel))
        parts.append(a.gbox("Handle", (0.018, 0.12, 0.012), (-0.289, 0.7, z + 0.22), 0.005,
                            chrome))
    return a.join("CounterRun", parts)


def cooker():
    """An enamel cooker 0.6 x 0.9 x 0.6 facing +x: an oven door with a window and a rail
    handle, a row of knobs, a hob of four rings on top."""
    parts = [a.gbox("Body", (0.58, 0.86, 0.6), (-0.01, 0.43, 0), 0.02, cream)]
    parts.append(a.gbox("Hob", (0.6, 0.03, 0.6), (0, 0.875, 0), 0.006, iron))
    for dx in (-0.14, 0.14):
        for dz in (-0.14, 0.14):
            parts.append(a.torus("Ring", 0.07, 0.008, (dx, -dz, 0.895), (0, 0, 0), iron))
    parts.append(a.gbox("OvenDoor", (0.02, 0.5, 0.5), (0.28, 0.36, 0), 0.008, cream))
    parts.append(a.gbox("Window", (0.006, 0.26, 0.34), (0.29, 0.38, 0), 0.004, oven_glass))
    parts.append(a.cylinder("Rail", 0.01, 0.42, (0.3, 0, 0.66), 12, 0.0, chrome,
                            rot=(90, 0, 0)))
    for dz in (-0.2, -0.07, 0.07, 0.2):
        parts.append(a.cylinder("Knob", 0.018, 0.02, (0.29, -dz, 0.78), 14, 0.004, iron,
                                rot=(0, 90, 0)))
    return a.join("Cooker", parts)


def pantry_shelves():
    """Open shelving 0.45 x 1.8 x 1.2 (its length along z) with tins, jars and boxes on its
    boards."""
    parts = []
    for z in (-0.58, 0.58):
        for x in (-0.2, 0.2):
            parts.append(a.gbox("Upright", (0.04, 1.8, 0.04), (x, 0.9, z), 0.005, pine))
    boards = (0.1, 0.55, 1.0, 1.45, 1.78)
    for y in boards:
        parts.append(a.gbox("Board", (0.45, 0.025, 1.2), (0, y, 0), 0.004, pine))
    stock = [(tin_blue, "tin"), (jar_glass, "jar"), (label, "box"), (tin_blue, "jar"),
             (label, "tin"), (jar_glass, "box")]
    for i, y in enumerate(boards[:-1]):
        z = -0.48
        k = i
        while z < 0.45:
            material, kind = stock[k % len(stock)]
            k += 1
            if kind == "box":
                h = 0.22 + 0.04 * (k % 3)
                parts.append(a.gbox("Box", (0.22, h, 0.14), (0, y + 0.0125 + h / 2, z), 0.006,
                                    material))
                z += 0.19
            else:
                h = 0.12 if kind == "tin" else 0.18
                r = 0.05 if kind == "tin" else 0.055
                parts.append(a.cylinder("Can", r, h, (0.0, -z, y + 0.0125 + h / 2), 16, 0.004,
                                        material))
                if kind == "jar":
                    parts.append(a.cylinder("Lid", r * 0.9, 0.02, (0.0, -z, y + 0.0225 + h), 16,
                                            0.003, chrome))
                z += 2 * r + 0.05
    return a.join("PantryShelves", parts)


# ---------------------------------------------------------------------------------------------
# Hall and living room


def bench():
    """A hall bench 0.4 x 0.45 x 1.0 (its length along z): a padded seat on turned legs."""
    parts = [a.gbox("Frame", (0.4, 0.06, 1.0), (0, 0.36, 0), 0.008, walnut)]
    parts.append(a.cushion("Pad", (0.36, 0.96, 0.06), (0, 0, 0.42), leather))
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(a.cylinder("Leg", 0.025, 0.33, (sx * 0.16, -sz * 0.45, 0.165), 12,
                                    0.003, walnut, radius2=0.018))
        parts.append(a.gbox("Stretcher", (0.025, 0.03, 0.88), (sx * 0.16, 0.1, 0), 0.004,
                            walnut))
    return a.join("Bench", parts)


def tv_cabinet():
    """The television's low cabinet 0.7 x 0.5 x 0.45: two doors on short legs."""
    parts = [a.gbox("Carcass", (0.7, 0.42, 0.45), (0, 0.29, 0), 0.008, walnut)]
    parts += legs(0.66, 0.41, 0.08, walnut, 0.03, 0.018)
    for x in (-0.17, 0.17):
        parts += door(0.33, 0.36, x, 0.29, 0.225, walnut, 0.015)
        parts.append(knob(x - math.copysign(0.13, x), 0.29, 0.24, brass, 0.01))
    return a.join("TvCabinet", parts)


# ---------------------------------------------------------------------------------------------
# Bedroom, bathroom, hallway


def chest():
    """A blanket chest 0.9 x 0.5 x 0.45: a lidded box with brass corners, a lock plate and
    side handles."""
    parts = [a.gbox("Box", (0.86, 0.42, 0.41), (0, 0.23, 0), 0.01, oak)]
    parts.append(a.gbox("Plinth", (0.9, 0.04, 0.45), (0, 0.02, 0), 0.006, walnut))
    parts.append(a.gbox("Lid", (0.9, 0.06, 0.45), (0, 0.47, 0), 0.015, oak))
    for x in (-0.43, 0.43):
        for z in (-0.2, 0.2):
            parts.append(a.gbox("Corner", (0.045, 0.06, 0.045), (x * 0.99, 0.47, z * 1.0), 0.006,
                                brass))
    parts.append(a.gbox("LockPlate", (0.06, 0.08, 0.006), (0, 0.4, 0.208), 0.002, brass))
    return a.join("Chest", parts)


def nightstand():
    """A nightstand 0.45 x 0.55 x 0.4: a drawer over an open shelf, on tapered legs."""
    parts = [a.gbox("Top", (0.45, 0.025, 0.4), (0, 0.5375, 0), 0.006, walnut)]
    parts.append(a.gbox("Case", (0.42, 0.3, 0.37), (0, 0.375, -0.01), 0.005, walnut))
    parts.append(a.gbox("Shelf", (0.4, 0.02, 0.36), (0, 0.12, -0.01), 0.003, walnut))
    parts += legs(0.42, 0.37, 0.23, walnut, 0.02, 0.018)
    parts += door(0.4, 0.13, 0, 0.44, 0.18, walnut, 0.015)
    parts.append(knob(0, 0.44, 0.195, brass, 0.011))
    return a.join("Nightstand", parts)


def footstool():
    """A footstool 0.4 x 0.45 x 0.4: a buttoned velvet pad on four short legs."""
    parts = [a.cushion("Pad", (0.4, 0.4, 0.2), (0, 0, 0.34), velvet)]
    parts += legs(0.36, 0.36, 0.25, walnut, 0.03, 0.02)
    for x in (-0.08, 0.08):
        for z in (-0.08, 0.08):
            parts.append(a.sphere("Button", 0.01, (x, -z, 0.44), (1, 1, 0.5), velvet, 8))
    return a.join("Footstool", parts)


def bath():
    """A roll-top bath 1.6 x 0.6 x 0.75: its tub hollow, its rim rounded, chrome taps."""
    w, h, d, t = 1.6, 0.55, 0.75, 0.06
    parts = [a.gbox("Floor", (w - 0.1, 0.05, d - 0.1), (0, 0.05, 0), 0.02, porcelain)]
    for z in (-(d - t) / 2, (d - t) / 2):
        parts.append(a.gbox("Long", (w, h, t), (0, h / 2, z), 0.03, porcelain))
    for x in (-(w - t) / 2, (w - t) / 2):
        parts.append(a.gbox("End", (t, h, d), (x, h / 2, 0), 0.03, porcelain))
    parts.append(a.gbox("Inside", (w - 2 * t, 0.01, d - 2 * t), (0, 0.1, 0), 0.0, porcelain))
    for z in (-0.08, 0.08):
        parts.append(a.cylinder("Tap", 0.015, 0.05, (-(w / 2 - 0.03), -z, h + 0.025), 12, 0.003,
                                chrome))
        parts.append(a.cylinder("Spout", 0.008, 0.06, (-(w / 2 - 0.06), -z, h + 0.04), 10, 0.0,
                                chrome, rot=(0, 90, 0)))
    return a.join("Bath", parts)


def basin():
    """A pedestal basin 0.45 x 0.9 x 0.5: a rounded bowl on a tapering column, one tap."""
    parts = [a.cylinder("Pedestal", 0.09, 0.72, (0, 0, 0.36), 20, 0.01, porcelain,
                        radius2=0.07)]
    parts.append(a.gbox("Bowl", (0.45, 0.16, 0.45), (0, 0.8, 0.0), 0.06, porcelain))
    parts.append(a.gbox("Basin", (0.33, 0.01, 0.3), (0, 0.881, 0.03), 0.0, a.painted(
        "BasinShadow", (0.6, 0.62, 0.62), 0.2, 0.02)))
    parts.append(a.cylinder("Tap", 0.014, 0.06, (0, 0.19, 0.91), 12, 0.003, chrome))
    parts.append(a.cylinder("Spout", 0.007, 0.07, (0, 0.16, 0.935), 10, 0.0, chrome,
                            rot=(90, 0, 0)))
    return a.join("Basin", parts)


def shoe_rack():
    """A slatted shoe rack 0.9 x 0.5 x 0.35, open at front and back, with two pairs of shoes."""
    parts = []
    for x in (-0.43, 0.43):
        parts.append(a.gbox("End", (0.04, 0.5, 0.35), (x, 0.25, 0), 0.006, pine))
    for y in (0.08, 0.3):
        for z in (-0.1, 0.0, 0.1):
            parts.append(a.cylinder("Slat", 0.012, 0.82, (0, -z, y), 10, 0.0, pine,
                                    rot=(0, 90, 0)))
    parts.append(a.gbox("Top", (0.9, 0.025, 0.35), (0, 0.4875, 0), 0.005, pine))
    for x in (-0.2, -0.08, 0.12, 0.24):
        parts.append(a.cushion("Shoe", (0.09, 0.24, 0.08), (x, 0, 0.35), leather))
    return a.join("ShoeRack", parts)


def fan_motor():
    """The ceiling fan's motor 0.3 x 0.15 x 0.3: a brass drum with a rib and a domed cap."""
    parts = [a.cylinder("Drum", 0.15, 0.09, (0, 0, 0.0), 32, 0.01, brass)]
    parts.append(a.torus("Rib", 0.15, 0.008, (0, 0, 0.0), (0, 0, 0), brass))
    parts.append(a.sphere("Cap", 0.1, (0, 0, -0.045), (1, 1, 0.3), brass, 20))
    parts.append(a.cylinder("Collar", 0.05, 0.03, (0, 0, 0.06), 20, 0.004, brass))
    return a.join("FanMotor", parts)


def jars():
    """Three preserving jars 0.3 x 0.17 x 0.15 with their lids, of pickles, jam and beans."""
    parts = []
    for x, h, fill in ((-0.1, 0.15, (0.35, 0.45, 0.15)), (0.0, 0.12, (0.45, 0.06, 0.08)),
                       (0.1, 0.14, (0.5, 0.32, 0.12))):
        parts.append(a.cylinder("Jar", 0.045, h, (x, 0, h / 2), 18, 0.008, a.painted(
            "Preserve%d" % len(parts), fill, 0.15, 0.08)))
        parts.append(a.cylinder("Lid", 0.042, 0.02, (x, 0, h + 0.01), 18, 0.003, chrome))
        parts.append(a.gbox("Label", (0.05, 0.035, 0.004), (x, h * 0.45, 0.045), 0.0, label))
    return a.join("Jars", parts)


def louvres(name, w, h, t, slats):
    """A painted steel grille `w` by `h`: a frame round slanted slats, a screw at each corner."""
    parts = [a.gbox("Rail", (w, 0.04, t), (0, y, 0), 0.004, grey)
             for y in (-(h - 0.04) / 2, (h - 0.04) / 2)]
    parts += [a.gbox("Stile", (0.04, h - 0.08, t), (x, 0, 0), 0.004, grey)
              for x in (-(w - 0.04) / 2, (w - 0.04) / 2)]
    step = (h - 0.08) / slats
    for i in range(slats):
        y = -(h - 0.08) / 2 + step * (i + 0.5)
        slat = a.gbox("Slat", (w - 0.08, step * 0.7, t * 0.4), (0, y, 0), 0.002, grey)
        slat.rotation_euler[0] = math.radians(-30)
        parts.append(slat)
    for x in (-(w - 0.04) / 2, (w - 0.04) / 2):
        for y in (-(h - 0.04) / 2, (h - 0.04) / 2):
            parts.append(a.cylinder("Screw", 0.007, 0.004, (x, -t / 2, y), 10, 0.001, chrome,
                                    rot=(90, 0, 0)))
    return a.join(name, parts)


def vent_frame():
    """The pantry vent's surround 0.7 x 0.55 x 0.01: a flat frame screwed to the wall."""
    parts = [a.gbox("Rail", (0.7, 0.05, 0.01), (0, y, 0), 0.002, grey) for y in (-0.25, 0.25)]
    parts += [a.gbox("Stile", (0.05, 0.45, 0.01), (x, 0, 0), 0.002, grey) for x in (-0.325, 0.325)]
    for x in (-0.325, 0.325):
        for y in (-0.25, 0.25):
            parts.append(a.cylinder("Screw", 0.008, 0.004, (x, -0.005, y), 10, 0.001, chrome,
                                    rot=(90, 0, 0)))
    return a.join("VentFrame", parts)


def framed_picture():
    """A small framed landscape 0.4 x 0.3 x 0.03: hills under a dusk sky, a lake, a tree."""
    gilt = a.metal("Gilt", (0.55, 0.38, 0.12), 0.35, 0.3)
    parts = [a.gbox("Rail", (0.4, 0.035, 0.03), (0, y, 0), 0.01, gilt) for y in (-0.1325, 0.1325)]
    parts += [a.gbox("Stile", (0.035, 0.23, 0.03), (x, 0, 0), 0.01, gilt)
              for x in (-0.1825, 0.1825)]
    scene = [("Sky", (0.33, 0.23), (0, 0), (0.35, 0.3, 0.25)),
             ("Glow", (0.33, 0.05), (0, -0.01), (0.55, 0.38, 0.2)),
             ("HillFar", (0.33, 0.05), (0, -0.045), (0.18, 0.22, 0.2)),
             ("Field", (0.33, 0.06), (0, -0.085), (0.16, 0.2, 0.08)),
             ("Lake", (0.14, 0.02), (0.06, -0.07), (0.3, 0.32, 0.3)),
             ("Trunk", (0.01, 0.06), (-0.08, -0.06), (0.08, 0.05, 0.03)),
             ("Crown", (0.06, 0.05), (-0.08, -0.015), (0.07, 0.1, 0.05))]
    for i, (part, size, centre, colour) in enumerate(scene):
        parts.append(a.gbox(part, (size[0], size[1], 0.004), (centre[0], centre[1],
                                                               -0.006 + 0.002 * i), 0.0,
                            a.painted("Oil" + part, colour, 0.6, 0.05)))
    return a.join("FramedPicture", parts)


objects = [sideboard(), sideboard_door("SideboardDoorL", -1), sideboard_door("SideboardDoorR", 1),
           drawer_carcass(), deep_drawer(), base_unit(), counter_run(), cooker(),
           pantry_shelves(), bench(), tv_cabinet(), chest(), nightstand(), footstool(), bath(),
           basin(), shoe_rack(), fan_motor(), jars(), louvres("Grille", 0.6, 0.4, 0.02, 6),
           vent_frame(), framed_picture()]
a.family("units", objects, 1024)
