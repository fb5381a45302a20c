#!/usr/bin/env python3
"""Draws the project's own logo (resources/marivel-logo.png): a ring holding three waves, in the
window's accent and teal on a dark disc. Pure Python, so it needs nothing beyond the standard library.

    scripts/make_logo.py [output.png]
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 237, 222  # the proportions of the about panel's logo area
ACCENT = (0x4B, 0xE3, 0xD6)
TEAL = (0x1A, 0x7F, 0x99)
DISC = (0x06, 0x1A, 0x24)


def coverage(distance, half_width):
    """Anti-aliased coverage of a stroke of half_width at that distance from its centre line."""
    return max(0.0, min(1.0, half_width + 0.5 - distance))


def blend(under, over, alpha):
    return tuple(round(u + (o - u) * alpha) for u, o in zip(under, over))


def pixel(x, y):
    cx, cy = WIDTH / 2, HEIGHT / 2
    radius = min(WIDTH, HEIGHT) / 2 - 8
    d = math.hypot(x - cx, y - cy)
    disc_alpha = max(0.0, min(1.0, radius + 0.5 - d))
    if disc_alpha <= 0.0:
        return (0, 0, 0, 0)
    colour = DISC
    inside = max(0.0, min(1.0, radius - 9 + 0.5 - d))  # the waves stay inside the ring
    for i in range(3):
        baseline = cy - 30 + 30 * i
        amplitude = 11 - 2 * i
        k = 2 * math.pi / (radius * (1.1 + 0.25 * i))
        phase = 0.9 * i
        y_wave = baseline + amplitude * math.sin(k * (x - cx) + phase)
        slope = amplitude * k * math.cos(k * (x - cx) + phase)
        dist = abs(y - y_wave) / math.sqrt(1 + slope * slope)
        shade = blend(ACCENT, TEAL, i / 2)
        colour = blend(colour, shade, inside * coverage(dist, 4.5 - i * 0.8))
    ring = coverage(abs(d - (radius - 6)), 3.0)
    colour = blend(colour, ACCENT, ring)
    return colour + (round(255 * disc_alpha),)


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/marivel-logo.png"
    rows = [[pixel(x + 0.5, y + 0.5) for x in range(WIDTH)] for y in range(HEIGHT)]
    with open(out, "wb") as f:
        f.write(png(WIDTH, HEIGHT, rows))


if __name__ == "__main__":
    main()
