"""Bakes one level's static light into a lightmap with Cycles.

The scene file gives the architecture: every opaque box renderer that nothing moves (walls,
floors, ceilings, trim, rugs) is lightmapped, each of its six faces in its own rectangle of the
atlas. The game draws the same boxes from a unit cube and finds a face's rectangle from the face
it is on, so the layout here and the renderer's must agree: `FACES` and `face_uv` below are the
renderer's order and mapping. Modelled props and anything that moves keep dynamic light; they
stand in the bake as boxes of their renderer's size so that they shade the floor and walls.

Writes LEVEL.png (light encoded as sqrt(light / RANGE), so that the dark end keeps its steps in
eight bits) and LEVEL.json (the atlas rectangle of each face of each lightmapped renderer, by
object path, and the lights baked in, which the game then leaves out of those surfaces).
"""

import json
import math
import os
import sys

import bpy
import numpy as np

RANGE = 4.0            # the brightest light the eight bits hold
TEXELS_PER_METRE = 14
PADDING = 3            # texels between rectangles, filled by the bake's margin
WIDTH = 512
SAMPLES = 256
# Cycles' point light of this many watts per unit of scene intensity matches the game's lamps.
WATTS_PER_INTENSITY = 40.0

# +X, -X, +Y, -Y, +Z, -Z, as the renderer numbers a box's faces.
FACES = ((1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1))
MOVING = {"Animator", "MoveObjectController", "MoveableObject", "ItemEntity", "SingleItem",
          "RigidBody", "GenericObjects", "SafeScript"}


def face_uv(axis, p):
    """Where the local point p (in -0.5..0.5) lies on its face, 0..1 on both axes."""
    if axis < 2:
        return p[2] + 0.5, p[1] + 0.5
    if axis < 4:
        return p[0] + 0.5, p[2] + 0.5
    return p[0] + 0.5, p[1] + 0.5


def face_size(axis, size):
    if axis < 2:
        return size[2], size[1]
    if axis < 4:
        return size[0], size[2]
    return size[0], size[1]


# ---------------------------------------------------------------------------------------------
# The scene file, in the game's frame (Y up)


def euler(deg):
    """The game's rotation: yaw about Y, then pitch about X, then roll about Z."""
    x, y, z = (math.radians(v) for v in deg)
    def axis(a, t):
        c, s = math.cos(t), math.sin(t)
        m = np.eye(3)
        i, j = [(1, 2), (2, 0), (0, 1)][a]
        m[i, i], m[i, j], m[j, i], m[j, j] = c, -s, s, c
        return m
    return axis(1, y) @ axis(0, x) @ axis(2, z)


def quaternion(q):
    x, y, z, w = q
    n = math.sqrt(x * x + y * y + z * z + w * w)
    x, y, z, w = x / n, y / n, z / n, w / n
    return np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                     [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                     [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])


def local_matrix(obj):
    m = np.eye(4)
    r = obj.get("rotation")
    if r is not None:
        m[:3, :3] = euler(r) if len(r) == 3 else quaternion(r)
    m[:3, :3] = m[:3, :3] @ np.diag(obj.get("scale", [1, 1, 1]))
    m[:3, 3] = obj.get("position", [0, 0, 0])
    return m


def walk(objects, parent=np.eye(4), path="", moving=False):
    """(path, world matrix, components, moves) of every active object."""
    for obj in objects:
        if not obj.get("active", True):
            continue
        where = path + "/" + obj["name"] if path else obj["name"]
        world = parent @ local_matrix(obj)
        comps = obj.get("components", [])
        moves = moving or any(c.get("component") in MOVING for c in comps)
        yield where, world, comps, moves
        yield from walk(obj.get("children", []), world, where, moves)


def read_level(path):
    with open(path, encoding="utf-8") as f:
        scene = json.load(f)
    boxes, occluders, lights = [], [], []
    for where, world, comps, moves in walk(scene["objects"]):
        for c in comps:
            kind = c.get("component")
            if kind == "Light" and c.get("type", "Point") == "Point":
                lights.append((where, world, c, comps))
            if kind != "MeshRenderer":
                continue
            size = c.get("size", [1, 1, 1])
            placed = world.copy()
            placed[:3, 3] = world[:3, 3] + world[:3, :3] @ np.array(c.get("offset", [0, 0, 0]))
            placed = placed @ np.diag(list(size) + [1])
            color = c.get("color", [1, 1, 1, 1])
            opaque = len(color) < 4 or color[3] >= 0.999
            if (c.get("shape", "Box") == "Box" and not c.get("mesh") and not moves and opaque
                    and not c.get("emissive")):
                boxes.append((where, placed, size, color))
            elif opaque and not c.get("emissive") and c.get("shape", "Box") in ("Box", "Mesh"):
                occluders.append((placed, color))
    return boxes, occluders, lights


