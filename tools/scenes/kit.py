"""The scene-object kit: nodes and components as scene JSON, values, colours, the tiled
surfaces and the shapes (boxes, parts, modelled props) every scene is built from.
"""

import json
import math
import pathlib


ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


SCENES = ROOT / "scenes"


WALKTHROUGHS = SCENES / "walkthroughs"


WALL_HEIGHT = 2.6


WALL_THICKNESS = 0.15


WALL_END_TRIM = 0.005


SKIRTING = (0.12, 0.018)  # height, depth proud of the wall


CASING = (0.08, 0.022)  # width, depth proud of the wall


DOOR_WIDTH = 0.9


DOOR_HEIGHT = 2.1


# Doorways between rooms are wider than a door, so that walking through them with a stick is easy.
DOORWAY = 1.2


INTERACT_LAYER = "InteractRaycast"


LAYERS = {"InteractRaycast": 8}


# The first-person controller holds the player's feet at these heights (the player's origin is its
# feet), so each level's floor lies there.
FLOOR_HEIGHT = {1: -1.08, 2: 1.0, 3: -1.0, 4: 1.0}


EYE_HEIGHT = 1.6


# ---------------------------------------------------------------------------------------------
# Scene objects and their JSON


class Comp(dict):
    """A component: its registered type, whether it starts enabled, and its fields."""

    def __init__(self, kind, enabled=True, **fields):
        super().__init__(fields)
        self.kind = kind
        self.enabled = enabled


class Node:
    """A scene object. References to nodes in component fields are written as object paths."""

    def __init__(self, name, pos=(0.0, 0.0, 0.0), yaw=0.0, euler=None, scale=None, tag=None,
                 layer=None, active=True):
        self.name = name
        self.pos = tuple(float(v) for v in pos)
        self.euler = tuple(float(v) for v in (euler if euler is not None else (0.0, yaw, 0.0)))
        self.scale = scale
        self.tag = tag
        self.layer = layer
        self.active = active
        self.parent = None
        self.children = []
        self.components = []
        self.template = False

    def add(self, child):
        assert all(c.name != child.name for c in self.children), (self.path(), child.name)
        child.parent = self
        self.children.append(child)
        return child

    def comp(self, kind, enabled=True, **fields):
        component = Comp(kind, enabled, **fields)
        self.components.append(component)
        return component

    def get(self, kind):
        return next(c for c in self.components if c.kind == kind)

    def child(self, path):
        node = self
        for name in path.split("/"):
            node = next(c for c in node.children if c.name == name)
        return node

    def path(self):
        names = []
        node = self
        while node:
            names.append(node.name)
            root = node
            node = node.parent
        text = "/".join(reversed(names))
        return "@templates/" + text if root.template else text

    def world(self, local=(0.0, 0.0, 0.0)):
        """World point of `local`, for the yaw-only, unscaled parents these scenes use."""
        point = tuple(local)
        node = self
        while node:
            assert node.euler[0] == 0.0 and node.euler[2] == 0.0 or node is self, node.path()
            point = add(rot_y(point, node.euler[1]), node.pos)
            node = node.parent
        return point

    def local_of(self, world):
        """The point in this node's space that lies at `world`."""
        chain = []
        node = self
        while node:
            chain.append(node)
            node = node.parent
        point = tuple(world)
        for node in reversed(chain):
            point = rot_y(sub(point, node.pos), -node.euler[1])
        return point


def rot_y(p, yaw):
    a = math.radians(yaw)
    c, s = math.cos(a), math.sin(a)
    return (c * p[0] + s * p[2], p[1], -s * p[0] + c * p[2])


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def look_euler(frm, to):
    """Euler angles (pitch, yaw, 0) that turn forward (-Z) from `frm` toward `to`."""
    d = sub(to, frm)
    yaw = math.degrees(math.atan2(-d[0], -d[2]))
    pitch = math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
    return (pitch, yaw, 0.0)


def number(v):
    r = round(float(v), 4)
    return 0.0 if r == 0 else r


