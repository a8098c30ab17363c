"""The house: walls with their openings and trim, rooms, rugs, and the furniture and
backdrops the levels share.
"""

from .kit import (BRASS, CABINETS, CASING, CEILING, DETAILS, DOOR_HEIGHT, DOOR_WIDTH, EXTERIOR,
    FLOOR_SURFACES, HOUSE, Node, SKIRTING, TRIM_WHITE, WALL_END_TRIM, WALL_HEIGHT, WALL_THICKNESS,
    WOOD, WOOD_DARK, box, group, mesh, prop, rgb, surface)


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
        # The glass dome below its brass fitter and rose, which touches the ceiling.
        mesh(lamp, (0.316, 0.2, 0.316), rgb(1.0, 0.97, 0.85), "Sphere", offset=(0, 0.02, 0),
             emissive=True, model="props/house.glb#CeilingLamp")
    return r


def rug(parent, name, pos, size, color):
    return box(parent, name, (pos[0], 0.005, pos[1]), (size[0], 0.01, size[1]),
               [min(1.0, c * 1.6) for c in color[:3]] + [1.0], collide=False, material="carpet")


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


def house_at_night():
    """Behind the menu: the house seen from its garden at night, under the moon. Nothing here
    collides."""
    night = Node("Backdrop")
    box(night, "Sky", (0, 20, -24), (120, 70, 0.2), rgb(0.12, 0.16, 0.36), collide=False,
        emissive=True)
    box(night, "Moon", (16, 10, -22), (2.4, 2.4, 2.4), rgb(0.95, 0.93, 0.82), shape="Sphere",
        collide=False, emissive=True)
    for k, (x, y) in enumerate([(-12, 9), (-6, 11), (2, 12.5), (12, 10), (-16, 6), (16, 13),
                                (-2, 9.5), (9, 14)]):
        box(night, "Star%d" % k, (x, y, -23), (0.12, 0.12, 0.12), rgb(0.9, 0.9, 1.0),
            shape="Sphere", collide=False, emissive=True)
    box(night, "Lawn", (0, -0.1, -4), (60, 0.2, 40), rgb(1.0, 1.0, 1.0), collide=False,
        material="grass")
    # The path runs from the door past the bottom of the picture.
    for k in range(3):
        box(night, "Path%d" % k if k else "Path", (0, -0.04, -3.5 + 7 * k), (1.2, 0.1, 7),
            rgb(0.3, 0.28, 0.26), collide=False, model=EXTERIOR + "GardenPath")
    # Night mist: veils behind the house, each a little more of the sky's colour, so the lawn
    # fades into the distance instead of ending at a hard horizon.
    for k in range(10):
        top = 0.6 + 0.35 * k
        box(night, "Mist%d" % k, (0, (top - 1.0) / 2, -14.0 - 1.2 * k), (90, top + 1.0, 0.05),
            rgb(0.1, 0.12, 0.24, 0.16), collide=False, emissive=True)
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
    cam = night.add(Node("Camera", (0, 1.2, 10.5), euler=(1.5, 0.0, 0.0), tag="MainCamera"))
    cam.comp("Camera", fieldOfView=60.0)
    return night
