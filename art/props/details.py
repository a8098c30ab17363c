"""Small fittings and hardware round the levels: the bedside lamp's turned base and stem, the
curtain pole, the ceiling fan's downrod and pull cord, the kitchen's wall-shelf boards on their
brackets, the hall's coat stand, the trolley's tray and drawer, logs and embers in the grate,
the music box's dancer and winding key, a candle stub and a key cast in its wax, and the porch
lantern of the house at night.

Each prop is modelled in the game's axes (x across, y up, z toward the viewer) filling the box
its renderer gives it in the scenes (the box is named in each docstring), so that fitting does
not stretch it."""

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
random.seed(13)

brass = a.surface("metal", (1.27, 0.93, 0.37))
dark_brass = a.surface("metal", (0.76, 0.54, 0.24))
steel = a.surface("metal", (1.1, 1.1, 1.1))
iron = a.surface("metal", (0.055, 0.055, 0.055))
pine = a.surface("wood", (1.4, 1.35, 1.25))
walnut = a.surface("wood_dark", (1.05, 1.0, 0.95))
cord = a.fabric("Cord", (0.78, 0.74, 0.66), weave=400, fuzz=0.05)
bark = a.fabric("Bark", (0.14, 0.09, 0.06), weave=30, fuzz=0.6)
log_end = a.wood("LogEnd", light=(0.42, 0.3, 0.18), dark=(0.2, 0.12, 0.07), scale=2.0)
ember_glow = a.plain("EmberGlow", (0.6, 0.15, 0.03), 0.8, emission=(1.0, 0.32, 0.05))
ash = a.painted("Ash", (0.12, 0.11, 0.1), 0.95, 0.06)
tulle = a.fabric("Tulle", (0.95, 0.7, 0.78), weave=300, fuzz=0.05)
porcelain = a.surface("paint_white", (1.25, 1.19, 1.2))
lantern_glow = a.plain("LanternGlow", (1.0, 0.8, 0.45), 0.3, emission=(1.0, 0.72, 0.36))
wax = a.painted("Wax", (0.93, 0.89, 0.8), 0.55, 0.04)
coat_wool = a.surface("fabric", (0.27, 0.2, 0.17))
hat_felt = a.surface("fabric", (0.17, 0.15, 0.13))


def at(x, y, z):
    """A game-space point (y up, z toward the viewer) in Blender's axes."""
    return (x, -z, y)


def lathe(name, profile, material, centre=(0.0, 0.0, 0.0), segments=32):
    """A turned piece about the game's y axis: `profile` is (radius, y) from the bottom up; a
    radius of 0 closes that end."""
    bm = bmesh.new()
    verts = [bm.verts.new((r, 0.0, y)) for r, y in profile]
    edges = [bm.edges.new((p, q)) for p, q in zip(verts, verts[1:])]
    bmesh.ops.spin(bm, geom=verts + edges, cent=(0, 0, 0), axis=(0, 0, 1),
                   angle=2 * math.pi, steps=segments, use_duplicate=False)
    bmesh.ops.remove_doubles(bm, verts=bm.verts, dist=1e-6)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    data = bpy.data.meshes.new(name)
    bm.to_mesh(data)
    bm.free()
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    obj.location = at(*centre)
    a.smooth(obj, 60)
    return a.assign(obj, material)


def rod(name, radius, start, end, material, verts=16):
    """A round bar between two game-space points."""
    sx, sy, sz = at(*start)
    ex, ey, ez = at(*end)
    dx, dy, dz = ex - sx, ey - sy, ez - sz
    length = math.sqrt(dx * dx + dy * dy + dz * dz)
    obj = a.cylinder(name, radius, length, ((sx + ex) / 2, (sy + ey) / 2, (sz + ez) / 2), verts,
                     0.0, material)
    obj.rotation_mode = "QUATERNION"
    obj.rotation_quaternion = Vector((0, 0, 1)).rotation_difference(Vector((dx, dy, dz)))
    return obj


# ---------------------------------------------------------------------------------------------
# The bedroom (level 4)


