"""The house at night behind the menu: its weatherboarded walls on a brick plinth, the two slopes
of its slate roof, the gables, the chimney stack with its pots, the garden path of flagstones,
and the trees: a trunk that forks into branches and a crown of leafy clumps.

Each prop is modelled in the game's axes (x across, y up, z toward the viewer) in the box its
renderer gives it in the menu scene (named in each docstring). The menu's camera sees the house
from 18 m away, so the boards and slates are geometry and the atlas carries only their grain."""

import math
import os
import random
import sys

import bmesh
import bpy
from mathutils import Vector

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
random.seed(23)

boards = a.painted("Weatherboard", (0.36, 0.38, 0.42), 0.6, 0.06)
trim = a.surface("paint_white", (1.05, 1.07, 1.08))
slate = a.painted("Slate", (0.11, 0.11, 0.13), 0.45, 0.05)
lead = a.surface("metal", (0.38, 0.39, 0.41))
stone = a.surface("stone", (1.7, 1.65, 1.55))
bark = a.fabric("Bark", (0.16, 0.11, 0.08), weave=30, fuzz=0.6)
leaves = a.fabric("Leaves", (0.06, 0.16, 0.08), weave=25, fuzz=0.8)
leaves_dark = a.fabric("LeavesDark", (0.035, 0.1, 0.06), weave=25, fuzz=0.8)
terracotta = a.painted("Terracotta", (0.45, 0.2, 0.12), 0.7, 0.1)


def brick_material(name):
    n = a.Nodes(name)
    bricks = n.new("ShaderNodeTexBrick", Vector=n.coord, Scale=6.0,
                   Color1=(0.34, 0.14, 0.09, 1), Color2=(0.24, 0.1, 0.07, 1),
                   Mortar=(0.38, 0.36, 0.33, 1))
    n.bump(bricks.outputs["Fac"], 0.4)
    return n.finish(bricks.outputs["Color"], 0.95)


brick = brick_material("Brick")


def mesh_object(name, bm, material):
    data = bpy.data.meshes.new(name)
    bm.to_mesh(data)
    bm.free()
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    return a.assign(obj, material)