def value(v):
    if isinstance(v, Node):
        return v.path()
    if isinstance(v, bool) or v is None or isinstance(v, (int, str)):
        return v
    if isinstance(v, float):
        return number(v)
    if isinstance(v, (list, tuple)):
        return [value(x) for x in v]
    if isinstance(v, dict):
        return {k: value(x) for k, x in v.items()}
    raise TypeError(repr(v))


def node_json(node):
    out = {"name": node.name}
    if node.tag:
        out["tag"] = node.tag
    if node.layer:
        out["layer"] = node.layer
    if not node.active:
        out["active"] = False
    if any(node.pos):
        out["position"] = value(node.pos)
    if any(node.euler):
        out["rotation"] = value(node.euler)
    if node.scale:
        out["scale"] = value(node.scale)
    if node.components:
        comps = []
        for c in node.components:
            entry = {"component": c.kind}
            if not c.enabled:
                entry["enabled"] = False
            entry.update(value(dict(c)))
            comps.append(entry)
        out["components"] = comps
    if node.children:
        out["children"] = [node_json(c) for c in node.children]
    return out


def dump(v, indent=0):
    """JSON with short arrays and objects kept on one line, so the files stay readable."""
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [json.dumps(k) + ": " + dump(x, indent + 1) for k, x in v.items()]
        one = "{" + ", ".join(items) + "}"
        if "\n" not in one and len(one) + len(pad) <= 100:
            return one
        return "{\n" + ",\n".join(pad + "  " + i for i in items) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        items = [dump(x, indent + 1) for x in v]
        one = "[" + ", ".join(items) + "]"
        scalars = all(not isinstance(x, (list, dict)) for x in v)
        if "\n" not in one and (scalars or len(one) + len(pad) <= 100):
            return one
        return "[\n" + ",\n".join(pad + "  " + i for i in items) + "\n" + pad + "]"
    return json.dumps(v, ensure_ascii=False)


# ---------------------------------------------------------------------------------------------
# Colours and shapes

def rgb(r, g, b, a=1.0):
    return [r, g, b, a]


WHITE = rgb(1, 1, 1)


DARK = rgb(0.12, 0.11, 0.1)


WOOD = rgb(0.55, 0.36, 0.22)


WOOD_DARK = rgb(0.36, 0.23, 0.15)


WOOD_LIGHT = rgb(0.76, 0.6, 0.42)


METAL = rgb(0.55, 0.57, 0.6)


BRASS = rgb(0.78, 0.62, 0.26)


GLASS = rgb(0.7, 0.85, 0.9, 0.35)


FABRIC_RED = rgb(0.62, 0.18, 0.16)


FABRIC_BLUE = rgb(0.24, 0.34, 0.56)


FABRIC_GREEN = rgb(0.3, 0.45, 0.32)


PAPER = rgb(0.93, 0.9, 0.8)


FLAME = rgb(1.0, 0.55, 0.15)


TRIM_WHITE = rgb(0.93, 0.92, 0.88)


CEILING = rgb(0.95, 0.94, 0.9)


# The material library's surface (assets/materials) that a colour of these scenes is drawn with,
# and the tint over it: walls, floors and the wooden and metal pieces of furniture.
SURFACES = {
    (0.86, 0.8, 0.68): ("wallpaper_green", WHITE), (0.66, 0.74, 0.64): ("paint_sage", WHITE),
    (0.82, 0.86, 0.84): ("paint_white", rgb(0.95, 1.0, 0.98)),
    (0.9, 0.86, 0.74): ("plaster", rgb(1.0, 0.95, 0.82)),
    (0.58, 0.5, 0.56): ("wallpaper_rose", WHITE), (0.88, 0.84, 0.76): ("plaster", rgb(1.0, 0.93, 0.8)),
    (0.62, 0.7, 0.82): ("paint_blue", WHITE), (0.92, 0.92, 0.9): ("paint_white", WHITE),
    tuple(WOOD[:3]): ("wood", WHITE), tuple(WOOD_DARK[:3]): ("wood_dark", WHITE),
    tuple(WOOD_LIGHT[:3]): ("wood", rgb(1.25, 1.2, 1.1)),
    tuple(METAL[:3]): ("metal", WHITE), tuple(TRIM_WHITE[:3]): ("paint_white", rgb(1.1, 1.1, 1.1)), tuple(CEILING[:3]): ("plaster", rgb(1.1, 1.1, 1.08)),
}


