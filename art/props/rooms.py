"""The kitchen, study and bedroom: kitchen units and wall cupboards, fridge, hob, drawer fronts,
knife block, trolley and its wheels, curtains with folds, the bed's frame, headboard, mattress,
pillow and quilt, the lamp's shade, the music box and its lid, a candle in its holder and the
ceiling fan's blades."""

import math
import os
import random
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
random.seed(11)

enamel = a.surface("paint_white", (0.97, 1.0, 1.02))
enamel_blue = a.surface("paint_white", (0.46, 0.58, 0.75))
worktop = a.surface("wood", (0.85, 0.8, 0.72))
walnut = a.surface("wood_dark", (0.91, 0.85, 0.74))
steel = a.surface("metal", (1.1, 1.1, 1.1))
black = a.surface("metal", (0.04, 0.04, 0.04))
chrome = a.surface("metal", (1.5, 1.5, 1.5))
velvet = a.surface("fabric", (0.5, 0.05, 0.083))
linen = a.surface("fabric", (1.25, 1.2, 1.08))
quilt = a.fabric("Quilt", (0.08, 0.14, 0.36), weave=120, pattern=(12.0, (0.45, 0.4, 0.2)))
silk = a.surface("fabric", (1.25, 1.0, 0.58))
brass = a.surface("metal", (1.27, 0.93, 0.37))
lacquer = a.surface("paint_white", (0.45, 0.1, 0.2))
wax = a.plain("Wax", (0.92, 0.88, 0.78), 0.6)
candle_flame = a.plain("CandleFlame", (1.0, 0.7, 0.3), 0.5, emission=(1.0, 0.6, 0.2))
cane = a.fabric("Cane", (0.5, 0.38, 0.2), weave=60, fuzz=0.2)


def kitchen_unit():
    """A base unit run 3.0 x 0.9 x 0.6: plinth, carcass, five doors with bar handles, worktop."""
    w, h, d = 3.0, 0.9, 0.6
    parts = [a.gbox("Plinth", (w - 0.04, 0.1, d - 0.08), (0, 0.05, -0.04), 0.005, black)]
    parts.append(a.gbox("Carcass", (w, h - 0.14, d - 0.04), (0, 0.48, -0.02), 0.004, enamel))
    parts.append(a.gbox("Worktop", (w + 0.02, 0.04, d + 0.02), (0, h - 0.02, 0.0), 0.006,
                        worktop))
    doors = 5
    dw = w / doors
    for i in range(doors):
        x = -w / 2 + dw * (i + 0.5)
        parts.append(a.gbox("Door", (dw - 0.01, 0.7, 0.02), (x, 0.47, d / 2 - 0.02), 0.004,
                            enamel))
        parts.append(a.gbox("Handle", (0.012, 0.14, 0.02), (x + dw * 0.38, 0.68, d / 2), 0.004,
                            chrome))
    return a.join("KitchenUnit", parts)


def wall_cupboards():
    """A row 4.4 x 0.7 x 0.35 of eight doors with knobs under a cornice."""
    w, h, d = 4.4, 0.7, 0.35
    parts = [a.gbox("Body", (w, h - 0.04, d - 0.02), (0, 0.0, -0.01), 0.004, enamel_blue)]
    parts.append(a.gbox("Cornice", (w + 0.02, 0.04, d + 0.02), (0, h / 2 - 0.02, 0), 0.006,
                        enamel_blue))
    doors = 8
    dw = w / doors
    for i in range(doors):
        x = -w / 2 + dw * (i + 0.5)
        parts.append(a.gbox("Door", (dw - 0.012, h - 0.08, 0.018), (x, -0.01, d / 2 - 0.01),
                            0.004, enamel_blue))
        side = 1 if i % 2 == 0 else -1
        parts.append(a.sphere("Knob", 0.012, (x + side * dw * 0.38, -(d / 2 + 0.004), -0.2),
                              material=brass))
    return a.join("WallCupboards", parts)