def prism(name, base, height, depth, material, centre=(0.0, 0.0, 0.0)):
    """A gable's triangle `base` wide and `height` tall, `depth` deep along the game's z, its
    base's middle at `centre`."""
    cx, cy, cz = centre
    bm = bmesh.new()
    front = [bm.verts.new((cx + x, -(cz + depth / 2), cy + y))
             for x, y in ((-base / 2, 0.0), (base / 2, 0.0), (0.0, height))]
    back = [bm.verts.new((v.co.x, -(cz - depth / 2), v.co.z)) for v in front]
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    for i in range(3):
        j = (i + 1) % 3
        bm.faces.new((front[j], front[i], back[i], back[j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return mesh_object(name, bm, material)


# ---------------------------------------------------------------------------------------------
# The house


def weatherboards(parts, w, h, y0, z, facing, lap=0.2):
    """Rows of lapped boards over a wall `w` wide from height `y0` up `h`, on the face at game
    `z` (facing +1 toward +z, -1 toward -z) or, with `facing` 0, at x = `z` toward +x."""
    rows = int(h / lap)
    for r in range(rows):
        y = y0 + lap * (r + 0.5)
        if facing:
            board = a.gbox("Board", (w, lap + 0.01, 0.025), (0, y, z + facing * 0.0125), 0.004,
                           boards)
            board.rotation_euler[0] = math.radians(-4 * facing)
        else:
            board = a.gbox("Board", (0.025, lap + 0.01, w), (z + math.copysign(0.0125, z), y, 0),
                           0.004, boards)
            board.rotation_euler[1] = math.radians(4 * math.copysign(1, z))
        parts.append(board)


def house_walls():
    """The walls, box 8.0 x 4.4 x 5.36 (x -4..4, y 0..4.4, z -2.5..2.86): weatherboards over a
    brick plinth, white corner boards, a band between the floors and a frieze under the eaves,
    and a stone step before the door at the front's middle."""
    w, h, d = 7.86, 4.4, 4.86
    parts = [a.gbox("Core", (w, h - 0.1, d), (0, h / 2 + 0.05, 0), 0.0, boards)]
    plinth = 0.45
    parts.append(a.gbox("Plinth", (w + 0.06, plinth, d + 0.06), (0, plinth / 2, 0), 0.01, brick))
    parts.append(a.gbox("Coping", (w + 0.1, 0.05, d + 0.1), (0, plinth, 0), 0.01, trim))
    for facing in (1, -1):
        weatherboards(parts, w, h - plinth - 0.35, plinth, facing * d / 2, facing)
    for side in (1, -1):
        weatherboards(parts, d, h - plinth - 0.35, plinth, side * w / 2, 0)
    for x in (-1, 1):
        for z in (-1, 1):
            parts.append(a.gbox("Corner", (0.14, h - plinth, 0.14),
                                (x * (w / 2 + 0.0), (h + plinth) / 2, z * (d / 2 + 0.0)), 0.01,
                                trim))
    parts.append(a.gbox("Band", (w + 0.08, 0.1, d + 0.08), (0, 2.45, 0), 0.01, trim))
    parts.append(a.gbox("Frieze", (w + 0.14, 0.3, d + 0.14), (0, h - 0.15, 0), 0.012, trim))
    parts.append(a.gbox("Step", (1.5, 0.14, 0.38), (0, 0.07, 2.5 + 0.17), 0.02, stone))
    parts.append(a.gbox("Step", (1.3, 0.12, 0.3), (0, 0.19, 2.5 + 0.12), 0.02, stone))
    return a.join("HouseWalls", parts)


def roof_slope(name):
    """One slope of the roof along the game's x, the ridge at +x, box 4.9 x 0.3 x 5.6 (x
    -2.45..2.45, y -0.125..0.175, z -2.8..2.8): the deck, courses of slates lapping downhill,
    barge boards at both ends, a ridge roll at the top and a gutter along the foot."""
    L, D = 4.9, 5.6
    parts = [a.gbox("Deck", (L, 0.12, D), (0, -0.065, 0), 0.0, slate)]
    course = 0.24
    n = int((L - 0.1) / course)
    for k in range(n):
        x = -L / 2 + 0.05 + course * (k + 0.5)
        row = a.gbox("Course", (course + 0.06, 0.03, D - 0.04), (x, 0.01, 0), 0.006, slate)
        row.rotation_euler[1] = math.radians(5)  # each course's foot lifts off the next
        parts.append(row)
        # Joints between the slates, staggered course by course.
        off = 0.15 if k % 2 else 0.0
        z = -D / 2 + 0.3 + off
        while z < D / 2 - 0.2:
            parts.append(a.gbox("Joint", (course * 0.8, 0.034, 0.012), (x + 0.02, 0.012, z), 0.0,
                                lead))
            z += 0.3
    for z in (-D / 2 + 0.03, D / 2 - 0.03):
        parts.append(a.gbox("Barge", (L, 0.2, 0.05), (0, -0.02, z), 0.01, trim))
    parts.append(a.cylinder("Ridge", 0.075, D, (L / 2 - 0.02, 0.0, 0.1), 16, 0.0, slate,
                            rot=(90, 0, 0)))
    parts.append(a.cylinder("Gutter", 0.06, D, (-L / 2 + 0.06, 0.0, -0.06), 12, 0.0, lead,
                            rot=(90, 0, 0)))
    return a.join(name, parts)


def gable():
    """The triangle of wall under the roof at each end, box 6.6 x 2.06 x 5.0 (its base's middle
    at y -1.03): boards, a frieze along the foot and a round attic vent."""
    base, height, depth = 6.6, 2.06, 5.0
    parts = [prism("Wall", base, height, depth - 0.04, boards, (0, -height / 2, 0))]
    for r in range(1, 9):
        y = -height / 2 + r * 0.22
        half = base / 2 * (1 - r * 0.22 / height)
        if half < 0.3:
            break
        for face in (-1, 1):
            parts.append(a.gbox("Board", (2 * half, 0.02, 0.02),
                                (0, y, face * (depth / 2 - 0.01)), 0.004, boards))
    for face in (-1, 1):
        parts.append(a.cylinder("Vent", 0.22, 0.04, (0, -face * (depth / 2 - 0.02), 0.15), 24,
                                0.01, trim, rot=(90, 0, 0)))
        parts.append(a.cylinder("Louvre", 0.17, 0.05, (0, -face * (depth / 2 - 0.02), 0.15), 24,
                                0.0, slate, rot=(90, 0, 0)))
    return a.join("Gable", parts)


def chimney():
    """The chimney stack, box 0.7 x 2.2 x 0.7 (y -0.9..1.3): brick, a corbelled cap and two
    clay pots."""
    parts = [a.gbox("Stack", (0.6, 1.8, 0.6), (0, 0.0, 0), 0.01, brick)]
    parts.append(a.gbox("Corbel", (0.66, 0.08, 0.66), (0, 0.72, 0), 0.01, brick))
    parts.append(a.gbox("Cap", (0.7, 0.1, 0.7), (0, 0.86, 0), 0.015, trim))
    for x in (-0.14, 0.14):
        parts.append(a.cylinder("Pot", 0.09, 0.36, (x, 0, 1.09), 16, 0.01, terracotta,
                                radius2=0.075))
        parts.append(a.cylinder("Rim", 0.09, 0.04, (x, 0, 1.28), 16, 0.008, terracotta))
    parts.append(a.gbox("Flashing", (0.66, 0.04, 0.66), (0, -0.86, 0), 0.005, lead))
    return a.join("Chimney", parts)


def garden_path():
    """Flagstones up the garden to the door, box 1.2 x 0.1 x 7."""
    parts = []
    z = -3.5 + 0.02
    while z < 3.45:
        length = random.uniform(0.45, 0.7)
        length = min(length, 3.48 - z)
        split = random.uniform(-0.2, 0.2)
        for x0, x1 in ((-0.6, split - 0.02), (split + 0.02, 0.6)):
            top = random.uniform(0.07, 0.1)
            slab = a.gbox("Stone", (x1 - x0, top, length - 0.04),
                          ((x0 + x1) / 2, top / 2 - 0.05, z + length / 2), 0.02, stone)
            slab.rotation_euler[2] = math.radians(random.uniform(-1.5, 1.5))
            parts.append(slab)
        z += length
    return a.join("GardenPath", parts)


# ---------------------------------------------------------------------------------------------
# Trees


def trunk():
    """A tree's trunk, box 0.5 x 2.0 x 0.5 (y -1..1): flared roots, a bole that leans a little
    and forks into three limbs reaching into the crown."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=12, radius1=0.2, radius2=0.12, depth=1.6)
    for v in bm.verts:
        t = (v.co.z + 0.8) / 1.6
        flare = 1.0 + 0.5 * max(0.0, 0.25 - t) / 0.25
        ang = math.atan2(v.co.y, v.co.x)
        ridge = 1.0 + 0.12 * math.cos(ang * 5) * max(0.0, 0.3 - t) / 0.3
        v.co.x *= flare * ridge
        v.co.y *= flare * ridge
        v.co.x += 0.04 * t * t
    body = mesh_object("Bole", bm, bark)
    body.location = (0, 0, -0.2)
    a.smooth(body, 60)
    parts = [body]
    for ang, tilt, length in ((20, 28, 0.55), (150, 35, 0.5), (260, 22, 0.6)):
        r, lean = math.radians(ang), math.radians(tilt)
        axis = Vector((math.sin(lean) * math.cos(r), math.sin(lean) * math.sin(r),
                       math.cos(lean)))
        limb = a.cylinder("Limb", 0.075, length, (0, 0, 0), 10, 0.0, bark, radius2=0.035)
        limb.location = Vector((0.06, 0.0, 0.5)) + axis * (length / 2)
        limb.rotation_mode = "QUATERNION"
        limb.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(axis)
        parts.append(limb)
    return a.join("TreeTrunk", parts)


def crown():
    """A tree's crown, box 2.6 x 3.2 x 2.6: clumps of leaves, each lumpy, bunched round the top
    of the trunk, darker inside."""
    tex = bpy.data.textures.new("Leafage", "CLOUDS")
    tex.noise_scale = 0.35
    parts = []
    clumps = [(0.0, 0.25, 0.0, 1.0)]
    for k in range(11):
        ang = random.uniform(0, 2 * math.pi)
        y = random.uniform(-0.9, 0.9)
        reach = 0.7 * math.sqrt(max(0.0, 1 - (y / 1.2) ** 2))
        clumps.append((math.cos(ang) * reach, y, math.sin(ang) * reach,
                       random.uniform(0.45, 0.7)))
    for k, (x, y, z, r) in enumerate(clumps):
        bpy.ops.mesh.primitive_ico_sphere_add(subdivisions=3, radius=r, location=(x, -z, y))
        clump = bpy.context.active_object
        clump.name = "Clump"
        disp = clump.modifiers.new("Lumps", "DISPLACE")
        disp.texture = tex
        disp.strength = 0.35 * r
        disp.texture_coords = "GLOBAL"
        for poly in clump.data.polygons:
            poly.use_smooth = True
        a.assign(clump, leaves_dark if k == 0 else leaves)
        parts.append(clump)
    return a.join("TreeCrown", parts)


objects = [house_walls(), roof_slope("RoofLeft"), gable(), chimney(), garden_path(), trunk(),
           crown()]
right = objects[1].copy()
right.data = objects[1].data.copy()
right.name = right.data.name = "RoofRight"
bpy.context.scene.collection.objects.link(right)
# The other slope is the same turned about the upright: its ridge at -x.
right.rotation_euler = (0, 0, math.radians(180))
a._select([right])
bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
objects.insert(2, right)
a.family("exterior", objects, 1024)
