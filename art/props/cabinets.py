"""Cabinets and what is seen through glass: the study's glass-door cupboard, the display cabinet,
the wardrobe and its coats, the safe with its door and dial, the aquarium's cabinet, tank and
lid, and the night outside (a window onto a moonlit garden, and the garden seen through an open
door).

Each prop is modelled in the game's axes (x across, y up, z toward the viewer) filling the box
its renderer gives it in the scenes, so that fitting does not stretch it; parts that open are
their own props."""

import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
random.seed(5)

walnut = a.surface("wood_dark", (1.05, 1.0, 0.95))
oak = a.surface("wood", (1.0, 1.0, 0.95))
mahogany = a.surface("wood_dark", (1.5, 0.62, 0.42))
lining = a.fabric("Lining", (0.28, 0.05, 0.07), weave=260, fuzz=0.08)
brass = a.surface("metal", (1.27, 0.93, 0.37))
chrome = a.surface("metal", (1.5, 1.5, 1.5))
iron = a.surface("metal", (0.15, 0.15, 0.16))
safe_paint = a.surface("paint_white", (0.1, 0.22, 0.16))
shadow = a.painted("Shadow", (0.04, 0.035, 0.03), 0.9, 0.01)
glass = a.plain("Glass", (0.75, 0.88, 0.92), 0.05, alpha=0.22)
# A window's pane: darker, so that the lamps' light on it does not veil the night behind.
window_glass = a.plain("WindowGlass", (0.15, 0.18, 0.22), 0.05, alpha=0.12)
tweed = a.surface("fabric", (0.6, 0.4, 0.23))
wool_green = a.surface("fabric", (0.17, 0.33, 0.2))
wool_dark = a.surface("fabric", (0.12, 0.12, 0.15))
paint_white = a.surface("paint_white", (1.1, 1.1, 1.1))

# The night glows faintly on its own (the game adds emission on top of what its lamps light),
# dark enough that the moon and the house's windows are the brightest things in it.
sky = a.plain("NightSky", (0.005, 0.007, 0.015), 0.9, emission=(0.008, 0.012, 0.035))
sky_low = a.plain("NightHaze", (0.007, 0.009, 0.018), 0.9, emission=(0.016, 0.022, 0.05))
moon = a.plain("Moon", (0.95, 0.93, 0.85), 0.9, emission=(0.8, 0.78, 0.7))
star = a.plain("Star", (0.9, 0.9, 1.0), 0.9, emission=(0.35, 0.36, 0.45))
lawn = a.plain("MoonlitLawn", (0.004, 0.007, 0.005), 0.9, emission=(0.002, 0.006, 0.005))
silhouette = a.plain("Silhouette", (0.002, 0.002, 0.003), 0.9, emission=(0.0, 0.0, 0.001))
fence_paint = a.plain("MoonlitFence", (0.012, 0.014, 0.02), 0.9, emission=(0.008, 0.01, 0.02))


def frame_of(name, w, h, t, rail, material, centre=(0.0, 0.0, 0.0), rounding=0.004):
    """Four members round an opening `w` by `h` (outer size), `rail` wide and `t` deep."""
    cx, cy, cz = centre
    parts = []
    for y in (cy - (h - rail) / 2, cy + (h - rail) / 2):
        parts.append(a.gbox(name + "Rail", (w, rail, t), (cx, y, cz), rounding, material))
    for x in (cx - (w - rail) / 2, cx + (w - rail) / 2):
        parts.append(a.gbox(name + "Stile", (rail, h - 2 * rail, t), (x, cy, cz), rounding,
                            material))
    return parts


def knob(x, y, z, material=brass, radius=0.016):
    """A round knob on a short neck, standing out toward +z from `z`."""
    neck = a.cylinder("Neck", radius * 0.45, radius * 1.2, (x, -(z + radius * 0.6), y), 12,
                      0.0, material, rot=(90, 0, 0))
    ball = a.sphere("Knob", radius, (x, -(z + radius * 1.6), y), (1, 0.8, 1), material, 14)
    return [neck, ball]


