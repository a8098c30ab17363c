"""Texel density of the modelled props as the levels draw them, read from the committed files.

For every triangle of a prop's node drawn with its family's atlas: the texels it covers (its UV
area times the atlas's width and height) over the square metres it covers in the house (its
area in the .glb scaled by the largest box a level's renderer fits that node into, axis by
axis, as the renderer fits it). The square root is texels per metre. A node's figure is the
density that 95 % of its area reaches (area-weighted, so slivers along a bevel do not decide
it). Faces drawn with a tiled library surface or a plain factor material (glass, bulbs) have
no atlas texels and are left out: the library's own density is its image size over its repeat.

Only what a player can come within a metre of counts: nodes fitted into boxes whose lowest
point is under CLOSE_HEIGHT above the floor (a standing player's eye, about 1.6 m, plus a
metre) in the four
levels; the menu's house, seen from its fixed camera across the lawn, and what stands beyond
the doors and windows (listed in FAR) are measured but only reported.
"""

import array
import json
import math
import struct
import sys
from pathlib import Path

MINIMUM = 256.0
CLOSE_HEIGHT = 2.6
COVERED = 0.95
LEVELS = ("Level1", "Level2", "Level3", "Level4")
# Seen only through a door or a window, outside the house's walls.
FAR = {"cabinets.glb#NightGarden", "cabinets.glb#NightWindow"}

_COMPONENTS = {5120: "b", 5121: "B", 5122: "h", 5123: "H", 5125: "I", 5126: "f"}
_WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}


def read_glb(path):
    data = path.read_bytes()
    magic, _, length = struct.unpack_from("<4sII", data)
    if magic != b"glTF" or length != len(data):
        raise ValueError("%s: not a binary glTF file" % path)
    offset, doc, binary = 12, None, b""
    while offset < len(data):
        size, kind = struct.unpack_from("<II", data, offset)
        chunk = data[offset + 8:offset + 8 + size]
        if kind == 0x4E4F534A:
            doc = json.loads(chunk)
        elif kind == 0x004E4942:
            binary = chunk
        offset += 8 + size
    return doc, binary


def _accessor(doc, binary, index):
    acc = doc["accessors"][index]
    view = doc["bufferViews"][acc["bufferView"]]
    code = _COMPONENTS[acc["componentType"]]
    width = _WIDTHS[acc["type"]]
    item = struct.calcsize(code)
    stride = view.get("byteStride", item * width)
    start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
    values = array.array(code)
    if stride == item * width:
        values.frombytes(binary[start:start + acc["count"] * stride])
    else:
        for i in range(acc["count"]):
            values.frombytes(binary[start + i * stride:start + i * stride + item * width])
    return [tuple(values[i * width:(i + 1) * width]) for i in range(acc["count"])] \
        if width > 1 else list(values)