def fridge():
    """A rounded 1950s fridge 0.7 x 1.8 x 0.65 with a chrome lever handle and a freezer door."""
    parts = [a.gbox("Body", (0.7, 1.8, 0.6), (0, 0, -0.025), 0.06, enamel)]
    parts.append(a.gbox("Door", (0.66, 1.25, 0.04), (0, -0.22, 0.3), 0.03, enamel))
    parts.append(a.gbox("Freezer", (0.66, 0.45, 0.04), (0, 0.64, 0.3), 0.03, enamel))
    parts.append(a.gbox("Lever", (0.04, 0.2, 0.05), (0.26, 0.25, 0.32), 0.012, chrome))
    parts.append(a.gbox("Badge", (0.2, 0.03, 0.01), (0, 0.35, 0.325), 0.004, chrome))
    parts.append(a.gbox("Grille", (0.6, 0.08, 0.02), (0, -0.85, 0.29), 0.004, chrome))
    return a.join("Fridge", parts)


def hob():
    """A cast-iron hob 0.6 x 0.04 x 0.55 with four burner rings."""
    parts = [a.gbox("Plate", (0.6, 0.03, 0.55), (0, -0.005, 0), 0.004, black)]
    for x in (-0.15, 0.15):
        for z in (-0.13, 0.13):
            parts.append(a.torus("Ring", 0.06, 0.009, (x, -z, 0.012), (0, 0, 0), steel))
            parts.append(a.cylinder("Cap", 0.03, 0.012, (x, -z, 0.012), 16, 0.003, black))
    return a.join("Hob", parts)


def drawer_front():
    """A drawer 0.74 x 0.22 x 0.58 with a raised front and a cup handle."""
    parts = [a.gbox("Box", (0.72, 0.2, 0.56), (0, 0, -0.01), 0.004, enamel)]
    parts.append(a.gbox("Front", (0.74, 0.22, 0.02), (0, 0, 0.28), 0.006, enamel))
    parts.append(a.gbox("Cup", (0.14, 0.03, 0.025), (0, 0.03, 0.3), 0.008, chrome))
    return a.join("DrawerFront", parts)


def knife_block():
    """A slanted block 0.16 x 0.24 x 0.14 with four handles in its slots."""
    body = a.gbox("Block", (0.16, 0.2, 0.12), (0, -0.02, 0), 0.012, walnut)
    parts = [body]
    for i, x in enumerate((-0.05, -0.017, 0.017, 0.05)):
        handle = a.gbox("Handle", (0.022, 0.07, 0.018), (x, 0.1, -0.02 + 0.01 * i), 0.006, black)
        for rivet in (0.085, 0.11):
            parts.append(a.cylinder("Rivet", 0.003, 0.024, (x, 0.02 - 0.01 * i, rivet), 6, 0.0,
                                    chrome, rot=(90, 0, 0)))
        parts.append(handle)
    return a.join("KnifeBlock", parts)


def trolley():
    """A steel service trolley frame 0.8 x 0.8 x 0.5: four tube legs, push bar, a lower shelf."""
    parts = []
    for x in (-0.37, 0.37):
        for z in (-0.22, 0.22):
            parts.append(a.cylinder("Leg", 0.012, 0.8, (x, -z, 0), 12, 0.0, chrome))
    parts.append(a.gbox("Shelf", (0.78, 0.02, 0.48), (0, -0.3, 0), 0.004, steel))
    parts.append(a.gbox("Rail", (0.78, 0.02, 0.02), (0, 0.38, 0.23), 0.005, chrome))
    parts.append(a.cylinder("Bar", 0.012, 0.5, (-0.4, 0.0, 0.36), 12, 0.0, chrome,
                            rot=(90, 0, 0)))
    return a.join("Trolley", parts)


def caster():
    """A caster wheel: a rubber tyre on a steel hub (its box is turned on its side)."""
    tyre = a.cylinder("Tyre", 0.05, 0.04, (0, 0, 0), 20, 0.01, black)
    hub = a.cylinder("Hub", 0.02, 0.045, (0, 0, 0), 12, 0.003, steel)
    return a.join("Caster", [tyre, hub])