# ---------------------------------------------------------------------------------------------
# The study's cupboard: glass doors above an open shelf, on a plinth under a cornice


def glass_cupboard():
    """Carcass in (-0.51..0.51, 0..1.94, 0..0.56)."""
    parts = [a.gbox("Back", (1.0, 1.9, 0.04), (0, 0.95, 0.02), 0.003, walnut)]
    for x in (-0.49, 0.49):
        parts.append(a.gbox("Side", (0.04, 1.86, 0.54), (x, 0.97, 0.29), 0.006, oak))
    parts.append(a.gbox("Top", (1.02, 0.04, 0.56), (0, 1.92, 0.28), 0.01, oak))
    parts.append(a.gbox("Cornice", (1.02, 0.03, 0.03), (0, 1.88, 0.545), 0.008, oak))
    parts.append(a.gbox("Shelf", (0.94, 0.04, 0.52), (0, 0.93, 0.28), 0.006, oak))
    parts.append(a.gbox("Board", (0.94, 0.02, 0.48), (0, 1.42, 0.26), 0.004, oak))
    parts.append(a.gbox("Base", (0.94, 0.05, 0.52), (0, 0.025, 0.28), 0.006, oak))
    parts.append(a.gbox("Plinth", (1.0, 0.08, 0.02), (0, 0.04, 0.55), 0.005, walnut))
    return a.join("GlassCupboard", parts)


def glass_door(name, hinge_side):
    """A glazed door 0.5 x 0.95 x 0.03 (and its knob), hinged on `hinge_side` (-1 left, +1
    right): a moulded frame round a pane with one glazing bar across."""
    w, h, t = 0.5, 0.95, 0.03
    parts = frame_of("Frame", w, h, t, 0.06, oak)
    parts.append(a.gbox("Bar", (w - 0.12, 0.025, t * 0.7), (0, 0.05, 0), 0.004, oak))
    parts.append(a.gbox("Pane", (w - 0.1, h - 0.1, 0.004), (0, 0, 0), 0.0, glass))
    parts += knob(-hinge_side * (w / 2 - 0.035), 0.0, t / 2, brass, 0.012)
    return a.join(name, parts)


# ---------------------------------------------------------------------------------------------
# The study's display cabinet (level 3): a glazed case on a panelled base, lined in velvet


def display_cabinet():
    """Carcass in (-0.505..0.505, 0..1.805, 0..0.45)."""
    parts = [a.gbox("Back", (1.0, 1.8, 0.03), (0, 0.9, 0.015), 0.003, mahogany)]
    parts.append(a.gbox("Lining", (0.94, 1.36, 0.005), (0, 1.1, 0.033), 0.0, lining))
    for x in (-0.49, 0.49):
        parts.append(a.gbox("Side", (0.03, 1.8, 0.44), (x, 0.9, 0.22), 0.005, mahogany))
    parts.append(a.gbox("Top", (1.01, 0.03, 0.45), (0, 1.79, 0.225), 0.008, mahogany))
    parts.append(a.gbox("Crown", (1.01, 0.025, 0.02), (0, 1.76, 0.44), 0.008, mahogany))
    parts.append(a.gbox("Base", (0.96, 0.36, 0.44), (0, 0.22, 0.22), 0.006, mahogany))
    parts.append(a.gbox("Plinth", (1.0, 0.05, 0.45), (0, 0.025, 0.225), 0.006, mahogany))
    for x in (-0.23, 0.23):
        parts.append(a.gbox("Panel", (0.38, 0.24, 0.012), (x, 0.22, 0.445), 0.01, mahogany))
        parts += knob(x, 0.22, 0.45, brass, 0.012)
    return a.join("DisplayCabinet", parts)


