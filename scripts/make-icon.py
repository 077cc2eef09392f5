#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Draws the Kalvira icon: a lime bold "K" with a typing cursor on a dark rounded panel.

Writes resources/kalvira.ico (one 48x48 image, 32 bits per pixel, the program's window icon)
and, for the hicolor theme under resources/icons/hicolor/, the same picture as an SVG and as
PNGs at every size desktops ask for. The shapes below are the one design: the bitmaps sample
them and the SVG states them as paths, so every size stays in step with the window's icon.
Standard library only; run it from anywhere after changing the picture and commit the files.
"""

import struct
import zlib
from pathlib import Path

SIZE = 48  # the design's units; also the window icon's side in pixels
SUPERSAMPLE = 8  # samples per pixel along each axis; antialiases the edges
THEME_SIZES = (16, 24, 32, 48, 64, 128, 256)

ROOT = Path(__file__).resolve().parent.parent
ICO_PATH = ROOT / "resources" / "kalvira.ico"
THEME_DIR = ROOT / "resources" / "icons" / "hicolor"
ICON_NAME = "lt.kalvira.Kalvira"

LIME = (0, 255, 0)
PANEL_TOP = (34, 44, 36)
PANEL_BOTTOM = (10, 14, 11)
RIM = (70, 110, 70)


def in_rounded_square(x, y, inset, radius):
    lo, hi = inset, SIZE - inset
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + radius), hi - radius)
    cy = min(max(y, lo + radius), hi - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def in_convex(x, y, corners):
    """Inside a convex polygon whose corners run clockwise on screen (y grows downwards)."""
    for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
        if (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
            return False
    return True


# The letter is a stem, an arm rising to the right and a leg that leaves the arm at the crotch
# so that the two strokes meet without a notch; the cursor stands apart after it.
STEM = [(8.0, 11.0), (14.5, 11.0), (14.5, 37.0), (8.0, 37.0)]
ARM = [(23.0, 11.0), (30.5, 11.0), (13.0, 35.7), (13.0, 25.1)]
LEG = [(14.9, 22.7), (22.31, 22.56), (31.5, 37.0), (24.0, 37.0)]
CURSOR = [(34.0, 34.5), (41.0, 34.5), (41.0, 37.0), (34.0, 37.0)]


def in_glyph(x, y):
    return any(in_convex(x, y, shape) for shape in (STEM, ARM, LEG, CURSOR))


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def sample(x, y):
    """Colour and alpha of the picture at one point, alpha 0..1."""
    if not in_rounded_square(x, y, 1.0, 8.0):
        return (0.0, 0.0, 0.0), 0.0
    if in_glyph(x, y):
        return LIME, 1.0
    if not in_rounded_square(x, y, 2.2, 6.8):
        return RIM, 1.0
    return mix(PANEL_TOP, PANEL_BOTTOM, y / SIZE), 1.0


def render(side):
    """Rows of straight (not premultiplied) RGBA pixels, top row first, side x side."""
    step = 1.0 / SUPERSAMPLE
    count = SUPERSAMPLE * SUPERSAMPLE
    scale = SIZE / side
    rows = []
    for py in range(side):
        row = []
        for px in range(side):
            r = g = b = a = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    (cr, cg, cb), ca = sample((px + (sx + 0.5) * step) * scale,
                                              (py + (sy + 0.5) * step) * scale)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0.0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(r / a), round(g / a), round(b / a), round(255 * a / count)))
        rows.append(row)
    return rows


def ico_bytes(rows):
    xor = bytearray()
    mask = bytearray()
    mask_stride = (SIZE + 31) // 32 * 4
    for row in reversed(rows):  # bottom-up, as in a BMP
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(xor) + len(mask),
                         0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def png_chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter: none
        for pixel in row:
            raw += bytes(pixel)
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header)
            + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + png_chunk(b"IEND", b""))


def hex_colour(colour):
    return "#" + "".join(f"{round(c):02x}" for c in colour)


def svg_rounded_square(inset, radius, fill):
    side = SIZE - 2 * inset
    return (f'  <rect x="{inset:g}" y="{inset:g}" width="{side:g}" height="{side:g}" '
            f'rx="{radius:g}" fill="{fill}"/>\n')


def svg_text():
    glyph = " ".join("M" + " L".join(f"{x:g},{y:g}" for x, y in shape) + " Z"
                     for shape in (STEM, ARM, LEG, CURSOR))
    # The panel's gradient runs over the whole canvas, as sample() shades it.
    # REUSE-IgnoreStart: the header the picture gets, not this script's.
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            "<!--\n"
            "SPDX-FileCopyrightText: 2026 Kalvira developers\n"
            "SPDX-License-Identifier: GPL-3.0-or-later\n"
            "-->\n"
            # REUSE-IgnoreEnd
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}">\n'
            "  <defs>\n"
            f'    <linearGradient id="panel" x1="0" y1="0" x2="0" y2="{SIZE}" '
            'gradientUnits="userSpaceOnUse">\n'
            f'      <stop offset="0" stop-color="{hex_colour(PANEL_TOP)}"/>\n'
            f'      <stop offset="1" stop-color="{hex_colour(PANEL_BOTTOM)}"/>\n'
            "    </linearGradient>\n"
            "  </defs>\n"
            + svg_rounded_square(1.0, 8.0, hex_colour(RIM))
            + svg_rounded_square(2.2, 6.8, "url(#panel)")
            + f'  <path d="{glyph}" fill="{hex_colour(LIME)}"/>\n'
            "</svg>\n")


def write(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    print(f"wrote {path}")


def main():
    write(ICO_PATH, ico_bytes(render(SIZE)))
    write(THEME_DIR / "scalable" / "apps" / f"{ICON_NAME}.svg", svg_text().encode())
    for side in THEME_SIZES:
        write(THEME_DIR / f"{side}x{side}" / "apps" / f"{ICON_NAME}.png", png_bytes(render(side)))


if __name__ == "__main__":
    main()
