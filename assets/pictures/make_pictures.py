#!/usr/bin/env python3
"""Writes the few pictures the app ships with, as small PNG files (standard library only)."""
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


def smooth(paint, samples=4):
    # Averages a grid of samples per pixel so round edges come out anti-aliased; colours are mixed by alpha.
    def px(x, y):
        r = g = b = a = 0.0
        for j in range(samples):
            for i in range(samples):
                c = paint(x + (i + 0.5) / samples, y + (j + 0.5) / samples)
                w = c[3] / 255.0
                r += c[0] * w
                g += c[1] * w
                b += c[2] * w
                a += w
        n = samples * samples
        if a == 0:
            return (0, 0, 0, 0)
        return (int(round(r / a)), int(round(g / a)), int(round(b / a)), int(round(a / n * 255)))
    return px


CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)
SLATE = (42, 49, 60, 255)
STEEL = (154, 163, 175, 255)


def ball(x, y, cx, cy, r, fill, seam, width):
    # A basketball seen from the front: a disc with its four seams; None outside it.
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r:
        return None
    w = width / 2
    if abs(dx) < w or abs(dy) < w or abs(math.hypot(dx + r * 1.05, dy) - r * 0.78) < w \
            or abs(math.hypot(dx - r * 1.05, dy) - r * 0.78) < w or d > r - width:
        return seam
    return fill


def league_mark(x, y, s=128):
    # The league's own mark for moves that name no team: a ball on league red inside a gold ring.
    c = s / 2
    d = math.hypot(x - c, y - c)
    if d > c - 0.5:
        return CLEAR
    if d > c - 7:
        return GOLD
    if d > c - 10:
        return WHITE
    hit = ball(x, y, c, c, s * 0.27, WHITE, RED, 4.0)
    if hit:
        return hit
    return mix(RED, (150, 0, 24, 255), (y / s) ** 1.3)


def team_badge(x, y, s=128):
    # A neutral badge for a team whose logo is unknown: a slate ball in a steel ring.
    c = s / 2
    d = math.hypot(x - c, y - c)
    if d > c - 0.5:
        return CLEAR
    if d > c - 6:
        return STEEL
    hit = ball(x, y, c, c, s * 0.3, (92, 101, 115, 255), SLATE, 3.5)
    if hit:
        return hit
    return mix((60, 68, 80, 255), (30, 36, 45, 255), y / s)


def player_silhouette(x, y, w=160, h=200):
    # Head and shoulders on the grey of the league's photo backdrop, for a player without a photo.
    figure = (108, 117, 130, 255)
    if math.hypot(x - w / 2, y - h * 0.36) < w * 0.19:
        return figure
    if abs(x - w / 2) < w * 0.085 and h * 0.45 < y < h * 0.62:
        return figure
    if ((x - w / 2) / (w * 0.46)) ** 2 + ((y - h * 1.05) / (h * 0.47)) ** 2 < 1:
        return figure
    return mix((222, 226, 232, 255), (176, 183, 193, 255), y / (h - 1))


if __name__ == "__main__":
    write_png("splash_default.png", 180, 320, splash)
    write_png("raffle_win.png", 96, 96, medal(GOLD))
    write_png("raffle_lose.png", 96, 96, medal(GREY))
    write_png("league_mark.png", 128, 128, smooth(league_mark))
    write_png("team_badge.png", 128, 128, smooth(team_badge))
    write_png("player_silhouette.png", 160, 200, smooth(player_silhouette))
