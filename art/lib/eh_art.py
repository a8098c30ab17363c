"""Shared modelling, material and baking helpers for the house's Blender scripts.

Run inside Blender 3.4 (`blender -b --factory-startup --python SCRIPT -- OUT_DIR`). Units are
metres; a prop is modelled facing -Y (the game's +Z after the glTF exporter turns Z up into Y up)
with its origin on the floor at its centre, as the scenes place it.
"""

import math
import os
import tempfile
import sys

import bpy
import bmesh
import numpy as np

# ---------------------------------------------------------------------------------------------
# Scene and command line


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.device = "CPU"
    scene.cycles.use_denoising = False
    scene.cycles.samples = 16
    scene.render.bake.margin = 4
    return scene


def out_dir():
    """The folder after `--` on Blender's command line."""
    args = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    folder = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    os.makedirs(folder, exist_ok=True)
    return folder


# ---------------------------------------------------------------------------------------------
# Geometry


def _link(obj):
    bpy.context.scene.collection.objects.link(obj)
    return obj


def _object_from_bmesh(name, bm):
    data = bpy.data.meshes.new(name)
    bm.to_mesh(data)
    bm.free()
    return _link(bpy.data.objects.new(name, data))


def bevel(obj, width=0.01, segments=2, angle=40.0):
    """Rounds the hard edges, so light catches them as it does on real furniture."""
    mod = obj.modifiers.new("Bevel", "BEVEL")
    mod.width = width
    mod.segments = segments
    mod.limit_method = "ANGLE"
    mod.angle_limit = math.radians(angle)
    mod.harden_normals = False
    return obj


def smooth(obj, angle=35.0):
    data = obj.data
    for poly in data.polygons:
        poly.use_smooth = True
    data.use_auto_smooth = True
    data.auto_smooth_angle = math.radians(angle)
    return obj


def box(name, size, loc=(0, 0, 0), rounding=0.01, material=None, rot=(0, 0, 0)):
    """A box of `size` (x, y, z) centred at `loc`, with bevelled edges."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=size, verts=bm.verts)
    obj = _object_from_bmesh(name, bm)
    obj.location = loc
    obj.rotation_euler = [math.radians(a) for a in rot]
    if rounding > 0:
        bevel(obj, min(rounding, min(size) * 0.45), 2 if rounding < 0.03 else 4)
    smooth(obj)
    return assign(obj, material)


def cylinder(name, radius, depth, loc=(0, 0, 0), verts=24, rounding=0.005, material=None,
             rot=(0, 0, 0), radius2=None):
    """An upright cylinder (or cone frustum with `radius2` on top) centred at `loc`."""
    bm = bmesh.new()
    bmesh.ops.create_cone(bm, cap_ends=True, segments=verts, radius1=radius,
                          radius2=radius if radius2 is None else radius2, depth=depth)
    obj = _object_from_bmesh(name, bm)
    obj.location = loc
    obj.rotation_euler = [math.radians(a) for a in rot]
    if rounding > 0:
        bevel(obj, min(rounding, depth * 0.45, radius * 0.45), 2)
    smooth(obj, 50)
    return assign(obj, material)


def sphere(name, radius, loc=(0, 0, 0), scale=(1, 1, 1), material=None, segments=20):
    bm = bmesh.new()
    bmesh.ops.create_uvsphere(bm, u_segments=segments, v_segments=segments // 2, radius=radius)
    obj = _object_from_bmesh(name, bm)
    obj.location = loc
    obj.scale = scale
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return assign(obj, material)


def torus(name, major, minor, loc=(0, 0, 0), rot=(0, 0, 0), material=None):
    bpy.ops.mesh.primitive_torus_add(major_radius=major, minor_radius=minor, major_segments=24,
                                     minor_segments=10, location=loc,
                                     rotation=[math.radians(a) for a in rot])
    obj = bpy.context.active_object
    obj.name = name
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return assign(obj, material)


def cushion(name, size, loc=(0, 0, 0), material=None, puff=0.25):
    """A soft box: subdivided and rounded so seams and bulges read as upholstery."""
    obj = box(name, size, loc, rounding=min(size) * 0.3, material=material)
    sub = obj.modifiers.new("Soft", "SUBSURF")
    sub.levels = 1
    sub.render_levels = 1
    return obj


def folds(name, width, height, depth, count, loc=(0, 0, 0), material=None, sag=0.0):
    """A curtain: a sheet waved into `count` folds, hanging from its top edge at `loc`."""
    bm = bmesh.new()
    cols = count * 8
    rows = 12
    grid = []
    for r in range(rows + 1):
        row = []
        z = -height * r / rows
        for c in range(cols + 1):
            u = c / cols
            x = (u - 0.5) * width
            y = math.sin(u * count * 2 * math.pi) * depth * (0.6 + 0.4 * r / rows)
            row.append(bm.verts.new((x, y, z + sag * math.sin(u * math.pi) * (r == rows))))
        grid.append(row)
    for r in range(rows):
        for c in range(cols):
            bm.faces.new((grid[r][c], grid[r][c + 1], grid[r + 1][c + 1], grid[r + 1][c]))
    obj = _object_from_bmesh(name, bm)
    obj.location = loc
    solid = obj.modifiers.new("Thick", "SOLIDIFY")
    solid.thickness = 0.015
    for poly in obj.data.polygons:
        poly.use_smooth = True
    return assign(obj, material)


def join(name, parts):
    """Applies each part's modifiers and joins them into one object called `name`."""
    bpy.ops.object.select_all(action="DESELECT")
    for part in parts:
        part.select_set(True)
        bpy.context.view_layer.objects.active = part
        for mod in list(part.modifiers):
            bpy.ops.object.modifier_apply(modifier=mod.name)
    bpy.context.view_layer.objects.active = parts[0]
    for part in parts:
        part.select_set(True)
    bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    return obj


