"""Printed and written paper: the bedroom's comic with its painted cover and the page that
shows a music box under a bed, and the notes the house hides (lying down and pinned upright).

The pictures are painted here, pixel by pixel, and baked into the family's own atlas (paper is
small, and in a family of furniture it would get a handful of texels). Each prop is modelled in
the game's axes (x across, y up, z toward the viewer) in the box its renderer gives it."""

import math
import os
import random
import sys

import bmesh
import bpy
import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import eh_art as a  # noqa: E402

a.reset()
random.seed(17)

page_paper = a.painted("Pages", (0.86, 0.82, 0.7), 0.9, 0.06)
back_cover = a.painted("BackCover", (0.75, 0.12, 0.06), 0.4, 0.06)

# 5 x 7 capitals for the cover's title, rows from the top.
GLYPHS = {
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
}


class Canvas:
    """An RGB image being painted, (0, 0) at the bottom left; coordinates in 0..1."""

    def __init__(self, w, h, ground):
        self.w, self.h = w, h
        v, u = np.mgrid[0:h, 0:w].astype(np.float32)
        self.u, self.v = u / (w - 1), v / (h - 1)
        self.img = np.empty((h, w, 3), np.float32)
        self.img[:] = ground

    def fill(self, mask, colour):
        m = np.clip(mask.astype(np.float32), 0, 1)[..., None]
        self.img[:] = self.img * (1 - m) + np.asarray(colour, np.float32) * m

    def rect(self, u0, v0, u1, v1):
        return (self.u >= u0) & (self.u <= u1) & (self.v >= v0) & (self.v <= v1)

    def disc(self, cu, cv, r, aspect=1.0):
        return ((self.u - cu) * aspect) ** 2 + (self.v - cv) ** 2 <= r * r

    def text(self, words, u0, v0, cell, colour, outline=None):
        """Block capitals from the bottom left corner (u0, v0), each pixel `cell` wide in u
        (and as tall in v as the image's aspect makes it square)."""
        cell_v = cell * self.w / self.h
        u = u0
        for ch in words:
            glyph = GLYPHS.get(ch)
            if glyph:
                for row, bits in enumerate(glyph):
                    for col, bit in enumerate(bits):
                        if bit == "1":
                            x0 = u + col * cell
                            y0 = v0 + (6 - row) * cell_v
                            if outline:
                                self.fill(self.rect(x0 - cell * 0.35, y0 - cell_v * 0.35,
                                                    x0 + cell * 1.35, y0 + cell_v * 1.35),
                                          outline)
                for row, bits in enumerate(glyph):
                    for col, bit in enumerate(bits):
                        if bit == "1":
                            x0 = u + col * cell
                            y0 = v0 + (6 - row) * cell_v
                            self.fill(self.rect(x0, y0, x0 + cell, y0 + cell_v), colour)
            u += 6 * cell

    def halftone(self, mask, colour, pitch=6.0, size=0.35):
        """Printed dots over `mask`, as cheap comics were coloured."""
        px, py = self.u * self.w / pitch, self.v * self.h / pitch
        dots = (px - np.round(px)) ** 2 + (py - np.round(py)) ** 2 < size * size
        self.fill(mask & dots, colour)

    def pixels(self, grain=0.04, seed=1):
        rng = np.random.default_rng(seed)
        img = self.img * (1.0 + grain * rng.normal(0.0, 1.0, self.img.shape[:2]))[..., None]
        rgba = np.concatenate([np.clip(img, 0, 1), np.ones((self.h, self.w, 1), np.float32)],
                              -1)
        return rgba.ravel().tolist()


INK = (0.04, 0.03, 0.05)


