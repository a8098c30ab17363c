"""The kitchen and study items (levels 2 and 3), as they lie in the house and as the player holds
them: screwdriver, carving knife, wheel key, key mould, foil sheet and roll, the closed music box,
and what they are kept in or next to (the tin and its lid, the box cutter, the bundle of papers).

Each prop fills the box its renderer gives it; where an item lies in the house along another
axis than the one it is held along, it has two props: the one in the house is named for the
item, the held one "...Held"."""

import math
import os
import random
import sys

import bmesh
import bpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
random.seed(3)


def crinkled_foil():
    """Kitchen foil: bright, smooth facets where it was crumpled and smoothed again, catching
    the light at their creases, rather than the brushed streaks of a metal."""
    n = a.Nodes("Foil")
    facets = n.new("ShaderNodeTexVoronoi", Vector=n.coord, Scale=70.0,
                   p_feature="F1").outputs["Distance"]
    creases = n.new("ShaderNodeTexVoronoi", Vector=n.coord, Scale=70.0,
                    p_feature="DISTANCE_TO_EDGE").outputs["Distance"]
    col = n.ramp(facets, [(0.0, (0.9, 0.91, 0.93)), (0.6, (0.7, 0.72, 0.75)),
                          (1.0, (0.8, 0.81, 0.84))])
    n.bump(facets, 0.35, 0.004)
    rough = n.ramp(creases, [(0.0, (0.45,) * 3), (0.08, (0.18,) * 3)])
    return n.finish(col, rough)


steel = a.metal("Steel", (0.72, 0.73, 0.75), 0.2, 0.15)
brass = a.metal("Brass", (0.75, 0.55, 0.22), 0.3)
foil = crinkled_foil()
amber = a.painted("AmberHandle", (0.85, 0.5, 0.05), 0.2, 0.05)
black = a.painted("BlackHandle", (0.03, 0.025, 0.02), 0.35, 0.02)
yellow = a.painted("CutterYellow", (0.85, 0.7, 0.05), 0.35, 0.05)
plaster = a.painted("Plaster", (0.78, 0.75, 0.68), 0.9, 0.1)
hollow = a.painted("Hollow", (0.3, 0.28, 0.25), 0.95, 0.05)
card = a.painted("Card", (0.55, 0.4, 0.25), 0.85, 0.08)
tin_red = a.painted("TinRed", (0.55, 0.06, 0.05), 0.3, 0.06)
tin_gold = a.metal("TinGold", (0.7, 0.55, 0.2), 0.3)
lacquer = a.painted("Lacquer", (0.35, 0.08, 0.14), 0.25, 0.05)
paper = a.painted("OldPaper", (0.82, 0.77, 0.64), 0.9, 0.12)
paper_pale = a.painted("PalePaper", (0.9, 0.87, 0.78), 0.9, 0.08)


def slab(name, outline, thickness, material, centre_y=0.0):
    """A flat piece cut to `outline` (game x, z points, counter-clockwise seen from above),
    `thickness` high, its middle at game height `centre_y`."""
    bm = bmesh.new()
    verts = [bm.verts.new((x, -z, centre_y - thickness / 2)) for x, z in outline]
    face = bm.faces.new(verts)
    if face.normal.z < 0:
        face.normal_flip()
    extruded = bmesh.ops.extrude_face_region(bm, geom=[face])
    moved = [v for v in extruded["geom"] if isinstance(v, bmesh.types.BMVert)]
    bmesh.ops.translate(bm, vec=(0, 0, thickness), verts=moved)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    data = bpy.data.meshes.new(name)
    bm.to_mesh(data)
    bm.free()
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    a.bevel(obj, min(0.002, thickness * 0.3), 1)
    return a.assign(obj, material)


def turned(obj, name, rot):
    """A copy of the joined prop `obj`, turned by `rot` (degrees about Blender's axes)."""
    copy = obj.copy()
    copy.data = obj.data.copy()
    copy.name = name
    copy.data.name = name
    bpy.context.scene.collection.objects.link(copy)
    copy.rotation_euler = [math.radians(r) for r in rot]
    a._select([copy])
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
    return copy


# ---------------------------------------------------------------------------------------------
# Level 2


