#!/usr/bin/env python3
"""Writes the game's five scenes, their manifest and the level walkthroughs from the designs below.

    python3 tools/gen_scenes.py           # (re)writes scenes/*.json and scenes/walkthroughs/*.json
    python3 tools/gen_scenes.py --check   # exits 1 when a file differs from what it would write

After writing scenes, bake their navigation meshes again: ./play bake-nav (escape-house bake-nav).

The levels share most of their set-up (the player, the user interface, the level systems, the enemy
and the item assets), so they are built here from the same pieces instead of being copied by hand.
Standard library only; the output is the same byte for byte on every run. docs/levels.md explains
the designs and the walkthrough format.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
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

RIGHT_SPRITE = "ui/answer_right"
WRONG_SPRITE = "ui/answer_wrong"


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
# Animation

def track(path, prop, keys, ease=None):
    t = {"path": path, "property": prop, "times": [float(t) for t, _ in keys],
         "values": [list(v) for _, v in keys]}
    if ease:
        t["ease"] = ease
    return t


def event(time, function, arg=None):
    e = {"time": float(time), "function": function}
    if isinstance(arg, bool) or arg is None:
        pass
    elif isinstance(arg, int):
        e.update(argument=1, intArgument=arg)
    elif isinstance(arg, float):
        e.update(argument=2, floatArgument=arg)
    else:
        e.update(argument=3, stringArgument=arg)
    return e


def clip(name, length, tracks=(), events=(), loop=False):
    c = {"name": name, "length": float(length), "tracks": list(tracks)}
    if events:
        c["events"] = list(events)
    if loop:
        c["loop"] = True
    return c


def state(name, clip_name=None, next_state=None):
    """An animator state; `next_state` follows once its clip has played to the end."""
    s = {"name": name}
    if clip_name:
        s["clip"] = clip_name
    if next_state:
        s["next"] = next_state
    return s


def animator(node, clips, states, transitions=(), params=(), default=None, enabled=False):
    """`states` are (name, clip) pairs, `transitions` (from, to, parameter[, value])."""
    fields = {
        "clips": list(clips),
        "states": [state(*s) for s in states],
        "transitions": [{"from": t[0], "to": t[1], "parameter": t[2],
                         **({"value": False} if len(t) > 3 and not t[3] else {})}
                        for t in transitions],
        "parameters": [{"name": p} if isinstance(p, str) else {"name": p[0], "value": p[1]}
                       for p in params],
    }
    if default:
        fields["defaultState"] = default
    return node.comp("Animator", enabled=enabled, **fields)


def open_animator(node, opens, extra_states=(), extra_transitions=(), extra_params=(),
                  enabled=False):
    """An object whose parts open on their flags "isOpen_Obj_N" and stay open: from rest, and
    from a lower-numbered open state, the flag of part N enters state "OpenN". `opens` maps the
    part number to its clip."""
    numbers = sorted(opens)
    states = [("Closed", "")] + [("Open%d" % n, opens[n]["name"]) for n in numbers]
    states += list(extra_states)
    transitions = []
    for n in numbers:
        for source in ["Closed"] + ["Open%d" % m for m in numbers if m < n]:
            transitions.append((source, "Open%d" % n, "isOpen_Obj_%d" % n))
    transitions += list(extra_transitions)
    params = ["isOpen_Obj_%d" % n for n in numbers] + list(extra_params)
    clips = [opens[n] for n in numbers] + [c for _, c in extra_states if isinstance(c, dict)]
    states = [(s, c["name"] if isinstance(c, dict) else c) for s, c in states]
    return animator(node, clips, states, transitions, params, default="Closed", enabled=enabled)


def swing(path, yaw_to, start=0.0, length=1.0, axis=1, base=(0.0, 0.0, 0.0), ease="out"):
    """A rotation track turning `path` from `base` by `yaw_to` degrees about one axis: doors, lids
    and hinges swing off quickly and slow into their stop, as if pushed. A door the player walks
    through is always further open than it would be at an even pace, so it never stands in the
    way longer."""
    end = list(base)
    end[axis] += yaw_to
    return track(path, "rotation", [(start, base), (start + length, end)], ease=ease)


def slide(path, frm, to, start=0.0, length=0.8):
    """A drawer or panel pulled out: quick at first, slowing to its stop."""
    return track(path, "position", [(start, frm), (start + length, to)], ease="out")


def show(path, at=0.0, on=True):
    return track(path, "active", [(at, (1.0 if on else 0.0, 0.0, 0.0))])


# ---------------------------------------------------------------------------------------------
# The house: floors, walls with openings, ceilings and lights

def wall(parent, name, a, b, openings=(), color=rgb(0.85, 0.8, 0.7)):
    """An axis-aligned wall from `a` to `b` (x, z) with openings (centre from `a`, width, top
    and, for a window, bottom); its ends overlap the walls they meet by half a thickness."""
    horizontal = a[1] == b[1]
    assert horizontal or a[0] == b[0]
    start, end = (a[0], b[0]) if horizontal else (a[1], b[1])
    length = end - start
    cuts = sorted(openings)
    pieces = []
    cursor = -WALL_THICKNESS / 2
    for cut in cuts:
        centre, width, height = cut[:3]
        bottom = cut[3] if len(cut) > 3 else 0.0
        pieces.append((cursor, centre - width / 2, 0.0, WALL_HEIGHT))
        pieces.append((centre - width / 2, centre + width / 2, height, WALL_HEIGHT))
        pieces.append((centre - width / 2, centre + width / 2, 0.0, bottom))
        cursor = centre + width / 2
    pieces.append((cursor, length + WALL_THICKNESS / 2, 0.0, WALL_HEIGHT))
    g = group(parent, name)
    along = (lambda u, y, n: (start + u, y, a[1] + n)) if horizontal else \
        (lambda u, y, n: (a[0] + n, y, start + u))
    extent = (lambda du, dy, dn: (du, dy, dn)) if horizontal else (lambda du, dy, dn: (dn, dy, du))
    for i, (u0, u1, y0, y1) in enumerate(pieces):
        if u1 - u0 < 1e-3 or y1 - y0 < 1e-3:
            continue
        pos = along((u0 + u1) / 2, (y0 + y1) / 2, 0.0)
        size = extent(u1 - u0, y1 - y0, WALL_THICKNESS)
        node = box(g, "Piece%d" % i, pos, size, color, look=False)
        # Drawn a little short of the wall's own ends, so that where it runs into another wall
        # no face of the two lies in one plane (the collider keeps the full size).
        r0 = u0 + (WALL_END_TRIM if i == 0 else 0.0)
        r1 = u1 - (WALL_END_TRIM if u1 >= length else 0.0)
        offset = [c - p for c, p in zip(along((r0 + r1) / 2, (y0 + y1) / 2, 0.0), pos)]
        mesh(node, extent(r1 - r0, y1 - y0, WALL_THICKNESS), color, offset=offset)
    trims = group(g, "Trim")
    for i, (u0, u1, y0, y1) in enumerate(pieces):
        if y0 > 0.0 or u1 - u0 < 0.05 or y1 - y0 < 1e-3:
            continue
        for side in (-1, 1):
            n = side * (WALL_THICKNESS / 2 + SKIRTING[1] / 2)
            r0, r1 = max(u0, WALL_THICKNESS / 2), min(u1, length - WALL_THICKNESS / 2)
            box(trims, "Skirting%d%s" % (i, "AB"[side > 0]),
                along((r0 + r1) / 2, SKIRTING[0] / 2, n), extent(r1 - r0, SKIRTING[0],
                                                                  SKIRTING[1]),
                TRIM_WHITE, collide=False)
    for k, cut in enumerate(cuts):
        centre, width, height = cut[:3]
        bottom = cut[3] if len(cut) > 3 else 0.0
        if bottom > 0.0:
            continue
        for side in (-1, 1):
            n = side * (WALL_THICKNESS / 2 + CASING[1] / 2)
            tag = "%d%s" % (k, "AB"[side > 0])
            for j, u in enumerate((centre - width / 2 - CASING[0] / 2,
                                   centre + width / 2 + CASING[0] / 2)):
                box(trims, "Jamb%s%d" % (tag, j), along(u, height / 2, n),
                    extent(CASING[0], height, CASING[1]), TRIM_WHITE, collide=False)
            box(trims, "Head%s" % tag, along(centre, height + CASING[0] / 2, n),
                extent(width + 2 * CASING[0], CASING[0], CASING[1]), TRIM_WHITE, collide=False)
    return g


def room(parent, name, x0, z0, x1, z1, floor_color, light_color=rgb(1.0, 0.9, 0.75),
         lights=((0.5, 0.5),)):
    """A room's floor (tagged "Floor"), ceiling and ceiling lights at fractions of its size."""
    r = group(parent, name)
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    floor_look, floor_tint = surface(floor_color, FLOOR_SURFACES)
    box(r, "Floor", (cx, -0.1, cz), (w, 0.2, d), floor_tint, tag="Floor", material=floor_look)
    box(r, "Ceiling", (cx, WALL_HEIGHT + 0.05, cz), (w, 0.1, d), CEILING, collide=False)
    for i, (fx, fz) in enumerate(lights):
        lamp = group(r, "CeilingLight%d" % i if len(lights) > 1 else "CeilingLight",
                     (x0 + w * fx, WALL_HEIGHT - 0.12, z0 + d * fz))
        lamp.comp("Light", type="Point", color=light_color[:3], intensity=1.3, range=7.0)
        mesh(lamp, (0.3, 0.12, 0.3), rgb(1.0, 0.97, 0.85), "Sphere", emissive=True,
             model="props/house.glb#CeilingLamp")
    return r


def rug(parent, name, pos, size, color):
    return box(parent, name, (pos[0], 0.005, pos[1]), (size[0], 0.01, size[1]),
               [min(1.0, c * 1.6) for c in color[:3]] + [1.0], collide=False, material="carpet")


# ---------------------------------------------------------------------------------------------
# Interactable objects

# Which of the choice panel's buttons (1 or 2) carries the right answer when each kind offers its
# choice in these levels (right-first or wrong-first layout); the captions are written to match.
RIGHT_BUTTON = {"Magzine": 1, "Shelve": 1, "Knife": 1, "Curtains": 1, "Bed": 1, "FirePlace": 1,
                "Trolley": 1, "Chair": 2, "Aquarium": 2, "Safe": 2, "Picture": 2, "Drawer": 2,
                "Papers": 2, "DisplayCabinet": 2, "Aluminiumfoil": 2, "Candle": 2, "Fan": 2,
                "Comic": 2, "Musicbox": 2, "Lamp": 2}


class Interactable:
    """An object carrying MoveObjectController: its zone in front of it (centred on its "Stand"
    point), its parts on the interaction layer, its question and its captions: `first` on the
    panel's first button and `second` on its second, in the order of its kind's layout
    (`RIGHT_BUTTON`)."""

    def __init__(self, parent, name, kind, pos, yaw, question, first, second,
                 stand=(0.0, 1.1), zone=(1.2, 1.2), reach=3.0, number=1):
        self.node = parent.add(Node(name, pos, yaw=yaw))
        height = pos[1]
        self.mc = self.node.comp("MoveObjectController", ObjectType=kind, isScenarioPlayed=False,
                                 reachRange=reach)
        self.node.comp("MoveableObject", myGameplay=True, objectNumber=number,
                       optionText=question, firstBtnText=first, secondBtnText=second)
        self.node.comp("BoxCollider", isTrigger=True,
                       center=[stand[0], 1.0 - height, stand[1]], size=[zone[0], 2.0, zone[1]])
        self.stand = self.node.add(Node("Stand", (stand[0], -height, stand[1])))

    def set(self, **fields):
        self.mc.update(fields)


def trigger_zone(node, stand, zone=(1.2, 1.2), height=0.0):
    node.comp("BoxCollider", isTrigger=True, center=[stand[0], 1.0 - height, stand[1]],
              size=[zone[0], 2.0, zone[1]])
    return node.add(Node("Stand", (stand[0], -height, stand[1])))


# ---------------------------------------------------------------------------------------------
# Sounds

AUDIO = ROOT / "assets" / "audio"
# Clips rendered by art/sound/build; their manifest gives each one's length.
CLIP_SECONDS = {c["name"]: c["seconds"]
                for c in json.loads((AUDIO / "clips.json").read_text(encoding="utf-8"))}

# Each level's floor, heard in the player's footsteps.
FLOORS = {0: "wood", 1: "wood", 2: "tile", 3: "carpet", 4: "wood"}
# Each level's room tone.
ROOM_TONES = {1: "room_wind", 2: "room_rain", 3: "room_house", 4: "room_wind"}

# The names the scenes play, each with its rendered clip and volume. The footsteps follow the
# level's floor.
SOUNDS = [
    ("footstep1", "step_%s1", 1.0), ("footstep2", "step_%s2", 1.0),
    ("footstep3", "step_%s3", 1.0),
    ("jump", "jump", 1.0), ("land", "land", 1.0),
    ("click", "ui_click", 1.0), ("confirm", "ui_confirm", 1.0), ("sting", "sting", 1.0),
    ("page", "page_turn", 1.0), ("whoosh", "whoosh", 1.0),
    ("creak", "door_creak", 1.0), ("pickup", "pickup", 1.0),
    ("splash", "splash", 1.0), ("scream", "scream", 1.0),
    ("alarm", "alarm", 1.0), ("growl", "creature_breath", 1.0),
    ("door_open", "door_creak", 1.0), ("door_slam", "door_slam", 1.0),
    ("cupboard_open", "cupboard_creak", 1.0), ("cupboard_slam", "cupboard_slam", 1.0),
    ("drawer", "drawer_slide", 1.0), ("safe_dial", "safe_dial", 1.0),
    ("locker", "lock_click", 1.0), ("key_found", "key_found", 1.0),
    ("key_inside", "key_turn", 1.0), ("book", "book", 1.0),
    ("fire_extinguisher", "fire_extinguisher", 1.0), ("chair", "chair", 1.0),
    ("glass", "glass_break", 1.0),
    ("fire", "fire", 1.0), ("aquarium", "aquarium", 1.0), ("clock", "clock_tick", 1.0),
    ("fan", "fan_hum", 1.0), ("music_box", "music_box", 1.0),
    ("heartbeat", "heartbeat", 1.0), ("chase", "chase_layer", 1.0),
    ("menu_theme", "menu_theme", 1.0), ("room_tone", "%s", 1.0),
]

# The sound registry's fields, each with its clip; then its list `Sounds` played by index (the
# outcomes play 1 on some wrong choices, 2 on the magazine and 5 on a pick-up).
NAMED_SOUNDS = [
    ("CuboardOpenSound", "CuboardOpen", "cupboard_open", False),
    ("LockerSound", "Locker", "locker", False),
    ("KeyFoundSound", "KeyFound", "key_found", False),
    ("DoorOpenSound", "DoorOpen", "door_open", False),
    ("KeyInsideSound", "KeyInside", "key_inside", False),
    ("ScreamSound", "Scream", "scream", False),
    ("BookSound", "Book", "book", False),
    ("AlarmSound", "Alarm", "alarm", True),
    ("FireExtingusher", "FireExtinguisher", "fire_extinguisher", False),
    ("ChairSound", "Chair", "chair", False),
]
LIST_SOUNDS = [("Click", "click"), ("Sting", "sting"), ("Page", "page"), ("Whoosh", "whoosh"),
               ("Creak", "creak"), ("Pickup", "pickup"), ("Splash", "splash"),
               # Appended, so the entries above keep their indexes; animation events play these.
               ("Drawer", "drawer"), ("SafeDial", "safe_dial"), ("MusicBox", "music_box")]
LIST_INDEX = {clip_name: i for i, (_, clip_name) in enumerate(LIST_SOUNDS)}
# Entry 0 answers a tap on a choice button: it belongs with the interface.
INTERFACE_SOUNDS = {"click"}


def clip_file(level, pattern):
    if pattern == "%s":
        return ROOM_TONES.get(level, "room_house")
    return pattern % FLOORS[level] if "%s" in pattern else pattern


def sound_table(level):
    """The scene's clips: files relative to the scene folder, with their lengths."""
    table = []
    for name, pattern, volume in SOUNDS:
        clip_name = clip_file(level, pattern)
        table.append({"name": name, "file": "../assets/audio/%s.ogg" % clip_name,
                      "length": round(CLIP_SECONDS[clip_name], 3), "volume": volume})
    return table


def sound(node, clip_name, bus="effects", volume=1.0, loop=False, play=False, spatial=False,
          near=1.0, far=20.0):
    """An audio source on `node`; a spatial one fades between `near` and `far` metres."""
    fields = {"clip": clip_name, "volume": volume}
    if bus != "effects":
        fields["bus"] = bus
    if loop:
        fields["loop"] = True
    if play:
        fields["playOnAwake"] = True
    if spatial:
        fields.update(spatial=True, minDistance=near, maxDistance=far)
    return node.comp("AudioSource", **fields)


# ---------------------------------------------------------------------------------------------
# User interface (reference pixels of a 1920 x 1080 screen)

def ui(parent, name, amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100),
       active=True, safe=False):
    node = parent.add(Node(name, active=active))
    fields = {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
              "position": list(pos), "size": list(size)}
    if safe:
        # Kept clear of notches and rounded screen corners by the player's margin.
        fields["safeArea"] = True
    node.comp("UiRect", **fields)
    return node


def image(node, color, sprite="", raycast=True, enabled=True):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    if not raycast:
        fields["raycastTarget"] = False
    node.comp("Image", enabled=enabled, **fields)
    return node


def label(parent, name, text, size=36, color=WHITE, align=1, rect=None):
    """A text label over its parent's rectangle (or `rect`: anchor, pivot, position, size)."""
    if rect:
        node = ui(parent, name, rect[0], pivot=rect[1], pos=rect[2], size=rect[3])
    else:
        node = ui(parent, name, (0, 0), (1, 1), size=(0, 0))
    node.comp("Text", text=text, fontSize=float(size), color=color, alignment=align)
    return node


def listener(target, operation, arg=None, component=""):
    entry = {"target": target, "operation": operation}
    if component:
        entry["component"] = component
    if isinstance(arg, int) and not isinstance(arg, bool):
        entry.update(argumentKind=1, intArgument=arg)
    elif isinstance(arg, float):
        entry.update(argumentKind=2, floatArgument=arg)
    elif isinstance(arg, str):
        entry.update(argumentKind=3, stringArgument=arg)
    return entry


def button(parent, name, caption, listeners, amin=(0.5, 0.5), pivot=(0.5, 0.5), pos=(0, 0),
           size=(420, 120), color=rgb(0.95, 0.93, 0.88), sprite="ui/button", text_color=DARK,
           font=40):
    node = ui(parent, name, amin, pivot=pivot, pos=pos, size=size)
    image(node, color, sprite)
    node.comp("Button", onClick=list(listeners))
    label(node, "Caption", caption, font, text_color)
    return node