def lamp_base():
    """A turned brass foot, box 0.14 x 0.05 x 0.14: a stepped plinth, an ogee and a collar."""
    profile = [(0.0, -0.025), (0.07, -0.025), (0.07, -0.018), (0.064, -0.014), (0.06, -0.006),
               (0.045, 0.004), (0.032, 0.012), (0.024, 0.018), (0.02, 0.022), (0.016, 0.025),
               (0.0, 0.025)]
    return a.join("LampBase", [lathe("Foot", profile, brass)])


def lamp_stem():
    """The lamp's stem, box 0.03 x 0.2 x 0.03: a fluted column with a knop and the bulb's
    holder at the top, a turn switch at its side."""
    profile = [(0.0, -0.1), (0.01, -0.1), (0.009, -0.04), (0.014, -0.03), (0.015, -0.02),
               (0.014, -0.01), (0.009, 0.0), (0.008, 0.06), (0.012, 0.066), (0.012, 0.1),
               (0.0, 0.1)]
    parts = [lathe("Column", profile, brass)]
    parts.append(a.cylinder("Switch", 0.003, 0.012, at(0.012, 0.08, 0.0), 8, 0.0, dark_brass,
                            rot=(0, 90, 0)))
    return a.join("LampStem", parts)


def fan_downrod():
    """The fan's downrod, box 0.14 x 0.26 x 0.14: a bell canopy against the ceiling, the rod
    and the coupling that takes the motor."""
    canopy = lathe("Canopy", [(0.0, 0.08), (0.05, 0.08), (0.066, 0.094), (0.07, 0.104),
                              (0.07, 0.13), (0.0, 0.13)], brass)
    shaft = lathe("Rod", [(0.0, -0.105), (0.012, -0.105), (0.012, 0.08), (0.0, 0.08)], brass)
    coupling = lathe("Coupling", [(0.0, -0.13), (0.024, -0.13), (0.024, -0.112),
                                  (0.016, -0.104), (0.0, -0.104)], brass)
    pin = a.cylinder("Pin", 0.003, 0.034, at(0.0, -0.098, 0.0), 8, 0.0, steel, rot=(0, 90, 0))
    return a.join("FanDownrod", [canopy, shaft, coupling, pin])


def pull_cord():
    """The fan's pull cord, box 0.03 x 0.5 x 0.03: a thin cord ending in a turned wooden
    acorn."""
    parts = [rod("String", 0.0018, (0, 0.25, 0), (0, -0.2, 0), cord, 6)]
    parts.append(lathe("Acorn", [(0.0, -0.25), (0.004, -0.248), (0.011, -0.238),
                                 (0.015, -0.225), (0.014, -0.215), (0.01, -0.206),
                                 (0.004, -0.2), (0.0, -0.198)], walnut, segments=16))
    return a.join("PullCord", parts)


def dancer():
    """The music box's dancer, box 0.03 x 0.07 x 0.03: a porcelain figure on her toes, arms
    raised over her head, in a tulle skirt."""
    parts = [lathe("Body", [(0.0, 0.004), (0.002, 0.006), (0.003, 0.02), (0.005, 0.03),
                            (0.004, 0.04), (0.0045, 0.046), (0.0025, 0.05), (0.0, 0.05)],
                   porcelain, segments=12)]
    parts.append(a.sphere("Head", 0.0055, at(0.0, 0.056, 0.0), material=porcelain, segments=12))
    parts.append(lathe("Skirt", [(0.002, 0.024), (0.015, 0.022), (0.015, 0.026),
                                 (0.004, 0.031)], tulle, segments=16))
    for side in (-1, 1):
        parts.append(rod("Arm", 0.0012, (side * 0.004, 0.046, 0.0), (side * 0.004, 0.068, 0.0),
                         porcelain, 6))
    parts.append(lathe("Pedestal", [(0.0, -0.035), (0.007, -0.035), (0.006, -0.031),
                                    (0.002, -0.03), (0.0015, 0.005), (0.0, 0.005)], brass,
                       segments=12))
    return a.join("Dancer", parts)


