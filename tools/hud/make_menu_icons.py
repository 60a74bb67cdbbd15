#!/usr/bin/env python3
"""Writes the white icons of the menus' buttons under content/textures/icons/ (the button's icon
colour tints them), drawn the way the on-screen controls' icons are: a shape test per pixel, 4x4
supersampled. The garage's car is the same picture as the get-in button's.

Run from the project root: python3 tools/hud/make_menu_icons.py (the output is committed)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_touch_art import SHAPES as TOUCH, dist, picture, ring, seg, tri  # noqa: E402


def gear(x, y):
    """A cog: a ring with eight square teeth and a hole."""
    r = dist(x, y)
    a = math.atan2(y - 0.5, x - 0.5)
    tooth = math.cos(a * 8) > 0.3 and r < 0.42
    return (0.14 < r < 0.32) or (tooth and r > 0.2)


def power(x, y):
    """The power sign: an open ring and a bar through its gap."""
    gap = y < 0.45 and abs(x - 0.5) < 0.14
    return (ring(x, y, 0.3, 0.09) and not gap) or seg(x, y, 0.5, 0.12, 0.5, 0.5, 0.1)


def star(x, y):
    """A five-pointed star: inside when the radius is below the star's outline at that angle."""
    a = (math.atan2(y - 0.55, x - 0.5) + math.pi / 2) % (2 * math.pi / 5) - math.pi / 5
    outline = 0.42 * math.cos(math.pi / 5) / math.cos(a) * 0.62 + 0.16
    return dist(x, y, 0.5, 0.55) < min(outline, 0.42)


SHAPES = {
    "play": lambda x, y: tri(x, y, (0.28, 0.15), (0.28, 0.85), (0.85, 0.5)),
    "garage": TOUCH["icon_car"],
    "options": gear,
    "quit": power,
    "back": lambda x, y: tri(x, y, (0.12, 0.5), (0.45, 0.2), (0.45, 0.8)) or (0.4 <= x <= 0.88 and 0.42 <= y <= 0.58),
    "prev": lambda x, y: seg(x, y, 0.62, 0.18, 0.32, 0.5, 0.13) or seg(x, y, 0.32, 0.5, 0.62, 0.82, 0.13),
    "next": lambda x, y: seg(x, y, 0.38, 0.18, 0.68, 0.5, 0.13) or seg(x, y, 0.68, 0.5, 0.38, 0.82, 0.13),
    "coins": lambda x, y: ring(x, y, 0.36, 0.09) or (0.44 <= x <= 0.56 and 0.3 <= y <= 0.7),
    "plus": lambda x, y: (0.42 <= x <= 0.58 and 0.15 <= y <= 0.85) or (0.15 <= x <= 0.85 and 0.42 <= y <= 0.58),
    "check": lambda x, y: seg(x, y, 0.18, 0.52, 0.42, 0.76, 0.13) or seg(x, y, 0.42, 0.76, 0.84, 0.26, 0.13),
    "cross": lambda x, y: seg(x, y, 0.22, 0.22, 0.78, 0.78, 0.13) or seg(x, y, 0.78, 0.22, 0.22, 0.78, 0.13),
    "rate": star,
    "more": lambda x, y: any(abs(x - cx) <= 0.15 and abs(y - cy) <= 0.15 for cx in (0.3, 0.7) for cy in (0.3, 0.7)),
    # The two social pages: a speech bubble, and a page with a corner turned.
    "chat": lambda x, y: (dist(x, y, 0.5, 0.45) < 0.34 and abs(y - 0.45) < 0.25) or tri(x, y, (0.3, 0.6), (0.5, 0.66),
                                                                                       (0.22, 0.88)),
    "page": lambda x, y: (0.22 <= x <= 0.78 and 0.12 <= y <= 0.88) and not tri(x, y, (0.6, 0.12), (0.78, 0.12),
                                                                                (0.78, 0.3)),
    "video": lambda x, y: (0.1 <= x <= 0.64 and 0.26 <= y <= 0.74) or tri(x, y, (0.62, 0.5), (0.9, 0.26), (0.9, 0.74)),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "content", "textures", "icons")
    os.makedirs(folder, exist_ok=True)
    for name, shape in SHAPES.items():
        out = os.path.join(folder, name + ".png")
        with open(out, "wb") as f:
            f.write(picture(lambda x, y, s=shape: 1.0 if s(x, y) else 0.0))
        print("wrote", os.path.relpath(out, root))


if __name__ == "__main__":
    main()