def curtain():
    """A heavy curtain 0.76 x 2.0 x 0.06 in deep folds, hanging from its rings."""
    sheet = a.folds("Sheet", 0.76, 2.0, 0.025, 7, (0, 0, 1.0), velvet)
    parts = [sheet]
    for i in range(7):
        parts.append(a.torus("Ring", 0.02, 0.004, (-0.33 + i * 0.11, 0, 1.0), (90, 0, 0), brass))
    return a.join("Curtain", parts)


def bed_frame():
    """The bed's base 1.4 x 0.45 x 2.0: rails on turned legs."""
    parts = [a.gbox("Rails", (1.4, 0.22, 2.0), (0, 0.31, 1.0), 0.015, walnut)]
    for x in (-0.66, 0.66):
        for z in (0.04, 1.96):
            parts.append(a.cylinder("Leg", 0.04, 0.22, (x, -z, 0.11), 12, 0.005, walnut,
                                    radius2=0.03))
    return a.join("BedFrame", parts)


def headboard():
    """A panelled headboard 1.4 x 1.1 x 0.08 with round finials."""
    parts = [a.gbox("Panel", (1.3, 0.7, 0.04), (0, 0.1, 0), 0.01, walnut)]
    for x in (-0.66, 0.66):
        parts.append(a.gbox("Post", (0.08, 1.05, 0.08), (x, -0.025, 0), 0.012, walnut))
        parts.append(a.sphere("Finial", 0.045, (x, 0, 0.52), material=walnut))
    parts.append(a.gbox("Crest", (1.3, 0.08, 0.06), (0, 0.45, 0), 0.02, walnut))
    return a.join("Headboard", parts)


def mattress():
    return a.join("Mattress", [a.cushion("Pad", (1.3, 1.9, 0.2), (0, 0, 0), linen)])


def pillow():
    return a.join("Pillow", [a.cushion("Pad", (0.9, 0.35, 0.12), (0, 0, 0), linen)])


def blanket():
    """A quilt draped over the mattress (1.3 wide): flat across the top, rounding over the
    edges and falling 0.25 down each side in soft folds; 1.4 x 0.27 x 1.3 in all."""
    bm = bmesh.new()
    across, along, top, drop, bend = 48, 16, 0.65, 0.25, 0.05
    half = top + drop
    rows = []
    for j in range(along + 1):
        y = -0.65 + 1.3 * j / along
        row = []
        for i in range(across + 1):
            s = -half + 2 * half * i / across
            over = abs(s) - top
            if over <= 0:
                # A little loft in the middle, as a filled quilt has.
                x, z = s, 0.012 * math.cos(s / top * math.pi / 2)
            else:
                side = math.copysign(1.0, s)
                turn = min(over / bend, 1.0) * math.pi / 2
                x = side * (top + bend * math.sin(turn))
                z = -bend * (1 - math.cos(turn)) - max(over - bend, 0.0)
                # The hanging sides fold, more the further they fall.
                x += side * 0.012 * (1 - math.cos(y * 14.0)) * min(max(over - bend, 0.0) / drop,
                                                                  1.0)
            row.append(bm.verts.new((x, y, z)))
        rows.append(row)
    for j in range(along):
        for i in range(across):
            bm.faces.new((rows[j][i], rows[j][i + 1], rows[j + 1][i + 1], rows[j + 1][i]))
    data = bpy.data.meshes.new("Quilt")
    bm.to_mesh(data)
    bm.free()
    obj = bpy.data.objects.new("Quilt", data)
    bpy.context.scene.collection.objects.link(obj)
    solid = obj.modifiers.new("Thick", "SOLIDIFY")
    solid.thickness = 0.02
    solid.offset = 1.0
    for poly in data.polygons:
        poly.use_smooth = True
    a.assign(obj, quilt)
    # Its printed pattern stays in the atlas, with the texels a bed seen up close needs.
    return a.detail(a.join("Quilt", [obj]), 2.2)


def lamp_shade():
    """A pleated silk shade (a cone frustum) 0.3 x 0.25 x 0.3."""
    shade = a.cylinder("Shade", 0.15, 0.25, (0, 0, 0), 28, 0.0, silk, radius2=0.09)
    rim = a.torus("Rim", 0.15, 0.004, (0, 0, -0.125), (0, 0, 0), brass)
    return a.join("LampShade", [shade, rim])


