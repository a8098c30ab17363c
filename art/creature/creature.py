"""The creature: a gaunt, stooped humanoid about 2.1 m tall, built, rigged, weighted and animated
from nothing, and exported as assets/creature/creature.glb (a skinned mesh with four clips).

    blender -b --factory-startup --python art/creature/creature.py

Blender faces it along +Y (the game's -Z, its forward). Each part of the body follows one bone
(rigid weights), so no weight painting is needed and the result is the same on every run. The
walk's feet are placed by a two-bone solve per frame: a planted foot moves back at exactly the
enemy's chase speed, so it does not slide on the floor.
"""
import math
import os
import sys

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))
# art/build passes the folder to write into after `--`; run by hand, it writes into assets/.
_ARGS = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
OUT = os.path.join(_ARGS[0] if _ARGS else os.path.join(HERE, "..", "..", "assets"), "creature", "creature.glb")

FPS = 30
CHASE_SPEED = 2.0  # the enemy's MovSpeed in the scenes, metres per second
WALK_CYCLE = 0.8  # seconds for two steps
HIP_HEIGHT = 1.02
THIGH = 0.50
ANKLE = 0.07  # ankle height above the floor
SHIN = HIP_HEIGHT - THIGH - ANKLE  # knee to ankle, as the bones are placed

# Bones: name, head, tail, parent. Left is -X (the creature faces +Y).
BONES = [
    ("root", (0, 0, 0), (0, 0.2, 0), None),
    ("hips", (0, 0, HIP_HEIGHT), (0, 0, 1.22), "root"),
    ("spine", (0, 0, 1.22), (0, 0.03, 1.48), "hips"),
    ("chest", (0, 0.03, 1.48), (0, 0.08, 1.74), "spine"),
    ("neck", (0, 0.08, 1.74), (0, 0.16, 1.88), "chest"),
    ("head", (0, 0.16, 1.88), (0, 0.2, 2.12), "neck"),
    ("jaw", (0, 0.17, 1.95), (0, 0.31, 1.88), "head"),
]
for side, s in (("L", -1), ("R", 1)):
    BONES += [
        ("shoulder." + side, (s * 0.05, 0.07, 1.70), (s * 0.22, 0.07, 1.70), "chest"),
        ("upperarm." + side, (s * 0.22, 0.07, 1.70), (s * 0.26, 0.08, 1.30), "shoulder." + side),
        ("forearm." + side, (s * 0.26, 0.08, 1.30), (s * 0.28, 0.12, 0.92), "upperarm." + side),
        ("hand." + side, (s * 0.28, 0.12, 0.92), (s * 0.29, 0.15, 0.70), "forearm." + side),
        ("thigh." + side, (s * 0.11, 0, HIP_HEIGHT), (s * 0.11, 0, HIP_HEIGHT - THIGH), "hips"),
        ("shin." + side, (s * 0.11, 0, HIP_HEIGHT - THIGH), (s * 0.11, 0, ANKLE), "thigh." + side),
        ("foot." + side, (s * 0.11, 0, ANKLE), (s * 0.11, 0.2, 0.02), "shin." + side),
    ]


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    return scene


def material(name, color, roughness=0.8, emission=None, strength=0.0):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    if emission:
        bsdf.inputs["Emission"].default_value = (*emission, 1.0)
        bsdf.inputs["Emission Strength"].default_value = strength
    return m