def baked_lights(lights):
    """The fixed lamps: lit from the start and hung in a modelled fitting. Flames, glows, the
    lights that come on in play and those of the close-up cameras stay dynamic."""
    kept = []
    for where, world, light, comps in lights:
        fitted = any(c.get("component") == "MeshRenderer" and c.get("mesh") for c in comps)
        flame = any(c.get("component") == "ParticleEffect" for c in comps)
        if fitted and not flame:
            kept.append((where, world[:3, 3], light))
    return kept


# ---------------------------------------------------------------------------------------------
# Atlas


def pack(boxes):
    """Shelf-packs the faces; returns {path: [rect per face]} in texels and the atlas height."""
    faces = []
    for index, (where, _, size, _) in enumerate(boxes):
        for axis in range(6):
            w, h = face_size(axis, size)
            faces.append((max(2, math.ceil(w * TEXELS_PER_METRE)),
                          max(2, math.ceil(h * TEXELS_PER_METRE)), index, axis))
    faces.sort(key=lambda f: -f[1])
    rects = {}
    x = y = shelf = 0
    for w, h, index, axis in faces:
        w = min(w, WIDTH - 2 * PADDING)
        if x + w + 2 * PADDING > WIDTH:
            x, y, shelf = 0, y + shelf + PADDING, 0
        rects.setdefault(index, [None] * 6)[axis] = (x + PADDING, y + PADDING, w, h)
        x += w + PADDING
        shelf = max(shelf, h)
    height = 1 << math.ceil(math.log2(y + shelf + 2 * PADDING))
    return rects, height


# ---------------------------------------------------------------------------------------------
# Blender


def to_blender(p):
    return (p[0], -p[2], p[1])