def music_box():
    """The box 0.26 x 0.14 x 0.19: lacquer with brass corners and a band, open at the top under
    its lid: a velvet-lined well, its floor 0.05 up, where the dancer stands and things are
    kept."""
    w, h, d, wall, floor = 0.26, 0.14, 0.19, 0.014, 0.05
    parts = [a.gbox("Bottom", (w, floor, d), (0, -h / 2 + floor / 2, 0), 0.008, lacquer)]
    for x in (-(w - wall) / 2, (w - wall) / 2):
        parts.append(a.gbox("End", (wall, h, d), (x, 0, 0), 0.004, lacquer))
    for z in (-(d - wall) / 2, (d - wall) / 2):
        parts.append(a.gbox("Side", (w - 2 * wall, h, wall), (0, 0, z), 0.004, lacquer))
    parts.append(a.gbox("Lining", (w - 2 * wall, 0.004, d - 2 * wall),
                        (0, -h / 2 + floor + 0.002, 0), 0.0, velvet))
    for x in (-0.125, 0.125):
        for z in (-0.09, 0.09):
            parts.append(a.gbox("Corner", (0.02, 0.14, 0.02), (x, 0, z), 0.004, brass))
    # A brass band round the outside, below the lid.
    for z in (-0.0975, 0.0975):
        parts.append(a.gbox("Band", (0.27, 0.015, 0.005), (0, 0.05, z), 0.002, brass))
    for x in (-0.1325, 0.1325):
        parts.append(a.gbox("Band", (0.005, 0.015, 0.2), (x, 0.05, 0), 0.002, brass))
    return a.join("MusicBox", parts)


def music_box_lid():
    parts = [a.gbox("Lid", (0.27, 0.03, 0.2), (0, 0, 0), 0.01, lacquer)]
    parts.append(a.gbox("Inlay", (0.16, 0.004, 0.1), (0, 0.016, 0), 0.0, brass))
    return a.join("MusicBoxLid", parts)


def candle():
    """A candle 0.18 x 0.32 x 0.18 in a brass chamberstick, its flame glowing."""
    parts = [a.cylinder("Dish", 0.09, 0.02, (0, 0, -0.15), 24, 0.005, brass)]
    parts.append(a.cylinder("Socket", 0.03, 0.04, (0, 0, -0.12), 16, 0.004, brass))
    parts.append(a.cylinder("Wax", 0.022, 0.2, (0, 0, 0.0), 16, 0.004, wax))
    parts.append(a.torus("Loop", 0.03, 0.006, (0.09, 0, -0.14), (90, 0, 0), brass))
    parts.append(a.sphere("Flame", 0.012, (0, 0, 0.135), (1, 1, 2.2), candle_flame))
    return a.join("Candle", parts)


def fan_blades():
    """A pair of cane-panelled blades 1.0 x 0.02 x 0.12 on their irons."""
    parts = []
    for side in (-1, 1):
        parts.append(a.gbox("Blade", (0.38, 0.012, 0.12), (side * 0.3, 0, 0), 0.006, walnut))
        # Cane on both faces: the player sees the blades from below.
        for face in (-1, 1):
            parts.append(a.gbox("Cane", (0.3, 0.004, 0.09), (side * 0.31, face * 0.007, 0), 0.0,
                                cane))
        parts.append(a.gbox("Iron", (0.12, 0.014, 0.03), (side * 0.08, 0, 0), 0.004, brass))
    # Seen from below at a little over half a metre from the eye.
    return a.detail(a.join("FanBlades", parts), 2.2)


objects = [kitchen_unit(), wall_cupboards(), fridge(), hob(), drawer_front(), knife_block(),
           trolley(), caster(), curtain(), bed_frame(), headboard(), mattress(), pillow(),
           blanket(), lamp_shade(), music_box(), music_box_lid(), candle(), fan_blades()]
a.family("rooms", objects, 1024)