def display_door():
    """The cabinet's glazed door 1.0 x 1.36 x 0.02, hinged on its left, with a brass lock plate
    on its right stile (its keyhole to the front)."""
    w, h, t = 1.0, 1.36, 0.02
    parts = frame_of("Frame", w, h, t, 0.045, mahogany)
    parts.append(a.gbox("Pane", (w - 0.07, h - 0.07, 0.003), (0, 0, 0), 0.0, glass))
    parts.append(a.gbox("LockPlate", (0.03, 0.07, 0.006), (w / 2 - 0.0225, 0.0, t / 2 + 0.003),
                        0.002, brass))
    parts.append(a.gbox("Keyhole", (0.006, 0.018, 0.004), (w / 2 - 0.0225, 0.004, t / 2 + 0.006),
                        0.0, shadow))
    return a.join("DisplayDoor", parts)


def cup():
    """A silver trophy cup 0.08 x 0.1 x 0.08 with two handles."""
    parts = [a.cylinder("Foot", 0.026, 0.008, (0, 0, -0.046), 20, 0.002, chrome, radius2=0.022)]
    parts.append(a.cylinder("Stem", 0.006, 0.03, (0, 0, -0.028), 12, 0.0, chrome))
    parts.append(a.cylinder("Bowl", 0.024, 0.05, (0, 0, 0.012), 20, 0.003, chrome, radius2=0.036))
    for x in (-0.037, 0.037):
        parts.append(a.torus("Handle", 0.01, 0.0025, (x, 0, 0.018), (90, 0, 0), chrome))
    return a.join("Cup", parts)


# ---------------------------------------------------------------------------------------------
# The bedroom's wardrobe (level 4)


def wardrobe():
    """Carcass in (-0.605..0.605, 0..2.1, 0..0.6): a cornice over the doors, a hanging rail
    inside, a plinth."""
    parts = [a.gbox("Back", (1.2, 2.1, 0.03), (0, 1.05, 0.015), 0.003, walnut)]
    parts.append(a.gbox("Inside", (1.14, 1.9, 0.005), (0, 1.05, 0.033), 0.0, shadow))
    for x in (-0.59, 0.59):
        parts.append(a.gbox("Side", (0.03, 2.06, 0.6), (x, 1.03, 0.3), 0.006, walnut))
    parts.append(a.gbox("Top", (1.21, 0.03, 0.6), (0, 2.085, 0.3), 0.01, walnut))
    parts.append(a.gbox("Cornice", (1.21, 0.05, 0.04), (0, 2.04, 0.58), 0.012, walnut))
    parts.append(a.gbox("Bottom", (1.16, 0.1, 0.58), (0, 0.05, 0.3), 0.006, walnut))
    parts.append(a.gbox("Plinth", (1.21, 0.08, 0.02), (0, 0.04, 0.59), 0.005, walnut))
    parts.append(a.cylinder("Rail", 0.012, 1.14, (0, -0.3, 1.78), 12, 0.0, brass,
                            rot=(0, 90, 0)))
    return a.join("Wardrobe", parts)


def wardrobe_door(name, hinge_side):
    """A door 0.6 x 1.95 x 0.03 (and its knob): stiles and rails round two fielded panels."""
    w, h, t = 0.6, 1.95, 0.03
    parts = frame_of("Frame", w, h, t, 0.08, walnut)
    parts.append(a.gbox("MidRail", (w - 0.16, 0.08, t), (0, -0.1, 0), 0.004, walnut))
    for y, ph in ((0.37, 0.86), (-0.55, 0.65)):
        parts.append(a.gbox("Panel", (w - 0.16, ph, t * 0.6), (0, y, -0.003), 0.004, walnut))
        parts.append(a.gbox("Field", (w - 0.24, ph - 0.08, t * 0.5), (0, y, 0.004), 0.02,
                            walnut))
    parts += knob(-hinge_side * (w / 2 - 0.05), -0.1, t / 2, brass, 0.014)
    return a.join(name, parts)