def project(obj, axes):
    """A "Picture" UV layer mapping the object's extent along two axes (0 x, 1 y, 2 z) onto the
    unit square: a painted image lies flat across that face."""
    data = obj.data
    layer = data.uv_layers.new(name="Picture")
    coords = [v.co for v in data.vertices]
    low = [min(c[k] for c in coords) for k in range(3)]
    high = [max(c[k] for c in coords) for k in range(3)]
    for loop in data.loops:
        co = data.vertices[loop.vertex_index].co
        layer.data[loop.index].uv = tuple(
            (co[k] - low[k]) / max(high[k] - low[k], 1e-6) for k in axes)
    return obj


def project_front(obj, rotate=False):
    return project(obj, (2, 0) if rotate else (0, 2))


def project_top(obj):
    return project(obj, (0, 1))


def detail(obj, factor):
    """Gives `obj` `factor` times the family's texels per metre in its atlas, so that a painted
    picture seen close (an item in the hand) stays sharp."""
    obj["eh_detail"] = float(factor)
    return obj


def game(size, centre=(0.0, 0.0, 0.0)):
    """A game-space box (width, height, depth; centre x, y, z with +Z the front) as Blender's
    size and location (front toward -Y)."""
    return (size[0], size[2], size[1]), (centre[0], -centre[2], centre[1])


def gbox(name, size, centre=(0.0, 0.0, 0.0), rounding=0.01, material=None):
    s, loc = game(size, centre)
    return box(name, s, loc, rounding, material)


def assign(obj, material):
    if material is not None:
        obj.data.materials.clear()
        obj.data.materials.append(material)
    return obj


# ---------------------------------------------------------------------------------------------
# Procedural materials: Principled BSDF fed by noise, wave and brick nodes. The bake below turns
# them into the colour, roughness and normal maps the game samples.


