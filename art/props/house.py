"""What every level shares: panelled doors with lever handles, ceiling lamps, and the items the
player finds and holds (key, extinguisher, bulb, magazine)."""

import math
import os
import sys

import bpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()

door_paint = a.surface("paint_white", (0.45, 0.28, 0.18))
brass = a.surface("metal", (1.27, 0.93, 0.37))
steel = a.metal("Steel", (0.55, 0.56, 0.58), 0.35)
red = a.painted("ExtinguisherRed", (0.6, 0.04, 0.03), 0.3, 0.03)
black = a.painted("Rubber", (0.03, 0.03, 0.03), 0.8)
paper = a.painted("Paper", (0.8, 0.76, 0.66), 0.9)
lamp_glow = a.plain("LampGlow", (1.0, 0.95, 0.8), 0.4, emission=(1.0, 0.85, 0.6))
bulb_glass = a.plain("BulbGlass", (0.95, 0.93, 0.85), 0.1, emission=(0.5, 0.45, 0.3))


def door_leaf():
    """A four-panel door: stiles and rails proud of sunken panels on both faces."""
    w, h, t = 0.9, 2.1, 0.05
    parts = [a.gbox("Core", (w - 0.01, h - 0.01, t * 0.6), rounding=0.004, material=door_paint)]
    stile, rail = 0.11, 0.12
    for face in (-1, 1):
        z = face * t * 0.35
        for x in (-(w - stile) / 2, (w - stile) / 2):
            parts.append(a.gbox("Stile", (stile, h, t * 0.3), (x, 0, z), 0.006, door_paint))
        for y in (-(h - rail) / 2, 0.12, (h - rail) / 2):
            parts.append(a.gbox("Rail", (w - 2 * stile, rail, t * 0.3), (0, y, z), 0.006,
                                door_paint))
        for x in (-0.17, 0.17):
            for y, ph in ((0.62, 0.66), (-0.47, 0.84)):
                parts.append(a.gbox("Panel", (0.26, ph, t * 0.22), (x, y, z * 0.9), 0.02,
                                    door_paint))
    return a.join("DoorLeaf", parts)


def door_handle():
    """A lever on a round rose, as fitted to an old house's doors."""
    parts = [a.cylinder("Rose", 0.028, 0.01, (0.0, 0.0, 0.0), 20, 0.003, brass,
                        rot=(90, 0, 0))]
    parts.append(a.cylinder("Neck", 0.009, 0.035, (0.0, -0.02, 0.0), 12, 0.002, brass,
                            rot=(90, 0, 0)))
    parts.append(a.box("Lever", (0.1, 0.018, 0.014), (0.045, -0.038, 0.0), 0.006, brass))
    return a.join("DoorHandle", parts)


def copy_of(obj, name):
    copy = obj.copy()
    copy.data = obj.data.copy()
    copy.name = copy.data.name = name
    bpy.context.scene.collection.objects.link(copy)
    return copy


def front_door(leaf, handle):
    """A door that opens onto the outside, with a lever on each face where the leaf's handle
    sits (0.35 from its middle, 0.05 below it): the four-panel leaf with its handles in one
    prop, for doors that never open."""
    parts = [copy_of(leaf, "FrontDoor")]
    for face in (1, -1):
        lever = copy_of(handle, "Lever")
        lever.location = (0.35, -face * 0.025, -0.05)
        lever.rotation_euler[2] = math.radians(0 if face > 0 else 180)
        parts.append(lever)
    return a.join("FrontDoor", parts)


def ceiling_lamp():
    """A frosted glass dome under a brass ceiling rose."""
    parts = [a.sphere("Dome", 0.15, (0, 0, 0), (1.0, 1.0, 0.55), lamp_glow, 24)]
    # The fitter that holds the glass, with a band round its rim, hung from the rose by a stem.
    parts.append(a.torus("Rim", 0.15, 0.008, (0, 0, 0.0), (0, 0, 0), brass))
    parts.append(a.cylinder("Gallery", 0.1, 0.03, (0, 0, 0.07), 32, 0.004, brass,
                            radius2=0.06))
    parts.append(a.cylinder("Stem", 0.012, 0.03, (0, 0, 0.095), 12, 0.002, brass))
    parts.append(a.cylinder("Rose", 0.075, 0.022, (0, 0, 0.1065), 32, 0.006, brass))
    return a.join("CeilingLamp", parts)


def key():
    """An old bit key along the game's Z axis: ring bow, shank and a toothed bit."""
    parts = [a.torus("Bow", 0.018, 0.005, (0, 0.032, 0), (0, 0, 0), brass)]
    parts.append(a.cylinder("Shank", 0.0045, 0.07, (0, -0.02, 0), 12, 0.001, brass,
                            rot=(90, 0, 0)))
    parts.append(a.box("Bit", (0.004, 0.014, 0.012), (0.0, -0.045, -0.008), 0.001, brass))
    parts.append(a.box("Tooth", (0.004, 0.005, 0.006), (0.0, -0.038, -0.016), 0.001, brass))
    return a.join("Key", parts)


def extinguisher():
    parts = [a.cylinder("Body", 0.05, 0.26, (0, 0, -0.02), 24, 0.02, red)]
    parts.append(a.sphere("Shoulder", 0.05, (0, 0, 0.11), (1, 1, 0.5), red))
    parts.append(a.cylinder("Valve", 0.015, 0.04, (0, 0, 0.15), 12, 0.003, steel))
    parts.append(a.box("Handle", (0.07, 0.016, 0.008), (0.02, 0, 0.17), 0.003, steel))
    parts.append(a.cylinder("Hose", 0.007, 0.16, (0.045, -0.01, 0.05), 10, 0.001, black,
                            rot=(0, 12, 0)))
    parts.append(a.box("Label", (0.002, 0.05, 0.08), (-0.05, 0, 0.0), 0.0, paper))
    return a.join("Extinguisher", parts)


def bulb():
    parts = [a.sphere("Glass", 0.03, (0, 0, 0.012), (1, 1, 1.1), bulb_glass)]
    parts.append(a.cylinder("Neck", 0.016, 0.02, (0, 0, -0.022), 16, 0.002, bulb_glass,
                            radius2=0.022))
    base = a.cylinder("Cap", 0.014, 0.022, (0, 0, -0.043), 16, 0.002, steel)
    parts.append(base)
    return a.join("Bulb", parts)


leaf, handle = door_leaf(), door_handle()
objects = [leaf, handle, ceiling_lamp(), key(), extinguisher(), bulb(), front_door(leaf, handle)]
a.family("house", objects, 512)