class Canvas:
    """A level's user interface; its panels are fields of UIController on the canvas object."""

    def __init__(self, audio, tutorial=False, book_text="", overlay_text="", hints=None):
        self.node = Node("Canvas")
        c = self.node
        c.comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
        self.controller = c.comp("UIController")
        gp = self.gameplay = ui(c, "GameplayPanel", (0, 0), (1, 1), size=(0, 0), safe=True)
        # The sticks appear where the finger first touches inside their halves of the screen.
        self.move_stick = ui(gp, "MoveStick", (0, 0), (0.45, 0.8), size=(0, 0))
        self.move_stick.comp("Joystick", mode="Floating", radius=120.0, deadZone=0.05)
        self.camera_stick = ui(gp, "CameraStick", (0.55, 0), (1, 0.8), size=(0, 0),
                               active=not tutorial)
        self.camera_stick.comp("Joystick", mode="Floating", radius=120.0, deadZone=0.05)
        bar = ui(gp, "InventoryBar", (0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(560, 140))
        image(bar, rgb(0, 0, 0, 0.35), "ui/bar", raycast=False)
        self.slots = []
        for i in range(4):
            slot = ui(bar, "Slot%d" % i, (0, 0.5), pivot=(0, 0.5), pos=(16 + 136 * i, 0),
                      size=(120, 120))
            picture = ui(slot, "Picture", (0, 0), (1, 1), size=(-20, -20))
            image(slot, rgb(1, 1, 1, 0.25), "ui/slot")
            slot.comp("Button", onClick=[listener(slot, "Useitem", component="itemHolder")])
            slot.comp("itemHolder")
            image(picture, WHITE, raycast=False, enabled=False)
            self.slots.append(slot)
        self.pause_button = button(gp, "PauseButton", "II", [listener(c, "PauseGame")], (1, 1),
                                   (1, 1), (-24, -24), (110, 110), rgb(1, 1, 1, 0.6), "ui/pause")
        # 24 reference pixels across at rest (scale 0.3), 32 on an object (scale 0.4).
        self._hints(gp, hints)
        self.dot = ui(c, "AimDot", size=(80, 80))
        self.dot.scale = (0.3, 0.3, 0.3)
        image(self.dot, WHITE, "ui/dot", raycast=False)
        # Close-up cameras show their object alone: the controls and the dot step aside.
        hud = c.comp("CloseUpHud", Hud=[gp, self.dot])
        if tutorial:
            tp = self.tutorial = ui(c, "TutorialPanel", (0, 0), (1, 1), size=(0, 0))
            # Above the choice panel's top edge and below the item bar, so neither covers them.
            self.joystick_tut = ui(tp, "JoystickTut", (0.22, 0.6), size=(520, 200))
            image(self.joystick_tut, rgb(1, 1, 1, 0.2), "ui/hint_move", raycast=False)
            label(self.joystick_tut, "Text", "Drag here to walk", 44)
            self.camera_tut = ui(tp, "CameraTut", (0.78, 0.6), size=(520, 200), active=False)
            # Closer to the middle on a portrait screen, so neither runs off its edge.
            for hint, x in ((self.joystick_tut, 0.27), (self.camera_tut, 0.73)):
                hint.get("UiRect").update(portraitLayout=True, portraitAnchor=[x, 0.6])
            image(self.camera_tut, rgb(1, 1, 1, 0.2), "ui/hint_look", raycast=False)
            label(self.camera_tut, "Text", "Drag here to look around", 44)
            hud["Hud"].append(tp)
        self.book = ui(c, "NewBook", size=(760, 520), active=False)
        image(self.book, PAPER, "ui/page", raycast=False)
        label(self.book, "Text", book_text, 40, DARK)
        self.overlay = ui(c, "OverlayPannel", (0, 0), (1, 1), size=(0, 0), active=False)
        image(self.overlay, rgb(0.55, 0.0, 0.0, 0.35), raycast=False)
        label(self.overlay, "Text", overlay_text, 60, rgb(1, 0.85, 0.85))
        self.hint = ui(c, "HintPanel", (0.5, 1), pivot=(0.5, 1), pos=(0, -200), size=(1000, 140),
                       active=False)
        image(self.hint, rgb(0, 0, 0, 0.7), "ui/toast", raycast=False)
        self.hint_text = label(self.hint, "Text", "", 40)

        op = self.options = ui(c, "OptionsPanel", (0.5, 0), pivot=(0.5, 0), pos=(0, 40),
                               size=(1200, 400), active=False, safe=True)
        image(op, rgb(0.08, 0.07, 0.1, 0.85), "ui/panel")
        question = ui(op, "Question", (0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(1140, 150))
        label(question, "Label", "", 40)
        image(question, rgb(1, 1, 1, 0.08), "ui/slot", raycast=False)
        self.choice_buttons = []
        for i, name in enumerate(["FirstButton", "SecondButton"]):
            # The game binds the answers at run time; the scene only adds the click sound.
            self.choice_buttons.append(button(
                op, name, "", [listener(audio, "PlaySound", 0, "AudioManager")], (0.5, 0),
                (0.5, 0), (-290 if i == 0 else 290, 30), (540, 170), WHITE, "ui/button"))
        self.door_lock = ui(c, "DoorLockPannel", (0.5, 1), pivot=(0.5, 1), pos=(0, -200),
                            size=(900, 120), active=False)
        image(self.door_lock, rgb(0.2, 0.05, 0.05, 0.85), "ui/toast", raycast=False)
        label(self.door_lock, "Text", "The door is locked. Find the key.", 44)
        self.open_panel = ui(c, "OpenPannel", (0.5, 0.5), pos=(0, -160), size=(300, 90),
                             active=False)
        image(self.open_panel, rgb(0, 0, 0, 0.6), "ui/toast", raycast=False)
        label(self.open_panel, "Text", "Open", 40)

        # The capture's dark flash, under the lose panel that follows it.
        self.flash = ui(c, "CaptureFlash", (0, 0), (1, 1), size=(0, 0), active=False)
        image(self.flash, rgb(0.03, 0.0, 0.0, 0.0), raycast=False)
        self.win = self._result_panel("LevelWinPannel", "Win", "You escaped!",
                                      rgb(0.04, 0.16, 0.08, 1.0), [
                                          ("NextButton", "Next level", [listener(c, "NextScene")]),
                                          ("RestartButton", "Play again",
                                           [listener(c, "ReloadScene")]),
                                          ("MenuButton", "Menu", [listener(c, "MenuScene")])],
                                      summary=True)
        self.lose = self._result_panel("LevelLoosePannel", "loose", "It caught you!",
                                       rgb(0.2, 0.02, 0.02, 1.0), [
                                           ("RestartButton", "Try again",
                                            [listener(c, "ReloadScene")]),
                                           ("MenuButton", "Menu", [listener(c, "MenuScene")])])
        # Restarting needs game time to run again: the reload waits 1.5 s of it.
        self.pause = self._result_panel("PausePannel", None, "Paused", rgb(0, 0, 0, 0.8), [
            ("ResumeButton", "Resume", [listener(c, "ResumeGame")]),
            ("RestartButton", "Restart", [listener(c, "ResumeGame"), listener(c, "ReloadScene")]),
            ("MenuButton", "Menu", [listener(c, "MenuScene")])])
        self.controller.update(OptionsPanel=op, DoorLockPannel=self.door_lock,
                               LevelWinPannel=self.win, LevelLoosePannel=self.lose,
                               PausePannel=self.pause, OpenPannel=self.open_panel,
                               GameplayPanel=gp)

    def _hints(self, gameplay, hints):
        """The hint button (top left, across from pause) and the card it shows, below the bar."""
        c = self.node
        holder = ui(c, "Hints", (0, 0), (1, 1), size=(0, 0), safe=True)
        card = ui(holder, "Card", (0.5, 1), pivot=(0.5, 1), pos=(0, -180), size=(1000, 150),
                  active=False)
        image(card, rgb(0.1, 0.09, 0.16, 0.95), "ui/toast")
        text = label(card, "Text", "", 40, rgb(1.0, 0.93, 0.75))
        general, first, second = hints or ("", [], [])
        panel = holder.comp("HintPanel", Card=card, CardText=text, GeneralHint=general,
                            Scenario1Hints=list(first), Scenario2Hints=list(second))
        card.comp("Button", onClick=[listener(holder, "HideHint", component="HintPanel")])
        button(gameplay, "HintButton", "?", [listener(holder, "AskForHint", component="HintPanel")],
               (0, 1), (0, 1), (24, -24), (110, 110), rgb(1.0, 0.86, 0.42, 0.9), "ui/round",
               font=56)
        self.hint_panel = panel

    def _result_panel(self, name, kind, title, color, buttons, summary=False):
        panel = ui(self.node, name, (0, 0), (1, 1), size=(0, 0), active=False)
        if kind:
            panel.comp("OnenableScript", Type=kind)
        image(panel, color)
        top = 0.86 if summary else 0.75
        label(panel, "Title", title, 96, rect=((0.5, top), (0.5, 0.5), (0, 0), (1400, 160)))
        first = 0.36 if summary else 0.45
        for i, (bname, caption, listeners) in enumerate(buttons):
            button(panel, bname, caption, listeners, (0.5, first), pos=(0, -140 * i))
        if summary:
            # The run at a glance: time and best time side by side, the answers below.
            card = ui(panel, "Summary", (0.5, 0.61), size=(1200, 330))
            image(card, rgb(0, 0, 0, 0.35), "ui/card", raycast=False)
            time = label(card, "Time", "", 56, rect=((0.25, 1), (0.5, 1), (0, -16), (560, 90)))
            best = label(card, "Best", "", 48, rgb(1.0, 0.86, 0.42),
                         rect=((0.75, 1), (0.5, 1), (0, -16), (560, 90)))
            choices = label(card, "Choices", "", 34, rgb(0.9, 0.92, 0.9),
                            rect=((0.5, 0), (0.5, 0), (0, 14), (1140, 220)))
            panel.comp("WinSummary", TimeText=time, BestText=best, ChoicesText=choices)
        return panel


# ---------------------------------------------------------------------------------------------
# The player, the level systems, the enemy and the item assets

def player(level, pos, yaw, canvas, hand_items=()):
    """The player: feet at its origin, the camera rig (child 0) with the main camera and the hand
    objects, and the close-up anchor (child 1)."""
    p = Node("Player", pos, yaw=yaw, tag="Player")
    p.comp("CharacterMover", center=[0.0, 0.92, 0.0], radius=0.3, height=1.8, stepOffset=0.3,
           slopeLimit=45.0, skinWidth=0.02)
    p.comp("AudioSource", clip="footstep1", volume=0.5)
    p.comp("FirstPersonController", m_WalkSpeed=1.6, m_RunSpeed=3.0, m_RunstepLenghten=0.7,
           m_JumpSpeed=4.0, m_StickToGroundForce=10.0, m_GravityMultiplier=2.0,
           m_MouseLook={"XSensitivity": 120.0, "YSensitivity": 90.0, "MinimumX": -80.0,
                        "MaximumX": 80.0, "lockCursor": False},
           m_UseFovKick=False,
           m_FovKick={"Increase": 3.0, "TimeToIncrease": 1.0, "TimeToDecrease": 1.0,
                      "IncreaseCurve": {"keys": [{"time": 0.0, "value": 0.0},
                                                 {"time": 1.0, "value": 1.0}]}},
           m_UseHeadBob=True, m_HeadBob={"HorizontalRange": 0.03, "VerticalRange": 0.03},
           m_JumpBob={"DipAmount": 0.05, "DipDuration": 0.15}, m_StepInterval=2.0,
           m_FootstepSounds=["footstep1", "footstep2", "footstep3"], m_JumpSound="jump", m_LandSound="land")
    p.comp("InputController", joyStick=canvas.move_stick, CameraJoystick=canvas.camera_stick)
    if level == 2:
        p.comp("GenericPlayerScript", Speed=0.5, DistanceThreshold=3.0)
    # Disabled until the enemy's blow: then the view drops to the floor.
    animator(p, [clip("Death", 1.2, [
        track("CameraRig", "position", [(0.0, (0, EYE_HEIGHT, 0)), (1.0, (0.1, 0.35, 0.25))]),
        track("CameraRig", "rotation", [(0.0, (0, 0, 0)), (1.0, (15.0, 0.0, 75.0))])])],
             [("Alive", ""), ("Dead", "Death")], [("Alive", "Dead", "isDead")],
             [("isDead", True)], default="Alive", enabled=False)
    rig = p.add(Node("CameraRig", (0.0, EYE_HEIGHT, 0.0)))
    cam = rig.add(Node("MainCamera", tag="MainCamera"))
    cam.comp("Camera", fieldOfView=65.0, nearClip=0.05, farClip=60.0)
    cam.comp("CaptureView", TurnTime=0.6, FaceHeight=1.95, Zoom=14.0, ShakeAngle=1.6,
             Flash=canvas.flash, FlashAlpha=0.8, FlashAt=0.5)
    # Slams and breaks nearby (ViewJolt) shake the picture, never the aim.
    cam.comp("ViewShake", Duration=0.45, MaxAngle=2.5)
    hand = cam.add(Node("Hand", (0.24, -0.24, -0.5)))
    hands = {}
    for name, size, color, shape in hand_items:
        hands[name] = box(hand, name, (0, 0, 0), size, color, shape, collide=False, active=False,
                          model=item_model(name))
    p.add(Node("CloseUpAnchor", (0.0, EYE_HEIGHT, 0.0)))
    return p, cam, hands


def close_camera(parent, name, frm, to, fov=50.0):
    """An inactive close-up camera at `frm` looking at `to`, both in `parent`'s space."""
    node = parent.add(Node(name, frm, euler=look_euler(frm, to), active=False))
    node.comp("Camera", fieldOfView=fov, depth=1)
    # A soft fill light that comes with the close-up, so its object reads in a dark corner.
    node.comp("Light", type="Point", color=[1.0, 0.95, 0.88], intensity=1.2, range=3.0)
    node.comp("ViewShake", Duration=0.45, MaxAngle=2.5)
    return node


def systems():
    """The level's registries: level state and scenario, inventory, sounds and effects. The
    references into the user interface are filled in once it exists."""
    root = Node("Systems")
    lm_node = root.add(Node("Level"))
    lm = lm_node.comp("LevelManager", TimeToLook=1.5, RightOptionSprite=RIGHT_SPRITE,
                      WrongOptionSprite=WRONG_SPRITE, cuboardImg="ui/cupboard",
                      breakImg="ui/break")
    lm_node.comp("ScenarioManager")
    inv = root.add(Node("Inventory")).comp("InventoryManager")
    audio = root.add(Node("Audio"))
    am = audio.comp("AudioManager")
    for field, name, clip_name, loop in NAMED_SOUNDS:
        src = audio.add(Node(name))
        src.comp("AudioSource", clip=clip_name, **({"loop": True} if loop else {}))
        am[field] = src
    sounds = []
    for name, clip_name in LIST_SOUNDS:
        src = audio.add(Node(name))
        sound(src, clip_name, "interface" if clip_name in INTERFACE_SOUNDS else "effects")
        sounds.append(src)
    am["Sounds"] = sounds
    em = root.add(Node("Effects")).comp("EffectManager")
    return root, lm, inv, audio, em


def spawner(y0, points):
    root = Node("EnemySpawner", (0.0, y0, 0.0))
    root.comp("EnemySpawner", _enemyPrefab=ENEMY)
    for i, (x, z) in enumerate(points):
        root.add(Node("SpawnPoint%d" % i, (x, 0.0, z))).comp("SpawnPointScript")
    return root


def enemy_template():
    """The enemy: waits, walks to the player on the navigation mesh, and its attack's blow
    (the event of its "Attack" clip) ends the level."""
    e = Node("Enemy", tag="Enemy")
    e.template = True
    e.comp("EnemyScript", MovSpeed=2.0, _stoppingDistance=1.3)
    e.comp("NavAgent", radius=0.35, height=1.9, angularSpeed=360.0)
    # The hunt's music is its own source: the enemy silences that one as it attacks, and the music
    # fades out. Its breathing comes from where it stands; the player's heartbeat starts with it.
    sound(e, "chase", "music", 0.8, loop=True, play=True)
    sound(e.add(Node("Breath")), "growl", volume=0.6, loop=True, play=True, spatial=True,
          near=1.5, far=25.0)
    sound(e.add(Node("Heartbeat")), "heartbeat", volume=0.35, loop=True, play=True)
    # A door slams where it comes in.
    arrival = e.add(Node("Arrival"))
    sound(arrival, "door_slam", volume=0.8, play=True, spatial=True, near=2.0, far=30.0)
    arrival.comp("ViewJolt", Strength=1.6, Range=16.0, JoltOnEnable=True)
    # The modelled creature (art/creature): its four glTF clips play through the animator's
    # states under the same names and lengths. It screams as it appears, then waits.
    e.comp("SkinnedMesh", model="creature/creature.glb", crossFade=0.2)
    scream = clip("Scream", 1.5)
    idle = clip("Idle", 2.0, loop=True)
    walk = clip("Walk", 0.8, loop=True)
    attack = clip("Attack", 1.0, events=[event(0.55, "PlayerHit")])
    animator(e, [idle, walk, attack, scream],
             [("Scream", "Scream", "Idle"), ("Idle", "Idle"), ("Walk", "Walk"),
              ("Attack", "Attack")],
             [("Any", "Attack", "isAttacking"), ("Idle", "Walk", "isWalking"),
              ("Scream", "Walk", "isWalking")],
             ["isWalking", "isAttacking"], default="Scream", enabled=True)
    return e


ENEMY = enemy_template()


def cupboard_camera_template():
    cam = Node("CuboardCam")
    cam.template = True
    cam.comp("Camera", fieldOfView=50.0, depth=2)
    cam.comp("CuboardCamScript", MovSpeed=1.5)
    cam.comp("ViewShake", Duration=0.45, MaxAngle=2.5)
    cam.comp("Light", type="Point", color=[1.0, 0.95, 0.88], intensity=1.2, range=3.0)
    return cam


def glass_template():
    shards = Node("GlassShards")
    shards.template = True
    # The shards scatter, fall and lie where they land on the floor.
    shards.comp("ParticleEffect", color=rgb(0.85, 0.95, 1.0), duration=1.5, count=30, speed=1.4,
                gravity=9.8, spread=1.2, size=0.035, endSize=0.03, glow=False)
    shards.comp("ViewJolt", Strength=1.0, Range=6.0, JoltOnEnable=True)
    return shards


def item_assets(items):
    """The item descriptions, one asset per kind of item, among the templates."""
    root = Node("Items")
    root.template = True
    nodes = {}
    for key, (name, sprite) in items.items():
        n = root.add(Node(key))
        n.comp("ItemScript", ItemName=name, ItemSprite=sprite)
        nodes[key] = n
    return root, nodes


# The modelled props that items and their hand-held versions are drawn with, by object name.
ITEM_MODELS = {
    "Key": "house.glb#Key", "HandKey": "house.glb#Key",
    "Extinguisher": "house.glb#Extinguisher", "HandExtinguisher": "house.glb#Extinguisher",
    "SpareBulb": "house.glb#Bulb", "Bulb": "house.glb#Bulb", "HandBulb": "house.glb#Bulb",
    "TopMagazine": "living.glb#Magazine", "HandMagazine": "living.glb#Magazine",
    "Screwdriver": "items.glb#Screwdriver", "HandScrewdriver": "items.glb#ScrewdriverHeld",
    "CarvingKnife": "items.glb#CarvingKnife", "HandKnife": "items.glb#CarvingKnifeHeld",
    "WheelKey": "items.glb#WheelKey", "HandWheelKey": "items.glb#WheelKey",
    "KeyMould": "items.glb#KeyMould", "HandMould": "items.glb#KeyMould",
    "Sheet": "items.glb#FoilSheet", "HandFoil": "items.glb#FoilSheet",
    "MusicBox": "items.glb#MusicBoxClosed", "HandMusicBox": "items.glb#MusicBoxClosed",
}
# Items whose prop is drawn larger than the piece a player sees of them (size and offset in the
# item's space): the carving knife's blade stands hidden in its block under the handle.
ITEM_FITS = {"CarvingKnife": ((0.03, 0.318, 0.02), (0.0, -0.109, 0.0))}


def item_model(name):
    found = ITEM_MODELS.get(name)
    return "props/" + found if found else None


def item(parent, name, pos, size, color, asset, shape="Box", active=True, yaw=0.0):
    """A scene object that can go into the inventory bar."""
    fit = ITEM_FITS.get(name)
    node = box(parent, name, pos, size, color, shape, collide=False, active=active, yaw=yaw,
               model=item_model(name), look=fit is None)
    if fit:
        mesh(node, fit[0], color, offset=fit[1], model=item_model(name))
    node.comp("ItemEntity", item=asset)
    node.comp("SingleItem")
    return node


def effect(parent, name, pos, color, active=False, loop=False, count=24, duration=1.0,
           light=None, speed=0.8):
    node = parent.add(Node(name, pos, active=active))
    node.comp("ParticleEffect", color=color, duration=duration, count=count, loop=loop,
              speed=speed)
    if light:
        node.comp("Light", type="Point", color=light, intensity=1.2, range=4.0)
    return node


def level_props(house, lm, spots):
    """Scene references of the level state that this level does not play with, each a real
    object of the house (a card in cloth, a crooked picture and its code, an old television,
    the vent points, the shelf top)."""
    props = group(house, "Props")
    card = box(props, "ClothCard", spots["card"], (0.09, 0.01, 0.13), rgb(0.9, 0.88, 0.82),
               collide=False, tag="Card", model=PAPERS + "Note")
    animator(card, [clip("Flutter", 1.0, [swing("", 8.0, 0.0, 1.0, ease=None)], loop=True)],
             [("Still", "Flutter")], enabled=False)
    wonky = box(props, "WonkyPicture", spots["wonky"], (0.4, 0.3, 0.03), WOOD_DARK,
                collide=False, euler=(0.0, spots.get("wonky_yaw", 0.0), 7.0),
                model=UNITS + "FramedPicture")
    code = box(props, "WonkyCode", add(spots["wonky"], (0.0, -0.3, 0.0)), (0.2, 0.08, 0.01),
               PAPER, collide=False, active=False, yaw=spots.get("wonky_yaw", 0.0),
               model=PAPERS + "NoteUprightWide")
    tv = group(props, "Television", spots["tv"], yaw=spots.get("tv_yaw", 0.0))
    box(tv, "Cabinet", (0, 0.25, 0), (0.7, 0.5, 0.45), WOOD_DARK, model=UNITS + "TvCabinet")
    box(tv, "Set", (0, 0.72, 0), (0.6, 0.44, 0.4), rgb(0.2, 0.2, 0.22), model=LIVING + "Television")
    screen = box(tv, "Screen", (0, 0.72, 0.205), (0.48, 0.34, 0.01), rgb(0.1, 0.14, 0.12),
                 collide=False)
    # In the house's space, as the close-up cameras take their points.
    tv_cam_pos = house.local_of(tv.world((0.0, 0.85, 0.9)))
    vent1 = props.add(Node("VentPoint1", spots["vent1"]))
    vent2 = props.add(Node("VentPoint2", spots["vent2"]))
    look = props.add(Node("PlayerLookPoint", spots["look"]))
    shelf = props.add(Node("ShelvePoint", spots["shelf"]))
    lm.update(ClothCard=card, WonkyPicture=wonky, WonkyCode=code, TvScreen=screen,
              VentPoint1=vent1, VentPoint2=vent2, playerLookPoint=look, ShelvePoint=shelf)
    return tv_cam_pos, screen


# ---------------------------------------------------------------------------------------------
# A level scene and its walkthroughs

NAVIGATION = {"cellSize": 0.1, "cellHeight": 0.05, "agentHeight": 1.8, "agentRadius": 0.35,
              "agentMaxClimb": 0.3, "agentMaxSlope": 45.0}


class LevelScene:
    def __init__(self, index, title, start, start_yaw, items, hand_items, book_text="",
                 overlay_text="", tutorial=False):
        self.index = index
        self.title = title
        self.y0 = FLOOR_HEIGHT[index]
        self.systems, self.lm, self.inv, self.audio, self.em = systems()
        sound(self.systems.add(Node("RoomTone")), "room_tone", "music", 0.45, loop=True,
              play=True)
        c = self.canvas = Canvas(self.audio, tutorial, book_text, overlay_text, HINTS[index])
        self.lm.update(middleDot=c.dot, OverlayPannel=c.overlay, NewBook=c.book)
        self.inv["InventoryHoldingItems"] = c.slots
        self.player, self.camera, self.hands = player(index, (start[0], self.y0, start[1]),
                                                      start_yaw, c, hand_items)
        self.lm["FpsCam"] = self.camera
        self.house = Node("House", (0.0, self.y0, 0.0))
        self.cameras = Node("Cameras", (0.0, self.y0, 0.0))
        self.items_root, self.items = item_assets(items)
        self.cupboard_cam = cupboard_camera_template()
        self.glass = glass_template()
        self.lm["CuboardCam"] = self.cupboard_cam
        self.spawn = None
        self.paths = []

    def camera_at(self, name, frm, to, fov=50.0):
        """A close-up camera; both points in the house's space (floor at 0)."""
        return close_camera(self.cameras, name, frm, to, fov)

    def spawn_points(self, points):
        self.spawn = spawner(self.y0, points)

    def path(self, name, scenario, expected, summary, steps, settle=25.0):
        self.paths.append({"name": name, "scenario": scenario or 0, "expected": expected,
                           "summary": summary, "settle": settle, "steps": steps})

    def scene(self):
        templates = [ENEMY, self.cupboard_cam, self.glass, self.items_root]
        objects = [self.canvas.node, self.systems, self.player, self.house, self.cameras,
                   self.spawn]
        return {"layers": LAYERS, "sounds": sound_table(self.index), "navigation": NAVIGATION,
                "templates": [node_json(t) for t in templates],
                "objects": [node_json(o) for o in objects]}

    def walkthrough(self):
        c = self.canvas
        return value({
            "level": self.index,
            "scene": "Level%d.json" % self.index,
            "title": self.title,
            "menu": {"open": "Canvas/MainPanel/PlayButton",
                     "level": "Canvas/LevelSelectPanel/Level%dButton" % self.index},
            "controls": {
                "player": self.player, "camera": self.camera,
                "moveStick": c.move_stick, "cameraStick": c.camera_stick,
                "slots": c.slots, "choicePanel": c.options,
                "choiceButtons": c.choice_buttons,
                "rightSprite": RIGHT_SPRITE, "wrongSprite": WRONG_SPRITE,
                "winPanel": c.win, "losePanel": c.lose,
                "interactLayer": INTERACT_LAYER,
            },
            "paths": self.paths,
        })


def walk(target):
    node = target.node if isinstance(target, Interactable) else target
    return {"do": "walk", "object": node}


def look(target, part):
    node = target.node if isinstance(target, Interactable) else target
    return {"do": "look", "object": node, "part": part}


def answer(which):
    return {"do": "answer", "answer": which}


def use(slot):
    return {"do": "useSlot", "slot": slot}


def wait(seconds):
    return {"do": "wait", "seconds": float(seconds)}


def play(target, part, which, then=1.0):
    """Walk to an object, aim at its part, answer, and give the outcome a moment."""
    return [walk(target), look(target, part), answer(which), wait(then)]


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


def sofa(parent, name, pos, yaw, color):
    g = group(parent, name, pos, yaw)
    prop(g, "props/living.glb#Sofa", (-1.0, 0.0, -0.45), (1.0, 0.92, 0.45))
    box(g, "Seat", (0, 0.22, 0.05), (2.0, 0.44, 0.8), color, look=False)
    box(g, "Back", (0, 0.62, -0.35), (2.0, 0.6, 0.2), color, look=False)
    box(g, "ArmL", (-0.92, 0.55, 0.05), (0.16, 0.3, 0.8), color, collide=False, look=False)
    box(g, "ArmR", (0.92, 0.55, 0.05), (0.16, 0.3, 0.8), color, collide=False, look=False)
    return g


def table(parent, name, pos, size, yaw=0.0, color=WOOD):
    """A table: its top and four legs, one collider for the whole."""
    w, h, d = size
    g = group(parent, name, pos, yaw)
    g.comp("BoxCollider", center=[0.0, h / 2, 0.0], size=[w, h, d])
    prop(g, "props/living.glb#Table", (-w / 2, 0.0, -d / 2), (w / 2, h, d / 2))
    box(g, "Top", (0, h - 0.025, 0), (w, 0.05, d), color, collide=False, look=False)
    for i, (sx, sz) in enumerate(((-1, -1), (1, -1), (-1, 1), (1, 1))):
        box(g, "Leg%d" % i, (sx * (w / 2 - 0.05), (h - 0.05) / 2, sz * (d / 2 - 0.05)),
            (0.05, h - 0.05, 0.05), color, collide=False, look=False)
    return g


def chair(parent, name, pos, yaw, color=WOOD):
    g = group(parent, name, pos, yaw)
    prop(g, "props/living.glb#Chair", (-0.21, 0.0, -0.21), (0.21, 0.97, 0.21))
    box(g, "Seat", (0, 0.23, 0), (0.42, 0.46, 0.42), color, look=False)
    box(g, "Back", (0, 0.72, -0.19), (0.42, 0.5, 0.04), color, collide=False, look=False)
    return g


def shelf_unit(parent, name, pos, yaw, size, boards, color=WOOD):
    w, h, d = size
    g = group(parent, name, pos, yaw)
    box(g, "Body", (0, h / 2, d / 2), size, color, model="props/living.glb#ShelfUnit")
    for i, y in enumerate(boards):
        box(g, "Books%d" % i, (0, y + 0.12, d - 0.02), (w - 0.1, 0.22, 0.04),
            [rgb(0.5, 0.2, 0.2), rgb(0.2, 0.3, 0.5), rgb(0.3, 0.45, 0.3)][i % 3], collide=False,
            model="props/living.glb#BookRow")
    return g


def door_leaf(parent, hinge_x, color, handle_side=1.0, layer=None):
    """A 0.9 m by 2.1 m door leaf hanging from a hinge at local x `hinge_x`."""
    hinge = parent.add(Node("Hinge", (hinge_x, 0.0, 0.0)))
    leaf = box(hinge, "Leaf", (DOOR_WIDTH / 2 * handle_side, DOOR_HEIGHT / 2, 0.0),
               (DOOR_WIDTH, DOOR_HEIGHT, 0.05), color, layer=layer,
               model="props/house.glb#DoorLeaf")
    box(leaf, "Handle", (0.35 * handle_side, -0.05, 0.05), (0.1, 0.03, 0.04), BRASS,
        collide=False, model="props/house.glb#DoorHandle")
    return hinge, leaf


def backdrop(parent, name, pos, size, color):
    """Something seen through an opening to the outside, with nothing to walk on."""
    return box(parent, name, pos, size, color, collide=False, emissive=True)


def night_garden(parent, name, pos, size, yaw=0.0):
    """The moonlit garden seen through an open door, `size` (width, height, depth) facing the
    house along the node's +z; its lawn runs on below the floor, where a player looking out
    through the door sees it (0.6 m of the prop's 3.2 at full size)."""
    w, h, d = size
    node = group(parent, name, pos, yaw)
    return prop(node, CABINETS + "NightGarden", (-w / 2, -h / 2 - h * 0.6 / 2.6, -d / 2),
                (w / 2, h / 2, d / 2))


# ---------------------------------------------------------------------------------------------
# Scene 0: the main menu and the services that live on through the levels

# Hints per level: the general one before a scenario is chosen, then one per step of each scenario
# (indexed by ScenarioManager.ScenarioPlayed). They nudge; they do not name the answer outright.
HINTS = {
    1: ("Start in the living room: the magazine on the coffee table, or the armchair by the wall.",
        ["The magazine on the coffee table: read before you take.",
         "The page spoke of fish. Feed them before you reach into the aquarium.",
         "The note gave you a code. The safe in the study's cupboard wants it dialled, not forced.",
         "You have the key: walk up to the front door in the hall with it in hand."],
        ["The armchair hides something under its cushion.",
         "The fire must go out before you search the fireplace. Use what the chair gave you.",
         "The portrait hangs crooked. Set it right; do not tear it.",
         "The safe in the study: dial the code from the note.",
         "Hold the key and walk up to the front door in the hall."]),
    2: ("The kitchen: the tin on the wall shelf, or the knife block on the counter.",
        ["Open the tin on the wall shelf gently.",
         "The screwdriver fits the grille of the drawer unit. Unscrew it; leave the drawer."],
        ["The knife block: the carving knife, not the box cutter.",
         "The bundle of papers in the pantry: cut the string, do not tear.",
         "The trolley by the vent: its wheels lock. You carry the key."]),
    3: ("The display cabinet in the study, or the curtains by the living room window.",
        ["The display cabinet's little lock can be picked.",
         "A mould can make a key. Take it, not the cup.",
         "Carry the mould to the candle by the back door and pour the wax into it."],
        ["Draw the curtains gently and look at the window's frost.",
         "In the kitchen, tear a clean sheet off the foil roll.",
         "Hold the foil at the candle by the back door and pour the wax."]),
    4: ("The ceiling fan's cord, or a look under the bed.",
        ["Pull the fan's cord once, gently.",
         "The comic blew onto the stool: read the marked page.",
         "Look under the bed."],
        ["Look under the bed.",
         "The music box on the chest: open the lid, do not wind it.",
         "Fit the bulb in the lamp with care.",
         "Hold the key and walk up to the way out in the hallway."]),
}

LEVEL_TITLES = {1: "The Living Room", 2: "The Kitchen", 3: "The Study", 4: "The Bedroom"}


def settings_row(card, name, caption, y, menu, operations, value_width=220):
    """A row of the settings panel: caption on the left, value, and its buttons on the right."""
    row = ui(card, name, (0, 1), (1, 1), pivot=(0.5, 1), pos=(0, y), size=(-80, 96))
    label(row, "Caption", caption, 42, align=0, rect=((0, 0.5), (0, 0.5), (0, 0), (560, 92)))
    value = label(row, "Value", "", 42, rgb(1.0, 0.86, 0.42),
                  rect=((1, 0.5), (1, 0.5), (-150 if len(operations) > 1 else -280, 0),
                        (value_width, 92)))
    for k, (bname, caption_text, operation) in enumerate(operations):
        x = -20 - 130 * (len(operations) - 1 - k) if len(operations) > 1 else -20
        if len(operations) > 1 and k == 0:
            x = -150 - value_width
        width = 110 if len(operations) > 1 else 240
        button(row, bname, caption_text, [listener(menu, operation, component="SettingsPanel")],
               (1, 0.5), (1, 0.5), (x, 0), (width, 84), font=48 if len(operations) > 1 else 40)
    return value


def menu_scene():
    music = Node("Music")
    sound(music, "menu_theme", "music", 0.6, loop=True, play=True)
    click = music.add(Node("Click"))
    sound(click, "click", "interface")
    confirm = music.add(Node("Confirm"))
    sound(confirm, "confirm", "interface")
    tap = listener(click, "Play", None, "AudioSource")
    choose = listener(confirm, "Play", None, "AudioSource")
    canvas = Node("Canvas")
    canvas.comp("UiRect", anchorMin=[0, 0], anchorMax=[1, 1], size=[0, 0])
    menu = Node("Menu")
    main = ui(canvas, "MainPanel", (0, 0), (1, 1), size=(0, 0))
    # The key art is the house itself, drawn live behind a light veil so the title reads.
    image(main, rgb(0.02, 0.02, 0.06, 0.25), "ui/menu_bg")
    label(main, "Title", "Escape House", 140, rgb(1.0, 0.95, 0.85),
          rect=((0.5, 0.76), (0.5, 0.5), (0, 0), (1400, 220)))
    label(main, "Subtitle", "Choose wisely. Something is listening.", 46,
          rgb(0.85, 0.8, 0.75), rect=((0.5, 0.63), (0.5, 0.5), (0, 0), (1400, 80)))
    play_button = button(main, "PlayButton", "Play", [listener(menu, "ShowPanel", 1), tap],
                         (0.5, 0.42), size=(480, 140), font=52)
    shine = ui(play_button, "Shine", (0, 0), (0.2, 1), size=(0, 0))
    image(shine, rgb(1, 1, 1, 0.25), "ui/shine", raycast=False)
    play_button.comp("buttonShine", Shine=shine, Speed=1.5, offset=0.2, minDelay=2.0,
                     maxDelay=4.0)
    button(main, "SettingsButton", "Settings", [listener(menu, "ShowPanel", 2), tap], (0.5, 0.27),
           size=(400, 110), color=rgb(0.2, 0.2, 0.28, 0.92), text_color=WHITE)
    select = ui(canvas, "LevelSelectPanel", (0, 0), (1, 1), size=(0, 0), active=False)
    image(select, rgb(0.03, 0.03, 0.07, 0.82), "ui/menu_bg")
    label(select, "Title", "Choose a level", 84, rect=((0.5, 0.86), (0.5, 0.5), (0, 0),
                                                        (1400, 140)))
    buttons = []
    won_marks = []
    for k in range(4):
        b = ui(select, "Level%dButton" % (k + 1), (0.5, 0.5), pos=(-630 + 420 * k, 40),
               size=(380, 460))
        # Two by two on a portrait screen.
        b.get("UiRect").update(portraitLayout=True, portraitAnchor=[0.5, 0.5],
                               portraitPosition=[-210 + 420 * (k % 2), 300 - 520 * (k // 2)])
        # Shown only while the level is unlocked (the menu's first-child rule): the level's first
        # view, its name and, once won, a tick.
        unlocked = ui(b, "Unlocked", (0, 0), (1, 1), size=(0, 0), active=False)
        thumb = ui(unlocked, "Thumbnail", (0.5, 1), pivot=(0.5, 1), pos=(0, -20), size=(340, 220))
        image(thumb, WHITE, "pictures/level%d.png" % (k + 1), raycast=False)
        label(unlocked, "Name", LEVEL_TITLES[k + 1], 36, DARK,
              rect=((0.5, 0.3), (0.5, 0.5), (0, 0), (350, 80)))
        won = ui(unlocked, "Won", (1, 1), pivot=(0.5, 0.5), pos=(-24, -24), size=(84, 84),
                 active=False)
        image(won, WHITE, "ui/tick", raycast=False)
        won_marks.append(won)
        label(b, "Number", "Level %d" % (k + 1), 34, DARK,
              rect=((0.5, 0.12), (0.5, 0.5), (0, 0), (300, 70)))
        image(b, WHITE, "ui/level_locked")
        b.comp("Button", interactable=False,
               onClick=[listener(menu, "SceneChanger", k + 1, "MenuManager"), choose])
        buttons.append(b)
    button(select, "BackButton", "Back", [listener(menu, "ShowPanel", 0), tap], (0.5, 0.12),
           size=(360, 110))

    settings = ui(canvas, "SettingsPanel", (0, 0), (1, 1), size=(0, 0), active=False)
    image(settings, rgb(0.03, 0.03, 0.07, 0.85), "ui/menu_bg")
    # Seven rows between the title and the back button, on a 1080-high landscape screen and on
    # the 1260-wide reference of a portrait one.
    label(settings, "Title", "Settings", 80, rect=((0.5, 0.935), (0.5, 0.5), (0, 0), (1400, 120)))
    card = ui(settings, "Card", (0.5, 0.5), pos=(0, 25), size=(1200, 745))
    image(card, rgb(0.1, 0.1, 0.15, 0.95), "ui/card")
    rows = [("LookSensitivity", "Look sensitivity", [("Slower", "-", "LookSlower"),
                                                     ("Faster", "+", "LookFaster")]),
            ("InvertLook", "Invert look", [("Toggle", "Change", "ToggleInvertLook")]),
            ("SafeArea", "Screen edge margin", [("Narrower", "-", "NarrowerMargin"),
                                                ("Wider", "+", "WiderMargin")]),
            ("MusicVolume", "Music volume", [("Quieter", "-", "MusicQuieter"),
                                             ("Louder", "+", "MusicLouder")]),
            ("EffectsVolume", "Effects volume", [("Quieter", "-", "EffectsQuieter"),
                                                 ("Louder", "+", "EffectsLouder")]),
            ("InterfaceVolume", "Interface volume", [("Quieter", "-", "InterfaceQuieter"),
                                                     ("Louder", "+", "InterfaceLouder")]),
            ("Graphics", "Graphics quality", [("Lower", "-", "GraphicsLower"),
                                              ("Higher", "+", "GraphicsHigher")])]
    values = [settings_row(card, name, caption, -22 - 100 * k, menu, operations)
              for k, (name, caption, operations) in enumerate(rows)]
    menu.comp("SettingsPanel", SensitivityText=values[0], InvertText=values[1],
              MarginText=values[2], MusicText=values[3], EffectsText=values[4],
              InterfaceText=values[5], GraphicsText=values[6])
    button(settings, "BackButton", "Back", [listener(menu, "ShowPanel", 0), tap], (0.5, 0.075),
           size=(360, 100))
    menu.comp("MenuManager", Panels=[main, select, settings], Levelbtns=buttons,
              LockedImage="ui/level_locked", UnlockedImage="ui/level_unlocked",
              WonMarks=won_marks)

    # Analytics starts first: the advertising service reports "AdMob:Init" as it starts.
    analytics = Node("GAManager")
    analytics.comp("GAManager")
    ads = Node("AdsManager")
    ads.comp("AdsManager")
    social = Node("FacebookManager")
    social.comp("FacebookManager")
    return {"layers": LAYERS, "sounds": sound_table(0),
            "objects": [node_json(n) for n in (canvas, menu, analytics, ads, social,
                                               house_at_night(), music)]}


def house_at_night():
    """Behind the menu: the house seen from its garden at night, under the moon. Nothing here
    collides."""
    night = Node("Backdrop")
    box(night, "Sky", (0, 8, -24), (90, 40, 0.2), rgb(0.12, 0.16, 0.36), collide=False,
        emissive=True)
    box(night, "Moon", (-6.5, 7.5, -20), (2.4, 2.4, 2.4), rgb(0.95, 0.93, 0.82), shape="Sphere",
        collide=False, emissive=True)
    for k, (x, y) in enumerate([(-12, 9), (-6, 11), (2, 12.5), (12, 10), (-16, 6), (16, 13),
                                (-2, 9.5), (9, 14)]):
        box(night, "Star%d" % k, (x, y, -23), (0.12, 0.12, 0.12), rgb(0.9, 0.9, 1.0),
            shape="Sphere", collide=False, emissive=True)
    box(night, "Lawn", (0, -0.1, -8), (60, 0.2, 40), rgb(0.06, 0.12, 0.08), collide=False)
    box(night, "Path", (0, -0.04, -3.5), (1.2, 0.1, 7), rgb(0.3, 0.28, 0.26), collide=False,
        model=EXTERIOR + "GardenPath")
    house = group(night, "House", (0, 0, -10))
    # Each piece of the house is its own prop, fitted round where its box stood: the gable
    # rises from the walls' top (4.4) to under the ridge, the chimney stands in the roof.
    shell = [("Body", (0, 2.2, 0), (-4.0, -2.2, -2.5), (4.0, 2.2, 2.86), "HouseWalls", 0.0),
             ("RoofLeft", (-2.1, 5.3, 0), (-2.45, -0.125, -2.8), (2.505, 0.175, 2.8),
              "RoofLeft", 32.0),
             ("RoofRight", (2.1, 5.3, 0), (-2.505, -0.125, -2.8), (2.45, 0.175, 2.8),
              "RoofRight", -32.0),
             ("Gable", (0, 5.0, 0), (-3.3, -0.6, -2.505), (3.3, 1.46, 2.505), "Gable", 0.0),
             ("Chimney", (2.6, 6.3, -0.6), (-0.35, -1.2, -0.35), (0.35, 1.3, 0.35), "Chimney",
              0.0)]
    for name, pos, low, high, model, tilt in shell:
        piece = house.add(Node(name, pos, euler=(0, 0, tilt)))
        prop(piece, EXTERIOR + model, low, high)
    lit = rgb(1.0, 0.78, 0.4)
    for k, (x, y) in enumerate([(-2.6, 1.5), (2.6, 1.5), (-2.6, 3.4), (0.0, 3.4), (2.6, 3.4)]):
        box(house, "Window%d" % k, (x, y, 2.52), (1.1, 1.0, 0.05),
            lit if k != 3 else rgb(0.2, 0.22, 0.35), collide=False,
            model=CABINETS + ("LitWindow" if k != 3 else "DarkWindow"))
    door = box(house, "Door", (0, 1.05, 2.52), (1.0, 2.1, 0.05), WOOD_DARK, collide=False,
               look=False)
    prop(door, HOUSE + "FrontDoor", (-0.5, -1.05, -0.072), (0.5, 1.05, 0.072))
    lantern = box(house, "DoorLight", (0, 2.35, 2.55), (0.2, 0.2, 0.1), lit, collide=False,
                  look=False)
    prop(lantern, DETAILS + "PorchLantern", (-0.1, -0.13, -0.09), (0.1, 0.16, 0.14))
    for k, x in enumerate([-7.5, 7.0, -10.5]):
        tree = group(night, "Tree%d" % k, (x, 0, -7 - 2 * k))
        prop(tree.add(Node("Trunk", (0, 1.0, 0))), EXTERIOR + "TreeTrunk",
             (-0.29, -1.0, -0.3), (0.34, 1.07, 0.3))
        prop(tree.add(Node("Crown", (0, 3.0, 0))), EXTERIOR + "TreeCrown", (-1.3, -1.3, -1.3),
             (1.3, 1.5, 1.3))
    moon = group(night, "MoonLight", (0, 10, 0), euler=(-35, -30, 0))
    moon.comp("Light", type="Directional", color=[0.45, 0.55, 0.9], intensity=0.6)
    porch = group(night, "PorchLight", (0, 2.4, -6.5))
    porch.comp("Light", type="Point", color=[1.0, 0.75, 0.45], intensity=1.4, range=7.0)
    cam = night.add(Node("Camera", (0, 1.3, 8.0), euler=(-8.0, 0.0, 0.0), tag="MainCamera"))
    cam.comp("Camera", fieldOfView=60.0)
    return night


# ---------------------------------------------------------------------------------------------
# Scene 1: the living room. Living room (west), hall with the front door (north-east), study
# (south-east). First scenario: magazine, aquarium, safe; second: armchair, fireplace, portrait,
# safe. Both end at the front door with the safe's key.

def level1():
    L = LevelScene(1, LEVEL_TITLES[1], start=(0.0, 2.8), start_yaw=0.0, tutorial=True,
                   items={"Key": ("Key", "items/key"), "Magazine": ("Magazine", "items/magazine"),
                          "Extinguisher": ("Fire Extinguisher", "items/extinguisher"),
                          "Bulb": ("Bulb", "items/bulb")},
                   hand_items=[("HandMagazine", (0.22, 0.01, 0.28), PAPER, "Box"),
                               ("HandKey", (0.03, 0.015, 0.1), BRASS, "Box"),
                               ("HandExtinguisher", (0.1, 0.3, 0.1), rgb(0.8, 0.1, 0.1),
                                "Cylinder")],
                   book_text="...and the old aquarium hides more than fish.\n"
                             "Feed them before you reach in.",
                   overlay_text="The water churns red!")
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    beige, green = rgb(0.86, 0.8, 0.68), rgb(0.66, 0.74, 0.64)
    wall(walls, "North", (-5, -4), (5, -4), [(8.0, DOOR_WIDTH, DOOR_HEIGHT)], beige)
    wall(walls, "South", (-5, 4), (5, 4), color=beige)
    wall(walls, "West", (-5, -4), (-5, 4), color=beige)
    wall(walls, "East", (5, -4), (5, 4), color=green)
    wall(walls, "LivingEast", (1, -4), (1, 4), [(2.0, DOORWAY, DOOR_HEIGHT)], beige)
    wall(walls, "HallStudy", (1, 0.5), (5, 0.5), [(2.0, DOORWAY, DOOR_HEIGHT)], green)
    living = room(h, "LivingRoom", -5, -4, 1, 4, WOOD, lights=((0.5, 0.3), (0.5, 0.75)))
    hall = room(h, "Hall", 1, -4, 5, 0.5, rgb(0.5, 0.45, 0.42))
    study = room(h, "Study", 1, 0.5, 5, 4, WOOD_LIGHT)
    sound(h.add(Node("WallClock", (4.85, 1.9, 2.2))), "clock", volume=1.0, loop=True, play=True,
          spatial=True, near=1.0, far=10.0)
    outside = group(h, "Outside")
    night_garden(outside, "Night", (3.0, 1.3, -5.2), (2.5, 2.6, 0.1))

    sofa(living, "Sofa", (-1.4, 0, 3.45), 180.0, FABRIC_BLUE)
    rug(living, "Rug", (-1.4, 0.6), (2.6, 1.8), rgb(0.6, 0.25, 0.2))
    shelf_unit(living, "Bookcase", (0.925, 0, 2.2), -90.0, (1.0, 1.8, 0.35), (0.3, 0.8, 1.3))
    table(study, "Desk", (2.6, 0, 3.6), (1.2, 0.75, 0.6), color=WOOD_DARK)
    chair(study, "DeskChair", (2.6, 0, 3.0), 180.0)
    box(hall, "Bench", (4.7, 0.22, -2.0), (0.35, 0.45, 1.0), WOOD_DARK, model=UNITS + "Bench")
    rack = box(hall, "CoatRack", (4.6, 0.9, -0.2), (0.08, 1.8, 0.08), WOOD_DARK, look=False)
    prop(rack, DETAILS + "CoatStand", (-0.23, -0.9, -0.23), (0.23, 0.9, 0.25))

    # The coffee table with the magazines.
    mag = Interactable(living, "CoffeeTable", "Magzine", (-1.4, 0, 0.5), 0.0,
                       "A glossy magazine lies on the coffee table, one page folded down.",
                       "Read the folded page", "Take it with you")
    table(mag.node, "Table", (0, 0, 0), (1.1, 0.45, 0.6), color=WOOD_DARK)
    pile = part(mag.node, "Pile", (0.15, 0.49, 0.0), (0.32, 0.08, 0.24), rgb(0.8, 0.3, 0.3),
                model=LIVING + "MagazinePile")
    top = item(mag.node, "TopMagazine", (0.15, 0.536, 0.0), (0.3, 0.012, 0.22), PAPER,
               items["Magazine"])
    animator(mag.node, [clip("Flip", 0.5, [slide("TopMagazine", (0.15, 0.536, 0.0),
                                                 (0.15, 0.56, 0.05), 0.0, 0.5)])],
             [("Still", ""), ("Flip", "Flip")], params=["isOpen_Obj_1"])
    mag.set(ThirdObject=top, ObjectToHide=[top])

    # The aquarium on its cabinet against the west wall; its lid lifts.
    aq = Interactable(living, "Aquarium", "Aquarium", (-4.925, 0, -0.2), 90.0,
                      "The fish circle something shiny in the gravel.",
                      "Reach into the water", "Scatter fish food first")
    box(aq.node, "Cabinet", (0, 0.375, 0.235), (1.2, 0.75, 0.47), WOOD_DARK,
        model=CABINETS + "AquariumCabinet")
    tank = part(aq.node, "Tank", (0, 1.05, 0.235), (1.2, 0.6, 0.45), GLASS, look=False)
    prop(tank, CABINETS + "AquariumTank", (-0.6, -0.3, -0.225), (0.6, 0.3, 0.225))
    sound(aq.node.add(Node("Bubbles", (0, 1.05, 0.235))), "aquarium", volume=0.6, loop=True,
          play=True, spatial=True, near=0.6, far=7.0)
    box(aq.node, "Water", (0, 1.0, 0.235), (1.14, 0.48, 0.4), rgb(0.2, 0.5, 0.7, 0.5),
        collide=False)
    for i, (x, y) in enumerate(((-0.3, 1.05), (0.1, 0.95), (0.35, 1.12))):
        box(aq.node, "Fish%d" % i, (x, y, 0.24), (0.1, 0.05, 0.02), rgb(1.0, 0.55, 0.1),
            collide=False, model=LIVING + "Fish")
    box(aq.node, "Gravel", (0, 0.77, 0.235), (1.14, 0.04, 0.4), rgb(0.5, 0.45, 0.4),
        collide=False, model=LIVING + "Gravel")
    box(aq.node, "Plants", (0, 0.94, 0.235), (1.0, 0.32, 0.3), rgb(0.2, 0.5, 0.2),
        collide=False, model=LIVING + "Plants")
    lid_hinge = aq.node.add(Node("LidHinge", (0, 1.36, 0.01)))
    box(lid_hinge, "Lid", (0, 0.02, 0.235), (1.22, 0.04, 0.47), WOOD_DARK, collide=False,
        model=CABINETS + "AquariumLid")
    flakes = effect(aq.node, "FoodFlakes", (0, 1.3, 0.235), rgb(0.9, 0.7, 0.3), count=40,
                    duration=2.0)
    note = box(aq.node, "CodeNote", (0.2, 1.28, 0.3), (0.12, 0.01, 0.08), PAPER, collide=False,
               active=False, model=PAPERS + "NoteWide")
    open_animator(aq.node, {1: clip("LidUp", 1.0, [
        swing("LidHinge", -75.0, 0.0, 1.0, axis=0, ease="inOut")])})
    aq.set(ObjectsToEnable=[flakes, note])

    # The armchair in the north-west corner; its cushion hides a fire extinguisher.
    ch = Interactable(living, "Armchair", "Chair", (-4.3, 0, -3.3), 45.0,
                      "An old armchair. Its cushion sits oddly high.",
                      "Sit down and rest", "Lift the cushion")
    prop(ch.node, LIVING + "Armchair", (-0.43, 0.0, -0.41), (0.43, 1.0, 0.4))
    box(ch.node, "Seat", (0, 0.21, 0), (0.85, 0.42, 0.8), FABRIC_RED, look=False)
    box(ch.node, "Back", (0, 0.7, -0.33), (0.85, 0.6, 0.16), FABRIC_RED, look=False)
    box(ch.node, "ArmL", (-0.36, 0.55, 0.0), (0.14, 0.26, 0.8), FABRIC_RED, collide=False,
        look=False)
    box(ch.node, "ArmR", (0.36, 0.55, 0.0), (0.14, 0.26, 0.8), FABRIC_RED, collide=False,
        look=False)
    cushion = part(ch.node, "Cushion", (0, 0.49, 0.05), (0.62, 0.14, 0.62),
                   rgb(0.75, 0.3, 0.28), model=LIVING + "Cushion")
    extinguisher = item(ch.node, "Extinguisher", (0, 0.47, 0.0), (0.1, 0.32, 0.1),
                        rgb(0.8, 0.1, 0.1), items["Extinguisher"], "Cylinder")
    extinguisher.euler = (90.0, 0.0, 0.0)
    open_animator(ch.node, {1: clip("CushionUp", 0.6, [
        slide("Cushion", (0, 0.49, 0.05), (0, 0.75, -0.2), 0.0, 0.6),
        track("Cushion", "rotation", [(0.0, (0, 0, 0)), (0.6, (50.0, 0, 0))], ease="out")],
        [event(0.0, "playChairSound")])})
    ch.set(SecondaryObject=extinguisher, ThirdObject=hands["HandExtinguisher"])

    # The fireplace on the north wall: a burning fire behind a grate.
    fp = Interactable(living, "Fireplace", "FirePlace", (-1.5, 0, -3.925), 0.0,
                      "The fire crackles behind the grate. Something glints in the ashes.",
                      "Put the fire out", "Reach past the flames", stand=(0.0, 1.2))
    stone = rgb(0.55, 0.52, 0.5)
    prop(fp.node, LIVING + "Fireplace", (-0.9, 0.0, 0.0), (0.9, 1.18, 0.795))
    box(fp.node, "PillarL", (-0.6, 0.55, 0.225), (0.4, 1.1, 0.45), stone, look=False)
    box(fp.node, "PillarR", (0.6, 0.55, 0.225), (0.4, 1.1, 0.45), stone, look=False)
    box(fp.node, "Lintel", (0, 0.875, 0.225), (0.8, 0.45, 0.45), stone, look=False)
    box(fp.node, "Back", (0, 0.33, 0.05), (0.8, 0.65, 0.1), DARK, look=False)
    box(fp.node, "Mantel", (0, 1.14, 0.26), (1.8, 0.08, 0.55), WOOD_DARK, look=False)
    box(fp.node, "Hearth", (0, 0.02, 0.62), (1.8, 0.04, 0.35), stone, collide=False, look=False)
    grate_hinge = fp.node.add(Node("GrateHinge", (-0.4, 0.1, 0.47)))
    # Smoked glass, so the fire shows through it.
    grate = part(grate_hinge, "Grate", (0.4, 0.28, 0.0), (0.8, 0.56, 0.03), DARK, look=False)
    prop(grate, LIVING + "FireGuard", (-0.4, -0.28, -0.0125), (0.4, 0.28, 0.0125))
    flames = fp.node.add(Node("Flames", (0, 0.12, 0.22)))
    # Licking flames rise from the logs and never sink below them.
    flames.comp("ParticleEffect", color=rgb(1.0, 0.85, 0.7, 0.9), duration=1.0, count=22,
                speed=0.3, loop=True, gravity=-0.5, spread=0.12, radius=0.22, lifetime=0.8,
                size=0.3, endSize=0.14, flipbook="effects/flame.png", flipbookColumns=4)
    sparks = flames.add(Node("Sparks", (0, 0.1, 0)))
    sparks.comp("ParticleEffect", color=rgb(1.0, 0.6, 0.2), duration=1.0, count=10, speed=0.6,
                loop=True, gravity=-0.3, spread=0.25, radius=0.15, lifetime=1.4, size=0.025,
                endSize=0.01)
    flames.comp("Light", type="Point", color=[1.0, 0.55, 0.2], intensity=1.5, range=4.0)
    sound(flames, "fire", volume=1.0, loop=True, play=True, spatial=True, near=0.8, far=9.0)
    for i, (x, z, yaw) in enumerate(((0.0, -0.04, 8.0), (0.02, 0.05, -12.0))):
        log = box(flames, "Log%d" % i, (x, -0.03, z), (0.09, 0.55, 0.09), rgb(0.22, 0.12, 0.07),
                  collide=False, euler=(0.0, yaw, 90.0), look=False)
        prop(log, DETAILS + "Log", (-0.044, -0.277, -0.045), (0.07, 0.277, 0.045))
    box(flames, "Embers", (0, -0.02, 0), (0.5, 0.04, 0.18), FLAME, collide=False,
        model=DETAILS + "Embers")
    flare = effect(fp.node, "Flare", (0, 0.45, 0.3), rgb(1.0, 0.3, 0.1), count=60,
                   duration=2.0, light=[1.0, 0.3, 0.1])
    box(fp.node, "AshNote", (0.1, 0.06, 0.3), (0.12, 0.01, 0.09), PAPER,
                   collide=False, active=False, model=PAPERS + "NoteWide")
    box(fp.node, "ThrownMagazine", (0, 1.3, 1.4), (0.22, 0.01, 0.28), PAPER,
                 collide=False, active=False)
    open_animator(fp.node, {1: clip("GrateOpen", 1.0, [
        swing("GrateHinge", -100.0, 0.0, 0.8, ease="inOut"), show("AshNote", 0.8)],
        [event(0.0, "playFireExtingusher")])},
        extra_states=[("BookThrowAnimation", clip("BookThrow", 0.8, [
            show("ThrownMagazine", 0.0), slide("ThrownMagazine", (0, 1.3, 1.4), (0, 0.3, 0.25),
                                               0.0, 0.6),
            show("ThrownMagazine", 0.7, False)], [event(0.0, "playBookSound")]))],
        enabled=True)
    fp.set(SecondaryObject=flames, ThirdObject=hands["HandExtinguisher"])

    # The portrait on the west wall swings aside like a little door.
    pic = Interactable(living, "Portrait", "Picture", (-4.925, 0, 2.4), 90.0,
                       "A crooked portrait. Its eyes seem to follow you.",
                       "Rip the canvas", "Straighten the frame")
    pic_hinge = pic.node.add(Node("Hinge", (-0.4, 1.55, 0.03)))
    frame = part(pic_hinge, "Frame", (0.4, 0.0, 0.02), (0.8, 0.6, 0.04), WOOD_DARK,
                 model=LIVING + "PortraitFrame")
    box(frame, "Canvas", (0, 0, 0.025), (0.7, 0.5, 0.01), rgb(0.35, 0.3, 0.4), collide=False,
        model="props/portrait.glb#Portrait")
    box(frame, "Slash", (0, 0, 0.032), (0.05, 0.45, 0.005), DARK, collide=False,
                active=False)
    behind = box(pic.node, "WallNote", (0, 1.55, 0.012), (0.3, 0.2, 0.005), PAPER,
                 collide=False, active=False, model=PAPERS + "NoteUprightWide")
    open_animator(pic.node, {1: clip("SwingOpen", 0.8, [swing("Hinge", -80.0, 0.0, 0.8)]),
                             2: clip("Rip", 0.3, [show("Hinge/Frame/Slash", 0.0)])})
    pic.set(SecondaryObject=behind)

    # The study's cupboard: glass doors above, an open shelf below with the safe on it.
    cup = Interactable(study, "Cupboard", "Cuboard", (4.925, 0, 2.4), -90.0,
                       "A glass-fronted cupboard with a note inside.", "Open it", "Leave it",
                       stand=(0.0, 1.2))
    prop(cup.node, CABINETS + "GlassCupboard", (-0.51, 0.0, 0.0), (0.51, 1.94, 0.56))
    box(cup.node, "SideL", (-0.49, 0.95, 0.28), (0.04, 1.9, 0.56), WOOD, look=False)
    box(cup.node, "SideR", (0.49, 0.95, 0.28), (0.04, 1.9, 0.56), WOOD, look=False)
    box(cup.node, "Top", (0, 1.92, 0.28), (1.0, 0.04, 0.56), WOOD, look=False)
    box(cup.node, "BackPanel", (0, 0.95, 0.02), (1.0, 1.9, 0.04), WOOD_DARK, look=False)
    box(cup.node, "Shelf", (0, 0.93, 0.28), (0.94, 0.04, 0.52), WOOD, look=False)
    box(cup.node, "Base", (0, 0.025, 0.28), (0.94, 0.05, 0.52), WOOD, look=False)
    box(cup.node, "Note", (0.1, 1.2, 0.2), (0.2, 0.28, 0.01), PAPER, collide=False,
        model=PAPERS + "NoteUpright")
    for side, x, sign in (("L", -0.5, 1.0), ("R", 0.5, -1.0)):
        hinge = cup.node.add(Node("Door%sHinge" % side, (x, 0.95, 0.56)))
        door = part(hinge, "Door" + side, (0.25 * sign, 0.475, 0.0), (0.5, 0.95, 0.03), GLASS,
                    look=False)
        prop(door, CABINETS + "GlassDoor" + side, (-0.25, -0.475, -0.015), (0.25, 0.475, 0.044))
    open_animator(cup.node, {1: clip("DoorsOpen", 1.0, [
        swing("DoorLHinge", -110.0, 0.0, 1.0, ease="inOut"),
        swing("DoorRHinge", 110.0, 0.0, 1.0, ease="inOut")])})
    cup.set(SafeCodeTxt=L.canvas.hint_text)

    # The safe on the cupboard's lower shelf (its own object: it must not count as a part of
    # the cupboard when the cupboard's focus ray hits it).
    safe_pos = study.local_of(cup.node.world((0, 0.05, 0.25)))
    sf = Interactable(study, "Safe", "Safe", safe_pos, -90.0,
                      "A small safe with a four-digit dial.",
                      "Force the dial", "Dial the code from the note", stand=(0.0, 0.95))
    body = box(sf.node, "Body", (0, 0.225, -0.02), (0.45, 0.45, 0.36), METAL, look=False)
    prop(body, CABINETS + "SafeBody", (-0.231, -0.225, -0.18), (0.225, 0.225, 0.18))
    safe_hinge = sf.node.add(Node("DoorHinge", (-0.2, 0.225, 0.17)))
    safe_door = part(safe_hinge, "Door", (0.2, 0.0, 0.015), (0.4, 0.4, 0.03),
                     rgb(0.4, 0.42, 0.45), look=False)
    prop(safe_door, CABINETS + "SafeDoor", (-0.2, -0.2, -0.015), (0.2, 0.2, 0.049))
    digits = [box(safe_door, "Digit%d" % i, (-0.12 + 0.08 * i, 0.1, 0.02), (0.05, 0.06, 0.01),
                  rgb(0.1, 0.1, 0.1), collide=False) for i in range(4)]
    box(safe_door, "Dial", (0.0, -0.05, 0.02), (0.1, 0.02, 0.1), BRASS, "Cylinder",
        collide=False, euler=(90.0, 0.0, 0.0), model=CABINETS + "SafeDial")
    key = item(sf.node, "Key", (0, 0.1, -0.02), (0.03, 0.015, 0.1), BRASS, items["Key"])
    glow = sf.node.add(Node("Glow", (0, 0.25, 0.0), active=False))
    glow.comp("Light", type="Point", color=[1.0, 0.9, 0.6], intensity=0.8, range=1.5)
    open_animator(sf.node, {1: clip("DoorOpen", 0.8, [
        swing("DoorHinge", -100.0, 0.0, 0.8, ease="inOut")],
                                    [event(0.0, "PlaySound", LIST_INDEX["safe_dial"]),
                                     event(0.0, "playLockerSound"),
                                     event(0.5, "playkeyFoundSound")])})
    sf.node.comp("SafeScript", SafeDigits=digits)
    sf.set(SecondaryObject=key, ThirdObject=glow)
    lm["SafeAnim"] = sf.node

    # The front door: with the key in hand the door rule opens it, and its clip wins the level.
    door = Interactable(hall, "FrontDoor", "Door", (3.0, 0, -4.0), 0.0,
                        "The front door. It is locked.", "Open the door", "Step back",
                        stand=(0.0, 1.2))
    leaf = door_leaf(door.node, -0.45, WOOD, layer=INTERACT_LAYER)[1]
    box(door.node, "FrameTop", (0, 2.15, 0), (1.1, 0.1, 0.2), WOOD_DARK, collide=False)
    open_animator(door.node, {1: clip("Open", 1.6, [swing("Hinge", 100.0, 0.0, 1.2)],
                                      [event(0.0, "playkeyInsideSound"),
                                       event(0.2, "playDoorSound"),
                                       event(1.5, "ShowWinPannel")])})

    # The level state's other references.
    tv_cam, screen = level_props(h, lm, {
        "card": (2.4, 0.76, 3.6), "wonky": (4.92, 1.5, -1.0), "wonky_yaw": -90.0,
        "tv": (1.5, 0, 1.3), "tv_yaw": 90.0, "vent1": (-4.0, 0.3, 3.9),
        "vent2": (4.8, 0.3, -1.0), "look": (3.0, 1.0, -3.9), "shelf": (0.5, 1.85, 2.2)})
    spare = item(study, "SpareBulb", (2.9, 0.79, 3.6), (0.06, 0.09, 0.06), rgb(1, 1, 0.85),
                 items["Bulb"], "Sphere")
    end_point = L.cameras.add(Node("CupboardCamEnd", (3.4, 1.6, 2.4)))
    lm.update(Bulb=spare, CuboardGameObj=cup.node, CuboardCamEndPoint=end_point,
              OtherCamers=[L.camera_at("FireplaceCam", (-1.5, 1.5, -2.2), (-1.5, 0.4, -3.6)),
                           L.camera_at("CupboardCam", (3.3, 1.4, 2.4), (4.7, 1.0, 2.4)),
                           L.camera_at("FrontDoorCam", (3.0, 1.7, -2.4), (3.0, 1.0, -4.0))],
              DoorCam=L.camera_at("DoorCam", (2.4, 1.8, -2.6), (3.0, 1.0, -4.0)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandMagazine"], hands["HandKey"], hands["HandKey"]]
    L.em["EffectList"] = [flare, flames]
    L.spawn_points([(4.4, -3.4), (4.3, 3.5), (-4.4, 3.5), (0.4, -3.4)])

    tut = L.systems.add(Node("Tutorial"))
    c = L.canvas
    tut.comp("TutorialManager", JoystickTut=c.joystick_tut, CameraTut=c.camera_tut,
             CameraStickObj=c.camera_stick, MoveJoystick=c.move_stick,
             CameraJoystick=c.camera_stick, TutorialPanel=c.tutorial)
    c.joystick_tut.comp("GenericEnableDisable", typejoystick="Movement", MoveTut=c.joystick_tut,
                        CameraTut=c.camera_tut, CameraJoystick=c.camera_stick)

    # Walkthroughs.
    s1_start = play(mag, pile, "right", 5.0) + play(aq, tank, "right", 2.5)
    safe_and_door = [walk(cup), look(cup, cup.node.child("DoorLHinge/DoorL")), wait(1.5),
                     walk(sf), look(sf, safe_door), answer("right"), wait(2.5),
                     use(0), wait(0.5), walk(door), look(door, leaf), wait(3.0)]
    L.path("scenario1-win", 1, "win",
           "Read the magazine, feed the fish, open the cupboard, open the safe, take the key "
           "to the front door.", s1_start + safe_and_door)
    s2_start = play(ch, cushion, "right", 2.5) + play(fp, fp.node.child("GrateHinge/Grate"),
                                                      "right", 2.0)
    L.path("scenario2-win", 2, "win",
           "Lift the armchair's cushion, put the fire out, open the cupboard, straighten the "
           "portrait, open the safe, take the key to the front door.",
           s2_start + [walk(cup), look(cup, cup.node.child("DoorLHinge/DoorL")), wait(1.5)] +
           play(pic, frame, "right", 1.5) +
           [walk(sf), look(sf, safe_door), answer("right"), wait(2.5), use(0), wait(0.5),
            walk(door), look(door, leaf), wait(3.0)])
    L.path("magazine-thrown-lose", 1, "lose",
           "Take the magazine: the level jumps to its fireplace step, and looking at the fire "
           "throws the magazine in; the flare brings the enemy.",
           play(mag, pile, "wrong", 1.0) +
           [walk(fp), look(fp, fp.node.child("GrateHinge/Grate")), wait(1.0)])
    L.path("armchair-sit-lose", 2, "lose", "Sit in the armchair: caught at once.",
           play(ch, cushion, "wrong"))
    L.path("aquarium-reach-lose", 1, "lose",
           "Read the magazine, then reach into the aquarium: caught.",
           play(mag, pile, "right", 5.0) + play(aq, tank, "wrong"))
    L.path("safe-forced-lose", 1, "lose",
           "Read the magazine, feed the fish, then force the safe's dial: the alarm and the "
           "enemy.", s1_start + [walk(sf), look(sf, safe_door), answer("wrong"), wait(1.0)])
    L.path("fire-reach-lose", 2, "lose",
           "Lift the cushion, then reach past the flames: caught.",
           play(ch, cushion, "right", 2.5) +
           play(fp, fp.node.child("GrateHinge/Grate"), "wrong"))
    L.path("portrait-ripped-lose", 2, "lose",
           "Cushion, fire, then rip the portrait: caught 0.6 s later.",
           s2_start + play(pic, frame, "wrong"))
    L.path("locked-door-none", 1, "none",
           "Read the magazine and go straight to the front door: it stays locked.",
           play(mag, pile, "right", 5.0) + [walk(door), look(door, leaf), wait(3.0)],
           settle=5.0)
    return L


# ---------------------------------------------------------------------------------------------
# Scene 2: the kitchen. Kitchen (west), pantry with the trolley and the vent (north-east),
# hallway with the taped cellar door (south-east). First scenario: the shelf's screwdriver opens
# the vent behind the drawer unit; second: knife, papers, trolley, and out through the vent.

def level2():
    L = LevelScene(2, LEVEL_TITLES[2], start=(0.3, 1.3), start_yaw=90.0,
                   items={"Screwdriver": ("Screwdriver", "items/screwdriver"),
                          "Knife": ("Knife", "items/knife"),
                          "WheelKey": ("Wheel Key", "items/wheel_key"),
                          "Bulb": ("Bulb", "items/bulb")},
                   hand_items=[("HandKnife", (0.03, 0.02, 0.28), METAL, "Box"),
                               ("HandScrewdriver", (0.03, 0.03, 0.22), rgb(0.9, 0.7, 0.1),
                                "Box"),
                               ("HandWheelKey", (0.04, 0.015, 0.08), BRASS, "Box")])
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    tile, cream = rgb(0.82, 0.86, 0.84), rgb(0.9, 0.86, 0.74)
    wall(walls, "North", (-5, -4), (5, -4), color=tile)
    wall(walls, "South", (-5, 3), (5, 3), color=cream)
    wall(walls, "West", (-5, -4), (-5, 3), color=tile)
    wall(walls, "East", (5, -4), (5, 3), [(5.5, DOOR_WIDTH, DOOR_HEIGHT)], cream)
    wall(walls, "KitchenEast", (1, -4), (1, 3), [(5.3, DOORWAY, DOOR_HEIGHT)], tile)
    wall(walls, "PantryHall", (1, -0.5), (5, -0.5), [(2.0, DOORWAY, DOOR_HEIGHT)], cream)
    kitchen = room(h, "Kitchen", -5, -4, 1, 3, rgb(0.75, 0.72, 0.66),
                   lights=((0.35, 0.4), (0.75, 0.6)))
    pantry = room(h, "Pantry", 1, -4, 5, -0.5, rgb(0.5, 0.42, 0.35))
    hallway = room(h, "Hallway", 1, -0.5, 5, 3, WOOD)
    outside = group(h, "Outside")
    backdrop(outside, "CellarDark", (5.6, 1.1, 1.5), (1.0, 2.2, 1.1), rgb(0.02, 0.02, 0.02))

    counter = rgb(0.93, 0.93, 0.9)
    box(kitchen, "CounterA", (-3.3625, 0.45, -3.625), (3.125, 0.9, 0.6), counter,
        model=ROOMS + "KitchenUnit")
    box(kitchen, "CounterB", (-0.75, 0.45, -3.625), (0.5, 0.9, 0.6), counter,
        model=UNITS + "BaseUnit")
    box(kitchen, "WallCupboards", (-2.7, 1.85, -3.75), (4.4, 0.7, 0.35), rgb(0.7, 0.75, 0.8),
        collide=False, model=ROOMS + "WallCupboards")
    box(kitchen, "Fridge", (0.3, 0.9, -3.6), (0.7, 1.8, 0.65), rgb(0.95, 0.95, 0.97),
        model=ROOMS + "Fridge")
    stove = group(kitchen, "Stove", (-4.2, 0.92, -3.625))
    box(stove, "Hob", (0, 0, 0), (0.6, 0.04, 0.55), DARK, collide=False, model=ROOMS + "Hob")
    steam = effect(stove, "Steam", (0, 0.3, 0), rgb(0.9, 0.9, 0.95), count=20)
    glow = effect(stove, "Glow", (0, 0.05, 0), rgb(1.0, 0.3, 0.1), active=True, loop=True,
                  count=8)
    table(kitchen, "KitchenTable", (-2.2, 0, 1.0), (1.4, 0.75, 0.9))
    chair(kitchen, "ChairN", (-2.2, 0, 0.25), 0.0)
    chair(kitchen, "ChairS", (-2.2, 0, 1.75), 180.0)
    box(pantry, "Shelves", (4.7, 0.9, -1.6), (0.45, 1.8, 1.2), WOOD,
        model=UNITS + "PantryShelves")
    front = box(hallway, "FrontDoor", (3.0, 1.05, 2.92), (0.9, 2.1, 0.05), WOOD_DARK,
                collide=False, look=False)
    prop(front, HOUSE + "FrontDoor", (-0.45, -1.05, -0.072), (0.45, 1.05, 0.072))
    box(hallway, "Bench", (4.7, 0.22, 2.3), (0.45, 0.45, 1.0), WOOD_DARK,
        model=UNITS + "Bench")

    # The wall shelf with the tin box.
    sh = Interactable(kitchen, "WallShelf", "Shelve", (-4.925, 0, -0.8), 90.0,
                      "A tin box sits on the top shelf.",
                      "Open the tin carefully", "Yank the tin down")
    for i, y in enumerate((1.0, 1.4)):
        board = box(sh.node, "Board%d" % i, (0, y, 0.15), (1.0, 0.03, 0.3), WOOD, look=False)
        prop(board, DETAILS + "ShelfBoard", (-0.5, -0.195, -0.17), (0.5, 0.015, 0.15))
    box(sh.node, "Jars", (-0.3, 1.1, 0.15), (0.3, 0.17, 0.095), rgb(0.6, 0.8, 0.7),
        collide=False, model=UNITS + "Jars")
    tin = part(sh.node, "TinBox", (0.1, 1.515, 0.15), (0.3, 0.2, 0.22), rgb(0.7, 0.2, 0.2),
               model=ITEMS + "TinBox")
    lid_hinge = tin.add(Node("LidHinge", (0, 0.1, -0.11)))
    box(lid_hinge, "Lid", (0, 0.015, 0.11), (0.31, 0.03, 0.23), rgb(0.75, 0.25, 0.25),
        collide=False, model=ITEMS + "TinLid")
    screwdriver = item(tin, "Screwdriver", (0, 0.0, 0.0), (0.2, 0.03, 0.03),
                       rgb(0.9, 0.7, 0.1), items["Screwdriver"])
    open_animator(sh.node, {
        1: clip("LidOpen", 0.6, [swing("TinBox/LidHinge", -80.0, 0.0, 0.6, axis=0, ease="inOut")]),
        # Yanked down, the tin crashes to the floor, and the crash brings the enemy.
        2: clip("TinFalls", 1.0, [
            track("TinBox", "position", [(0.0, (0.1, 1.515, 0.15)), (0.45, (0.2, 0.1, 0.55))]),
            track("TinBox", "rotation", [(0.0, (0, 0, 0)), (0.45, (80.0, 30.0, 0))])],
            [event(0.45, "playLockerSound"), event(0.45, "Jolt"), event(0.5, "PlayerCapture")])})
    sh.node.comp("ViewJolt", Strength=1.0, Range=5.0)
    sh.set(SecondaryObject=screwdriver)

    # The knife block on the counter.
    kn = Interactable(kitchen, "KnifeBlock", "Knife", (-3.2, 0, -3.925), 0.0,
                      "A block of kitchen knives, and a box cutter beside it.",
                      "Take the carving knife", "Take the box cutter", stand=(0.0, 1.25))
    block = part(kn.node, "Block", (0, 1.02, 0.3), (0.16, 0.24, 0.14), WOOD_DARK,
                 model=ROOMS + "KnifeBlock")
    knife = item(kn.node, "CarvingKnife", (-0.03, 1.17, 0.3), (0.03, 0.1, 0.02), DARK,
                 items["Knife"])
    box(kn.node, "BoxCutter", (0.2, 0.915, 0.3), (0.12, 0.03, 0.04), rgb(0.9, 0.8, 0.1),
        collide=False, model=ITEMS + "BoxCutter")
    open_animator(kn.node, {1: clip("KnifeOut", 0.3, [
        slide("CarvingKnife", (-0.03, 1.17, 0.3), (-0.03, 1.32, 0.35), 0.0, 0.3)])})
    kn.set(SecondaryObject=knife)

    # The drawer unit in the counter run, screwed to a vent grille in the wall.
    dr = Interactable(kitchen, "DrawerUnit", "Drawer", (-1.4, 0, -3.925), 0.0,
                      "The drawer unit is screwed to a grille in the wall behind it.",
                      "Pull the top drawer", "Unscrew the grille", stand=(0.0, 1.2))
    # Above the bottom drawer the unit is solid; its bay is open, back included, so that with
    # the drawer out the vent behind it shows.
    box(dr.node, "Carcass", (0, 0.675, 0.3), (0.8, 0.45, 0.6), counter, look=False)
    for side, x in (("L", -0.38), ("R", 0.38)):
        box(dr.node, "Bay" + side, (x, 0.225, 0.3), (0.04, 0.45, 0.6), counter, look=False)
    box(dr.node, "BayFloor", (0, 0.025, 0.3), (0.72, 0.05, 0.6), counter, look=False)
    prop(group(dr.node, "CarcassLook", (0, 0, 0)), UNITS + "DrawerCarcass", (-0.4, 0, 0),
         (0.4, 0.9, 0.6))
    top_drawer = part(dr.node, "TopDrawer", (0, 0.74, 0.31), (0.74, 0.22, 0.58),
                      rgb(0.8, 0.82, 0.85), model=ROOMS + "DrawerFront")
    box(dr.node, "BottomDrawer", (0, 0.25, 0.31), (0.74, 0.4, 0.58), rgb(0.8, 0.82, 0.85),
        collide=False, model=UNITS + "DeepDrawer")
    box(dr.node, "Grille", (0, 0.25, 0.03), (0.6, 0.4, 0.02), METAL, collide=False,
        model=UNITS + "Grille")
    box(dr.node, "Vent", (0, 0.25, 0.01), (0.6, 0.4, 0.01), DARK, collide=False)
    open_animator(dr.node, {
        1: clip("TopOut", 0.8, [slide("TopDrawer", (0, 0.74, 0.31), (0, 0.74, 0.66), 0, 0.8)],
                [event(0.0, "PlaySound", LIST_INDEX["drawer"])]),
        # The bottom drawer comes out, the grille drops, and the vent camera shows the way out.
        2: clip("VentOpen", 2.4, [
            # Pulled right out, then set down beside the unit, clear of the bay.
            track("BottomDrawer", "position", [(0.2, (0, 0.25, 0.31)), (0.75, (0, 0.25, 0.95)),
                                               (1.0, (0.62, 0.2, 1.05))], ease="out"),
            slide("Grille", (0, 0.25, 0.03), (0, 0.02, 0.3), 1.0, 0.4)],
            [event(1.0, "playLockerSound"), event(2.2, "ShowVentCam")])})

    # The sideboard in the pantry opens as you come near; the bundle of papers lies inside.
    board = group(pantry, "Sideboard", (1.075, 0, -2.8), 90.0)
    board.comp("GenericObjects", ObjectType="Cuboard")
    trigger_zone(board, (0.0, 1.1), (1.6, 1.6))
    prop(board, UNITS + "Sideboard", (-0.52, 0.0, -0.01), (0.52, 0.885, 0.45))
    box(board, "SideL", (-0.49, 0.43, 0.22), (0.03, 0.86, 0.44), WOOD_DARK, look=False)
    box(board, "SideR", (0.49, 0.43, 0.22), (0.03, 0.86, 0.44), WOOD_DARK, look=False)
    box(board, "BackPanel", (0, 0.43, 0.015), (1.0, 0.86, 0.03), WOOD_DARK, look=False)
    box(board, "Bottom", (0, 0.04, 0.22), (0.96, 0.08, 0.44), WOOD_DARK, look=False)
    box(board, "Shelf", (0, 0.4, 0.22), (0.96, 0.03, 0.42), WOOD, look=False)
    box(board, "TopBoard", (0, 0.87, 0.22), (1.04, 0.03, 0.46), WOOD, look=False)
    for side, x, sign in (("L", -0.5, 1.0), ("R", 0.5, -1.0)):
        hinge = board.add(Node("Door%sHinge" % side, (x, 0.45, 0.43)))
        door = box(hinge, "Door" + side, (0.25 * sign, 0.0, 0.0), (0.5, 0.8, 0.03), WOOD,
                   collide=False, look=False)
        prop(door, UNITS + "SideboardDoor" + side, (-0.25, -0.4, -0.015), (0.25, 0.4, 0.037))
    animator(board, [clip("Open", 1.0, [swing("DoorLHinge", -100.0, 0.0, 1.0, ease="inOut"),
                                        swing("DoorRHinge", 100.0, 0.0, 1.0, ease="inOut")],
                          [event(0.0, "PlayCuboardSound")])], [("Open", "Open")])
    papers_pos = pantry.local_of(board.world((0.0, 0.415, 0.2)))
    pa = Interactable(pantry, "Papers", "Papers", papers_pos, 90.0,
                      "A bundle of old papers tied tight with string.",
                      "Tear the bundle open", "Cut the string", stand=(0.0, 0.88))
    bundle = part(pa.node, "Bundle", (0, 0.06, 0), (0.3, 0.12, 0.22), PAPER,
                  model=ITEMS + "PaperBundle")
    box(bundle, "String", (0, 0.0, 0), (0.02, 0.125, 0.225), rgb(0.6, 0.45, 0.3),
        collide=False)
    wheel_key = item(pa.node, "WheelKey", (0.05, 0.13, 0.02), (0.04, 0.01, 0.07), BRASS,
                     items["WheelKey"])
    for i in range(3):
        box(pa.node, "Sheet%d" % i, (0, 0.13, 0), (0.21, 0.005, 0.29), PAPER, collide=False,
            model=PAPERS + "Note",
            active=False)
    open_animator(pa.node, {
        1: clip("StringCut", 0.8, [show("Bundle/String", 0.0, False),
                                   slide("WheelKey", (0.05, 0.13, 0.02), (0.1, 0.14, 0.12), 0.2,
                                         0.5)]),
        2: clip("Burst", 0.8, [show("Sheet%d" % i, 0.0) for i in range(3)] +
                [slide("Sheet%d" % i, (0, 0.13, 0), (0.3 * (i - 1), 0.0, 0.4 + 0.1 * i), 0.0,
                       0.8) for i in range(3)])})
    pa.set(SecondaryObject=wheel_key)

    # The trolley in front of the vent; with its wheels unlocked it rolls aside and the way
    # out is open (the trolley exit wins once the player is near the vent).
    tr = Interactable(pantry, "Trolley", "Trolley", (3.9, 0, -3.3), 0.0,
                      "A heavy trolley blocks a vent. Its wheels are locked.",
                      "Unlock the wheels", "Shove it aside", stand=(0.0, 1.0))
    cart = tr.node.add(Node("Cart"))
    box(cart, "Frame", (0, 0.45, 0), (0.8, 0.8, 0.5), METAL, model=ROOMS + "Trolley")
    tray = part(cart, "Tray", (0, 0.87, 0), (0.8, 0.04, 0.5), rgb(0.7, 0.72, 0.75), look=False)
    prop(tray, DETAILS + "TrolleyTray", (-0.4, -0.02, -0.241), (0.4, 0.015, 0.241))
    for i, (x, z) in enumerate(((-0.35, -0.2), (0.35, -0.2), (-0.35, 0.2), (0.35, 0.2))):
        box(cart, "Wheel%d" % i, (x, 0.05, z), (0.1, 0.04, 0.1), DARK, "Cylinder",
            collide=False, euler=(0.0, 0.0, 90.0), model=ROOMS + "Caster")
    drawer = box(cart, "Drawer", (0, 0.6, 0.2), (0.6, 0.15, 0.12), rgb(0.6, 0.62, 0.65),
                 collide=False, model=DETAILS + "TrolleyDrawer")
    animator(drawer, [clip("Fall", 0.4, [slide("", (0, 0.6, 0.2), (0.1, 0.08, 0.55), 0.0, 0.4)],
                           [event(0.4, "Jolt")])],
             [("Idle", ""), ("DrawerFallAnimation", "Fall")], enabled=True)
    drawer.comp("ViewJolt", Strength=0.8, Range=5.0)
    box(pantry, "Vent", (3.9, 0.35, -3.92), (0.6, 0.45, 0.02), DARK, collide=False)
    box(pantry, "VentFrame", (3.9, 0.35, -3.915), (0.7, 0.55, 0.01), METAL, collide=False,
        model=UNITS + "VentFrame")
    open_animator(tr.node, {1: clip("RollAside", 1.8, [
        slide("Cart", (0, 0, 0), (-1.2, 0, 0.1), 0.0, 1.5)],
        [event(0.0, "playChairSound"), event(1.6, "waitAndActiveWin", 0.2)])})
    tr.set(SecondaryObject=drawer)

    # The taped cellar door opens for someone with a cutter... and something waits behind it.
    cellar = group(hallway, "CellarDoor", (5.0, 0, 1.5), -90.0)
    cellar.comp("GenericObjects", ObjectType="DoorL2")
    trigger_zone(cellar, (0.0, 0.9))
    door_leaf(cellar, -0.45, rgb(0.35, 0.28, 0.22))
    box(cellar, "Tape1", (0, 1.2, 0.04), (1.0, 0.06, 0.01), rgb(0.85, 0.8, 0.3), collide=False,
        euler=(0.0, 0.0, 30.0))
    box(cellar, "Tape2", (0, 1.2, 0.045), (1.0, 0.06, 0.01), rgb(0.85, 0.8, 0.3), collide=False,
        euler=(0.0, 0.0, -30.0))
    animator(cellar, [clip("Open", 1.6, [swing("Hinge", 95.0, 0.0, 1.0),
                                         show("Tape1", 0.0, False), show("Tape2", 0.0, False)],
                           [event(1.2, "playerCapture")])], [("Open", "Open")])

    tv_cam, screen = level_props(h, lm, {
        "card": (-2.0, 0.76, 1.2), "wonky": (0.9, 1.5, 0.0), "wonky_yaw": -90.0,
        "tv": (-4.65, 0, -2.6), "tv_yaw": 90.0, "vent1": (-1.4, 0.25, -3.9),
        "vent2": (3.9, 0.35, -3.95), "look": (-1.4, 0.3, -3.5), "shelf": (4.7, 1.85, -1.6)})
    spare = item(pantry, "SpareBulb", (4.7, 1.85, -1.3), (0.06, 0.09, 0.06), rgb(1, 1, 0.85),
                 items["Bulb"], "Sphere")
    cupboard_end = L.cameras.add(Node("CupboardCamEnd", (2.2, 1.4, -2.8)))
    lm.update(Bulb=spare, CuboardGameObj=board, CuboardCamEndPoint=cupboard_end,
              DistanceThreshold=3.0,
              # Low, in front of the open bay: the drawer comes out, the grille drops and the vent
              # opens at its back.
              OtherCamers=[L.camera_at("DrawerCam", (-1.6, 0.62, -2.55), (-1.4, 0.25, -3.85), 50.0),
                           L.camera_at("VentCam", (-1.5, 0.5, -2.9), (-1.4, 0.25, -3.9), 45.0),
                           L.camera_at("CellarCam", (4.0, 1.6, 1.5), (5.0, 1.0, 1.5))],
              DoorCam=L.camera_at("DoorCam", (3.8, 1.7, 1.5), (5.0, 1.0, 1.5)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandKnife"], hands["HandScrewdriver"],
                             hands["HandWheelKey"]]
    L.em["EffectList"] = [steam, glow]
    L.spawn_points([(-4.4, 2.4), (0.4, -1.8), (4.5, -1.0), (4.4, 2.4)])

    tin_steps = play(sh, tin, "right", 3.0)
    L.path("scenario1-win", 1, "win",
           "Open the tin on the shelf (a screwdriver), then unscrew the grille behind the "
           "drawer unit: the vent opens.",
           tin_steps + play(dr, top_drawer, "right", 3.0))
    knife_steps = play(kn, block, "right", 1.5)
    papers_steps = play(pa, bundle, "right", 2.5)
    L.path("scenario2-win", 2, "win",
           "Take the carving knife, cut the papers' string (the wheel key), unlock the "
           "trolley's wheels: it rolls aside and you slip into the vent.",
           knife_steps + papers_steps + play(tr, tray, "right", 3.0))
    L.path("drawer-retry-win", 1, "win",
           "Pull the top drawer first (empty; nothing else happens), step away, come back and "
           "unscrew the grille.",
           tin_steps + play(dr, top_drawer, "wrong", 2.0) + [walk(sh)] +
           play(dr, top_drawer, "right", 3.0))
    L.path("drawer-pulled-none", 1, "none",
           "Open the tin, pull the top drawer and stay: nothing more happens.",
           tin_steps + play(dr, top_drawer, "wrong", 2.0), settle=8.0)
    L.path("tin-yanked-lose", 1, "lose",
           "Yank the tin down: it crashes to the floor and the noise brings the enemy.",
           play(sh, tin, "wrong", 1.0))
    L.path("papers-torn-lose", 2, "lose",
           "Take the knife, then tear the papers open: caught.",
           knife_steps + play(pa, bundle, "wrong"))
    L.path("trolley-shoved-lose", 2, "lose",
           "Knife, papers, then shove the locked trolley: its drawer falls out and you are "
           "caught.", knife_steps + papers_steps + play(tr, tray, "wrong"))
    L.path("cellar-opened-lose", None, "lose",
           "Take the box cutter instead of the knife (no scenario yet), then walk to the "
           "taped cellar door: it opens, and what waits below comes out.",
           play(kn, block, "wrong", 1.5) + [walk(cellar), wait(2.0)])
    return L


# ---------------------------------------------------------------------------------------------
# Scene 3: the study. Living room with the curtained window (west), study with the display
# cabinet (north-east), kitchen with the foil and the back door (south-east). Both scenarios
# end at the candle beside the back door: in the first the key mould from the cabinet, in the
# second a sheet of foil shaped on the window's frost, takes the wax and becomes the key. Using
# an item here freezes the player, so the walkthroughs use it standing at the candle.

def level3():
    L = LevelScene(3, LEVEL_TITLES[3], start=(-2.0, 1.5), start_yaw=0.0,
                   items={"KeyMould": ("Key Mould", "items/key_mould"),
                          "Foil": ("Aluminium Foil", "items/foil"),
                          "Key": ("Key", "items/key"), "Bulb": ("Bulb", "items/bulb"),
                          "MusicBox": ("MusicBox", "items/music_box")},
                   hand_items=[("HandMusicBox", (0.1, 0.07, 0.08), WOOD_DARK, "Box"),
                               ("HandMould", (0.08, 0.03, 0.12), rgb(0.5, 0.5, 0.52), "Box"),
                               ("HandFoil", (0.2, 0.005, 0.2), rgb(0.85, 0.86, 0.9), "Box")])
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    plum, paper_wall = rgb(0.58, 0.5, 0.56), rgb(0.88, 0.84, 0.76)
    wall(walls, "North", (-5, -4), (5, -4), [(3.0, 1.4, 2.2, 0.9)], plum)
    wall(walls, "South", (-5, 3), (5, 3), [(8.0, DOOR_WIDTH, DOOR_HEIGHT)], paper_wall)
    wall(walls, "West", (-5, -4), (-5, 3), color=plum)
    wall(walls, "East", (5, -4), (5, 3), color=paper_wall)
    wall(walls, "LivingEast", (1, -4), (1, 3),
         [(2.0, DOORWAY, DOOR_HEIGHT), (5.5, DOORWAY, DOOR_HEIGHT)], plum)
    wall(walls, "StudyKitchen", (1, -0.5), (5, -0.5), color=paper_wall)
    living = room(h, "LivingRoom", -5, -4, 1, 3, WOOD_DARK, lights=((0.3, 0.5), (0.75, 0.5)))
    study = room(h, "Study", 1, -4, 5, -0.5, rgb(0.45, 0.3, 0.22))
    kitchen = room(h, "Kitchen", 1, -0.5, 5, 3, rgb(0.8, 0.78, 0.72))
    outside = group(h, "Outside")
    # The window in the north wall, its frame in the wall's opening, the garden behind it.
    prop(group(outside, "NightSky", (-2.0, 1.6, -4.6)), CABINETS + "NightWindow",
         (-1.0, -0.9, -0.05), (1.0, 0.9, 0.725))
    night_garden(outside, "Garden", (3.0, 1.2, 3.7), (2.2, 2.4, 0.1), yaw=180.0)

    sofa(living, "Sofa", (-2.0, 0, 2.45), 180.0, FABRIC_GREEN)
    rug(living, "Rug", (-2.0, 0.2), (2.4, 1.6), rgb(0.55, 0.45, 0.3))
    table(living, "CoffeeTable", (-2.0, 0, 0.9), (1.0, 0.42, 0.55), color=WOOD)
    shelf_unit(living, "Bookcase", (-4.925, 0, -1.5), 90.0, (1.2, 2.0, 0.35), (0.3, 0.8, 1.3))
    table(study, "Desk", (3.2, 0, -1.1), (1.3, 0.75, 0.6), color=WOOD_DARK)
    chair(study, "DeskChair", (3.2, 0, -1.7), 0.0)
    box(kitchen, "Counter", (4.625, 0.45, 0.8), (0.6, 0.9, 2.4), rgb(0.9, 0.9, 0.88),
        model=UNITS + "CounterRun")
    box(kitchen, "Cooker", (1.55, 0.45, 0.4), (0.6, 0.9, 0.6), rgb(0.3, 0.3, 0.32),
        model=UNITS + "Cooker")
    smoke = effect(kitchen, "CandleSmoke", (2.1, 1.2, 2.65), rgb(0.6, 0.6, 0.6), count=16)
    embers = effect(kitchen, "CookerEmbers", (1.55, 0.92, 0.4), rgb(1.0, 0.35, 0.1),
                    active=True, loop=True, count=8)

    # The curtains over the window.
    cu = Interactable(living, "Curtains", "Curtains", (-2.0, 0, -3.925), 0.0,
                      "Heavy curtains cover the window.",
                      "Draw them open gently", "Tear them down", stand=(0.0, 1.2))
    pole = box(cu.node, "Rod", (0, 2.35, 0.14), (0.04, 1.9, 0.04), BRASS, collide=False,
               euler=(0.0, 0.0, 90.0), look=False)
    prop(pole, DETAILS + "CurtainPole", (-0.032, -0.947, -0.14), (0.032, 0.947, 0.047))
    curtain = rgb(0.5, 0.12, 0.15)
    left = part(cu.node, "CurtainL", (-0.38, 1.3, 0.12), (0.76, 2.0, 0.06), curtain,
                model=ROOMS + "Curtain")
    part(cu.node, "CurtainR", (0.38, 1.3, 0.12), (0.76, 2.0, 0.06), curtain,
         model=ROOMS + "Curtain")
    moon = cu.node.add(Node("Moonlight", (0, 1.6, 0.3), active=False))
    moon.comp("Light", type="Spot", color=[0.6, 0.7, 1.0], intensity=1.0, range=6.0)
    frost = box(cu.node, "FrostKey", (0.2, 1.5, -0.02), (0.06, 0.2, 0.005), rgb(0.85, 0.9, 1.0),
                collide=False, active=False, emissive=True)
    open_animator(cu.node, {
        1: clip("Open", 1.0, [slide("CurtainL", (-0.38, 1.3, 0.12), (-0.85, 1.3, 0.12), 0, 1.0),
                              slide("CurtainR", (0.38, 1.3, 0.12), (0.85, 1.3, 0.12), 0, 1.0),
                              track("CurtainL", "scale", [(0, (1, 1, 1)), (1.0, (0.35, 1, 1))], ease="out"),
                              track("CurtainR", "scale", [(0, (1, 1, 1)), (1.0, (0.35, 1, 1))], ease="out")]),
        2: clip("Fall", 0.6, [slide("CurtainL", (-0.38, 1.3, 0.12), (-0.4, 0.2, 0.5), 0, 0.5),
                              slide("CurtainR", (0.38, 1.3, 0.12), (0.4, 0.2, 0.5), 0, 0.5)],
                [event(0.5, "Jolt")])})
    cu.node.comp("ViewJolt", Strength=0.8, Range=5.0)
    cu.set(SecondaryObject=moon, ObjectsToEnable=[frost])

    # The display cabinet: picking its lock turns it into the choice between the mould and the
    # cup (the selection rule).
    dc = Interactable(study, "DisplayCabinet", "DisplayCabinet", (3.0, 0, -3.925), 0.0,
                      "A locked display cabinet full of curios.",
                      "Smash the glass", "Pick the little lock", stand=(0.0, 1.2))
    for name, pos, size in (("SideL", (-0.49, 0.9, 0.22), (0.03, 1.8, 0.44)),
                            ("SideR", (0.49, 0.9, 0.22), (0.03, 1.8, 0.44)),
                            ("Top", (0, 1.79, 0.22), (1.0, 0.03, 0.44)),
                            ("BackPanel", (0, 0.9, 0.015), (1.0, 1.8, 0.03)),
                            ("Base", (0, 0.2, 0.22), (0.96, 0.4, 0.44))):
        box(dc.node, name, pos, size, WOOD_DARK, look=False)
    prop(dc.node, CABINETS + "DisplayCabinet", (-0.505, 0.0, 0.0), (0.505, 1.805, 0.479))
    for i, y in enumerate((0.9, 1.35)):
        box(dc.node, "Shelf%d" % i, (0, y, 0.22), (0.94, 0.02, 0.4), GLASS, collide=False)
    part(dc.node, "Interior", (0, 1.1, 0.2), (0.9, 1.3, 0.3), rgb(0.3, 0.2, 0.15, 0.0))
    glass_hinge = dc.node.add(Node("GlassHinge", (-0.5, 0.42, 0.45)))
    glass_door = part(glass_hinge, "Glass", (0.5, 0.68, 0.0), (1.0, 1.36, 0.02), GLASS,
                      look=False)
    prop(glass_door, CABINETS + "DisplayDoor", (-0.5, -0.68, -0.01), (0.5, 0.68, 0.018))
    box(glass_door, "Crack", (0.1, 0.1, 0.012), (0.4, 0.02, 0.005), WHITE, collide=False,
        active=False, euler=(0.0, 0.0, 35.0))
    mould = item(dc.node, "KeyMould", (-0.2, 0.95, 0.25), (0.08, 0.03, 0.12),
                 rgb(0.5, 0.5, 0.52), items["KeyMould"])
    box(dc.node, "Cup", (0.2, 0.97, 0.25), (0.1, 0.1, 0.08), rgb(0.9, 0.85, 0.6), "Cylinder",
        collide=False, model=CABINETS + "Cup")
    # At an even pace: the glass sweeps through where the player stands, and swung faster at
    # first it pins the player against the cabinet.
    open_animator(dc.node, {1: clip("Open", 0.8, [swing("GlassHinge", -100.0, 0.0, 0.8, ease=None)],
                                    [event(0.0, "playLockerSound")]),
                            2: clip("Smash", 0.3, [show("GlassHinge/Glass/Crack", 0.0)],
                                    [event(0.0, "Jolt")])},
                  extra_states=[("CupTaken", clip("CupTaken", 0.6, [
                      slide("Cup", (0.2, 0.97, 0.25), (0.1, 1.3, 0.7), 0.0, 0.6)]))],
                  extra_transitions=[("Open1", "CupTaken", "keymouldPick")],
                  extra_params=["keymouldPick"])
    dc.node.comp("ViewJolt", Strength=1.4, Range=5.0)
    dc.set(SecondaryObject=mould)

    # The foil on the kitchen counter, a little music box beside it: tearing off the sheet
    # hands over both.
    fo = Interactable(kitchen, "Foil", "Aluminiumfoil", (4.925, 0, 0.2), -90.0,
                      "A roll of aluminium foil and a little music box on the counter.",
                      "Crumple it into a ball", "Tear off a clean sheet", stand=(0.0, 1.2))
    roll = part(fo.node, "Roll", (0, 0.95, 0.3), (0.08, 0.35, 0.08), rgb(0.85, 0.86, 0.9),
                "Cylinder", euler=(0.0, 0.0, 90.0), model=ITEMS + "FoilRoll")
    sheet = item(fo.node, "Sheet", (0, 0.905, 0.4), (0.3, 0.005, 0.2), rgb(0.85, 0.86, 0.9),
                 items["Foil"])
    music_box = item(fo.node, "MusicBox", (0.3, 0.935, 0.3), (0.1, 0.07, 0.08), WOOD_DARK,
                     items["MusicBox"])
    # The inventory hides only the latest item added (the music box), so the clip puts the
    # sheet away itself.
    open_animator(fo.node, {1: clip("Tear", 1.8, [slide("Sheet", (0, 0.905, 0.4),
                                                        (0, 0.905, 0.55), 0.0, 0.4),
                                                  show("Sheet", 1.8, False)])})
    fo.set(InventoryAddObjects=[sheet, music_box])

    # The candle beside the back door; the last interactable of the scene, so that when an
    # item is in use its binding of the choice buttons is the one that stands.
    ca = Interactable(kitchen, "BackDoor", "Candle", (3.0, 0, 3.0), 180.0,
                      "A lit candle beside the back door's keyhole.",
                      "Blow it out", "Pour the wax into your mould", stand=(0.45, 1.3))
    door_leaf(ca.node, -0.45, rgb(0.4, 0.3, 0.25))
    table(ca.node, "CandleTable", (0.95, 0, 0.35), (0.5, 0.7, 0.5), color=WOOD)
    candle = part(ca.node, "Candle", (0.95, 0.86, 0.35), (0.18, 0.32, 0.18),
                  rgb(0.95, 0.92, 0.85), "Cylinder", model=ROOMS + "Candle")
    flame = ca.node.add(Node("Flame", (0.95, 1.07, 0.35)))
    mesh(flame, (0.04, 0.08, 0.04), FLAME, "Sphere", emissive=True)
    flame.comp("Light", type="Point", color=[1.0, 0.7, 0.4], intensity=0.9, range=3.0)
    box(ca.node, "Wax", (0.95, 0.98, 0.35), (0.05, 0.06, 0.05), rgb(0.98, 0.95, 0.88),
        collide=False, model=DETAILS + "WaxStub")
    box(ca.node, "WaxKey", (0.82, 0.705, 0.42), (0.03, 0.01, 0.1), rgb(0.98, 0.95, 0.88),
        collide=False, active=False, model=DETAILS + "WaxKey")
    key = item(ca.node, "Key", (0.82, 0.71, 0.42), (0.03, 0.015, 0.1), BRASS, items["Key"],
               active=False)
    open_animator(ca.node, {1: clip("CastKey", 5.8, [
        track("Flame", "scale", [(0.0, (1, 1, 1)), (1.0, (1.8, 2.2, 1.8)), (3.0, (1, 1, 1))]),
        slide("Wax", (0.95, 0.98, 0.35), (0.86, 0.72, 0.4), 0.5, 2.0),
        show("WaxKey", 2.6), swing("Hinge", 100.0, 4.5, 1.0)],
        [event(4.4, "playkeyInsideSound"), event(4.5, "playDoorSound"),
         event(5.7, "ShowWinPannel")])})
    ca.set(SecondaryObject=key)

    tv_cam, screen = level_props(h, lm, {
        "card": (3.0, 0.76, -1.0), "wonky": (-4.92, 1.6, 1.2), "wonky_yaw": 90.0,
        "tv": (0.55, 0, -3.55), "tv_yaw": 0.0, "vent1": (4.9, 0.3, -2.0),
        "vent2": (-4.9, 0.3, 2.5), "look": (3.0, 1.0, 2.9), "shelf": (-4.75, 2.05, -1.5)})
    spare = item(study, "SpareBulb", (3.6, 0.79, -1.0), (0.06, 0.09, 0.06), rgb(1, 1, 0.85),
                 items["Bulb"], "Sphere")
    cabinet_end = L.cameras.add(Node("CabinetCamEnd", (3.0, 1.5, -2.6)))
    lm.update(Bulb=spare, CuboardGameObj=dc.node, CuboardCamEndPoint=cabinet_end,
              OtherCamers=[L.camera_at("CurtainCam", (-2.0, 1.6, -2.4), (-2.0, 1.4, -3.9)),
                           L.camera_at("CabinetCam", (3.0, 1.3, -2.9), (3.0, 1.0, -3.7)),
                           L.camera_at("BackDoorCam", (2.6, 1.5, 1.6), (3.0, 1.0, 3.0))],
              DoorCam=L.camera_at("DoorCam", (2.5, 1.7, 1.8), (3.0, 1.0, 3.0)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandMusicBox"], hands["HandMould"], hands["HandFoil"]]
    L.em["EffectList"] = [smoke, embers]
    L.spawn_points([(-4.4, 2.4), (0.4, -3.4), (4.5, -3.4), (1.6, 1.6)])

    cabinet = [walk(dc), look(dc, glass_door), answer("right"), wait(1.2),
               answer("right"), wait(1.5)]
    candle_win = [walk(ca), look(ca, candle), use(0), wait(0.5), answer("right"), wait(7.0)]
    L.path("scenario1-win", 1, "win",
           "Pick the cabinet's lock, take the key mould, then at the candle take the mould in "
           "hand and pour the wax: the key opens the back door.", cabinet + candle_win)
    curtains = play(cu, left, "right", 3.0)
    foil = play(fo, roll, "right", 3.0)
    L.path("scenario2-win", 2, "win",
           "Draw the curtains (a key's outline in the frost), tear off a sheet of foil, then at "
           "the candle take the foil in hand and pour the wax.", curtains + foil + candle_win)
    L.path("music-box-win", 2, "win",
           "Curtains and foil, then at the candle take the music box (slot 1) in hand and pour "
           "the wax: the candle asks for no particular item.",
           curtains + foil + [walk(ca), look(ca, candle), use(1), wait(0.5), answer("right"),
                              wait(7.0)])
    L.path("cabinet-smashed-lose", 1, "lose", "Smash the cabinet's glass: caught.",
           play(dc, glass_door, "wrong"))
    L.path("cup-taken-lose", 1, "lose",
           "Pick the cabinet's lock, then take the cup instead of the mould: caught.",
           [walk(dc), look(dc, glass_door), answer("right"), wait(1.2), answer("wrong"),
            wait(1.0)])
    L.path("curtains-torn-lose", None, "lose",
           "Tear the curtains down: caught 0.4 s later.", play(cu, left, "wrong"))
    L.path("foil-crumpled-lose", 2, "lose", "Curtains, then crumple the foil: caught.",
           curtains + play(fo, roll, "wrong"))
    L.path("candle-blown-lose", 1, "lose",
           "Cabinet and mould, then blow the candle out: caught.",
           cabinet + [walk(ca), look(ca, candle), use(0), wait(0.5), answer("wrong"),
                      wait(1.0)])
    return L


# ---------------------------------------------------------------------------------------------
# Scene 4: the bedroom. Bedroom (west), hallway with the way out (south-east), bathroom
# (north-east). Walking into the bedroom, a camera drifts to the wardrobe, which opens by itself.
# First scenario: the fan blows a comic off the bookcase, and the comic's drawing switches the
# level to the second; second scenario: the bed, the music box found under it, the lamp that
# lights up the key, and the door out.

def level4():
    L = LevelScene(4, LEVEL_TITLES[4], start=(0.7, 0.6), start_yaw=90.0,
                   items={"Key": ("Key", "items/key"), "Bulb": ("Bulb", "items/bulb")},
                   hand_items=[("HandBulb", (0.06, 0.09, 0.06), rgb(1, 1, 0.85), "Sphere"),
                               ("HandKey", (0.03, 0.015, 0.1), BRASS, "Box")])
    h, lm, items, hands = L.house, L.lm, L.items, L.hands
    walls = group(h, "Walls")
    blue, white = rgb(0.62, 0.7, 0.82), rgb(0.92, 0.92, 0.9)
    wall(walls, "North", (-5, -4), (5, -4), color=blue)
    wall(walls, "South", (-5, 3), (5, 3), color=blue)
    wall(walls, "West", (-5, -4), (-5, 3), color=blue)
    wall(walls, "East", (5, -4), (5, 3), [(5.8, DOOR_WIDTH, DOOR_HEIGHT)], white)
    wall(walls, "BedroomEast", (1.5, -4), (1.5, 3), [(5.5, DOORWAY, DOOR_HEIGHT)], blue)
    wall(walls, "HallBath", (1.5, -1), (5, -1), [(1.8, DOORWAY, DOOR_HEIGHT)], white)
    bedroom = room(h, "Bedroom", -5, -4, 1.5, 3, WOOD, lights=((0.3, 0.5), (0.75, 0.5)))
    hallway = room(h, "Hallway", 1.5, -1, 5, 3, rgb(0.55, 0.5, 0.45))
    bathroom = room(h, "Bathroom", 1.5, -4, 5, -1, rgb(0.85, 0.9, 0.92))
    outside = group(h, "Outside")
    night_garden(outside, "Night", (6.2, 1.3, 1.8), (2.5, 2.6, 0.1), yaw=-90.0)

    table(bedroom, "Desk", (0.4, 0, 2.6), (1.2, 0.75, 0.6), color=WOOD_LIGHT)
    chair(bedroom, "DeskChair", (0.4, 0, 2.0), 180.0)
    rug(bedroom, "Rug", (-1.2, -0.6), (2.4, 1.8), rgb(0.35, 0.4, 0.6))
    chest = group(bedroom, "Chest", (-4.925, 0, 0.6), 90.0)
    box(chest, "Body", (0, 0.25, 0.225), (0.9, 0.5, 0.45), rgb(0.5, 0.3, 0.3),
        model=UNITS + "Chest")
    box(bathroom, "Tub", (2.6, 0.3, -3.3), (1.6, 0.6, 0.75), WHITE, model=UNITS + "Bath")
    box(bathroom, "Sink", (4.7, 0.45, -2.2), (0.45, 0.9, 0.5), WHITE, model=UNITS + "Basin")
    box(hallway, "ShoeRack", (2.2, 0.25, 2.7), (0.9, 0.5, 0.35), WOOD_DARK,
        model=UNITS + "ShoeRack")
    night_glow = effect(hallway, "NightGlow", (4.6, 2.2, 0.0), rgb(0.5, 0.6, 1.0),
                        active=True, loop=True, count=6)

    # The bed: under it, the music box.
    bd = Interactable(bedroom, "Bed", "Bed", (-4.925, 0, -2.6), 90.0,
                      "An unmade bed. Something ticks beneath it.",
                      "Look under the bed", "Pull back the blanket", stand=(0.0, 2.7))
    box(bd.node, "Frame", (0, 0.225, 1.0), (1.4, 0.45, 2.0), WOOD_DARK, model=ROOMS + "BedFrame")
    box(bd.node, "Headboard", (0, 0.55, 0.04), (1.4, 1.1, 0.08), WOOD_DARK,
        model=ROOMS + "Headboard")
    box(bd.node, "Mattress", (0, 0.55, 1.0), (1.3, 0.2, 1.9), WHITE, collide=False,
        model=ROOMS + "Mattress")
    box(bd.node, "Pillow", (0, 0.7, 0.3), (0.9, 0.12, 0.35), WHITE, collide=False,
        model=ROOMS + "Pillow")
    blanket = part(bd.node, "Blanket", (0, 0.69, 1.3), (1.36, 0.08, 1.3), FABRIC_BLUE,
                   model=ROOMS + "Quilt")
    open_animator(bd.node, {1: clip("BlanketBack", 0.6, [
        slide("Blanket", (0, 0.69, 1.3), (0, 0.7, 1.75), 0.0, 0.6),
        track("Blanket", "scale", [(0.0, (1, 1, 1)), (0.6, (1, 1.4, 0.4))], ease="out")])})

    # The lamp on the nightstand south of the bed: with the bulb it lights up the key.
    la = Interactable(bedroom, "Lamp", "Lamp", (-4.925, 0, -1.45), 90.0,
                      "A bedside lamp without a bulb.",
                      "Screw the bulb in quickly", "Fit the bulb with care", stand=(0.0, 1.2))
    box(la.node, "Nightstand", (0, 0.275, 0.22), (0.45, 0.55, 0.4), WOOD,
        model=UNITS + "Nightstand")
    box(la.node, "Base", (0, 0.575, 0.22), (0.14, 0.05, 0.14), BRASS, collide=False,
        model=DETAILS + "LampBase")
    box(la.node, "Stem", (0, 0.68, 0.22), (0.03, 0.2, 0.03), BRASS, collide=False,
        model=DETAILS + "LampStem")
    shade = part(la.node, "Shade", (0, 0.85, 0.22), (0.3, 0.25, 0.3), rgb(0.95, 0.85, 0.6),
                 "Cylinder", model=ROOMS + "LampShade")
    box(la.node, "LampBulb", (0, 0.8, 0.22), (0.06, 0.09, 0.06), rgb(1, 1, 0.8), collide=False,
        active=False, model=HOUSE + "Bulb")
    light = la.node.add(Node("LampLight", (0, 0.8, 0.22), active=False))
    light.comp("Light", type="Point", color=[1.0, 0.9, 0.7], intensity=1.2, range=3.0)
    key = item(la.node, "Key", (0.12, 0.56, 0.3), (0.03, 0.015, 0.1), BRASS, items["Key"])
    open_animator(la.node, {1: clip("LightUp", 0.6, [show("LampBulb", 0.2),
                                                     show("LampLight", 0.4)])})
    # A dropped bulb falls from the player's hand and breaks on the floor; the noise carries.
    drop = group(bedroom, "DroppedBulb", (-4.25, 1.0, -1.45))
    drop.comp("GenericObjects", ObjectType="windowL4")
    glass = drop.add(Node("Glass", active=False))
    mesh(glass, (0.06, 0.09, 0.06), rgb(1, 1, 0.85), model=HOUSE + "Bulb")
    glass.comp("SphereCollider", radius=0.04)
    glass.comp("RigidBody", mass=0.05)
    glass.comp("GenericObjects", ObjectType="bulb")
    glass.comp("AudioSource", clip="glass", playOnAwake=True)
    animator(drop, [clip("Drop", 1.4, [show("Glass", 0.0)], [event(1.3, "playerCapture")])],
             [("Drop", "Drop")])
    la.set(SecondaryObject=key, ThirdObject=drop)

    # The music box, hidden under the bed until the bed is searched; it ends up on the chest.
    mb = Interactable(bedroom, "MusicBox", "Musicbox",
                      bedroom.local_of(chest.world((0, 0.5, 0.225))), 90.0,
                      "A music box with a little winding key.",
                      "Wind it up", "Open the lid", stand=(0.0, 1.15))
    mb.node.active = False
    mb_box = part(mb.node, "Box", (0, 0.07, 0), (0.26, 0.14, 0.19), rgb(0.55, 0.25, 0.35),
                  model=ROOMS + "MusicBox")
    lid_hinge = mb.node.add(Node("LidHinge", (0, 0.14, -0.095)))
    box(lid_hinge, "Lid", (0, 0.015, 0.095), (0.27, 0.03, 0.2), rgb(0.6, 0.3, 0.4),
        collide=False, model=ROOMS + "MusicBoxLid")
    bulb = item(mb.node, "Bulb", (0.06, 0.1, 0.0), (0.05, 0.07, 0.05), rgb(1, 1, 0.85),
                items["Bulb"], "Sphere")
    # The dancer stands in the box's well, under the lid until it opens.
    ballerina = box(mb.node, "Ballerina", (-0.06, 0.17, 0.0), (0.03, 0.07, 0.03),
                    rgb(1.0, 0.7, 0.8), collide=False, look=False)
    prop(ballerina, DETAILS + "Dancer", (-0.015, -0.12, -0.015), (0.015, -0.007, 0.015))
    mechanism = mb.node.add(Node("Mechanism", (0, 0.05, -0.1)))
    mechanism.comp("GenericObjects", enabled=False, ObjectType="MusicBox", MusicBoxWindTime=8.0,
                   musicBoxSpeed=120.0, objectToMove=ballerina)
    box(mechanism, "Winder", (0, 0.0, -0.02), (0.04, 0.04, 0.02), BRASS, collide=False,
        model=DETAILS + "Winder")
    open_animator(mb.node, {1: clip("LidOpen", 0.6, [swing("LidHinge", -100.0, 0.0, 0.6,
                                                           axis=0)],
                                    [event(0.2, "PlaySound", LIST_INDEX["music_box"])])})
    mb.set(GenericObjects=[mechanism])

    # The ceiling fan in the middle of the room; pulled once, it spins up and blows the comic
    # off the bookcase.
    fa = Interactable(bedroom, "CeilingFan", "Fan", (-1.0, 0, -1.2), 0.0,
                      "A ceiling fan with a dangling pull cord.",
                      "Yank the cord hard", "Pull the cord once", stand=(0.0, 0.9))
    downrod = box(fa.node, "Rod", (0, 2.47, 0), (0.04, 0.26, 0.04), BRASS, collide=False,
                  look=False)
    prop(downrod, DETAILS + "FanDownrod", (-0.07, -0.13, -0.07), (0.07, 0.13, 0.07))
    motor = part(fa.node, "Motor", (0, 2.3, 0), (0.3, 0.15, 0.3), BRASS, "Cylinder",
                 model=UNITS + "FanMotor")
    cord = box(fa.node, "Cord", (0.12, 2.0, 0), (0.01, 0.5, 0.01), rgb(0.9, 0.9, 0.9),
               collide=False, look=False)
    prop(cord, DETAILS + "PullCord", (-0.015, -0.25, -0.015), (0.015, 0.25, 0.015))
    blades = fa.node.add(Node("Blades", (0, 2.2, 0)))
    blades.comp("GenericObjects", ObjectType="fan", Speed=0.0)
    for i in range(4):
        box(blades, "Blade%d" % i, (0, 0, 0), (1.0, 0.02, 0.12), WOOD_LIGHT, collide=False,
            yaw=45.0 * i, model=ROOMS + "FanBlades")
    animator(blades, [clip("Rattle", 0.8, [track("", "position", [
        (0.0, (0, 2.2, 0)), (0.1, (0.02, 2.18, 0)), (0.2, (-0.02, 2.2, 0.01)),
        (0.3, (0.02, 2.19, -0.01)), (0.4, (0, 2.2, 0))])])], [("Rattle", "Rattle")])
    animator(fa.node, [], [("Still", "")], params=["isOpen_Obj_1"])

    # The bookcase on the south wall with the comic on top.
    co = Interactable(bedroom, "Bookcase", "Comic", (-1.9, 0, 2.925), 180.0,
                      "A comic book, blown open on the stool.",
                      "Flip to the last page", "Read the marked page", stand=(0.0, 1.4))
    shelf_unit(co.node, "Shelves", (0, 0, 0), 0.0, (0.9, 1.8, 0.3), (0.3, 0.8, 1.3))
    box(co.node, "Footstool", (0.35, 0.225, 0.75), (0.4, 0.45, 0.4), FABRIC_RED,
        model=UNITS + "Footstool")
    book = part(co.node, "Comic", (0, 1.815, 0.15), (0.17, 0.03, 0.26), rgb(0.95, 0.8, 0.2),
                look=False)
    prop(book, PAPERS + "Comic", (-0.085, -0.015, -0.13), (0.085, -0.003, 0.13))
    # The last page, open over the cover.
    page = box(book, "Face", (0, 0.02, 0.0), (0.12, 0.005, 0.12), rgb(0.2, 0.9, 0.3),
               collide=False, active=False, look=False)
    prop(page, PAPERS + "ComicPage", (-0.06, -0.023, -0.06), (0.06, -0.0185, 0.06))
    animator(co.node, [
        clip("Blown", 1.0, [
            track("Comic", "position", [(0.0, (0, 1.815, 0.15)), (0.4, (0.25, 1.9, 0.5)),
                                        (1.0, (0.35, 0.465, 0.75))]),
            track("Comic", "rotation", [(0.0, (0, 0, 0)), (1.0, (0, 120.0, 0))])]),
        clip("LastPage", 0.5, [show("Comic/Face", 0.3)])],
        [("Blown", "Blown"), ("Open2", "LastPage")], [("Blown", "Open2", "isOpen_Obj_2")],
        ["isOpen_Obj_1", "isOpen_Obj_2"], default="Blown")
    L.canvas.hint_text.get("Text")["text"] = \
        "A drawing in the comic: a music box hidden under a bed."
    co.set(ObjectsToDisable=[book, L.canvas.hint], ObjectsToEnable=[L.canvas.hint])
    fa.set(SecondaryObject=co.node, ThirdObject=blades)

    # The wardrobe: the cupboard camera's sequence (entering the bedroom) opens it by itself.
    wr = group(bedroom, "Wardrobe", (1.425, 0, -2.8), -90.0)
    # It hosts the action that sends the close-up camera back; it is never played itself.
    wr.comp("MoveObjectController", ObjectType="Cuboard")
    for name, pos, size in (("SideL", (-0.59, 1.05, 0.3), (0.03, 2.1, 0.6)),
                            ("SideR", (0.59, 1.05, 0.3), (0.03, 2.1, 0.6)),
                            ("Top", (0, 2.085, 0.3), (1.2, 0.03, 0.6)),
                            ("BackPanel", (0, 1.05, 0.015), (1.2, 2.1, 0.03)),
                            ("Bottom", (0, 0.05, 0.3), (1.16, 0.1, 0.6))):
        box(wr, name, pos, size, WOOD_DARK, look=False)
    prop(wr, CABINETS + "Wardrobe", (-0.605, 0.0, 0.0), (0.605, 2.1, 0.6))
    for i, x in enumerate((-0.3, 0.0, 0.3)):
        box(wr, "Coat%d" % i, (x, 1.3, 0.3), (0.25, 0.8, 0.1), [FABRIC_RED, FABRIC_GREEN,
                                                              DARK][i], collide=False,
            model=CABINETS + ("CoatTweed", "CoatGreen", "CoatDark")[i])
    box(wr, "Eyes", (0.1, 1.7, 0.08), (0.1, 0.02, 0.01), rgb(1, 0.1, 0.05), collide=False,
        emissive=True)
    for side, x, sign in (("L", -0.6, 1.0), ("R", 0.6, -1.0)):
        hinge = wr.add(Node("Door%sHinge" % side, (x, 0.1, 0.6)))
        door = box(hinge, "Door" + side, (0.3 * sign, 0.975, 0.0), (0.6, 1.95, 0.03), WOOD,
                   look=False)
        prop(door, CABINETS + "WardrobeDoor" + side, (-0.3, -0.975, -0.015), (0.3, 0.975, 0.048))
    cam_trigger = wr.add(Node("CameraTrigger", wr.local_of((0.85, 0.0, 1.5))))
    cam_trigger.comp("ObjectTrigger")
    cam_trigger.comp("BoxCollider", isTrigger=True, center=[0.0, 1.0, 0.0],
                     size=[1.2, 2.0, 1.0])
    open_animator(wr, {1: clip("DoorsOpen", 3.0, [
        show("CameraTrigger", 0.0, False), swing("DoorLHinge", -105.0, 0.3, 1.0),
        swing("DoorRHinge", 105.0, 0.3, 1.0)],
        [event(0.3, "playLockerSound"), event(0.3, "Jolt"), event(2.8, "MoveCamBack")])})
    # The doors burst open on the close-up.
    wr.comp("ViewJolt", Strength=1.8, Range=6.0)

    # The way out: the hallway door opens for the player holding the key.
    ex = group(hallway, "ExitDoor", (5.0, 0, 1.8), -90.0)
    ex.comp("GenericObjects", ObjectType="Door")
    trigger_zone(ex, (0.0, 0.9))
    door_leaf(ex, -0.45, WOOD_DARK)
    animator(ex, [clip("Open", 1.6, [swing("Hinge", 100.0, 0.0, 1.2)],
                       [event(1.5, "PlayerWin")])], [("Open", "Open")])

    tv_cam, screen = level_props(h, lm, {
        "card": (0.2, 0.76, 2.6), "wonky": (-4.92, 1.6, 1.8), "wonky_yaw": 90.0,
        "tv": (0.9, 0, -0.3), "tv_yaw": -90.0, "vent1": (4.9, 0.3, -2.5),
        "vent2": (-4.9, 0.3, 2.6), "look": (4.9, 1.0, 1.8), "shelf": (-1.9, 1.85, 2.8)})
    wardrobe_end = L.cameras.add(Node("WardrobeCamEnd", (-0.2, 1.5, -2.8)))
    lm.update(Bulb=bulb, CuboardGameObj=wr, CuboardCamEndPoint=wardrobe_end, SequnceToPlay=2,
              OtherCamers=[L.camera_at("UnderBedCam", (-2.25, 0.14, -2.3), (-4.2, 0.1, -2.6), 55.0),
                           L.camera_at("FanCam", (0.2, 1.8, 0.6), (-1.0, 2.2, -1.2)),
                           L.camera_at("ExitDoorCam", (3.8, 1.6, 1.8), (5.0, 1.1, 1.8))],
              DoorCam=L.camera_at("DoorCam", (3.6, 1.8, 2.5), (5.0, 1.0, 1.8)),
              TvCam=L.camera_at("TvCam", tv_cam, h.local_of(screen.world()), 48.0))
    L.inv["UseableItems"] = [hands["HandBulb"], hands["HandKey"], hands["HandBulb"]]
    L.em["EffectList"] = [L.glass, night_glow]
    L.spawn_points([(4.3, -3.3), (-4.4, 2.4), (0.8, 0.0), (4.4, -0.5)])
    bd.set(ObjectsToEnable=[mb.node])

    bed_chain = (play(bd, blanket, "right", 2.5) + play(mb, mb_box, "right", 3.5) +
                 play(la, shade, "right", 2.0) + [walk(ex), wait(3.0)])
    L.path("scenario2-win", 2, "win",
           "Look under the bed (the music box), open the music box (a bulb), fit the bulb in "
           "the lamp (it lights up the key), and walk to the door.", bed_chain)
    fan_comic = play(fa, motor, "right", 4.0) + play(co, book, "right", 2.5)
    L.path("scenario1-win", 1, "win",
           "Pull the fan's cord once (the comic blows off the bookcase), read the comic's "
           "marked page (the level switches to its second scenario), then the bed, the music "
           "box, the lamp and the door.", fan_comic + bed_chain)
    L.path("fan-retry-win", 1, "win",
           "Yank the fan's cord (it only rattles), step away and back, pull it once, and go on "
           "as in the first scenario.",
           play(fa, motor, "wrong", 1.5) + [walk(bd)] + fan_comic + bed_chain)
    L.path("comic-last-page-lose", 1, "lose",
           "Fan, then flip the comic to its last page: caught 2 s later.",
           play(fa, motor, "right", 4.0) + play(co, book, "wrong", 1.0))
    L.path("music-box-wound-lose", 2, "lose",
           "Look under the bed, then wind the music box: when it runs down, the enemy comes.",
           play(bd, blanket, "right", 2.5) + play(mb, mb_box, "wrong", 1.0), settle=30.0)
    L.path("bulb-dropped-lose", 2, "lose",
           "Bed and music box, then rush the bulb into the lamp: it drops and shatters, and "
           "the noise brings the enemy.",
           play(bd, blanket, "right", 2.5) + play(mb, mb_box, "right", 3.5) +
           play(la, shade, "wrong"))
    L.path("door-without-key-none", None, "none",
           "Walk straight to the door: without the key it stays shut.",
           [walk(ex), wait(3.0)], settle=5.0)
    return L


# ---------------------------------------------------------------------------------------------
# Writing

MANIFEST = {"scenes": [{"name": "MainMenu", "file": "MainMenu.json"}] +
                      [{"name": "Level%d" % i, "file": "Level%d.json" % i} for i in range(1, 5)]}


def outputs():
    files = {SCENES / "manifest.json": MANIFEST, SCENES / "MainMenu.json": menu_scene()}
    for build in (level1, level2, level3, level4):
        level = build()
        files[SCENES / ("Level%d.json" % level.index)] = level.scene()
        files[WALKTHROUGHS / ("level%d.json" % level.index)] = level.walkthrough()
    return {path: dump(data) + "\n" for path, data in files.items()}


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    wrote_scene = False
    for path, text in outputs().items():
        old = path.read_text(encoding="utf-8") if path.exists() else None
        if old == text:
            continue
        if check:
            stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            print("wrote", path.relative_to(ROOT))
            wrote_scene = wrote_scene or path.parent == ROOT / "scenes"
    for path in stale:
        print("out of date:", path.relative_to(ROOT), file=sys.stderr)
    if wrote_scene:
        print("scenes changed: bake their navigation meshes again with ./play bake-nav")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