class Nodes:
    def __init__(self, name):
        self.mat = bpy.data.materials.new(name)
        self.mat.use_nodes = True
        self.tree = self.mat.node_tree
        self.bsdf = self.tree.nodes["Principled BSDF"]
        self.coord = self.new("ShaderNodeTexCoord").outputs["Object"]

    def new(self, kind, **inputs):
        node = self.tree.nodes.new(kind)
        for key, value in inputs.items():
            if key.startswith("p_"):
                setattr(node, key[2:], value)
            elif hasattr(value, "is_output") or isinstance(value, bpy.types.NodeSocket):
                self.tree.links.new(value, node.inputs[key])
            else:
                node.inputs[key].default_value = value
        return node

    def link(self, out, socket):
        self.tree.links.new(out, socket)

    def mix(self, fac, a, b):
        node = self.new("ShaderNodeMixRGB", Fac=fac)
        for i, v in ((1, a), (2, b)):
            if isinstance(v, bpy.types.NodeSocket):
                self.link(v, node.inputs[i])
            else:
                node.inputs[i].default_value = tuple(v) + (1.0,) * (4 - len(v))
        return node.outputs[0]

    def ramp(self, fac, stops):
        node = self.new("ShaderNodeValToRGB")
        self.link(fac, node.inputs[0])
        elements = node.color_ramp.elements
        elements[0].position, elements[0].color = stops[0][0], tuple(stops[0][1]) + (1.0,)
        elements[1].position, elements[1].color = stops[-1][0], tuple(stops[-1][1]) + (1.0,)
        for pos, col in stops[1:-1]:
            e = elements.new(pos)
            e.color = tuple(col) + (1.0,)
        return node.outputs[0]

    def noise(self, scale, detail=4.0, vector=None, distortion=0.0):
        return self.new("ShaderNodeTexNoise", Vector=vector or self.coord, Scale=scale,
                        Detail=detail, Distortion=distortion).outputs["Fac"]

    def bump(self, height, strength=0.3, distance=0.01):
        node = self.new("ShaderNodeBump", Height=height, Strength=strength, Distance=distance)
        self.link(node.outputs[0], self.bsdf.inputs["Normal"])

    def finish(self, color, roughness, metallic=0.0):
        self.link(color, self.bsdf.inputs["Base Color"]) if isinstance(
            color, bpy.types.NodeSocket) else setattr(
            self.bsdf.inputs["Base Color"], "default_value", tuple(color) + (1.0,))
        if isinstance(roughness, bpy.types.NodeSocket):
            self.link(roughness, self.bsdf.inputs["Roughness"])
        else:
            self.bsdf.inputs["Roughness"].default_value = roughness
        self.bsdf.inputs["Metallic"].default_value = metallic
        return self.mat


def wood(name, light=(0.45, 0.28, 0.15), dark=(0.22, 0.12, 0.06), scale=1.0, gloss=0.45):
    """Grain: stretched noise distorted into rings, darker late wood between lighter bands."""
    n = Nodes(name)
    stretch = n.new("ShaderNodeMapping", Vector=n.coord, Scale=(1.0 * scale, 1.0 * scale,
                                                                 8.0 * scale))
    rings = n.new("ShaderNodeTexWave", Vector=stretch.outputs[0], Scale=3.0, Distortion=6.0,
                  Detail=3.0, p_wave_type="RINGS").outputs["Fac"]
    fine = n.noise(60.0 * scale, 2.0, stretch.outputs[0])
    grain = n.new("ShaderNodeMath", p_operation="MULTIPLY")
    n.link(rings, grain.inputs[0])
    grain.inputs[1].default_value = 0.8
    mixed = n.new("ShaderNodeMath", p_operation="ADD")
    n.link(grain.outputs[0], mixed.inputs[0])
    n.link(fine, mixed.inputs[1])
    col = n.ramp(mixed.outputs[0], [(0.2, dark), (0.7, light), (1.0, light)])
    n.bump(mixed.outputs[0], 0.08)
    rough = n.ramp(fine, [(0.3, (gloss,) * 3), (0.8, (gloss + 0.2,) * 3)])
    return n.finish(col, rough)