class Body:
    """One mesh being built: every vertex remembers the bone it follows."""

    def __init__(self):
        self.bm = bmesh.new()
        self.layer = self.bm.verts.layers.int.new("bone")

    def _vert(self, co, bone):
        v = self.bm.verts.new(co)
        v[self.layer] = BONE_INDEX[bone]
        return v

    def tube(self, bone, p0, p1, r0, r1, mat, segments=8, rings=3, flat=1.0, bulge=0.0):
        """A tapered tube from p0 to p1, radii r0 to r1, squashed front to back by `flat`."""
        p0, p1 = Vector(p0), Vector(p1)
        axis = (p1 - p0).normalized()
        side = axis.cross(Vector((0, 1, 0)))
        if side.length < 1e-4:
            side = Vector((1, 0, 0))
        side.normalize()
        front = side.cross(axis).normalized()
        loops = []
        for k in range(rings + 1):
            t = k / rings
            centre = p0.lerp(p1, t)
            r = r0 + (r1 - r0) * t + bulge * math.sin(math.pi * t)
            ring = []
            for i in range(segments):
                a = 2 * math.pi * i / segments
                ring.append(self._vert(centre + side * math.cos(a) * r +
                                       front * math.sin(a) * r * flat, bone))
            loops.append(ring)
        for k in range(rings):
            for i in range(segments):
                j = (i + 1) % segments
                f = self.bm.faces.new((loops[k][i], loops[k][j], loops[k + 1][j], loops[k + 1][i]))
                f.material_index = mat
        for ring, flip in ((loops[0], True), (loops[-1], False)):
            f = self.bm.faces.new(list(reversed(ring)) if flip else ring)
            f.material_index = mat

    def blob(self, bone, centre, radii, mat, segments=12, rings=8, cut=None):
        """An ellipsoid; `cut` keeps only the part with local z below it (a half jaw)."""
        c = Vector(centre)
        grid = []
        for k in range(rings + 1):
            v = math.pi * k / rings
            row = []
            for i in range(segments):
                u = 2 * math.pi * i / segments
                local = Vector((math.sin(v) * math.cos(u), math.sin(v) * math.sin(u), math.cos(v)))
                if cut is not None and local.z > cut:
                    local.z = cut
                co = c + Vector((local.x * radii[0], local.y * radii[1], local.z * radii[2]))
                row.append(self._vert(co, bone))
            grid.append(row)
        for k in range(rings):
            for i in range(segments):
                j = (i + 1) % segments
                f = self.bm.faces.new((grid[k][i], grid[k + 1][i], grid[k + 1][j], grid[k][j]))
                f.material_index = mat
        bmesh.ops.remove_doubles(self.bm, verts=[v for row in grid for v in row], dist=1e-5)

    def cone(self, bone, base, tip, radius, mat, segments=5):
        base, tip = Vector(base), Vector(tip)
        axis = (tip - base).normalized()
        side = axis.cross(Vector((0, 0, 1)))
        if side.length < 1e-4:
            side = Vector((1, 0, 0))
        side.normalize()
        front = side.cross(axis)
        ring = [self._vert(base + (side * math.cos(2 * math.pi * i / segments) +
                                   front * math.sin(2 * math.pi * i / segments)) * radius, bone)
                for i in range(segments)]
        apex = self._vert(tip, bone)
        for i in range(segments):
            f = self.bm.faces.new((ring[i], ring[(i + 1) % segments], apex))
            f.material_index = mat
        f = self.bm.faces.new(list(reversed(ring)))
        f.material_index = mat


BONE_INDEX = {name: i for i, (name, *_) in enumerate(BONES)}
SKIN, DARK, EYE, TEETH, MOUTH, NAIL = range(6)


