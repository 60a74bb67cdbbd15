#!/usr/bin/env python3
"""Takes a picture of every screen of the game at three sizes (4:3 800x600, the reference 1280x720
and a long phone's 2400x1080), and a phone with a notch, into docs/images/screens/. Panels are
opened the way a player opens them: a click on the button that opens them, found by its path in the
scene file and placed by the game's scale rule, so the pictures follow the layout when it changes.

    python3 tools/scenes/screens.py [--binary build/release/blocktown] [--only NAME]

Run from the project root after building the Release program (scripts/play builds it)."""
import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "docs", "images", "screens")
SIZES = [(800, 600), (1280, 720), (2400, 1080)]
# A phone held sideways: the notch on the left, a rounded corner on the right, the home bar below.
NOTCHED = (2400, 1080, "144,0,72,54")
# The bigger pictures are kept small: every block of this many pixels on a side becomes one.
SHRINK = {720: 2, 1080: 3}

# Name, scene, frames, then what is pressed: ("click", path) on a button, ("key", name) or
# ("touch",) for a first finger on the free part of the screen (it makes the game touch play).
SCREENS = [
    ("logo", "init", 60, []),
    ("main-menu", "MainMenu", 60, []),
    ("main-menu-options", "MainMenu", 60, [("click", "/UI/Options")]),
    ("main-menu-controls", "MainMenu", 60, [("click", "/UI/Options"), ("click", "/UI/OptionsPanel/Controls")]),
    ("garage", "garage", 40, []),
    ("garage-free-coins", "garage", 40, [("click", "/UI/FreeCoins")]),
    ("loading", "loading", 5, []),
    ("town-touch", "town", 40, [("touch",)]),
    ("town-pause", "town", 40, [("key", "escape")]),
    ("town-options", "town", 40, [("key", "escape"), ("click", "/UI/PausePanel/Options")]),
    ("town-controls", "town", 40, [("key", "escape"), ("click", "/UI/PausePanel/Options"),
                                   ("click", "/UI/OptionsPanel/Controls")]),
    ("city", "freeRide2", 60, []),
]


def find(objects, path):
    """The chain of objects from the root to the one at path ("/UI/Options")."""
    chain = []
    for name in path.strip("/").split("/"):
        o = next((c for c in objects if c.get("name") == name), None)
        if o is None:
            raise SystemExit("no %s in the scene" % path)
        chain.append(o)
        objects = o.get("children", [])
    return chain


def rect_of(o):
    return next((c for c in o.get("components", []) if c["type"] == "RectTransform"), None)


def centre(scene, path, width, height):
    """Where the widget at path is on a screen of this size: pixels, y up (RectTransform's rule
    under a ScreenScaler, no safe-area insets)."""
    with open(os.path.join(ROOT, "content", "scenes", scene + ".json")) as f:
        chain = find(json.load(f)["objects"], path)
    k = min(width, height) / 720.0
    x0, y0, w, h = 0.0, 0.0, float(width), float(height)
    for o in chain:
        r = rect_of(o)
        if r is None:
            continue
        amin, amax = r.get("anchorMin", [0.5, 0.5]), r.get("anchorMax", [0.5, 0.5])
        pos, size, pivot = r.get("anchoredPosition", [0, 0]), r.get("sizeDelta", [100, 100]), r.get("pivot", [0.5, 0.5])
        lo = (x0 + amin[0] * w, y0 + amin[1] * h)
        hi = (x0 + amax[0] * w, y0 + amax[1] * h)
        sz = (hi[0] - lo[0] + size[0] * k, hi[1] - lo[1] + size[1] * k)
        px = lo[0] + (hi[0] - lo[0]) * pivot[0] + pos[0] * k
        py = lo[1] + (hi[1] - lo[1]) * pivot[1] + pos[1] * k
        x0, y0, w, h = px - pivot[0] * sz[0], py - pivot[1] * sz[1], sz[0], sz[1]
    return x0 + w / 2, y0 + h / 2


def script(scene, presses, width, height):
    """An input script pressing each in turn, ten frames apart (the mouse acting as a finger)."""
    lines, frame = [], 5
    for p in presses:
        if p[0] == "click":
            x, y = centre(scene, p[1], width, height)
            lines += ["%d mouse %.0f %.0f" % (frame, x, y), "%d-%d mousebutton left" % (frame + 1, frame + 2)]
        elif p[0] == "key":
            lines.append("%d key %s" % (frame, p[1]))
        else:
            lines.append("%d touch 0 %.0f %.0f" % (frame, width * 0.5, height * 0.8))
        frame += 10
    return "\n".join(lines) + "\n"


def take(binary, name, scene, frames, presses, width, height, safe_area=None):
    out = os.path.join(OUT, "%s-%dx%d%s.png" % (name, width, height, "-notch" if safe_area else ""))
    with tempfile.TemporaryDirectory() as data:
        args = [binary, "--scene", scene, "--frames", str(frames), "--width", str(width), "--height",
                str(height), "--data-dir", data, "--screenshot", out]
        if safe_area:
            args += ["--safe-area", safe_area]
        if presses:
            path = os.path.join(data, "presses.txt")
            with open(path, "w") as f:
                f.write(script(scene, presses, width, height))
            args += ["--input-script", path]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        r = subprocess.run(args, cwd=ROOT, env=env, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit("%s failed:\n%s" % (" ".join(args), r.stderr))
    if height in SHRINK:
        shrink(out, SHRINK[height])
    print("wrote", os.path.relpath(out, ROOT))


def read_png(path):
    """Width, height, channels and rows of bytes of an 8-bit PNG as the game writes it."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h, n = 8, b"", 0, 0, 3
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, _, colour = struct.unpack(">IIBB", body[:10])
            n = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), w * n, [], bytearray(w * n)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - n] if i >= n else 0
            b, c = prev[i], prev[i - n] if i >= n else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, n, rows


def write_png(path, w, h, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def shrink(path, k):
    """Each k x k block of the picture becomes one pixel, its mean."""
    w, h, n, rows = read_png(path)
    out = []
    for y in range(0, h - k + 1, k):
        line = bytearray()
        for x in range(0, w - k + 1, k):
            for ch in range(3):
                line.append(sum(rows[y + j][(x + i) * n + ch] for j in range(k) for i in range(k)) // (k * k))
        out.append(line)
    write_png(path, w // k, h // k, out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "blocktown"))
    ap.add_argument("--only", help="take only the screens of this name")
    a = ap.parse_args()
    os.makedirs(OUT, exist_ok=True)
    for name, scene, frames, presses in SCREENS:
        if a.only and a.only != name:
            continue
        for w, h in SIZES:
            take(a.binary, name, scene, frames, presses, w, h)
        if name in ("main-menu", "town-touch", "garage"):
            take(a.binary, name, scene, frames, presses, NOTCHED[0], NOTCHED[1], NOTCHED[2])


if __name__ == "__main__":
    main()