def coat(name, material):
    """A coat 0.25 x 0.8 x 0.1 on its wooden hanger: hook, shoulders, a body widening to the
    hem, a collar and buttons."""
    parts = [a.torus("Hook", 0.02, 0.003, (0, 0, 0.375), (90, 0, 0), brass)]
    parts.append(a.gbox("Hanger", (0.25, 0.02, 0.02), (0, 0.36, 0), 0.006, oak))
    parts.append(a.cushion("Shoulders", (0.25, 0.07, 0.18), (0, 0, 0.3), material))
    body = a.cylinder("Body", 0.09, 0.6, (0, 0, -0.05), 20, 0.0, material, radius2=0.11)
    body.scale = (1.0, 0.45, 1.0)
    parts.append(body)
    parts.append(a.gbox("Collar", (0.09, 0.08, 0.1), (0, 0.26, 0.0), 0.02, material))
    for y in (0.18, 0.06, -0.06):
        parts.append(a.sphere("Button", 0.008, (0.0, -0.05, y), (1, 0.5, 1), iron, 8))
    return a.join(name, parts)


# ---------------------------------------------------------------------------------------------
# The safe (level 1): a heavy painted-steel box with a bolted door, a combination dial and a
# spoked handle


def safe_body():
    """The body 0.45 x 0.45 x 0.36, open at the front behind its door, dark inside."""
    w, h, d, t = 0.45, 0.45, 0.36, 0.04
    parts = [a.gbox("Back", (w, h, t), (0, 0, -(d - t) / 2), 0.012, safe_paint)]
    for x in (-(w - t) / 2, (w - t) / 2):
        parts.append(a.gbox("Side", (t, h, d), (x, 0, 0), 0.012, safe_paint))
    for y in (-(h - t) / 2, (h - t) / 2):
        parts.append(a.gbox("Cap", (w, t, d), (0, y, 0), 0.012, safe_paint))
    parts.append(a.gbox("Inside", (w - 2 * t, h - 2 * t, 0.004), (0, 0, -(d / 2 - t - 0.002)),
                        0.0, shadow))
    parts.append(a.gbox("Shelf", (w - 2 * t, 0.012, d - t - 0.04), (0, -0.03, -0.01), 0.002,
                        shadow))
    for y in (-0.13, 0.13):
        parts.append(a.cylinder("Knuckle", 0.012, 0.06, (-(w / 2 - 0.006), -(d / 2 - 0.012), y),
                                12, 0.002, chrome))
    return a.join("SafeBody", parts)


def safe_door():
    """The door 0.4 x 0.4 x 0.03 and its handle: a plate with a raised border, four bolt heads,
    a brass window round the code digits and a three-spoked handle."""
    w, t = 0.4, 0.03
    parts = [a.gbox("Plate", (w, w, t), (0, 0, 0), 0.01, safe_paint)]
    parts += frame_of("Border", w - 0.02, w - 0.02, 0.008, 0.02, safe_paint, (0, 0, t / 2), 0.003)
    for x in (-0.16, 0.16):
        for y in (-0.16, 0.16):
            parts.append(a.cylinder("Bolt", 0.008, 0.006, (x, -(t / 2 + 0.003), y), 10, 0.002,
                                    chrome, rot=(90, 0, 0)))
    parts += frame_of("Window", 0.33, 0.09, 0.006, 0.012, brass, (0, 0.1, t / 2 + 0.003), 0.002)
    hub = (0.13, -0.1)
    parts.append(a.cylinder("Hub", 0.018, 0.03, (hub[0], -(t / 2 + 0.015), hub[1]), 16, 0.004,
                            chrome, rot=(90, 0, 0)))
    for k in range(3):
        angle = math.radians(90 + 120 * k)
        dx, dy = math.cos(angle) * 0.035, math.sin(angle) * 0.035
        spoke = a.cylinder("Spoke", 0.0045, 0.07, (hub[0] + dx, -(t / 2 + 0.025), hub[1] + dy),
                           10, 0.0, chrome, rot=(0, math.degrees(-angle) + 90, 0))
        parts.append(spoke)
        parts.append(a.sphere("Tip", 0.009, (hub[0] + 2 * dx, -(t / 2 + 0.025),
                                             hub[1] + 2 * dy), material=chrome, segments=12))
    return a.join("SafeDoor", parts)