def build_body():
    b = Body()
    # Torso: a sunken belly under a narrow rib cage, the spine's knobs down the back.
    b.tube("hips", (0, 0, 0.98), (0, 0.01, 1.24), 0.13, 0.10, SKIN, flat=0.7)
    b.tube("spine", (0, 0.01, 1.22), (0, 0.04, 1.50), 0.09, 0.15, SKIN, flat=0.65, rings=4)
    b.tube("chest", (0, 0.04, 1.48), (0, 0.09, 1.74), 0.16, 0.12, SKIN, flat=0.62, rings=4)
    for k in range(7):
        z = 1.26 + k * 0.065
        bone = "spine" if z < 1.48 else "chest"
        b.blob(bone, (0, -0.06 + k * 0.012, z), (0.02, 0.02, 0.018), SKIN, 6, 4)
    for k in range(4):  # ribs showing through the skin
        z = 1.50 + k * 0.055
        for s in (-1, 1):
            b.tube("chest", (s * 0.02, 0.14 + k * 0.006, z), (s * 0.15, 0.07 + k * 0.006, z - 0.03),
                   0.012, 0.01, SKIN, segments=5, rings=1)
    b.tube("neck", (0, 0.08, 1.72), (0, 0.17, 1.92), 0.045, 0.04, SKIN, rings=2)
    # Head: a long skull, deep sockets, eyes that catch the light, and a jaw that drops.
    b.blob("head", (0, 0.19, 2.02), (0.10, 0.125, 0.14), SKIN, 20, 14)
    b.blob("head", (0, 0.27, 1.99), (0.075, 0.06, 0.07), SKIN, 12, 8)  # brow and cheekbones
    for s in (-1, 1):
        b.blob("head", (s * 0.044, 0.288, 2.018), (0.036, 0.026, 0.03), DARK, 10, 6)
        b.blob("head", (s * 0.044, 0.303, 2.016), (0.012, 0.01, 0.012), EYE, 10, 6)
    b.blob("head", (0, 0.24, 1.935), (0.06, 0.055, 0.03), MOUTH, 10, 6)  # the throat behind
    for i in range(7):  # upper teeth along the gum
        a = math.radians(-55 + i * 110 / 6)
        x, y = 0.05 * math.sin(a), 0.245 + 0.055 * math.cos(a)
        b.cone("head", (x, y, 1.952), (x, y + 0.004, 1.918), 0.007, TEETH)
    b.blob("jaw", (0, 0.25, 1.925), (0.058, 0.065, 0.035), SKIN, 12, 6, cut=0.2)
    for i in range(6):
        a = math.radians(-50 + i * 100 / 5)
        x, y = 0.044 * math.sin(a), 0.245 + 0.058 * math.cos(a)
        b.cone("jaw", (x, y, 1.925), (x, y - 0.003, 1.955), 0.006, TEETH)
    for side, s in (("L", -1), ("R", 1)):
        b.blob("chest", (s * 0.17, 0.07, 1.70), (0.06, 0.05, 0.05), SKIN, 8, 6)  # shoulder
        b.tube("shoulder." + side, (s * 0.04, 0.08, 1.71), (s * 0.21, 0.07, 1.70), 0.035, 0.045,
               SKIN, rings=1)
        b.tube("upperarm." + side, (s * 0.22, 0.07, 1.70), (s * 0.26, 0.08, 1.30), 0.045, 0.032,
               SKIN, rings=3, bulge=0.006)
        b.blob("forearm." + side, (s * 0.26, 0.08, 1.30), (0.034, 0.034, 0.034), SKIN, 8, 5)
        b.tube("forearm." + side, (s * 0.26, 0.08, 1.30), (s * 0.28, 0.12, 0.92), 0.034, 0.024,
               SKIN, rings=3, bulge=0.006)
        b.tube("hand." + side, (s * 0.28, 0.12, 0.92), (s * 0.285, 0.13, 0.84), 0.028, 0.03,
               SKIN, rings=1, flat=0.5)
        for f in range(4):  # long fingers ending in nails
            x = s * (0.265 + f * 0.012)
            y = 0.10 + f * 0.017
            b.tube("hand." + side, (x, y, 0.84), (x, y + 0.01, 0.70), 0.008, 0.006, SKIN,
                   segments=5, rings=2)
            b.cone("hand." + side, (x, y + 0.01, 0.70), (x, y + 0.03, 0.66), 0.006, NAIL, 4)
        b.tube("thigh." + side, (s * 0.11, 0, HIP_HEIGHT + 0.02), (s * 0.11, 0, HIP_HEIGHT - THIGH),
               0.065, 0.04, SKIN, rings=3)
        b.blob("shin." + side, (s * 0.11, 0.01, HIP_HEIGHT - THIGH), (0.045, 0.05, 0.05), SKIN, 8, 5)
        b.tube("shin." + side, (s * 0.11, 0, HIP_HEIGHT - THIGH), (s * 0.11, 0, ANKLE), 0.045,
               0.028, SKIN, rings=3)
        b.tube("foot." + side, (s * 0.11, -0.03, ANKLE), (s * 0.11, 0.21, 0.015), 0.035, 0.02,
               SKIN, rings=2, flat=0.55)
    return b