def screwdriver():
    """A flat-blade screwdriver along the game's z, its tip at -z: a fluted amber handle, a steel
    ferrule and shaft, 0.03 x 0.03 x 0.22."""
    parts = [a.cylinder("Handle", 0.015, 0.09, (0, -0.065, 0), 8, 0.004, amber, rot=(90, 0, 0))]
    parts.append(a.sphere("End", 0.015, (0, -0.11, 0), (1, 0.4, 1), amber, 12))
    parts.append(a.cylinder("Ferrule", 0.009, 0.015, (0, -0.0125, 0), 12, 0.001, steel,
                            rot=(90, 0, 0)))
    parts.append(a.cylinder("Shaft", 0.0035, 0.09, (0, 0.04, 0), 10, 0.0, steel,
                            rot=(90, 0, 0)))
    parts.append(a.box("Tip", (0.009, 0.012, 0.0018), (0, 0.09, 0), 0.0005, steel))
    return a.join("ScrewdriverHeld", parts)


def carving_knife():
    """A carving knife upright, handle up (+y), 0.03 x 0.3 x 0.02: a black handle with three
    rivets, a bolster and a long blade curving to its point."""
    parts = [a.gbox("Handle", (0.024, 0.11, 0.018), (0, 0.095, 0), 0.007, black)]
    for y in (0.06, 0.095, 0.13):
        parts.append(a.cylinder("Rivet", 0.003, 0.0195, (0, 0, y), 8, 0.0, steel,
                                rot=(90, 0, 0)))
    parts.append(a.gbox("Bolster", (0.028, 0.015, 0.012), (0, 0.035, 0), 0.003, steel))
    blade = [(-0.012, 0.0), (0.014, 0.0), (0.014, -0.12), (0.008, -0.16), (-0.002, -0.19),
             (-0.012, -0.2)]
    # The blade's outline in game x and y, as a slab lying in the x-z plane stood up.
    knife = slab("Blade", blade, 0.0025, steel)
    knife.rotation_euler[0] = math.radians(-90)
    parts.append(knife)
    return a.join("CarvingKnife", parts)


def wheel_key():
    """A flat brass key for a trolley's wheel locks, lying down, 0.04 x 0.01 x 0.07: a round bow
    with its hole, a shank and a square-notched bit."""
    parts = [a.cylinder("Bow", 0.02, 0.006, (0, -0.015, 0), 24, 0.0015, brass)]
    parts.append(a.cylinder("Hole", 0.007, 0.0065, (0, -0.015, 0), 16, 0.0, a.painted(
        "KeyHole", (0.03, 0.03, 0.03), 0.8, 0.0)))
    parts.append(a.gbox("Shank", (0.008, 0.006, 0.03), (0, 0, -0.015), 0.0015, brass))
    parts.append(a.gbox("Collar", (0.014, 0.009, 0.005), (0, 0, -0.006), 0.0015, brass))
    parts.append(a.gbox("Bit", (0.014, 0.007, 0.012), (0.004, 0, -0.036), 0.002, brass))
    return a.join("WheelKey", parts)


def box_cutter():
    """A yellow box cutter 0.12 x 0.03 x 0.04 lying on its side, its blade out at +x."""
    parts = [a.gbox("Body", (0.095, 0.025, 0.035), (-0.012, 0, 0), 0.008, yellow)]
    parts.append(a.gbox("Grip", (0.05, 0.027, 0.02), (-0.03, 0, 0.0), 0.006, black))
    parts.append(a.gbox("Slider", (0.015, 0.03, 0.01), (0.01, 0, 0.012), 0.003, black))
    blade = [(0.035, -0.01), (0.06, -0.01), (0.048, 0.01), (0.035, 0.01)]
    parts.append(slab("Blade", blade, 0.002, steel))
    return a.join("BoxCutter", parts)


def tin_box():
    """A biscuit tin 0.3 x 0.2 x 0.22: red with a gold band and rolled rims."""
    parts = [a.gbox("Body", (0.3, 0.19, 0.22), (0, -0.005, 0), 0.02, tin_red)]
    parts.append(a.gbox("Band", (0.304, 0.03, 0.224), (0, -0.06, 0), 0.01, tin_gold))
    parts.append(a.gbox("Rim", (0.302, 0.01, 0.222), (0, 0.095, 0), 0.004, tin_gold))
    return a.join("TinBox", parts)


def tin_lid():
    """The tin's lid 0.31 x 0.03 x 0.23 with a gold border round its top."""
    parts = [a.gbox("Lid", (0.31, 0.03, 0.23), (0, 0, 0), 0.012, tin_red)]
    parts += [a.gbox("Border", (0.27, 0.003, 0.012), (0, 0.015, z), 0.0, tin_gold)
              for z in (-0.095, 0.095)]
    parts += [a.gbox("Border", (0.012, 0.003, 0.19), (x, 0.015, 0), 0.0, tin_gold)
              for x in (-0.13, 0.13)]
    return a.join("TinLid", parts)