def winder():
    """The music box's winding key, box 0.04 x 0.04 x 0.02: a butterfly bow on a square shank
    that goes into the box's back (toward +z)."""
    parts = []
    for side in (-1, 1):
        parts.append(a.cylinder("Wing", 0.011, 0.003, at(side * 0.009, 0.006, -0.007), 16,
                                0.0008, brass, rot=(90, 0, 0)))
    parts.append(a.gbox("Shank", (0.005, 0.005, 0.016), (0, -0.012, 0.002), 0.001, brass))
    parts.append(a.cylinder("Boss", 0.004, 0.02, at(0.0, -0.004, -0.007), 10, 0.0, brass))
    parts.append(a.gbox("Stop", (0.04, 0.002, 0.002), (0, -0.02, 0.009), 0.0, brass))
    parts.append(a.gbox("Stop", (0.002, 0.04, 0.002), (0, 0.0, 0.009), 0.0, brass))
    return a.join("Winder", parts)


# ---------------------------------------------------------------------------------------------
# The living room, hall and kitchen


def curtain_pole():
    """A brass curtain pole along the game's y (the scene lays it across the window), box
    0.07 x 1.9 x 0.19: the pole, a ball finial on a collar at each end and two wall brackets
    reaching back toward -z."""
    parts = [rod("Pole", 0.014, (0, -0.9, 0.015), (0, 0.9, 0.015), brass, 20)]
    for side in (-1, 1):
        y = side * 0.915
        parts.append(lathe("Collar", [(0.0, -0.018), (0.02, -0.018), (0.02, 0.018),
                                      (0.0, 0.018)], brass, (0, y - side * 0.02, 0.015), 16))
        ball = a.sphere("Finial", 0.032, at(0.0, side * 0.918, 0.015), (1.0, 1.0, 0.9), brass,
                        20)
        parts.append(ball)
        parts.append(rod("Bracket", 0.006, (0, side * 0.72, 0.015), (0, side * 0.72, -0.135),
                         dark_brass, 10))
        parts.append(a.cylinder("Plate", 0.018, 0.006, at(0.0, side * 0.72, -0.137), 16,
                                0.001, dark_brass, rot=(90, 0, 0)))
    return a.join("CurtainPole", parts)


def shelf_board():
    """A pine wall shelf, box 1.0 x 0.21 x 0.3 (the board 0.03 thick at the top): a rounded
    front edge over two cast-iron brackets screwed to the wall at -z."""
    parts = [a.gbox("Board", (1.0, 0.03, 0.3), (0, 0.09, 0), 0.008, pine)]
    for x in (-0.34, 0.34):
        parts.append(a.gbox("Upright", (0.02, 0.18, 0.012), (x, -0.015, -0.144), 0.003, iron))
        parts.append(a.gbox("Arm", (0.02, 0.012, 0.26), (x, 0.069, -0.02), 0.003, iron))
        brace = a.gbox("Brace", (0.014, 0.01, 0.24), (x, -0.005, -0.07), 0.003, iron)
        brace.rotation_euler[0] = math.radians(-35)
        parts.append(brace)
        for y in (-0.08, 0.03):
            parts.append(a.cylinder("Screw", 0.004, 0.004, at(x, y, -0.136), 8, 0.0, steel,
                                    rot=(90, 0, 0)))
    return a.join("ShelfBoard", parts)


def coat_stand():
    """The hall's coat stand, box 0.5 x 1.8 x 0.5: a turned pole on three splayed feet, a
    crown of curled hooks, a coat and a hat hung on it."""
    h = 0.9
    parts = [lathe("Pole", [(0.0, -h + 0.1), (0.03, -h + 0.1), (0.026, -h + 0.2),
                            (0.02, -h + 0.3), (0.017, h - 0.25), (0.022, h - 0.22),
                            (0.017, h - 0.19), (0.017, h - 0.06), (0.026, h - 0.04),
                            (0.0, h)], walnut)]
    for k in range(3):
        ang = math.radians(90 + 120 * k)
        dx, dz = math.cos(ang), math.sin(ang)
        parts.append(rod("Foot", 0.016, (dx * 0.02, -h + 0.16, dz * 0.02),
                         (dx * 0.23, -h + 0.015, dz * 0.23), walnut, 10))
        parts.append(a.sphere("Toe", 0.02, at(dx * 0.23, -h + 0.02, dz * 0.23), (1, 1, 0.7),
                              walnut, 10))
    for k in range(4):
        ang = math.radians(45 + 90 * k)
        dx, dz = math.cos(ang), math.sin(ang)
        parts.append(rod("Hook", 0.007, (0, h - 0.12, 0), (dx * 0.16, h - 0.06, dz * 0.16),
                         dark_brass, 8))
        parts.append(a.sphere("Tip", 0.012, at(dx * 0.16, h - 0.055, dz * 0.16),
                              material=dark_brass, segments=10))
    # A coat on the front hook: shoulders, a long body hanging in folds.
    coat = a.folds("Coat", 0.34, 0.95, 0.02, 4, at(0.09, h - 0.08, 0.11), coat_wool)
    coat.rotation_euler[2] = math.radians(45)
    parts.append(coat)
    parts.append(a.cushion("Shoulders", (0.3, 0.12, 0.07), at(0.09, h - 0.1, 0.11), coat_wool))
    parts[-1].rotation_euler[2] = math.radians(45)
    # A hat on the hook behind.
    parts.append(lathe("Hat", [(0.0, 0.0), (0.11, 0.0), (0.11, 0.008), (0.07, 0.012),
                               (0.065, 0.08), (0.0, 0.085)], hat_felt,
                       (-0.12, h - 0.1, -0.12), 24))
    parts[-1].rotation_euler[0] = math.radians(15)
    return a.join("CoatStand", parts)


