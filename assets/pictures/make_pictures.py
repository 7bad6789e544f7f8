#!/usr/bin/env python3
"""Writes the few pictures the shell ships with, as small PNG files (standard library only)."""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


RED = (224, 0, 36, 255)
NIGHT = (14, 17, 22, 255)
GOLD = (255, 179, 20, 255)
GREY = (120, 126, 136, 255)


def splash(x, y, w=180, h=320):
    # Night court fading into league red, with a ball's seams in the middle.
    base = mix(NIGHT, RED, (y / (h - 1)) ** 1.6)
    cx, cy, r = w / 2, h * 0.42, w * 0.26
    d = math.hypot(x - cx, y - cy)
    if d < r:
        seam = abs(x - cx) < 1.2 or abs(y - cy) < 1.2 or abs(math.hypot(x - cx + r * 1.05, y - cy) - r * 0.78) < 1.2 \
            or abs(math.hypot(x - cx - r * 1.05, y - cy) - r * 0.78) < 1.2
        return NIGHT if seam else mix((255, 120, 40, 255), RED, d / r * 0.6)
    if d < r + 2:
        return (255, 255, 255, 255)
    return base


def medal(colour):
    def px(x, y, s=96):
        d = math.hypot(x - s / 2 + 0.5, y - s / 2 + 0.5)
        if d > s / 2 - 1:
            return (0, 0, 0, 0)
        if d > s / 2 - 7:
            return (255, 255, 255, 255)
        return mix(colour, NIGHT, d / s * 0.6)
    return px


if __name__ == "__main__":
    write_png("splash_default.png", 180, 320, splash)
    write_png("raffle_win.png", 96, 96, medal(GOLD))
    write_png("raffle_lose.png", 96, 96, medal(GREY))