def fabric(name, color, weave=160.0, fuzz=0.15, pattern=None):
    """Woven cloth: two crossing waves for the threads, noise for wear."""
    n = Nodes(name)
    warp = n.new("ShaderNodeTexWave", Vector=n.coord, Scale=weave, p_wave_type="BANDS",
                 p_bands_direction="X").outputs["Fac"]
    weft = n.new("ShaderNodeTexWave", Vector=n.coord, Scale=weave, p_wave_type="BANDS",
                 p_bands_direction="Y").outputs["Fac"]
    cross = n.new("ShaderNodeMath", p_operation="MULTIPLY")
    n.link(warp, cross.inputs[0])
    n.link(weft, cross.inputs[1])
    wear = n.noise(8.0, 3.0)
    shade = tuple(c * 0.6 for c in color)
    col = n.mix(wear, shade, color)
    if pattern:
        stripes = n.new("ShaderNodeTexWave", Vector=n.coord, Scale=pattern[0],
                        p_wave_type="BANDS", p_bands_direction="Z").outputs["Fac"]
        step = n.new("ShaderNodeMath", p_operation="GREATER_THAN")
        n.link(stripes, step.inputs[0])
        step.inputs[1].default_value = 0.7
        col = n.mix(step.outputs[0], col, pattern[1])
    col = n.mix(cross.outputs[0], col, tuple(c * 1.15 for c in color))
    n.bump(cross.outputs[0], fuzz, 0.003)
    return n.finish(col, 0.9)


def metal(name, color, roughness=0.35, scratches=0.2):
    """Brushed metal. Kept dielectric: the baked colour pass of a metallic surface is black,
    and the game's materials carry colour and roughness only (the sheen is the low roughness)."""
    n = Nodes(name)
    brushed = n.new("ShaderNodeMapping", Vector=n.coord, Scale=(200.0, 4.0, 4.0))
    streak = n.noise(1.0, 2.0, brushed.outputs[0])
    col = n.mix(streak, tuple(c * 0.8 for c in color), color)
    rough = n.ramp(streak, [(0.3, (roughness - scratches / 2,) * 3),
                            (0.7, (roughness + scratches / 2,) * 3)])
    return n.finish(col, rough)


def painted(name, color, roughness=0.5, wear=0.08):
    """A painted or lacquered surface with faint brush marks."""
    n = Nodes(name)
    marks = n.noise(40.0, 3.0)
    col = n.mix(marks, tuple(max(0.0, c - wear) for c in color), color)
    n.bump(marks, 0.03)
    return n.finish(col, roughness)