def trolley_tray():
    """The trolley's top, box 0.8 x 0.04 x 0.5: a steel tray with a rolled lip and a bar
    handle at each end."""
    parts = [a.gbox("Pan", (0.72, 0.012, 0.48), (0, -0.014, 0), 0.003, steel)]
    for z in (-0.235, 0.235):
        parts.append(a.gbox("Lip", (0.72, 0.028, 0.012), (0, -0.006, z), 0.005, steel))
    for x in (-0.355, 0.355):
        parts.append(a.gbox("Lip", (0.012, 0.028, 0.48), (x, -0.006, 0), 0.005, steel))
        side = 1 if x > 0 else -1
        parts.append(rod("Handle", 0.007, (x + side * 0.038, 0.008, -0.15),
                         (x + side * 0.038, 0.008, 0.15), steel, 10))
        for z in (-0.15, 0.15):
            parts.append(rod("Stay", 0.006, (x, 0.008, z), (x + side * 0.04, 0.008, z), steel,
                             8))
    return a.join("TrolleyTray", parts)


def trolley_drawer():
    """The trolley's drawer, box 0.6 x 0.15 x 0.12: a steel box whose front carries a cup pull
    and a card holder."""
    parts = [a.gbox("Box", (0.58, 0.13, 0.1), (0, -0.005, -0.008), 0.004, steel)]
    parts.append(a.gbox("Front", (0.6, 0.15, 0.012), (0, 0, 0.052), 0.004, steel))
    parts.append(a.gbox("Pull", (0.12, 0.025, 0.012), (0, -0.02, 0.062), 0.005, dark_brass))
    parts.append(a.gbox("Holder", (0.08, 0.035, 0.003), (0, 0.035, 0.0595), 0.001, dark_brass))
    return a.join("TrolleyDrawer", parts)


