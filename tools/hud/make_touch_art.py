#!/usr/bin/env python3
"""Writes the pictures of the on-screen controls under content/textures/touch/: the round stick base
and knob, the round button face, and white icons for each button (the widget's colour tints them).
Every picture is a shape test per pixel, 4x4 supersampled for soft edges.

Run from the project root: python3 tools/hud/make_touch_art.py (the output is committed)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_arrow import png  # noqa: E402  the same small PNG writer

SIZE = 128


def dist(x, y, cx=0.5, cy=0.5):
    return math.hypot(x - cx, y - cy)


def seg(x, y, ax, ay, bx, by, w):
    """Inside a thick line from a to b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= w / 2


def tri(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def ring(x, y, r, w):
    return abs(dist(x, y) - r) <= w / 2


# Each shape gives the opacity (0..1) at a point of the unit square (y down).
SHAPES = {
    # A faint disc with a brighter rim: the stick's base, and the face of every button.
    "base": lambda x, y: 0.9 if ring(x, y, 0.46, 0.05) else (0.35 if dist(x, y) < 0.46 else 0.0),
    "knob": lambda x, y: 1.0 if dist(x, y) < 0.46 else 0.0,
    "button": lambda x, y: 0.95 if ring(x, y, 0.46, 0.05) else (0.45 if dist(x, y) < 0.46 else 0.0),
    # Fire: a bullet standing up.
    "icon_fire": lambda x, y: 1.0 if ((0.38 <= x <= 0.62 and 0.42 <= y <= 0.85) or dist(x, y, 0.5, 0.42) < 0.12
                                       and y < 0.42) or (0.34 <= x <= 0.66 and 0.78 <= y <= 0.88) else 0.0,
    # Aim: a scope reticle.
    "icon_aim": lambda x, y: 1.0 if ring(x, y, 0.3, 0.07) or seg(x, y, 0.5, 0.1, 0.5, 0.35, 0.06)
                                  or seg(x, y, 0.5, 0.65, 0.5, 0.9, 0.06) or seg(x, y, 0.1, 0.5, 0.35, 0.5, 0.06)
                                  or seg(x, y, 0.65, 0.5, 0.9, 0.5, 0.06) or dist(x, y) < 0.05 else 0.0,
    # Get in or out: a car seen from the side.
    "icon_car": lambda x, y: 1.0 if (0.1 <= x <= 0.9 and 0.45 <= y <= 0.66) or tri(x, y, (0.25, 0.46), (0.38, 0.28), (0.38, 0.46))
                                  or (0.37 <= x <= 0.62 and 0.28 <= y <= 0.46) or tri(x, y, (0.62, 0.28), (0.62, 0.46), (0.75, 0.46))
                                  or dist(x, y, 0.28, 0.68) < 0.1 or dist(x, y, 0.72, 0.68) < 0.1 else 0.0,
    # Get out: the car smaller, up and to the left, and an arrow leading away from it to the right.
    "icon_get_out": lambda x, y: SHAPES["icon_car"]((x + 0.02) / 0.7, (y - 0.02) / 0.7)
                                 or seg(x, y, 0.5, 0.8, 0.74, 0.8, 0.08) or tri(x, y, (0.92, 0.8), (0.72, 0.66), (0.72, 0.94)),
    # Jump: an arrow up.
    "icon_jump": lambda x, y: 1.0 if tri(x, y, (0.5, 0.12), (0.2, 0.5), (0.8, 0.5)) or (0.4 <= x <= 0.6 and 0.48 <= y <= 0.88) else 0.0,
    # Cover: a shield.
    "icon_cover": lambda x, y: 1.0 if (0.22 <= x <= 0.78 and 0.15 <= y <= 0.5) or tri(x, y, (0.22, 0.5), (0.78, 0.5), (0.5, 0.9)) else 0.0,
    # Crouch: a chevron down over a bar.
    "icon_crouch": lambda x, y: 1.0 if seg(x, y, 0.2, 0.3, 0.5, 0.58, 0.12) or seg(x, y, 0.8, 0.3, 0.5, 0.58, 0.12)
                                     or (0.2 <= x <= 0.8 and 0.74 <= y <= 0.84) else 0.0,
    # Reload: an open circle with an arrow head.
    "icon_reload": lambda x, y: 1.0 if (ring(x, y, 0.3, 0.1) and not (x > 0.5 and y < 0.5))
                                     or tri(x, y, (0.5, 0.08), (0.5, 0.32), (0.7, 0.2)) else 0.0,
    # Pause: two bars.
    "icon_pause": lambda x, y: 1.0 if (0.25 <= x <= 0.42 or 0.58 <= x <= 0.75) and 0.2 <= y <= 0.8 else 0.0,
    # Driving: steer left and right, gas and brake pedals, the handbrake.
    "icon_left": lambda x, y: 1.0 if tri(x, y, (0.15, 0.5), (0.6, 0.15), (0.6, 0.85)) else 0.0,
    "icon_right": lambda x, y: 1.0 if tri(x, y, (0.85, 0.5), (0.4, 0.15), (0.4, 0.85)) else 0.0,
    "icon_gas": lambda x, y: 1.0 if tri(x, y, (0.5, 0.1), (0.15, 0.55), (0.85, 0.55))
                                  or tri(x, y, (0.5, 0.4), (0.15, 0.85), (0.85, 0.85)) else 0.0,
    "icon_brake": lambda x, y: 1.0 if 0.18 <= x <= 0.82 and 0.4 <= y <= 0.62 else 0.0,
    "icon_handbrake": lambda x, y: 1.0 if ring(x, y, 0.34, 0.09) or (0.36 <= x <= 0.46 and 0.3 <= y <= 0.7)
                                        or (ring2(x, y) and x >= 0.44) else 0.0,
}


def ring2(x, y):
    """The bowl of the "P" in the handbrake sign."""
    return abs(math.hypot((x - 0.47) / 1.1, y - 0.41) - 0.09) <= 0.045


def picture(shape):
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            a = 0.0
            for sy in range(4):
                for sx in range(4):
                    a += shape((px + (sx + 0.5) / 4) / SIZE, (py + (sy + 0.5) / 4) / SIZE)
            row += [255, 255, 255, int(round(255 * a / 16))]
        rows.append(row)
    return png(SIZE, SIZE, rows)


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "content", "textures", "touch")
    os.makedirs(folder, exist_ok=True)
    for name, shape in SHAPES.items():
        out = os.path.join(folder, name + ".png")
        with open(out, "wb") as f:
            f.write(picture(shape))
        print("wrote", os.path.relpath(out, root))


if __name__ == "__main__":
    main()