def plain(name, color, roughness=0.5, emission=None, alpha=1.0):
    """A flat material kept as factors in the glTF file (bulbs, glass): not baked."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = tuple(color) + (1.0,)
    bsdf.inputs["Roughness"].default_value = roughness
    if emission:
        bsdf.inputs["Emission"].default_value = tuple(emission) + (1.0,)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        mat.blend_method = "BLEND"
    mat["eh_keep"] = True
    return mat


def surface(name, tint=(1.0, 1.0, 1.0)):
    """A face drawn with the library's tiling surface `name` (art/materials/surfaces.py) at its
    true size, tinted by `tint`, as walls are: it takes no room in the family's atlas, and a
    large face (a table top, a cabinet's side) keeps the library's texels per metre."""
    mat = bpy.data.materials.new("surface:" + name)
    mat.use_nodes = True
    mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = tuple(tint) + (
        1.0,)
    mat["eh_keep"] = True
    return mat


def picture(name, pixels, size, roughness=0.6):
    """A material showing an image painted by a script (a list of RGBA floats, rows from the
    bottom) through the "Picture" UV layer that `project` makes, baked into the atlas like the
    procedural ones."""
    image = bpy.data.images.new(name, size[0], size[1])
    image.pixels = pixels
    n = Nodes(name)
    uv = n.new("ShaderNodeUVMap", p_uv_map="Picture").outputs["UV"]
    tex = n.new("ShaderNodeTexImage", Vector=uv)
    tex.image = image
    n.bump(n.noise(90.0, 2.0), 0.05)
    return n.finish(tex.outputs["Color"], roughness)


# ---------------------------------------------------------------------------------------------
# Baking a family of props into one atlas and exporting it


def _select(objects):
    bpy.ops.object.select_all(action="DESELECT")
    for obj in objects:
        obj.select_set(True)
    bpy.context.view_layer.objects.active = objects[0]


def _atlas_uvs(objects):
    """One shared UV layout for all the baked objects, islands packed together, in the layer
    "Atlas" (made active, so the bake and the exporter use it)."""
    for obj in objects:
        layer = obj.data.uv_layers.get("Atlas") or obj.data.uv_layers.new(name="Atlas")
        obj.data.uv_layers.active = layer
        layer.active_render = True
        _select_baked_faces(obj)
    _select(objects)
    bpy.ops.object.mode_set(mode="EDIT")
    # No aspect correction: it stretches the islands of an object whose material shows a
    # painted picture by that picture's proportions, after they are packed, over its neighbours.
    bpy.ops.uv.smart_project(angle_limit=math.radians(60), island_margin=0.004,
                             scale_to_bounds=False, correct_aspect=False)
    bpy.ops.object.mode_set(mode="OBJECT")
    for obj in objects:
        _enlarge_islands(obj, obj.get("eh_detail", 1.0))
    # Packing keeps the islands' relative sizes, so an enlarged one keeps its extra texels; it
    # moves only the islands selected in the UV editor (none after the unwrap).
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.uv.select_all(action="SELECT")
    bpy.ops.uv.pack_islands(margin=0.004)
    bpy.ops.object.mode_set(mode="OBJECT")


def _select_baked_faces(obj):
    """Selects the faces the atlas holds, so that only they are unwrapped and packed; a kept
    material's faces (glass, a library surface) get none of its texels: their UVs meet in one
    point outside the atlas, where the bake writes nothing."""
    kept = [_kept(slot.material) for slot in obj.material_slots]
    layer = obj.data.uv_layers["Atlas"].data
    for poly in obj.data.polygons:
        keep = bool(kept) and kept[poly.material_index]
        poly.select = not keep
        if keep:
            for index in poly.loop_indices:
                layer[index].uv = (1.5, 1.5)


def _enlarge_islands(obj, factor):
    if factor == 1.0:
        return
    layer = obj.data.uv_layers["Atlas"].data
    uv = np.empty(len(layer) * 2, np.float32)
    layer.foreach_get("uv", uv)
    layer.foreach_set("uv", uv * factor)


def _texels(obj, size):
    """The atlas texels (row * size + column) whose centres the object's faces cover."""
    data = obj.data
    data.calc_loop_triangles()
    uv = np.empty(len(data.loops) * 2, np.float32)
    data.uv_layers["Atlas"].data.foreach_get("uv", uv)
    loops = np.empty(len(data.loop_triangles) * 3, np.int32)
    data.loop_triangles.foreach_get("loops", loops)
    cells = []
    for a, b, c in uv.reshape(-1, 2)[loops].reshape(-1, 3, 2) * size:
        low = np.floor(np.minimum(np.minimum(a, b), c)).astype(int).clip(0, size)
        high = np.ceil(np.maximum(np.maximum(a, b), c)).astype(int).clip(0, size)
        x, y = np.meshgrid(np.arange(low[0], high[0]), np.arange(low[1], high[1]))
        px, py = x + 0.5, y + 0.5
        sides = [(q[0] - p[0]) * (py - p[1]) - (q[1] - p[1]) * (px - p[0])
                 for p, q in ((a, b), (b, c), (c, a))]
        inside = (np.minimum.reduce(sides) >= 0) | (np.maximum.reduce(sides) <= 0)
        cells.append((y[inside] * size + x[inside]).ravel())
    return np.unique(np.concatenate(cells)) if cells else np.empty(0, int)


def _check_atlas(objects, size):
    """Stops the build if two objects' islands share texels: each would show the other's
    surface (a magazine cover printed on a chair)."""
    owned = [(obj.name, _texels(obj, size)) for obj in objects]
    for i, (name, cells) in enumerate(owned):
        for other, theirs in owned[i + 1:]:
            shared = np.intersect1d(cells, theirs, assume_unique=True).size
            if shared:
                raise RuntimeError("atlas: %s and %s share %d texels of %d x %d" % (
                    name, other, shared, size, size))


def _bake(objects, image, kind):
    for obj in objects:
        for slot in obj.material_slots:
            tree = slot.material.node_tree
            node = tree.nodes.get("eh_target") or tree.nodes.new("ShaderNodeTexImage")
            node.name = "eh_target"
            node.image = image
            tree.nodes.active = node
    _select(objects)
    bake = bpy.context.scene.render.bake
    if kind == "COLOR":
        bake.use_pass_direct = False
        bake.use_pass_indirect = False
        bake.use_pass_color = True
        bpy.ops.object.bake(type="DIFFUSE", pass_filter={"COLOR"}, margin=4)
    elif kind == "NORMAL":
        bpy.ops.object.bake(type="NORMAL", normal_space="TANGENT", margin=4)
    else:
        bpy.ops.object.bake(type="ROUGHNESS", margin=4)


def _kept(material):
    return bool(material.get("eh_keep"))


def bake_family(objects, name, folder, size=1024, unwrap=True):
    """Bakes the procedural materials of `objects` into one atlas (colour, roughness, normal),
    then gives their faces one material using it. Faces with a `plain` material keep it (glass,
    bulbs and flames draw as factors). Without `unwrap` the objects bring their own "Atlas"
    UV layer."""
    baked = [o for o in objects if any(not _kept(s.material) for s in o.material_slots)]
    if not baked:
        return
    if unwrap:
        _atlas_uvs(baked)
    else:
        for obj in baked:
            obj.data.uv_layers.active = obj.data.uv_layers["Atlas"]
            obj.data.uv_layers["Atlas"].active_render = True
    _check_atlas(baked, size)
    bpy.context.scene.cycles.samples = 4
    images = {}
    for kind, colorspace in (("COLOR", "sRGB"), ("ROUGHNESS", "Non-Color"),
                             ("NORMAL", "Non-Color")):
        image = bpy.data.images.new("%s_%s" % (name, kind.lower()), size, size)
        image.colorspace_settings.name = colorspace
        _bake(baked, image, kind)
        # Saved outside the assets: the exporter embeds the JPEG in the .glb.
        image.filepath_raw = os.path.join(folder, "%s_%s.jpg" % (name, kind.lower()))
        image.file_format = "JPEG"
        image.save()
        images[kind] = image
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    tree = mat.node_tree
    bsdf = tree.nodes["Principled BSDF"]
    col = tree.nodes.new("ShaderNodeTexImage")
    col.image = images["COLOR"]
    tree.links.new(col.outputs["Color"], bsdf.inputs["Base Color"])
    rough = tree.nodes.new("ShaderNodeTexImage")
    rough.image = images["ROUGHNESS"]
    sep = tree.nodes.new("ShaderNodeSeparateColor")
    tree.links.new(rough.outputs["Color"], sep.inputs[0])
    tree.links.new(sep.outputs[1], bsdf.inputs["Roughness"])
    nrm = tree.nodes.new("ShaderNodeTexImage")
    nrm.image = images["NORMAL"]
    nmap = tree.nodes.new("ShaderNodeNormalMap")
    tree.links.new(nrm.outputs["Color"], nmap.inputs["Color"])
    tree.links.new(nmap.outputs["Normal"], bsdf.inputs["Normal"])
    for obj in baked:
        for slot in obj.material_slots:
            if not _kept(slot.material):
                slot.material = mat
        # Only the atlas layer is exported: the painted pictures are in it now.
        for layer in [l for l in obj.data.uv_layers if l.name != "Atlas"]:
            obj.data.uv_layers.remove(layer)


def export(path, objects):
    _select(objects)
    bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_selection=True,
                              export_apply=True, export_tangents=True, export_yup=True,
                              export_image_format="AUTO", export_texcoords=True,
                              export_normals=True, export_materials="EXPORT",
                              export_cameras=False, export_lights=False, export_extras=False)