def make_armature():
    data = bpy.data.armatures.new("CreatureRig")
    rig = bpy.data.objects.new("Creature", data)
    bpy.context.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, head, tail, parent in BONES:
        bone = data.edit_bones.new(name)
        bone.head, bone.tail = head, tail
        bone.roll = 0.0
        if parent:
            bone.parent = data.edit_bones[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    for pose in rig.pose.bones:
        pose.rotation_mode = "XYZ"
    return rig


def make_mesh(body, rig):
    mesh = bpy.data.meshes.new("CreatureBody")
    body.bm.verts.index_update()
    bone_of = [BONES[v[body.layer]][0] for v in body.bm.verts]
    bmesh.ops.recalc_face_normals(body.bm, faces=body.bm.faces)
    body.bm.to_mesh(mesh)
    body.bm.free()
    obj = bpy.data.objects.new("CreatureBody", mesh)
    bpy.context.collection.objects.link(obj)
    for mat in (material("Skin", (0.13, 0.14, 0.12), 0.35),
                material("Socket", (0.01, 0.008, 0.008), 0.9),
                material("Eye", (0.9, 0.85, 0.5), 0.1, (1.0, 0.86, 0.35), 6.0),
                material("Teeth", (0.78, 0.72, 0.58), 0.4),
                material("Mouth", (0.2, 0.02, 0.03), 0.6),
                material("Nail", (0.12, 0.1, 0.08), 0.3)):
        mesh.materials.append(mat)
    for p in mesh.polygons:
        p.use_smooth = True
    groups = {name: obj.vertex_groups.new(name=name) for name, *_ in BONES}
    for index, bone in enumerate(bone_of):
        groups[bone].add([index], 1.0, "REPLACE")
    obj.parent = rig
    obj.modifiers.new("Rig", "ARMATURE").object = rig
    return obj


def leg_angles(foot_y, foot_z, hip_y, hip_z):
    """Thigh and shin pitch (radians, forward positive) that put the ankle at (foot_y, foot_z)."""
    dy, dz = foot_y - hip_y, foot_z - hip_z
    d = min(math.hypot(dy, dz), THIGH + SHIN - 1e-4)
    knee = math.acos((THIGH ** 2 + SHIN ** 2 - d ** 2) / (2 * THIGH * SHIN))
    reach = math.atan2(dy, -dz)
    inner = math.acos((THIGH ** 2 + d ** 2 - SHIN ** 2) / (2 * THIGH * d))
    # The knee bends forward: the thigh swings ahead of the line to the foot.
    return reach + inner, -(math.pi - knee)


def key(rig, frame, values):
    """values: bone -> (x, y, z) Euler degrees, or ("loc", Vector) for the root's offset."""
    for bone, value in values.items():
        pose = rig.pose.bones[bone]
        if bone == "hips" and isinstance(value, tuple) and len(value) == 2:
            rot, (up, forward) = value
            pose.location = (0.0, up, -forward)
            pose.keyframe_insert("location", frame=frame)
            value = rot
        pose.rotation_euler = Euler([math.radians(a) for a in value])
        pose.keyframe_insert("rotation_euler", frame=frame)


def new_action(rig, name):
    action = bpy.data.actions.new(name)
    action.use_fake_user = True
    rig.animation_data.action = action
    for pose in rig.pose.bones:
        pose.rotation_euler = (0, 0, 0)
        pose.location = (0, 0, 0)
    return action


def finish(rig, action, frames, cyclic):
    for curve in action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "BEZIER" if not cyclic else "LINEAR"
    track = rig.animation_data.nla_tracks.new()
    track.name = action.name
    # From frame 0, so the clip's first key is at time 0 in the file.
    strip = track.strips.new(action.name, 0, action)
    strip.action_frame_end = frames
    rig.animation_data.action = None


def arms(swing_l, swing_r, spread=0.0, bend=18.0):
    """Arm pitch forward (degrees, up is positive), spread outward and elbow bend. A hanging
    bone's X axis pitches it forward; its Z axis (forward) swings it out to the left."""
    return {"upperarm.L": (swing_l, 0, spread), "upperarm.R": (swing_r, 0, -spread),
            "forearm.L": (bend, 0, 0), "forearm.R": (bend, 0, 0),
            "hand.L": (10, 0, 0), "hand.R": (10, 0, 0)}


def stoop(chest=14.0, neck=18.0, head=-22.0, jaw=0.0):
    """Forward lean of the chest and neck, the head's lift against it (negative looks up) and
    the jaw's drop, in degrees. An upright bone's X axis tips it backward, hence the signs."""
    return {"spine": (-8, 0, 0), "chest": (-chest, 0, 0), "neck": (-neck, 0, 0),
            "head": (-head, 0, 0), "jaw": (-jaw, 0, 0)}


def idle(rig):
    action = new_action(rig, "Idle")
    frames = 60
    for f in range(0, frames + 1, 5):
        t = f / frames * 2 * math.pi
        values = {"hips": ((0, 0, 0), (-0.01 * (1 - math.cos(t)), 0.0))}
        values.update(stoop(chest=14 + 3 * math.sin(t), head=-22 + 6 * math.sin(t + 1.0),
                            jaw=8 + 6 * max(0.0, math.sin(2 * t))))
        values["head"] = (values["head"][0], 8 * math.sin(t * 0.5 + 0.3), 6 * math.sin(t))
        values.update(arms(4 * math.sin(t), 4 * math.sin(t + 0.8), 4.0, 20 + 4 * math.sin(t)))
        for side in "LR":
            values["thigh." + side] = (4, 0, 0)
            values["shin." + side] = (-8, 0, 0)
            values["foot." + side] = (4, 0, 0)
        key(rig, f, values)
    finish(rig, action, frames, True)


def walk(rig):
    action = new_action(rig, "Walk")
    frames = round(WALK_CYCLE * FPS)
    stance = 0.5 * CHASE_SPEED * WALK_CYCLE  # metres a planted foot travels back per step
    for f in range(frames + 1):
        phase = f / frames
        # Highest over the planted foot, lowest with both feet down.
        hip_z = HIP_HEIGHT - 0.09 - 0.03 * math.cos(4 * math.pi * phase)
        values = {"hips": ((0, 4 * math.sin(2 * math.pi * phase), 0), (hip_z - HIP_HEIGHT, 0.0))}
        values.update(stoop(chest=20, neck=22, head=-30, jaw=14))
        for side, offset in (("L", 0.0), ("R", 0.5)):
            p = (phase + offset) % 1.0
            if p < 0.5:  # planted: slides back under the body at the chase speed
                y = stance * (0.5 - 2 * p)
                z = ANKLE
            else:  # swinging forward, lifted clear of the floor
                s = (p - 0.5) * 2
                y = stance * (-0.5 + s)
                z = ANKLE + 0.14 * math.sin(math.pi * s)
            thigh, shin = leg_angles(y, z, 0.0, hip_z)
            values["thigh." + side] = (math.degrees(thigh), 0, 0)
            values["shin." + side] = (math.degrees(shin), 0, 0)
            values["foot." + side] = (-math.degrees(thigh + shin), 0, 0)
        swing = 30 * math.sin(2 * math.pi * phase)
        values.update(arms(swing, -swing, 6.0, 28.0))
        key(rig, f, values)
    finish(rig, action, frames, True)


def attack(rig):
    """Rears up with the mouth wide, then both arms come down on the player (the blow at about
    0.55 s, where the scenes put the hit)."""
    action = new_action(rig, "Attack")
    poses = [
        (0.0, 14, -22, 10, arms(0, 0, 6)),
        (0.3, -4, -4, 55, arms(150, 150, 25, 40)),
        (0.5, 30, -30, 58, arms(60, 60, 8, 10)),
        (0.6, 34, -32, 50, arms(40, 40, 6, 8)),
        (1.0, 20, -26, 30, arms(20, 20, 6, 20)),
    ]
    for time, chest, head, jaw, arm in poses:
        values = stoop(chest=chest, head=head, jaw=jaw)
        values.update(arm)
        values["hips"] = ((0, 0, 0), (-0.04, 0.08 if time >= 0.5 else 0.0))
        for side in "LR":
            values["thigh." + side] = (18, 0, 0)
            values["shin." + side] = (-32, 0, 0)
            values["foot." + side] = (14, 0, 0)
        key(rig, round(time * FPS), values)
    finish(rig, action, round(1.0 * FPS), False)


def scream(rig):
    """Head thrown back, the jaw dropped as far as it goes, arms flung wide, shaking."""
    action = new_action(rig, "Scream")
    frames = round(1.5 * FPS)
    for f in range(0, frames + 1, 3):
        t = f / FPS
        rise = min(1.0, t / 0.35)
        shake = 3 * math.sin(t * 55) if 0.35 < t < 1.3 else 0.0
        values = stoop(chest=14 - 24 * rise, neck=18 - 20 * rise, head=-22 - 20 * rise + shake,
                       jaw=10 + 40 * rise)
        values.update(arms(30 * rise, 30 * rise, 10 + 55 * rise, 18 + 30 * rise))
        values["hips"] = ((0, 0, 0), (0.0, 0.0))
        for side in "LR":
            values["thigh." + side] = (6, 0, 0)
            values["shin." + side] = (-12, 0, 0)
            values["foot." + side] = (6, 0, 0)
        key(rig, f, values)
    finish(rig, action, frames, False)


def export():
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    bpy.ops.export_scene.gltf(filepath=os.path.abspath(OUT), export_format="GLB",
                              export_animations=True, export_nla_strips=True,
                              export_skins=True, export_yup=True, export_apply=False,
                              export_force_sampling=True, export_frame_range=False)


def main():
    reset()
    rig = make_armature()
    body = make_mesh(build_body(), rig)
    rig.animation_data_create()
    for make in (idle, walk, attack, scream):
        make(rig)
    triangles = sum(len(p.vertices) - 2 for p in body.data.polygons)
    print("creature: %d triangles, %d bones" % (triangles, len(rig.data.bones)))
    if triangles > 10000:
        sys.exit("creature: over the 10,000 triangle budget")
    export()


if __name__ == "__main__":
    main()