FLOOR_SURFACES = {
    tuple(WOOD[:3]): ("oak_floor", WHITE), tuple(WOOD_DARK[:3]): ("oak_floor", rgb(0.6, 0.55, 0.5)),
    tuple(WOOD_LIGHT[:3]): ("oak_floor", rgb(1.3, 1.25, 1.15)),
    (0.5, 0.45, 0.42): ("oak_floor", rgb(0.75, 0.7, 0.68)),
    (0.55, 0.5, 0.45): ("oak_floor", rgb(0.8, 0.75, 0.7)),
    (0.45, 0.3, 0.22): ("oak_floor", rgb(0.8, 0.7, 0.6)),
    (0.75, 0.72, 0.66): ("tiles_check", WHITE), (0.5, 0.42, 0.35): ("tiles_check", rgb(0.7, 0.65, 0.6)),
    (0.8, 0.78, 0.72): ("tiles_check", WHITE), (0.85, 0.9, 0.92): ("tiles_check", rgb(0.9, 1.0, 1.05)),
}


def surface(color, table=None):
    """(material, colour) for a piece of this colour: its library surface and tint, or none."""
    found = (table or SURFACES).get(tuple(round(c, 3) for c in color[:3]))
    if not found:
        return None, color
    return found[0], found[1][:3] + [color[3]]


def mesh(node, size, color, shape="Box", offset=None, emissive=False, material=None,
         model=None):
    """The look of `node`: a primitive of `size`, or with `model` ("file.glb#Node" under
    assets/) a modelled prop fitted into that box."""
    if model:
        fields = {"size": list(size), "color": [1.0, 1.0, 1.0, color[3]], "mesh": model}
        if offset:
            fields["offset"] = list(offset)
        node.comp("MeshRenderer", **fields)
        return node
    if material is None and not emissive and shape == "Box":
        material, color = surface(color)
    fields = {"shape": shape, "size": list(size), "color": color}
    if offset:
        fields["offset"] = list(offset)
    if emissive:
        fields["emissive"] = True
    if material:
        fields["material"] = material
    node.comp("MeshRenderer", **fields)
    return node


def prop(node, model, low, high):
    """Draws `node` as the modelled prop `model` ("file.glb#Node" under assets/) fitted into the
    box from `low` to `high` in its local space."""
    size = [h - lo for lo, h in zip(low, high)]
    centre = [(lo + h) / 2 for lo, h in zip(low, high)]
    return mesh(node, size, WHITE, offset=centre, model=model)


def box(parent, name, pos, size, color, shape="Box", collide=True, layer=None, tag=None,
        yaw=0.0, euler=None, emissive=False, active=True, look=True, material=None, model=None):
    """A piece with its look and, unless `collide` is false, a solid box collider of its size.
    Without `look` it is only a collider: a modelled prop on its parent draws it."""
    node = parent.add(Node(name, pos, yaw=yaw, euler=euler, tag=tag, layer=layer, active=active))
    if look:
        mesh(node, size, color, shape, emissive=emissive, material=material, model=model)
    if collide:
        node.comp("BoxCollider", size=list(size))
    return node


def part(parent, name, pos, size, color, shape="Box", **kw):
    """A piece the focus ray can hit: a solid collider on the interaction layer."""
    return box(parent, name, pos, size, color, shape, layer=INTERACT_LAYER, **kw)


def group(parent, name, pos=(0.0, 0.0, 0.0), yaw=0.0, **kw):
    return parent.add(Node(name, pos, yaw=yaw, **kw))


# ---------------------------------------------------------------------------------------------
# Furniture

LIVING = "props/living.glb#"


ROOMS = "props/rooms.glb#"


CABINETS = "props/cabinets.glb#"


ITEMS = "props/items.glb#"


UNITS = "props/units.glb#"


HOUSE = "props/house.glb#"


DETAILS = "props/details.glb#"


PAPERS = "props/papers.glb#"


EXTERIOR = "props/exterior.glb#"