def safe_dial():
    """The combination dial, its face up (+y; the scene turns it to the front): a knurled
    chrome ring round a numbered black face and a grip."""
    parts = [a.cylinder("Ring", 0.05, 0.012, (0, 0, -0.004), 40, 0.002, chrome)]
    parts.append(a.cylinder("Face", 0.042, 0.004, (0, 0, 0.004), 40, 0.0, iron))
    for k in range(20):
        angle = 2 * math.pi * k / 20
        long = 0.012 if k % 5 == 0 else 0.006
        r = 0.042 - long / 2 - 0.002
        tick = a.box("Tick", (0.002, long, 0.002), (math.sin(angle) * r, math.cos(angle) * r,
                                                    0.0065), 0.0, chrome)
        tick.rotation_euler[2] = -angle
        parts.append(tick)
    parts.append(a.cylinder("Grip", 0.022, 0.008, (0, 0, 0.006), 24, 0.002, chrome,
                            radius2=0.018))
    parts.append(a.box("Pointer", (0.004, 0.012, 0.004), (0, 0.014, 0.01), 0.0, brass))
    return a.join("SafeDial", parts)


# ---------------------------------------------------------------------------------------------
# The aquarium (level 1): a painted cabinet with two doors, a glass tank in a black frame and
# its hinged lid


def aquarium_cabinet():
    """The cabinet 1.2 x 0.75 x 0.47."""
    w, h, d = 1.2, 0.75, 0.47
    parts = [a.gbox("Carcass", (w - 0.02, h - 0.08, d - 0.03), (0, 0.005, -0.015), 0.006,
                    walnut)]
    parts.append(a.gbox("Top", (w, 0.03, d), (0, h / 2 - 0.015, 0), 0.008, walnut))
    parts.append(a.gbox("Plinth", (w - 0.04, 0.05, d - 0.05), (0, -h / 2 + 0.025, -0.02), 0.004,
                        shadow))
    for x in (-0.29, 0.29):
        parts.append(a.gbox("Door", (0.56, 0.6, 0.02), (x, 0.0, d / 2 - 0.01), 0.006, walnut))
        parts.append(a.gbox("Field", (0.44, 0.48, 0.01), (x, 0.0, d / 2), 0.02, walnut))
        parts.append(a.gbox("Pull", (0.012, 0.1, 0.012), (x - math.copysign(0.23, x), 0.0,
                                                          d / 2 - 0.006), 0.004, brass))
    return a.join("AquariumCabinet", parts)


def aquarium_tank():
    """The tank 1.2 x 0.6 x 0.45: glass panes held by a black frame at the edges."""
    w, h, d, e = 1.2, 0.6, 0.45, 0.025
    parts = []
    for y in (-(h - e) / 2, (h - e) / 2):
        for z in (-(d - e) / 2, (d - e) / 2):
            parts.append(a.gbox("Rim", (w, e, e), (0, y, z), 0.003, iron))
        for x in (-(w - e) / 2, (w - e) / 2):
            parts.append(a.gbox("Rim", (e, e, d - 2 * e), (x, y, 0), 0.003, iron))
    for x in (-(w - e) / 2, (w - e) / 2):
        for z in (-(d - e) / 2, (d - e) / 2):
            parts.append(a.gbox("Post", (e, h, e), (x, 0, z), 0.003, iron))
    for z in (-(d - 0.01) / 2, (d - 0.01) / 2):
        parts.append(a.gbox("Pane", (w - 0.02, h - 0.02, 0.005), (0, 0, z), 0.0, glass))
    for x in (-(w - 0.01) / 2, (w - 0.01) / 2):
        parts.append(a.gbox("Pane", (0.005, h - 0.02, d - 0.02), (x, 0, 0), 0.0, glass))
    return a.join("AquariumTank", parts)


