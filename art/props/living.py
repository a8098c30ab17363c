"""The living rooms' furniture: sofa, armchair and its cushion, tables, chairs, bookcases with
books, the fireplace with its guard and fire, the portrait, magazines, the old television and the
aquarium's fish, gravel and plants."""

import math
import os
import random
import sys

import bpy
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
random.seed(7)

velvet = a.surface("fabric", (0.53, 0.15, 0.13))
green_velvet = a.surface("fabric", (0.58, 0.1, 0.083))
oak = a.surface("wood", (0.94, 0.92, 0.88))
walnut = a.surface("wood_dark", (0.91, 0.85, 0.74))
iron = a.surface("metal", (0.11, 0.11, 0.11))
brass = a.surface("metal", (1.27, 0.93, 0.37))
soot = a.surface("paint_white", (0.04, 0.035, 0.03))
ash_log = a.wood("Log", light=(0.2, 0.12, 0.07), dark=(0.06, 0.04, 0.03), scale=3.0)
flame = a.plain("Flame", (1.0, 0.5, 0.1), 0.5, emission=(1.0, 0.45, 0.08))
plastic = a.surface("paint_white", (0.065, 0.06, 0.055))
screen_glass = a.plain("Screen", (0.05, 0.07, 0.06), 0.1)
orange = a.painted("FishScales", (0.9, 0.35, 0.05), 0.3, 0.15)
leaf = a.fabric("Leaf", (0.08, 0.3, 0.08), weave=40, fuzz=0.05)
gravel_stone = a.surface("stone", (1.8, 1.6, 1.3))


# The library's bricks at their true size, mapped as the walls are, so their courses run on
# unbroken round the surround's corners.
brick = a.surface("brick", (0.95, 0.9, 0.9))
stone = a.surface("stone", (0.22, 0.215, 0.21))


def sofa():
    parts = [a.box("Base", (2.0, 0.78, 0.22), (0, 0.02, 0.2), 0.03, oak)]
    for i, x in enumerate((-0.47, 0.47)):
        parts.append(a.cushion("Seat%d" % i, (0.92, 0.7, 0.18), (x, -0.02, 0.4), velvet))
        parts.append(a.cushion("BackCushion%d" % i, (0.9, 0.2, 0.5), (x, 0.28, 0.66), velvet))
    parts.append(a.box("Back", (2.0, 0.16, 0.62), (0, 0.38, 0.52), 0.05, velvet))
    for side in (-1, 1):
        parts.append(a.cushion("Arm%d" % side, (0.16, 0.86, 0.5), (side * 0.92, 0.0, 0.45),
                               velvet))
        for y in (-0.3, 0.3):
            parts.append(a.cylinder("Foot", 0.025, 0.09, (side * 0.88, y, 0.045), 12, 0.004, oak,
                                    radius2=0.018))
    return a.join("Sofa", parts)


def armchair():
    """A wing-backed armchair in game space (-0.43..0.43, 0..1.0, -0.41..0.4), the seat's top
    at 0.42 where the loose cushion sits."""
    parts = [a.gbox("Seat", (0.6, 0.3, 0.7), (0, 0.27, 0.02), 0.04, green_velvet)]
    parts.append(a.gbox("Back", (0.84, 0.62, 0.16), (0, 0.69, -0.33), 0.06, green_velvet))
    for side in (-1, 1):
        parts.append(a.gbox("Arm", (0.13, 0.58, 0.78), (side * 0.36, 0.29, 0.0), 0.05,
                            green_velvet))
        parts.append(a.gbox("Roll", (0.15, 0.08, 0.78), (side * 0.36, 0.6, 0.0), 0.035,
                            green_velvet))
        for z in (-0.33, 0.33):
            parts.append(a.gbox("Foot", (0.05, 0.12, 0.05), (side * 0.36, 0.06, z), 0.01,
                                walnut))
    return a.join("Armchair", parts)