def family(name, objects, size=1024, unwrap=True):
    """Applies modifiers, bakes the family's atlas next to the file and writes `name`.glb
    (`unwrap`: see `bake_family`)."""
    folder = os.path.join(out_dir(), "props")
    os.makedirs(folder, exist_ok=True)
    for obj in objects:
        _select([obj])
        for mod in list(obj.modifiers):
            bpy.ops.object.modifier_apply(modifier=mod.name)
        # Tangents for the normal maps need triangles (n-gons come from bevels and caps).
        bm = bmesh.new()
        bm.from_mesh(obj.data)
        bmesh.ops.triangulate(bm, faces=bm.faces)
        bm.to_mesh(obj.data)
        bm.free()
    bake_family(objects, name, tempfile.mkdtemp(prefix="eh_art_"), size, unwrap)
    export(os.path.join(folder, name + ".glb"), objects)


# ---------------------------------------------------------------------------------------------
# Tiling surfaces for walls, floors and ceilings: patterns built on the unit square so that they
# repeat without seams (noise sampled on a torus, stripes and tiles in whole numbers per repeat).


class Tiling(Nodes):
    def __init__(self, name):
        super().__init__(name)
        uv = self.new("ShaderNodeTexCoord").outputs["UV"]
        xyz = self.new("ShaderNodeSeparateXYZ", Vector=uv)
        self.u = xyz.outputs["X"]
        self.v = xyz.outputs["Y"]

    def math(self, op, a, b=None):
        node = self.new("ShaderNodeMath", p_operation=op)
        for socket, value in zip(node.inputs, (a, b)):
            if value is None:
                continue
            if isinstance(value, bpy.types.NodeSocket):
                self.link(value, socket)
            else:
                socket.default_value = value
        return node.outputs[0]

    def torus_noise(self, across, along, detail=4.0, distortion=0.0):
        """Noise that repeats once per unit square, with about `across` features along U and
        `along` along V."""
        parts = []
        for coord, radius in ((self.u, across / (2 * math.pi)), (self.v, along / (2 * math.pi))):
            angle = self.math("MULTIPLY", coord, 2 * math.pi)
            parts.append(self.math("MULTIPLY", self.math("COSINE", angle), radius))
            parts.append(self.math("MULTIPLY", self.math("SINE", angle), radius))
        vec = self.new("ShaderNodeCombineXYZ", X=parts[0], Y=parts[1], Z=parts[2]).outputs[0]
        node = self.new("ShaderNodeTexNoise", Vector=vec, W=parts[3], Scale=1.0, Detail=detail,
                        Distortion=distortion, p_noise_dimensions="4D")
        return node.outputs["Fac"]

    def bands(self, coord, count, width):
        """1 on lines `width` wide (as a fraction of a cell) between `count` cells, else 0."""
        cell = self.math("FRACT", self.math("MULTIPLY", coord, count))
        edge = self.math("MINIMUM", cell, self.math("SUBTRACT", 1.0, cell))
        return self.math("LESS_THAN", edge, width / 2)

    def cell_hash(self, coord, count, salt=0.0):
        """A value in 0..1 that is constant within each of `count` cells along `coord`."""
        index = self.math("FLOOR", self.math("MULTIPLY", coord, count))
        vec = self.new("ShaderNodeCombineXYZ", X=index, Y=salt).outputs[0]
        return self.new("ShaderNodeTexWhiteNoise", Vector=vec,
                        p_noise_dimensions="3D").outputs["Value"]


def bake_tile(material, name, folder, size=512):
    """Bakes a tiling surface on the unit square into NAME_color/_normal/_roughness.jpg."""
    bpy.ops.mesh.primitive_plane_add(size=1.0)
    plane = bpy.context.active_object
    plane.data.materials.append(material)
    bpy.context.scene.cycles.samples = 4
    for kind, colorspace in (("COLOR", "sRGB"), ("ROUGHNESS", "Non-Color"),
                             ("NORMAL", "Non-Color")):
        image = bpy.data.images.new("%s_%s" % (name, kind.lower()), size, size)
        image.colorspace_settings.name = colorspace
        _bake([plane], image, kind)
        image.filepath_raw = os.path.join(folder, "%s_%s.jpg" % (name, kind.lower()))
        image.file_format = "JPEG"
        image.save()
    bpy.data.objects.remove(plane)