def house_silhouette(c, cu, base, width, height, windows=(1.0, 0.85, 0.3)):
    """A gabled house in black with lit windows, its foot at v = `base`."""
    wall_top = base + height * 0.6
    c.fill(c.rect(cu - width / 2, base, cu + width / 2, wall_top), INK)
    roof = (c.v >= wall_top) & (c.v <= base + height) & (
        np.abs(c.u - cu) <= (width * 0.58) * (1 - (c.v - wall_top) / (height * 0.4)))
    c.fill(roof, INK)
    c.fill(c.rect(cu + width * 0.22, wall_top + height * 0.15, cu + width * 0.32,
                  base + height * 0.95), INK)
    for du in (-0.28, 0.0, 0.28):
        for dv in (0.12, 0.36):
            c.fill(c.rect(cu + du * width - width * 0.07, base + dv * height,
                          cu + du * width + width * 0.07, base + (dv + 0.12) * height), windows)


def cover_pixels(w, h):
    """The comic's cover: a yellow masthead with the red title, a night scene of a haunted house
    under a huge moon with bats, a price box, a red strip along the foot."""
    c = Canvas(w, h, (0.95, 0.82, 0.12))
    # The night scene: violet to deep blue, dotted.
    scene = c.rect(0.05, 0.1, 0.95, 0.76)
    sky = np.stack([0.28 - 0.2 * c.v, 0.08 + 0.02 * c.v, 0.32 + 0.1 * c.v], -1)
    c.img[:] = np.where(scene[..., None], sky, c.img)
    c.halftone(scene & (c.v > 0.35), (0.55, 0.2, 0.55), 5.0, 0.3)
    c.fill(scene & c.disc(0.62, 0.56, 0.19, w / h), (0.98, 0.93, 0.6))
    c.fill(scene & c.disc(0.66, 0.6, 0.05, w / h), (0.88, 0.8, 0.45))
    c.fill(scene & c.disc(0.55, 0.5, 0.03, w / h), (0.88, 0.8, 0.45))
    # The hill and the house on it, a dead tree at the left.
    hill = scene & (c.v < 0.2 + 0.08 * np.cos((c.u - 0.55) * 4.0))
    c.fill(hill, (0.02, 0.05, 0.03))
    house_silhouette(c, 0.6, 0.24, 0.36, 0.28)
    c.fill(scene & c.rect(0.17, 0.2, 0.2, 0.5), INK)
    for k, (du, dv, length) in enumerate(((0.05, 0.44, 0.1), (-0.06, 0.4, 0.08),
                                           (0.04, 0.34, 0.07))):
        branch = scene & (np.abs((c.v - dv) - (c.u - 0.185) * (0.6 if du > 0 else -0.6)) < 0.008)
        branch &= (np.abs(c.u - 0.185 - du / 2) < length / 2)
        c.fill(branch, INK)
    # Bats against the moon.
    for bu, bv in ((0.5, 0.66), (0.7, 0.7), (0.78, 0.5)):
        wing = scene & (np.abs(c.v - bv - 0.02 * np.abs(np.sin((c.u - bu) * 60))) < 0.006) & (
            np.abs(c.u - bu) < 0.04)
        c.fill(wing, INK)
        c.fill(scene & c.disc(bu, bv, 0.008, w / h), INK)
    # Frame lines round the scene.
    for u0, v0, u1, v1 in ((0.04, 0.09, 0.96, 0.1), (0.04, 0.76, 0.96, 0.77),
                           (0.04, 0.09, 0.05, 0.77), (0.95, 0.09, 0.96, 0.77)):
        c.fill(c.rect(u0, v0, u1, v1), INK)
    # The masthead.
    c.text("WEIRD", 0.08, 0.875, 0.028, (0.85, 0.08, 0.05), INK)
    c.text("TALES", 0.25, 0.79, 0.028, (0.85, 0.08, 0.05), INK)
    c.fill(c.rect(0.8, 0.82, 0.95, 0.97), (0.97, 0.95, 0.9))
    c.text("10C", 0.815, 0.86, 0.0075, INK)
    c.fill(c.rect(0.0, 0.0, 1.0, 0.08), (0.8, 0.1, 0.06))
    c.halftone(c.rect(0.0, 0.0, 1.0, 0.08), (0.95, 0.82, 0.12), 4.0, 0.25)
    c.fill(~c.rect(0.012, 0.008, 0.988, 0.992), (0.85, 0.8, 0.7))
    return c.pixels(0.03, 2)