def aquarium_lid():
    """The lid 1.22 x 0.04 x 0.47: a black hood with a feeding hatch and its finger pull."""
    w, d = 1.22, 0.47
    parts = [a.gbox("Hood", (w, 0.03, d), (0, -0.005, 0), 0.008, iron)]
    parts.append(a.gbox("Hatch", (0.3, 0.01, 0.16), (0.3, 0.015, 0.08), 0.003, iron))
    parts.append(a.gbox("Pull", (0.08, 0.01, 0.015), (0.3, 0.015, 0.17), 0.003, chrome))
    return a.join("AquariumLid", parts)


# ---------------------------------------------------------------------------------------------
# The night outside: a moonlit garden under stars, painted flat like a stage backdrop (the
# player sees it only through a door or a window)


def night_garden(name, w, h, moon_at=(0.25, 0.7), apron=0.0):
    """A backdrop `w` by `h`, 0.1 deep, facing +z: sky, moon, stars, a fence and the black
    shapes of trees and bushes on a lawn, which runs on for `apron` below (a door shows the
    backdrop below its own floor)."""
    parts = [a.gbox("Sky", (w, h, 0.01), (0, 0, -0.045), 0.0, sky)]
    parts.append(a.gbox("Haze", (w, h * 0.22, 0.01), (0, -h * 0.17, -0.04), 0.0, sky_low))
    parts.append(a.gbox("Lawn", (w, h * 0.3 + apron, 0.01), (0, -h * 0.35 - apron / 2, -0.02),
                        0.0, lawn))
    mx, my = (moon_at[0] - 0.5) * w, (moon_at[1] - 0.5) * h
    parts.append(a.cylinder("Moon", h * 0.06, 0.005, (mx, 0.035, my), 32, 0.0, moon,
                            rot=(90, 0, 0)))
    for k in range(int(26 * w * h / 6.0) + 6):
        sx, sy = random.uniform(-w / 2, w / 2), random.uniform(-h * 0.05, h / 2 - 0.02)
        if math.hypot(sx - mx, sy - my) < h * 0.1:
            continue
        parts.append(a.sphere("Star", random.uniform(0.004, 0.009), (sx, 0.038, sy),
                              (1, 0.3, 1), star, 6))
    # A picket fence across the middle distance.
    fence_y = -h * 0.17
    parts.append(a.gbox("FenceRail", (w, 0.025, 0.01), (0, fence_y + 0.12, -0.01), 0.0,
                        fence_paint))
    x = -w / 2 + 0.03
    while x < w / 2:
        parts.append(a.gbox("Picket", (0.035, 0.26, 0.01), (x, fence_y + 0.07, -0.005), 0.0,
                            fence_paint))
        x += 0.09
    # Trees: trunks and round crowns, black against the sky.
    for tx, scale in ((-0.36, 1.0), (0.1, 0.75), (0.42, 1.15)):
        tx *= w
        th = h * 0.3 * scale
        base = -h * 0.22
        parts.append(a.gbox("Trunk", (0.05 * scale, th, 0.01), (tx, base + th / 2, 0.005), 0.0,
                            silhouette))
        for k in range(5):
            r = h * random.uniform(0.07, 0.11) * scale
            cx = tx + random.uniform(-0.12, 0.12) * scale
            cx = min(max(cx, -w / 2 + r), w / 2 - r)
            cy = base + th + random.uniform(-0.02, 0.12) * scale * h / 2.4
            crown = a.cylinder("Crown", r, 0.005, (cx, -0.01, cy), 20, 0.0, silhouette,
                               rot=(90, 0, 0))
            parts.append(crown)
    for k in range(6):
        r = random.uniform(0.08, 0.16)
        bx = random.uniform(-w / 2 + r, w / 2 - r)
        parts.append(a.cylinder("Bush", r, 0.005, (bx, -0.04, -h * 0.3 + r * 0.3), 16, 0.0,
                                silhouette, rot=(90, 0, 0)))
    return a.join(name, parts)