def paper_bundle():
    """A bundle 0.3 x 0.12 x 0.22 of old papers, sheets a little askew."""
    parts = []
    for i in range(12):
        parts.append(a.gbox("Sheet", (0.28, 0.009, 0.2), (random.uniform(-0.008, 0.008),
                                                          -0.055 + i * 0.01,
                                                          random.uniform(-0.008, 0.008)),
                            0.002, paper if i % 3 else paper_pale))
        parts[-1].rotation_euler[2] = math.radians(random.uniform(-3, 3))
    return a.join("PaperBundle", parts)


# ---------------------------------------------------------------------------------------------
# Level 3


def key_mould():
    """A plaster mould 0.08 x 0.03 x 0.12 with a key pressed into its top: the bow, the shank
    and the bit sunk in darker hollows."""
    parts = [a.gbox("Block", (0.08, 0.026, 0.12), (0, -0.002, 0), 0.006, plaster)]
    parts.append(a.torus("Bow", 0.013, 0.0045, (0, -0.032, 0.011), (0, 0, 0), hollow))
    parts.append(a.gbox("Shank", (0.008, 0.002, 0.055), (0, 0.0112, -0.012), 0.0, hollow))
    parts.append(a.gbox("Bit", (0.016, 0.002, 0.012), (0.008, 0.0112, -0.034), 0.0, hollow))
    return a.join("KeyMould", parts)


def foil_sheet():
    """A torn-off sheet of kitchen foil 0.3 x 0.005 x 0.2, crinkled."""
    bm = bmesh.new()
    bmesh.ops.create_grid(bm, x_segments=30, y_segments=20, size=0.5)
    for v in bm.verts:
        v.co.x *= 0.3
        v.co.y *= 0.2
        v.co.z = random.uniform(-0.0025, 0.0025)
    data = bpy.data.meshes.new("FoilSheet")
    bm.to_mesh(data)
    bm.free()
    obj = bpy.data.objects.new("FoilSheet", data)
    bpy.context.scene.collection.objects.link(obj)
    solid = obj.modifiers.new("Thick", "SOLIDIFY")
    solid.thickness = 0.0008
    return a.join("FoilSheet", [a.assign(obj, foil)])


def foil_roll():
    """A roll of foil upright (the scene lays it down), 0.08 x 0.35 x 0.08: the wound foil, its
    cardboard core showing at both ends and a loose end hanging from it."""
    parts = [a.cylinder("Foil", 0.038, 0.33, (0, 0, 0), 28, 0.004, foil)]
    for z in (-0.168, 0.168):
        parts.append(a.cylinder("Core", 0.016, 0.014, (0, 0, z), 16, 0.002, card))
    parts.append(a.box("Flap", (0.06, 0.001, 0.3), (0.0, -0.04, 0), 0.0, foil))
    return a.join("FoilRoll", parts)


def music_box_closed():
    """The little music box as it is carried, 0.1 x 0.07 x 0.08: lacquered, a brass-edged lid,
    a winding key at its side."""
    parts = [a.gbox("Case", (0.088, 0.05, 0.08), (-0.006, -0.01, 0), 0.005, lacquer)]
    parts.append(a.gbox("Lid", (0.092, 0.016, 0.084), (-0.006, 0.025, 0), 0.005, lacquer))
    parts.append(a.gbox("Band", (0.093, 0.004, 0.085), (-0.006, 0.016, 0), 0.001, brass))
    parts.append(a.gbox("Clasp", (0.014, 0.012, 0.004), (-0.006, 0.012, 0.042), 0.001, brass))
    parts.append(a.cylinder("Stem", 0.003, 0.008, (0.042, 0, -0.01), 8, 0.0, brass,
                            rot=(0, 90, 0)))
    parts.append(a.torus("Key", 0.007, 0.002, (0.048, 0, -0.01), (90, 0, 90), brass))
    return a.join("MusicBoxClosed", parts)


screw = screwdriver()
knife = carving_knife()
objects = [screw, turned(screw, "Screwdriver", (0, 0, 90)), knife,
           turned(knife, "CarvingKnifeHeld", (90, 0, 0)), wheel_key(), box_cutter(), tin_box(),
           tin_lid(), paper_bundle(), key_mould(), foil_sheet(), foil_roll(),
           music_box_closed()]
a.family("items", objects, 1024)
