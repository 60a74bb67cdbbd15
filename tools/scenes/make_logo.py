#!/usr/bin/env python3
"""Writes content/textures/logo.png: the game's logo, a skyline of coloured blocks on a road.
Run from the project root: python3 tools/scenes/make_logo.py. The output is committed."""
import os
import struct
import zlib

W, H = 512, 200
BLOCKS = [  # x, width, height, colour
    (16, 50, 110, (201, 183, 156)), (70, 40, 150, (167, 180, 194)), (114, 64, 90, (217, 197, 160)),
    (182, 36, 170, (156, 143, 135)), (222, 58, 120, (184, 196, 169)), (284, 44, 160, (194, 162, 162)),
    (332, 70, 100, (143, 163, 184)), (406, 40, 140, (201, 183, 156)), (450, 46, 115, (167, 180, 194)),
]


def pixel(x, y):
    ground = H - 30
    if y >= ground:
        if y >= ground + 12 and y < ground + 16 and (x // 24) % 2 == 0:
            return (240, 220, 120, 255)  # the road's dashes
        return (60, 64, 72, 255)
    for bx, bw, bh, c in BLOCKS:
        if bx <= x < bx + bw and ground - bh <= y:
            wx, wy = (x - bx) % 14, (y - (ground - bh)) % 18
            if 4 <= wx < 10 and 5 <= wy < 12 and x - bx > 3 and bx + bw - x > 3:
                return (250, 236, 180, 255)  # lit windows
            return c + (255,)
    return (0, 0, 0, 0)


def png(path):
    raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *pixel(x, y)) for x in range(W)) for y in range(H))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "content", "textures", "logo.png")
    png(out)
    print("wrote", out)