def page_pixels(w, h):
    """The comic's last page, open: two panels, a bedroom in the night and, under the bed, a
    music box with notes rising from it; speech captions in the corners."""
    c = Canvas(w, h, (0.93, 0.9, 0.8))
    top = c.rect(0.06, 0.53, 0.94, 0.95)
    low = c.rect(0.06, 0.05, 0.94, 0.47)
    for panel in (top, low):
        c.fill(panel, (0.16, 0.18, 0.35))
    c.halftone(top, (0.3, 0.32, 0.55), 4.0, 0.3)
    # Upper panel: a window with a moon, the bed's shape.
    c.fill(c.rect(0.6, 0.7, 0.85, 0.9), (0.85, 0.82, 0.55))
    c.fill(c.rect(0.72, 0.7, 0.73, 0.9) | c.rect(0.6, 0.795, 0.85, 0.805), INK)
    c.fill(c.rect(0.12, 0.58, 0.55, 0.66), (0.55, 0.3, 0.15))
    c.fill(c.rect(0.12, 0.66, 0.55, 0.7), (0.9, 0.9, 0.85))
    c.fill(c.rect(0.1, 0.58, 0.13, 0.8), (0.45, 0.24, 0.12))
    # Lower panel: under the bed, close: the frame across the top, the box with its lid open.
    c.fill(c.rect(0.06, 0.38, 0.94, 0.47), (0.45, 0.24, 0.12))
    c.fill(c.rect(0.35, 0.1, 0.7, 0.22), (0.75, 0.3, 0.45))
    c.fill(c.rect(0.35, 0.22, 0.7, 0.24), (0.85, 0.7, 0.25))
    lid = (c.u > 0.35) & (c.u < 0.7) & (np.abs(c.v - 0.24 - (c.u - 0.35) * 0.35) < 0.015)
    c.fill(lid, (0.75, 0.3, 0.45))
    for nu, nv in ((0.45, 0.3), (0.56, 0.33), (0.64, 0.29)):
        c.fill(c.disc(nu, nv, 0.02, w / h), (0.98, 0.9, 0.4))
        c.fill(c.rect(nu + 0.012, nv, nu + 0.02, nv + 0.06), (0.98, 0.9, 0.4))
    # Captions.
    c.fill(c.rect(0.08, 0.86, 0.36, 0.93), (0.98, 0.95, 0.7))
    c.fill(c.rect(0.64, 0.07, 0.92, 0.13), (0.98, 0.95, 0.7))
    for u0, v0, u1 in ((0.1, 0.9, 0.33), (0.1, 0.875, 0.28), (0.66, 0.11, 0.9),
                       (0.66, 0.085, 0.84)):
        c.fill(c.rect(u0, v0, u1, v0 + 0.008), INK)
    for panel in ((0.05, 0.52, 0.95, 0.96), (0.05, 0.04, 0.95, 0.48)):
        u0, v0, u1, v1 = panel
        c.fill(c.rect(u0, v0, u1, v1) & ~c.rect(u0 + 0.012, v0 + 0.01, u1 - 0.012, v1 - 0.01),
               INK)
    return c.pixels(0.03, 3)


def note_pixels(w, h):
    """A page torn from a notebook: faint blue rules, a red margin, lines of hurried writing in
    dark ink."""
    c = Canvas(w, h, (0.88, 0.84, 0.72))
    rows = 11
    for k in range(rows):
        v = 0.08 + k * 0.078
        c.fill(c.rect(0.0, v, 1.0, v + 0.006), (0.55, 0.65, 0.8))
    c.fill(c.rect(0.12, 0.0, 0.13, 1.0), (0.8, 0.35, 0.35))
    rng = np.random.default_rng(5)
    ink = (0.08, 0.07, 0.2)
    for k in range(2, rows - 1):
        v = 0.08 + k * 0.078 + 0.012
        u = 0.16
        end = rng.uniform(0.6, 0.92)
        while u < end:
            word = rng.uniform(0.05, 0.16)
            x = (c.u - u) / word
            inside = (x >= 0) & (x <= 1)
            wave = v + 0.022 * (0.5 + 0.5 * np.sin(x * math.pi * rng.integers(3, 7)))
            stroke = inside & (np.abs(c.v - wave) < 0.006)
            c.fill(stroke, ink)
            u += word + 0.03
    # Age: a tea-coloured stain and darker edges.
    stain = ((c.u - 0.75) ** 2 + (c.v - 0.2) ** 2) < 0.02
    c.fill(stain & ~(((c.u - 0.75) ** 2 + (c.v - 0.2) ** 2) < 0.017), (0.7, 0.58, 0.4))
    edge = np.minimum(np.minimum(c.u, 1 - c.u), np.minimum(c.v, 1 - c.v))
    c.img *= (0.85 + 0.15 * np.clip(edge / 0.06, 0, 1))[..., None]
    return c.pixels(0.03, 4)


