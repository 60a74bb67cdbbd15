#!/usr/bin/env python3
"""Writes content/textures/edge_arrow.png: the arrow at the screen's edge that points toward a
soldier off screen. A white, softly edged triangle pointing up (the widget's colour tints it;
the overlay turns it toward the soldier).

Run from the project root: python3 tools/hud/make_arrow.py (the output is committed)."""
import os
import struct
import zlib

SIZE = 64


def coverage(x, y):
    """How much of the pixel lies inside the triangle, by 4x4 supersampling."""
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px = (x + (sx + 0.5) / 4) / SIZE
            py = (y + (sy + 0.5) / 4) / SIZE  # 0 at the top
            half = 0.42 * (py - 0.1) / 0.8     # the tip at the top, the base at 0.9
            if 0.1 <= py <= 0.9 and abs(px - 0.5) <= half:
                inside += 1
    return inside / 16


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            a = int(round(255 * coverage(x, y)))
            row += [255, 255, 255, a]
        rows.append(row)
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "content", "textures", "edge_arrow.png")
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, rows))
    print("wrote", out)


if __name__ == "__main__":
    main()