def _jpeg_size(blob):
    i = 2
    while i < len(blob):
        marker, length = blob[i + 1], struct.unpack_from(">H", blob, i + 2)[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            height, width = struct.unpack_from(">HH", blob, i + 5)
            return width, height
        i += 2 + length
    raise ValueError("no JPEG frame header")


def _png_size(blob):
    return struct.unpack_from(">II", blob, 16)


def atlas_sizes(doc, binary):
    """Material index -> (width, height) of its base colour image, for the atlas materials."""
    sizes = {}
    for m, material in enumerate(doc.get("materials", [])):
        tex = material.get("pbrMetallicRoughness", {}).get("baseColorTexture")
        if tex is None:
            continue
        image = doc["images"][doc["textures"][tex["index"]]["source"]]
        view = doc["bufferViews"][image["bufferView"]]
        blob = binary[view.get("byteOffset", 0):view.get("byteOffset", 0) + view["byteLength"]]
        sizes[m] = _png_size(blob) if blob[:4] == b"\x89PNG" else _jpeg_size(blob)
    return sizes


def _cross_length(a, b):
    return math.sqrt((a[1] * b[2] - a[2] * b[1]) ** 2 + (a[2] * b[0] - a[0] * b[2]) ** 2 +
                     (a[0] * b[1] - a[1] * b[0]) ** 2)


def node_densities(doc, binary, scale_of):
    """Mesh name -> (density reached by COVERED of its area, its atlas area in m2), for the
    meshes `scale_of` gives a fitted scale for (a function of the name and the mesh's extent)."""
    sizes = atlas_sizes(doc, binary)
    result = {}
    for mesh in doc.get("meshes", []):
        prims = [p for p in mesh["primitives"] if p.get("material") in sizes]
        positions_all = [_accessor(doc, binary, p["attributes"]["POSITION"])
                         for p in mesh["primitives"]]
        pts = [v for ps in positions_all for v in ps]
        if not prims or not pts:
            continue
        extent = [max(v[k] for v in pts) - min(v[k] for v in pts) for k in range(3)]
        scale = scale_of(mesh["name"], extent)
        if scale is None:
            continue
        samples = []
        for prim in prims:
            width, height = sizes[prim["material"]]
            pos = _accessor(doc, binary, prim["attributes"]["POSITION"])
            uv = _accessor(doc, binary, prim["attributes"]["TEXCOORD_0"])
            idx = _accessor(doc, binary, prim["indices"]) if "indices" in prim \
                else list(range(len(pos)))
            for t in range(0, len(idx) - 2, 3):
                a, b, c = (pos[i] for i in idx[t:t + 3])
                e1 = [(b[k] - a[k]) * scale[k] for k in range(3)]
                e2 = [(c[k] - a[k]) * scale[k] for k in range(3)]
                area = _cross_length(e1, e2) / 2
                if area < 1e-9:
                    continue
                p, q, r = (uv[i] for i in idx[t:t + 3])
                texels = abs((q[0] - p[0]) * (r[1] - p[1]) - (r[0] - p[0]) * (q[1] - p[1])) \
                    / 2 * width * height
                samples.append((math.sqrt(texels / area), area))
        if not samples:
            continue
        samples.sort()
        total = sum(a for _, a in samples)
        under, reached = 0.0, samples[0][0]
        for density, area in samples:
            if under + area > total * (1 - COVERED):
                reached = density
                break
            under += area
        result[mesh["name"]] = (reached, total)
    return result


def fitted_boxes(scenes):
    """"file.glb#Node" -> [(size, lowest height above the floor, scene)] of every renderer
    drawing it. Heights follow the parents' positions (rotations are rare on props and ignored
    here) from the scene's top object (the house on its floor, the player on his feet)."""
    boxes = {}

    def walk(obj, y, scene):
        y += obj.get("position", [0, 0, 0])[1]
        for comp in obj.get("components", []):
            mesh = comp.get("mesh", "")
            if comp.get("component") == "MeshRenderer" and mesh.startswith("props/"):
                size = comp.get("size", [1, 1, 1])
                low = y + comp.get("offset", [0, 0, 0])[1] - size[1] / 2
                boxes.setdefault(mesh[len("props/"):], []).append((size, low, scene))
        for child in obj.get("children", []):
            walk(child, y, scene)

    for path in scenes:
        doc = json.loads(path.read_text(encoding="utf-8"))
        # Templates (the creature) are spawned on the floor.
        for obj in doc.get("objects", []) + doc.get("templates", []):
            walk(obj, -obj.get("position", [0, 0, 0])[1], path.stem)
    return boxes


def measure(assets, scenes):
    """[(node, density, close)] for every fitted node with atlas texels, lowest first."""
    boxes = fitted_boxes(scenes)
    rows = []
    for glb in sorted((assets / "props").glob("*.glb")):
        doc, binary = read_glb(glb)

        def scale_of(name, extent, file=glb.name):
            uses = boxes.get("%s#%s" % (file, name))
            if not uses:
                return None
            return [max(u[0][k] for u in uses) / max(extent[k], 1e-6) for k in range(3)]

        for name, (density, _) in node_densities(doc, binary, scale_of).items():
            key = "%s#%s" % (glb.name, name)
            close = key not in FAR and any(
                scene in LEVELS and low < CLOSE_HEIGHT for _, low, scene in boxes[key])
            rows.append((key, density, close))
    return sorted(rows, key=lambda r: r[1])


def check(root):
    """Prints each close node under MINIMUM; returns how many there are."""
    rows = measure(root / "assets", sorted((root / "scenes").glob("*.json")))
    failing = [r for r in rows if r[2] and r[1] < MINIMUM]
    for key, density, _ in failing:
        print("texel density: %s: %.0f texels per metre on %d %% of its area (needs %d)" % (
            key, density, COVERED * 100, MINIMUM), file=sys.stderr)
    return len(failing)


if __name__ == "__main__":
    root = Path(__file__).resolve().parent.parent
    for key, density, close in measure(root / "assets", sorted((root / "scenes").glob("*.json"))):
        print("%6.0f %s %s" % (density, "close" if close else "far  ", key))
    sys.exit(0)