def night_window():
    """The living room's window (level 3) with the night behind it, in one prop
    (-1..1, -0.9..0.9, 0..0.725): the garden 0.6 behind the wall's face, and in the wall's
    opening (1.4 x 1.3, its centre 0.05 below the backdrop's) a painted sash window: frame,
    glazing bars, a pane and a sill."""
    garden = night_garden("Garden", 2.0, 1.8, (0.7, 0.72))
    parts = [garden]
    cy, cz = -0.05, 0.6
    parts += frame_of("Casing", 1.4, 1.3, 0.15, 0.06, paint_white, (0, cy, cz), 0.005)
    parts += frame_of("Sash", 1.28, 1.18, 0.05, 0.05, paint_white, (0, cy, cz - 0.02), 0.004)
    parts.append(a.gbox("Meeting", (1.18, 0.04, 0.05), (0, cy, cz - 0.02), 0.004, paint_white))
    for x in (-0.3, 0.3):
        parts.append(a.gbox("Bar", (0.025, 1.08, 0.03), (x, cy, cz - 0.02), 0.004, paint_white))
    parts.append(a.gbox("Pane", (1.2, 1.1, 0.004), (0, cy, cz - 0.02), 0.0, window_glass))
    parts.append(a.gbox("Sill", (1.55, 0.04, 0.2), (0, cy - 0.67, 0.625), 0.008, paint_white))
    return a.join("NightWindow", parts)


def house_window(name, pane):
    """A window of the house seen from its garden, 1.1 x 1.0 x 0.05: a white frame with a sill
    and glazing bars round a pane that glows with the lamps inside, or does not."""
    w, h, t = 1.1, 1.0, 0.05
    parts = frame_of("Frame", w, h - 0.06, t, 0.07, paint_white, (0, 0.03, 0))
    parts.append(a.gbox("Sill", (w, 0.06, t), (0, -(h - 0.06) / 2, 0.0), 0.008, paint_white))
    parts.append(a.gbox("Mullion", (0.04, h - 0.2, t * 0.6), (0, 0.03, 0), 0.004, paint_white))
    parts.append(a.gbox("Transom", (w - 0.14, 0.04, t * 0.6), (0, 0.2, 0), 0.004, paint_white))
    parts.append(a.gbox("Pane", (w - 0.14, h - 0.2, 0.01), (0, 0.03, -0.01), 0.0, pane))
    return a.join(name, parts)


lamplight = a.plain("Lamplight", (0.25, 0.16, 0.06), 0.5, emission=(0.4, 0.24, 0.07))
unlit = a.plain("UnlitPane", (0.03, 0.035, 0.06), 0.1, emission=(0.02, 0.025, 0.06))

objects = [glass_cupboard(), glass_door("GlassDoorL", -1), glass_door("GlassDoorR", 1),
           display_cabinet(), display_door(), cup(), wardrobe(),
           wardrobe_door("WardrobeDoorL", -1), wardrobe_door("WardrobeDoorR", 1),
           coat("CoatTweed", tweed), coat("CoatGreen", wool_green), coat("CoatDark", wool_dark),
           safe_body(), safe_door(), safe_dial(), aquarium_cabinet(), aquarium_tank(),
           aquarium_lid(), night_garden("NightGarden", 2.5, 2.6, apron=0.6), night_window(),
           house_window("LitWindow", lamplight), house_window("DarkWindow", unlit)]
a.family("cabinets", objects, 1024)