def sheet(name, width, length, material, curl=0.0, upright=False, thickness=0.0015):
    """A sheet of paper `width` across (x) and `length` deep (z), lying flat with its edges
    lifting by `curl`, or standing facing +z with `upright`."""
    bm = bmesh.new()
    bmesh.ops.create_grid(bm, x_segments=10, y_segments=14, size=0.5)
    for v in bm.verts:
        x, y = v.co.x * width, v.co.y * length
        lift = curl * ((2 * x / width) ** 2 * 0.6 + (2 * y / length) ** 4 * 0.4)
        v.co = (x, y, lift)
    data = bpy.data.meshes.new(name)
    bm.to_mesh(data)
    bm.free()
    obj = bpy.data.objects.new(name, data)
    bpy.context.scene.collection.objects.link(obj)
    solid = obj.modifiers.new("Thick", "SOLIDIFY")
    solid.thickness = thickness
    solid.offset = 1.0
    a.smooth(obj, 60)
    a.assign(obj, material)
    if upright:
        # Stood up facing -Y in Blender (the game's +z), the picture's top upward.
        obj.rotation_euler = (math.radians(90), 0, 0)
    return obj


def comic():
    """The comic lying closed, box 0.17 x 0.012 x 0.26: the printed cover over the block of
    pages, the spine at -x."""
    cover = a.picture("ComicCover", cover_pixels(256, 384), (256, 384), 0.35)
    top = a.gbox("Cover", (0.17, 0.002, 0.26), (0, 0.005, 0), 0.0, cover)
    a.project_top(top)
    parts = [top]
    parts.append(a.gbox("Pages", (0.165, 0.009, 0.255), (0.002, -0.0005, 0), 0.001, page_paper))
    parts.append(a.gbox("Back", (0.17, 0.0015, 0.26), (0, -0.00525, 0), 0.0, back_cover))
    parts.append(a.gbox("Spine", (0.004, 0.012, 0.26), (-0.083, 0, 0), 0.0015, back_cover))
    return a.join("Comic", parts)


def comic_page():
    """The comic's last page seen open on top of it, box 0.12 x 0.005 x 0.12."""
    art = a.picture("ComicPage", page_pixels(192, 192), (192, 192), 0.6)
    page = sheet("Page", 0.12, 0.12, art, curl=0.003)
    a.project_top(page)
    return a.join("ComicPage", [page])


def note(name, upright, wide=False):
    """A handwritten note, lying (box 0.2 x 0.01 x 0.28, its top toward -z) or pinned to a wall
    facing +z (box 0.2 x 0.28 x 0.01); a `wide` one is 0.28 across and 0.2 high."""
    w, h = (0.28, 0.2) if wide else (0.2, 0.28)
    size = (224, 160) if wide else (160, 224)
    art = a.picture(name + "Writing", note_pixels(*size), size, 0.85)
    paper = sheet("Sheet", w, h, art, curl=0.0 if upright else 0.006, upright=upright)
    # Projected while the sheet is still flat: the picture's top lies toward the game's -z,
    # away from a reader in front of it, or upward once the sheet stands.
    a.project_top(paper)
    return a.join(name, [paper])


objects = [comic(), comic_page(), note("Note", False), note("NoteWide", False, True),
           note("NoteUpright", True), note("NoteUprightWide", True, True)]
a.family("papers", objects, 1024)
