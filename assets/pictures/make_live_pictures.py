#!/usr/bin/env python3
"""Writes the two pictures of the home page's blinking play-by-play button (standard library only)."""
import math

from make_pictures import RED, NIGHT, WHITE, mix, smooth, write_png

W, H = 200, 56


def pill(fill, dot):
    # A rounded button with a "live" dot at its left end; the label is the layout's text.
    def px(x, y):
        r = H / 2
        cx = min(max(x, r), W - r)
        if math.hypot(x - cx, y - r) > r:
            return (0, 0, 0, 0)
        if math.hypot(x - r * 1.05, y - r) < H * 0.16:
            return dot
        return fill
    return px


if __name__ == "__main__":
    write_png("pbp_live_on.png", W, H, smooth(pill(RED, WHITE)))
    write_png("pbp_live_off.png", W, H, smooth(pill(mix(RED, NIGHT, 0.55), mix(WHITE, NIGHT, 0.6))))