def log():
    """A split log along the game's y, box 0.09 x 0.55 x 0.09: bark round it, pale end grain,
    a knot and a charred stub of a branch."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=14, radius1=0.045, radius2=0.042,
                          depth=0.55)
    for v in bm.verts:
        wobble = 1.0 + 0.08 * math.sin(v.co.z * 21.0 + math.atan2(v.co.y, v.co.x) * 3.0)
        if abs(v.co.z) < 0.27:
            v.co.x *= wobble
            v.co.y *= wobble
    data = bpy.data.meshes.new("Log")
    bm.to_mesh(data)
    bm.free()
    body = bpy.data.objects.new("LogBody", data)
    bpy.context.scene.collection.objects.link(body)
    a.smooth(body, 50)
    a.assign(body, bark)
    parts = [body]
    for side in (-1, 1):
        parts.append(a.cylinder("End", 0.039, 0.004, at(0, side * 0.275, 0), 14, 0.0,
                                log_end))
    parts.append(rod("Stub", 0.012, (0.03, 0.05, 0.0), (0.06, 0.1, 0.0), bark, 8))
    return a.join("Log", parts)


def embers():
    """Glowing coals and ash under the logs, box 0.5 x 0.04 x 0.18."""
    parts = [a.gbox("AshBed", (0.5, 0.012, 0.18), (0, -0.014, 0), 0.004, ash)]
    for k in range(40):
        r = random.uniform(0.012, 0.026)
        x, z = random.uniform(-0.23, 0.23), random.uniform(-0.07, 0.07)
        material = ember_glow if k % 3 else ash
        parts.append(a.sphere("Coal", r, at(x, -0.008 + r * 0.3, z), (1.0, 0.8, 0.55),
                              material, 8))
    return a.join("Embers", parts)


def wax_stub():
    """The stub of a spare candle by the back door, box 0.05 x 0.06 x 0.05: wax that has run
    down its sides and pooled at its foot, a blackened wick."""
    parts = [a.cylinder("Stub", 0.021, 0.05, at(0, 0.002, 0), 18, 0.004, wax)]
    parts.append(a.cylinder("Pool", 0.025, 0.008, at(0, -0.026, 0), 18, 0.003, wax))
    for k in range(5):
        ang = math.radians(k * 72 + random.uniform(-20, 20))
        length = random.uniform(0.012, 0.03)
        parts.append(a.sphere("Drip", 0.004, at(math.cos(ang) * 0.021, 0.027 - length / 2,
                                                 math.sin(ang) * 0.021), (1, 1, length / 0.008),
                              wax, 8))
    parts.append(rod("Wick", 0.0012, (0, 0.026, 0), (0.002, 0.03, 0), iron, 6))
    return a.join("WaxStub", parts)


def wax_key():
    """A key cast in candle wax, lying along the game's z, box 0.03 x 0.01 x 0.1: the bow's
    ring, the shank and the toothed bit, its edges soft."""
    parts = [a.torus("Bow", 0.011, 0.004, at(0, 0, -0.036), (0, 0, 0), wax)]
    parts.append(a.gbox("Shank", (0.007, 0.006, 0.062), (0, 0, 0.012), 0.002, wax))
    parts.append(a.gbox("Bit", (0.012, 0.006, 0.014), (0.008, 0, 0.038), 0.002, wax))
    parts.append(a.gbox("Tooth", (0.006, 0.006, 0.004), (0.011, 0, 0.028), 0.001, wax))
    return a.join("WaxKey", parts)


# ---------------------------------------------------------------------------------------------
# The house at night (the menu)


def porch_lantern():
    """A wall lantern over the front door, box 0.2 x 0.32 x 0.22: a bracket from the wall at
    -z, a black iron lantern with a glowing glass round a cap."""
    parts = [a.gbox("Plate", (0.08, 0.16, 0.012), (0, 0.06, -0.104), 0.003, iron)]
    parts.append(a.gbox("Arm", (0.025, 0.025, 0.1), (0, 0.1, -0.05), 0.004, iron))
    parts.append(lathe("Glass", [(0.0, -0.1), (0.06, -0.1), (0.075, 0.06), (0.0, 0.06)],
                       lantern_glow, (0, 0.0, 0.02), 8))
    parts.append(lathe("Base", [(0.0, -0.13), (0.03, -0.13), (0.065, -0.11), (0.065, -0.1),
                                (0.0, -0.1)], iron, (0, 0.0, 0.02), 8))
    parts.append(lathe("Cap", [(0.0, 0.06), (0.1, 0.06), (0.09, 0.075), (0.04, 0.13),
                               (0.015, 0.15), (0.0, 0.16)], iron, (0, 0.0, 0.02), 8))
    for k in range(8):
        ang = math.radians(22.5 + 45 * k)
        x, z = math.cos(ang) * 0.068, math.sin(ang) * 0.068
        parts.append(rod("Bar", 0.004, (x * 0.85, -0.1, 0.02 + z * 0.85),
                         (x * 1.08, 0.06, 0.02 + z * 1.08), iron, 6))
    return a.join("PorchLantern", parts)


objects = [lamp_base(), lamp_stem(), fan_downrod(), pull_cord(), dancer(), winder(),
           curtain_pole(), shelf_board(), coat_stand(), trolley_tray(), trolley_drawer(), log(),
           embers(), wax_stub(), wax_key(), porch_lantern()]
a.family("details", objects, 1024)
