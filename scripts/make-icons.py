#!/usr/bin/env python3
"""Draws the program's logo (a faceted gem in a gold ring) as PNG and ICO files.

Run by hand when the artwork changes; the outputs are committed:
web/assets/public/logo.png, favicon.png, favicon.ico and config/icons/*.png.
"""
import math
import struct
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
GOLD = (179, 146, 82)
INK = (37, 41, 35)
PAPER = (247, 245, 240)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def pixel(x, y, size):
    """RGBA of the logo at (x, y), sampled 4x4 for smooth edges."""
    acc = [0, 0, 0, 0]
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4) / size * 2 - 1
            v = (y + (sy + 0.5) / 4) / size * 2 - 1
            r = math.hypot(u, v)
            if r > 0.98:
                continue
            colour = INK
            if r > 0.86:
                colour = GOLD
            else:
                # A gem: a crown (upper trapezoid) over a pavilion (lower triangle).
                top, girdle, tip = -0.42, -0.12, 0.58
                in_crown = top <= v <= girdle and abs(u) <= 0.34 + (v - top) / (girdle - top) * 0.22
                in_pavilion = girdle < v <= tip and abs(u) <= 0.56 * (tip - v) / (tip - girdle)
                if in_crown or in_pavilion:
                    facet = (math.floor((u + 1) * 4) + (1 if in_crown else 0)) % 2
                    colour = mix(GOLD, PAPER, 0.35 if facet else 0.0)
            acc[0] += colour[0]
            acc[1] += colour[1]
            acc[2] += colour[2]
            acc[3] += 255
    n = 16
    alpha = acc[3] / n
    if alpha == 0:
        return (0, 0, 0, 0)
    return (round(acc[0] / (acc[3] / 255)), round(acc[1] / (acc[3] / 255)), round(acc[2] / (acc[3] / 255)), round(alpha))


def png(size):
    rows = bytearray()
    for y in range(size):
        rows.append(0)
        for x in range(size):
            rows.extend(pixel(x, y, size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset + len(blobs))
        blobs += data
    return header + entries + blobs


def main():
    public = ROOT / "web" / "assets" / "public"
    icons = ROOT / "config" / "icons"
    public.mkdir(parents=True, exist_ok=True)
    icons.mkdir(parents=True, exist_ok=True)
    (public / "logo.png").write_bytes(png(256))
    (public / "favicon.png").write_bytes(png(64))
    (public / "favicon.ico").write_bytes(ico([(16, png(16)), (32, png(32)), (48, png(48))]))
    for size in (32, 128):
        (icons / f"{size}x{size}.png").write_bytes(png(size))
    (icons / "128x128@2x.png").write_bytes(png(256))


if __name__ == "__main__":
    main()