def loose_cushion():
    return a.join("Cushion", [a.cushion("Pad", (0.62, 0.62, 0.14), (0, 0, 0), green_velvet)])


def table():
    """A dining or writing table, 1.2 x 0.75 x 0.6: a top over an apron on tapered legs."""
    parts = [a.gbox("Top", (1.2, 0.04, 0.6), (0, 0.73, 0), 0.008, walnut)]
    parts.append(a.gbox("Apron", (1.08, 0.09, 0.48), (0, 0.665, 0), 0.004, walnut))
    for sx in (-1, 1):
        for sz in (-1, 1):
            leg = a.cylinder("Leg", 0.022, 0.7, (sx * 0.54, -sz * 0.24, 0.35), 12, 0.003, walnut,
                             radius2=0.03)
            parts.append(leg)
    return a.join("Table", parts)


def chair():
    """A spindle-back chair in game space (-0.21..0.21, 0..0.97, -0.21..0.21)."""
    parts = [a.gbox("Seat", (0.42, 0.04, 0.42), (0, 0.44, 0), 0.01, oak)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(a.cylinder("Leg", 0.016, 0.42, (sx * 0.18, -sz * 0.18, 0.21), 10, 0.003,
                                    oak))
        parts.append(a.cylinder("Post", 0.016, 0.52, (sx * 0.18, 0.19, 0.71), 10, 0.003, oak))
    parts.append(a.gbox("Crest", (0.42, 0.08, 0.03), (0, 0.93, -0.19), 0.01, oak))
    for x in (-0.09, 0.0, 0.09):
        parts.append(a.gbox("Spindle", (0.02, 0.42, 0.02), (x, 0.68, -0.19), 0.005, oak))
    return a.join("Chair", parts)


def shelf_unit():
    """An open bookcase 1.0 x 1.8 x 0.35 with boards at 0.3, 0.8 and 1.3 m; the books stand on
    them at the front."""
    w, h, d = 1.0, 1.8, 0.35
    t = 0.025
    parts = [a.gbox("Back", (w, h, 0.012), (0, h / 2, 0.006), 0.002, walnut)]
    for x in (-(w - t) / 2, (w - t) / 2):
        parts.append(a.gbox("Side", (t, h, d), (x, h / 2, d / 2), 0.004, walnut))
    parts.append(a.gbox("Top", (w + 0.03, t, d + 0.02), (0, h - t / 2, d / 2 + 0.01), 0.006,
                        walnut))
    parts.append(a.gbox("Plinth", (w, 0.08, d), (0, 0.04, d / 2), 0.004, walnut))
    for y in (0.3, 0.8, 1.3):
        parts.append(a.gbox("Board", (w - 2 * t, 0.02, d - 0.01), (0, y, d / 2), 0.003, walnut))
    return a.join("ShelfUnit", parts)


def book_row():
    """A row of books of varied heights, widths and colours, 0.9 x 0.22, spines to the front."""
    parts = []
    x = -0.45
    covers = [a.fabric("Cloth%d" % i, c, weave=300, fuzz=0.05) for i, c in enumerate(
        [(0.3, 0.05, 0.04), (0.05, 0.1, 0.25), (0.08, 0.2, 0.1), (0.35, 0.25, 0.1),
         (0.2, 0.08, 0.2), (0.4, 0.36, 0.3)])]
    while x < 0.43:
        width = random.uniform(0.022, 0.05)
        height = random.uniform(0.15, 0.22)
        lean = random.uniform(-4, 4) if random.random() < 0.15 else 0.0
        book = a.gbox("Book", (width, height, 0.16), (x + width / 2, height / 2, 0.0), 0.003,
                      random.choice(covers))
        book.rotation_euler[1] = math.radians(lean)
        parts.append(book)
        x += width + 0.002
    return a.detail(a.join("BookRow", parts), 1.2)


def fireplace():
    """The fireplace in game space (-0.9..0.9, 0..1.18, 0..0.8): brick surround, sooty opening,
    a walnut mantel and a stone hearth."""
    parts = []
    for x in (-0.6, 0.6):
        parts.append(a.gbox("Pillar", (0.4, 1.1, 0.45), (x, 0.55, 0.225), 0.01, brick))
    parts.append(a.gbox("Lintel", (0.8, 0.45, 0.45), (0, 0.875, 0.225), 0.01, brick))
    parts.append(a.gbox("Firebox", (0.8, 0.65, 0.1), (0, 0.33, 0.05), 0.0, soot))
    parts.append(a.gbox("Mantel", (1.8, 0.08, 0.55), (0, 1.14, 0.26), 0.015, walnut))
    parts.append(a.gbox("Corbel", (1.6, 0.05, 0.5), (0, 1.08, 0.24), 0.01, walnut))
    parts.append(a.gbox("Hearth", (1.8, 0.04, 0.35), (0, 0.02, 0.62), 0.008, stone))
    parts.append(a.gbox("Floor", (0.8, 0.02, 0.4), (0, 0.01, 0.25), 0.0, soot))
    return a.join("Fireplace", parts)


def fire_guard():
    """A wrought-iron guard 0.8 x 0.56: a frame with upright bars."""
    parts = [a.gbox("Rail", (0.8, 0.025, 0.025), (0, y, 0), 0.004, iron) for y in (-0.27, 0.27)]
    parts += [a.gbox("Stile", (0.025, 0.56, 0.025), (x, 0, 0), 0.004, iron) for x in (-0.39, 0.39)]
    for i in range(13):
        x = -0.36 + i * 0.06
        parts.append(a.cylinder("Bar", 0.006, 0.54, (x, 0, 0), 8, 0.0, iron, rot=(0, 0, 0)))
    for x in (-0.2, 0.2):
        parts.append(a.torus("Curl", 0.05, 0.006, (x, 0, 0.18), (90, 0, 0), iron))
    return a.join("FireGuard", parts)


def fire():
    """Logs in the grate with flames licking up from them, 0.5 x 0.25 x 0.2."""
    parts = []
    for i, (x, rz) in enumerate(((-0.08, 15), (0.08, -12), (0.0, 90))):
        parts.append(a.cylinder("Log", 0.04, 0.36, (x, 0, -0.08 + (0.05 if i == 2 else 0)), 10,
                                0.01, ash_log, rot=(0, 90, rz)))
    for i in range(7):
        x = -0.18 + i * 0.06
        h = random.uniform(0.12, 0.22)
        tongue = a.cylinder("Flame", 0.035, h, (x, random.uniform(-0.04, 0.04), -0.02 + h / 2), 8,
                            0.0, flame, radius2=0.002)
        parts.append(tongue)
    return a.join("Fire", parts)


def portrait_pixels(w, h):
    """An oil portrait, head and shoulders: a pale face lit from the upper left, dark hair, a
    black coat and white stock against a murky ground with a glow behind the head, under
    yellowed varnish. Rows run from the bottom, as Blender stores images."""
    v, u = np.mgrid[0:h, 0:w].astype(np.float32)
    u, v = u / (w - 1), v / (h - 1)
    # The canvas is 0.7 by 0.5: stretch u so circles on the canvas are circles here; the
    # sitter fills the canvas, as a bust portrait does.
    x, y = (u - 0.5) * 1.4 / 1.3, (v - 0.5) / 1.3

    def blob(cx, cy, rx, ry, soft=0.15):
        """1 inside an ellipse, falling to 0 over `soft` of its radius."""
        d = np.sqrt(((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2)
        return np.clip((1.0 - d) / soft, 0.0, 1.0)

    def paint(img, mask, colour):
        img[:] = img * (1 - mask[..., None]) + np.asarray(colour, np.float32) * mask[..., None]

    img = np.empty((h, w, 3), np.float32)
    glow = np.exp(-((x + 0.02) ** 2 + (y - 0.12) ** 2) / 0.09)
    img[:] = np.array([0.1, 0.11, 0.06])
    img += glow[..., None] * np.array([0.35, 0.28, 0.14])
    # Shoulders in a dark coat, lit on the left; a white stock at the throat below the neck.
    coat = blob(0.0, -0.56, 0.44, 0.38, 0.04)
    coat_light = np.clip(0.5 - x * 0.8, 0.2, 1.0)[..., None] * np.array([0.07, 0.06, 0.065])
    img[:] = img * (1 - coat[..., None]) + coat_light * coat[..., None]
    paint(img, blob(0.0, -0.13, 0.065, 0.09, 0.3), (0.5, 0.36, 0.29))
    paint(img, blob(0.0, -0.22, 0.075, 0.06, 0.3), (0.78, 0.74, 0.66))
    # The head: an egg shaded as a sphere lit from the upper left.
    rx, ry, cy = 0.15, 0.21, 0.1
    head = blob(0.0, cy, rx, ry, 0.06)
    nx, ny = np.clip(x / rx, -1, 1), np.clip((y - cy) / ry, -1, 1)
    nz = np.sqrt(np.clip(1 - nx ** 2 - ny ** 2, 0, 1))
    light = np.clip(-0.5 * nx + 0.45 * ny + 0.74 * nz, 0, 1)
    skin = np.stack([0.36 + 0.5 * light, 0.24 + 0.4 * light, 0.2 + 0.32 * light], -1)
    skin[..., 0] += 0.08 * blob(-0.07, cy - 0.07, 0.05, 0.04, 1.0)
    skin[..., 0] += 0.06 * blob(0.07, cy - 0.07, 0.05, 0.04, 1.0)
    img[:] = img * (1 - head[..., None]) + skin * head[..., None]
    # Eyes in their sockets: shadowed lids, whites, dark irises, brows above.
    for ex in (-0.06, 0.06):
        paint(img, 0.5 * blob(ex, cy + 0.035, 0.05, 0.03, 0.8), (0.3, 0.19, 0.15))
        paint(img, blob(ex, cy + 0.03, 0.032, 0.012, 0.4), (0.8, 0.76, 0.68))
        paint(img, blob(ex + 0.004, cy + 0.03, 0.012, 0.012, 0.3), (0.12, 0.07, 0.04))
        paint(img, blob(ex + 0.004, cy + 0.03, 0.005, 0.005, 0.5), (0.02, 0.01, 0.01))
        paint(img, blob(ex, cy + 0.044, 0.034, 0.004, 0.6), (0.15, 0.09, 0.07))
        brow = blob(ex, cy + 0.075, 0.04, 0.008, 0.5) * (1 - 0.3 * np.abs(x - ex) / 0.04)
        paint(img, brow, (0.12, 0.07, 0.04))
    # The nose: its shadow side, the tip's light, nostrils.
    paint(img, 0.6 * blob(0.018, cy - 0.01, 0.012, 0.05, 0.8), (0.38, 0.25, 0.2))
    paint(img, 0.5 * blob(-0.004, cy - 0.045, 0.016, 0.012, 1.0), (0.86, 0.68, 0.56))
    for nxs in (-0.013, 0.013):
        paint(img, blob(nxs, cy - 0.06, 0.008, 0.005, 0.6), (0.25, 0.13, 0.1))
    # The mouth: a darker upper lip, the line between, a fuller lower lip.
    paint(img, blob(0.0, cy - 0.1, 0.042, 0.009, 0.5), (0.5, 0.22, 0.2))
    paint(img, blob(0.0, cy - 0.113, 0.036, 0.011, 0.5), (0.62, 0.32, 0.28))
    paint(img, blob(0.0, cy - 0.106, 0.04, 0.003, 0.6), (0.2, 0.08, 0.07))
    paint(img, 0.4 * blob(0.0, cy - 0.15, 0.05, 0.02, 1.0), (0.4, 0.27, 0.22))
    # Hair: over the crown and down the sides, parted on the left.
    hair = blob(0.0, cy + 0.05, 0.175, 0.22, 0.1) * np.clip(
        (y - (cy + 0.1 + 0.04 * np.cos(x * 9.0))) / 0.03, 0, 1)
    hair = np.maximum(hair, blob(0.0, cy + 0.02, 0.18, 0.2, 0.1) * np.clip(
        (np.abs(x) - 0.135) / 0.02, 0, 1))
    hair *= 1 - 0.8 * blob(-0.05, cy + 0.2, 0.006, 0.05, 0.5)
    paint(img, hair, (0.09, 0.055, 0.035))
    # Brush strokes, craquelure and the varnish's warm cast.
    rng = np.random.default_rng(4)
    strokes = rng.normal(0.0, 1.0, (h // 2 + 1, w // 6 + 1)).repeat(2, 0).repeat(6, 1)[:h, :w]
    img *= (1.0 + 0.05 * strokes)[..., None]
    cracks = (np.abs(np.sin(u * 97.0 + np.sin(v * 41.0) * 2.0)) < 0.03) | (
        np.abs(np.sin(v * 83.0 + np.sin(u * 37.0) * 2.0)) < 0.03)
    img *= np.where(cracks, 0.85, 1.0)[..., None]
    img *= np.array([1.0, 0.94, 0.78])
    rgba = np.concatenate([np.clip(img, 0, 1), np.ones((h, w, 1), np.float32)], -1)
    return rgba.ravel().tolist()


def portrait():
    """The canvas: one face, so that the painting has the whole of its own atlas."""
    art = a.picture("PortraitPaint", portrait_pixels(448, 320), (448, 320), 0.7)
    bpy.ops.mesh.primitive_plane_add(size=1.0, rotation=(math.radians(90), 0, 0))
    canvas = bpy.context.active_object
    canvas.name = "Canvas"
    canvas.scale = (0.7, 0.5, 1.0)
    a.assign(canvas, art)
    canvas = a.project_front(a.join("Portrait", [canvas]))
    # Its atlas is the painting itself, laid over the whole square.
    atlas = canvas.data.uv_layers.new(name="Atlas")
    for loop, picture in zip(atlas.data, canvas.data.uv_layers["Picture"].data):
        loop.uv = picture.uv
    return canvas


def portrait_frame():
    gilt = a.metal("Gilt", (0.55, 0.38, 0.12), 0.35, 0.3)
    parts = [a.gbox("Board", (0.78, 0.58, 0.015), (0, 0, 0.0075), 0.0, walnut)]
    for y in (-0.275, 0.275):
        parts.append(a.gbox("Rail", (0.8, 0.05, 0.04), (0, y, 0.02), 0.012, gilt))
    for x in (-0.375, 0.375):
        parts.append(a.gbox("Stile", (0.05, 0.6, 0.04), (x, 0, 0.02), 0.012, gilt))
    return a.join("PortraitFrame", parts)


def magazine_pixels(w, h, hue):
    px = []
    for j in range(h):
        v = j / (h - 1)
        for i in range(w):
            u = i / (w - 1)
            col = list(hue)
            if v > 0.82:
                col = [0.9, 0.88, 0.8] if (i // 3 + j // 4) % 2 else [0.1, 0.1, 0.1]
            elif 0.2 < v < 0.75 and 0.12 < u < 0.88:
                d = ((u - 0.5) / 0.3) ** 2 + ((v - 0.47) / 0.22) ** 2
                col = [0.75, 0.6, 0.5] if d < 1 else [c * 0.6 for c in hue]
            elif v < 0.15 and u < 0.7:
                col = [0.95, 0.95, 0.9] if j % 4 < 2 else list(hue)
            px.extend(col + [1.0])
    return px


def magazine():
    cover = a.picture("MagazineCover", magazine_pixels(64, 88, (0.6, 0.08, 0.1)), (64, 88), 0.3)
    mag = a.gbox("Cover", (0.22, 0.012, 0.3), rounding=0.0, material=cover)
    a.project_top(mag)
    mag.rotation_euler[2] = math.radians(90)
    # Its cover fills the view when the player holds it: about the painted image's own pixels.
    return a.detail(a.join("Magazine", [mag]), 2.4)


def magazine_pile():
    parts = []
    for i in range(6):
        hue = random.choice([(0.6, 0.08, 0.1), (0.1, 0.2, 0.5), (0.8, 0.7, 0.2), (0.2, 0.4, 0.2)])
        cover = a.painted("Gloss%d" % i, hue, 0.3, 0.05)
        page = a.gbox("Mag", (0.3, 0.011, 0.22), (random.uniform(-0.01, 0.01), 0.012 * i, 0),
                      0.002, cover)
        page.rotation_euler[2] = math.radians(random.uniform(-6, 6))
        parts.append(page)
    return a.join("MagazinePile", parts)


def television():
    """A deep old television set, 0.6 x 0.44 x 0.4: a bakelite cabinet round a curved screen."""
    parts = [a.gbox("Case", (0.6, 0.44, 0.4), (0, 0, 0), 0.04, plastic)]
    parts.append(a.gbox("Bezel", (0.52, 0.38, 0.02), (0, 0, 0.2), 0.02, plastic))
    for x in (0.2, 0.24):
        parts.append(a.cylinder("Knob", 0.012, 0.02, (x, -0.2, -0.12), 12, 0.003, brass,
                                rot=(90, 0, 0)))
    parts.append(a.cylinder("Aerial", 0.004, 0.3, (0.1, 0.05, 0.34), 6, 0.0, brass,
                            rot=(0, 25, 0)))
    return a.join("Television", parts)


def fish():
    body = a.sphere("Body", 0.05, (0, 0, 0), (1.0, 0.25, 0.5), orange, 16)
    tail = a.cylinder("Tail", 0.025, 0.04, (-0.06, 0, 0), 3, 0.0, orange, rot=(0, 90, 0),
                      radius2=0.001)
    return a.join("Fish", [body, tail])


def gravel():
    parts = [a.gbox("Bed", (1.14, 0.03, 0.4), (0, 0.0, 0), 0.005, gravel_stone)]
    for i in range(70):
        r = random.uniform(0.008, 0.018)
        parts.append(a.sphere("Pebble", r, (random.uniform(-0.55, 0.55), random.uniform(-0.18, 0.18),
                                            0.015), (1.0, 0.8, 0.6), gravel_stone, 8))
    return a.join("Gravel", parts)


def plants():
    parts = []
    for i in range(9):
        x = random.uniform(-0.5, 0.5)
        h = random.uniform(0.15, 0.35)
        blade = a.gbox("Blade", (0.03, h, 0.004), (x, h / 2, random.uniform(-0.12, 0.12)), 0.0,
                       leaf)
        blade.rotation_euler = (math.radians(random.uniform(-12, 12)), 0,
                                math.radians(random.uniform(0, 180)))
        parts.append(blade)
    return a.detail(a.join("Plants", parts), 1.3)


objects = [sofa(), armchair(), loose_cushion(), table(), chair(), shelf_unit(), book_row(),
           fireplace(), fire_guard(), fire(), portrait_frame(), magazine(), magazine_pile(),
           television(), fish(), gravel(), plants()]
a.family("living", objects, 1024)
# The painting has its own atlas: in the family's it got a few dozen texels and its
# neighbours bled into it at a distance.
a.family("portrait", [portrait()], 512, unwrap=False)
