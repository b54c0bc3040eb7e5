#!/usr/bin/env python3
"""Draws the browser build's icons: a ramp under an evening sky with a car leaping over it, in the
game's colours. Written at build time by tools/web.sh, so no picture is kept in the repository.

    python3 tools/web_icons.py OUT_DIR

Writes icon-192.png, icon-512.png (rounded corners), icon-maskable-512.png (full bleed, the
picture inside the safe circle) and favicon.ico (16 and 32 px PNGs)."""

import math
import os
import struct
import sys
import zlib

NAVY = (13, 20, 41)
DUSK = (38, 70, 140)
GLOW = (255, 158, 13)  # the game's orange
ROAD = (18, 22, 34)
STRIPE = (255, 217, 51)  # the game's gold
CAR = (38, 179, 255)  # the game's blue


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def cover(d, px):
    """How much of a pixel a shape covers, from its signed distance in units of the picture."""
    return min(1.0, max(0.0, 0.5 - d / px))


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def ramp(x, y):
    """Below the curve that rises from the lower left to a kicker at the right: < 0 inside."""
    top = 0.86 - 0.34 * max(0.0, x - 0.1) ** 2 / 0.49 if x <= 0.8 else 2.0
    return top - y if x <= 0.8 else x - 0.8


def pixel(x, y, px):
    """Colour at (x, y) in 0..1 of the picture, y down."""
    c = mix(NAVY, DUSK, y / 0.55) if y < 0.55 else mix(DUSK, GLOW, (y - 0.55) / 0.4)
    # The sun low behind the road, the road and its edge stripe.
    sun = math.hypot(x - 0.3, y - 0.68) - 0.13
    c = mix(c, GLOW, cover(sun, px) * 0.85)
    d = ramp(x, y)
    c = mix(c, STRIPE, cover(d, px))
    c = mix(c, ROAD, cover(d + 0.035, px))
    # The car in the air, nose up.
    a = math.radians(18)
    u = (x - 0.56) * math.cos(a) - (y - 0.3) * math.sin(a)
    v = (x - 0.56) * math.sin(a) + (y - 0.3) * math.cos(a)
    body = rounded_box(u, v, 0, 0, 0.17, 0.05, 0.04)
    cabin = rounded_box(u, v, -0.02, -0.07, 0.08, 0.04, 0.035)
    c = mix(c, CAR, cover(min(body, cabin), px))
    for wx in (-0.1, 0.1):
        wheel = math.hypot(u - wx, v - 0.05) - 0.045
        c = mix(c, ROAD, cover(wheel, px))
    return c


def draw(size, corner, inset=0.0):
    """RGBA rows; `corner` rounds the picture's corners (0: a full square), `inset` shrinks the
    picture toward the centre (for masks that cut a circle)."""
    px = 1.0 / size
    rows = []
    for j in range(size):
        row = bytearray()
        for i in range(size):
            x, y = (i + 0.5) * px, (j + 0.5) * px
            sx, sy = 0.5 + (x - 0.5) / (1 - 2 * inset), 0.5 + (y - 0.5) / (1 - 2 * inset)
            r, g, b = pixel(min(max(sx, 0), 1), min(max(sy, 0), 1), px / (1 - 2 * inset))
            alpha = cover(rounded_box(x, y, 0.5, 0.5, 0.5, 0.5, corner), px) if corner else 1.0
            row += bytes((round(r), round(g), round(b), round(alpha * 255)))
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + r for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(pngs):
    """An .ico holding PNG pictures (every current browser reads them)."""
    head = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries, data = b"", b""
    for size, body in pngs:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset + len(data))
        data += body
    return head + entries + data


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    files = {
        "icon-192.png": png(192, draw(192, 0.18)),
        "icon-512.png": png(512, draw(512, 0.18)),
        # Launchers cut their own shape; the picture keeps inside the middle 80 %.
        "icon-maskable-512.png": png(512, draw(512, 0, 0.1)),
        "favicon.ico": ico([(s, png(s, draw(s, 0.18))) for s in (16, 32)]),
    }
    for name, body in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(body)
    return 0


if __name__ == "__main__":
    sys.exit(main())