def box_faces(placed):
    """The unit cube's faces under `placed`: (axis, four local corners, four world corners)."""
    out = []
    for axis, n in enumerate(FACES):
        n = np.array(n, float)
        u = np.array([1.0, 0, 0]) if abs(n[1]) > 0.5 else np.array([0, 1.0, 0])
        v = np.cross(n, u)
        corners = [0.5 * (n + cx * u + cy * v) for cx, cy in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        world = [(placed @ np.append(c, 1.0))[:3] for c in corners]
        out.append((axis, corners, world))
    return out


def material(name, color):
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    # Bounce light takes the surface's tint; the textures average about half its colour.
    bsdf.inputs["Base Color"].default_value = tuple(0.5 * c ** 2.2 for c in color[:3]) + (1,)
    bsdf.inputs["Roughness"].default_value = 1.0
    bsdf.inputs["Specular"].default_value = 0.0
    return mat


def build_mesh(name, entries, rects=None, height=1):
    """One object of every box; with `rects`, a "Lightmap" UV layer of their faces."""
    verts, faces, uvs, colors = [], [], [], []
    for index, (placed, color) in enumerate(entries):
        for axis, local, world in box_faces(placed):
            base = len(verts)
            verts += [to_blender(p) for p in world]
            faces.append((base, base + 1, base + 2, base + 3))
            colors.append(color)
            if rects is not None:
                x, y, w, h = rects[index][axis]
                for p in local:
                    s, t = face_uv(axis, p)
                    uvs.append(((x + s * w) / WIDTH, (y + t * h) / height))
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata(verts, [], faces)
    palette = {}
    for face, color in zip(mesh.polygons, colors):
        key = tuple(round(c, 3) for c in color[:3])
        if key not in palette:
            palette[key] = len(mesh.materials)
            mesh.materials.append(material("%s%d" % (name, len(palette)), key))
        face.material_index = palette[key]
    if rects is not None:
        layer = mesh.uv_layers.new(name="Lightmap")
        for loop in mesh.loops:
            layer.data[loop.index].uv = uvs[loop.index]
        mesh.uv_layers.active = layer
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def add_light(where, position, light):
    # The lamp's shade sends its light down into a warm pool; the ceiling above it gets only
    # what the room bounces back.
    data = bpy.data.lights.new(where, "SPOT")
    data.color = light.get("color", [1, 1, 1])
    data.energy = WATTS_PER_INTENSITY * light.get("intensity", 1.0)
    data.shadow_soft_size = 0.08
    data.spot_size = math.radians(150)
    data.spot_blend = 0.7
    obj = bpy.data.objects.new(where, data)
    obj.location = to_blender(position)  # a spot shines down its own -Z, which is down here
    bpy.context.scene.collection.objects.link(obj)


def contains(placed, point):
    local = np.linalg.solve(placed, np.append(point, 1.0))[:3]
    return bool(np.all(np.abs(local) <= 0.5))


def smooth(pixels, rects):
    """Blurs each face's texels among themselves: the few samples leave grain, and the light
    varies slowly. Each face then repeats its edge one texel out, so that filtering at the edge
    reads the face's own light."""
    kernel = np.array([1, 4, 6, 4, 1], np.float32) / 16
    for faces in rects.values():
        for x, y, w, h in faces:
            region = pixels[y:y + h, x:x + w, :3]
            for _ in range(2):
                for axis in (0, 1):
                    padded = np.pad(region, [(2, 2) if a == axis else (0, 0) for a in range(3)],
                                    mode="edge")
                    length = region.shape[axis]
                    region = sum(k * np.take(padded, range(i, i + length), axis=axis)
                                 for i, k in enumerate(kernel))
            pixels[y - 1:y + h + 1, x - 1:x + w + 1, :3] = np.pad(
                region, [(1, 1), (1, 1), (0, 0)], mode="edge")


def bake(level, scene_path, folder):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.samples = SAMPLES
    scene.cycles.use_denoising = False
    scene.cycles.max_bounces = 3
    scene.cycles.diffuse_bounces = 3
    scene.render.bake.margin = PADDING
    scene.world = bpy.data.worlds.new("Night")
    scene.world.color = (0, 0, 0)

    boxes, occluders, lights = read_level(scene_path)
    fixed = baked_lights(lights)
    rects, height = pack(boxes)
    target = build_mesh("Architecture", [(b[1], b[3]) for b in boxes], rects, height)
    # A lamp's own fitting would swallow its light.
    kept = [o for o in occluders if not any(contains(o[0], p) for _, p, _ in fixed)]
    if kept:
        build_mesh("Props", [(p @ np.diag([0.92, 0.92, 0.92, 1]), c) for p, c in kept])
    for where, position, light in fixed:
        add_light(where, position, light)

    image = bpy.data.images.new("Bake", WIDTH, height, float_buffer=True)
    for mat in target.data.materials:
        node = mat.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = image
        mat.node_tree.nodes.active = node
    bpy.ops.object.select_all(action="DESELECT")
    target.select_set(True)
    bpy.context.view_layer.objects.active = target
    bpy.ops.object.bake(type="DIFFUSE", pass_filter={"DIRECT", "INDIRECT"}, margin=PADDING)

    pixels = np.empty(WIDTH * height * 4, np.float32)
    image.pixels.foreach_get(pixels)
    pixels = pixels.reshape(height, WIDTH, 4)
    smooth(pixels, rects)
    pixels = pixels.reshape(-1, 4)
    print("lightmap %s: %dx%d, light mean %.4f max %.4f" % (level, WIDTH, height, pixels[:, :3].mean(), pixels[:, :3].max()))
    pixels[:, :3] = np.sqrt(np.clip(pixels[:, :3] / RANGE, 0.0, 1.0))
    pixels[:, 3] = 1.0
    out = bpy.data.images.new("Lightmap", WIDTH, height)
    out.pixels.foreach_set(pixels.ravel())
    out.filepath_raw = os.path.join(folder, "lightmaps", level + ".png")
    out.file_format = "PNG"
    os.makedirs(os.path.dirname(out.filepath_raw), exist_ok=True)
    scene.render.image_settings.color_mode = "RGB"
    scene.render.image_settings.compression = 100
    out.save_render(out.filepath_raw, scene=scene)

    layout = {
        "image": level + ".png",
        "range": RANGE,
        "lights": [where for where, _, _ in fixed],
        # Texel rectangles as the renderer samples them: x, y, width, height in 0..1, origin at
        # the image's first row (Blender's images start at the bottom, as GL's do).
        "renderers": {boxes[i][0]: [[x / WIDTH, y / height, w / WIDTH, h / height]
                                    for x, y, w, h in r] for i, r in sorted(rects.items())},
    }
    with open(os.path.join(folder, "lightmaps", level + ".json"), "w", encoding="utf-8") as f:
        json.dump(layout, f, indent=1, sort_keys=True)
        f.write("\n")


def main(level):
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    folder = args[0] if args else os.path.join(root, "..", "assets")
    bake(level, os.path.join(root, "..", "scenes", level + ".json"), folder)
