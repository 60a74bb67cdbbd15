"""scripts/check-docs: it reads the game's PNG screenshots back whatever row filters they were
written with, measures how far a picture taken again is from the committed one, and finds every
picture the docs show that docs/pictures.json does not list.

    python3 -m unittest discover -s tests/tools"""
import importlib.machinery
import importlib.util
import json
import os
import struct
import tempfile
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_loader = importlib.machinery.SourceFileLoader("check_docs", os.path.join(ROOT, "scripts", "check-docs"))
check_docs = importlib.util.module_from_spec(importlib.util.spec_from_loader("check_docs", _loader))
_loader.exec_module(check_docs)


def paeth(a, b, c):
    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - c - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filtered(kind, row, up, bpp):
    """The row as a PNG writer stores it with the given filter."""
    out = bytearray()
    for x, value in enumerate(row):
        a = row[x - bpp] if x >= bpp else 0
        c = up[x - bpp] if x >= bpp else 0
        guess = [0, a, up[x], (a + up[x]) >> 1, paeth(a, up[x], c)][kind]
        out.append((value - guess) & 255)
    return bytes(out)


def png(width, height, pixels, channels, filters):
    """An 8-bit PNG of the pixels, row y filtered with filters[y % len(filters)]."""
    stride, raw, up = width * channels, bytearray(), bytes(width * channels)
    for y in range(height):
        row = pixels[y * stride : (y + 1) * stride]
        kind = filters[y % len(filters)]
        raw += bytes([kind]) + filtered(kind, row, up, channels)
        up = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0)
    body = chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b"")
    return b"\x89PNG\r\n\x1a\n" + body


def noise(n, seed):
    values, x = bytearray(), seed
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0x7FFFFFFF
        values.append(x >> 16 & 255)
    return bytes(values)


class ReadingPictures(unittest.TestCase):
    def test_every_row_filter_reads_back_the_pixels_in_rgb_and_rgba(self):
        width, height = 7, 10
        for channels, pattern in [(3, "noise"), (4, "noise"), (3, "blocks"), (4, "blocks")]:
            size = width * height * channels
            # Flat blocks make the ties between neighbours that the Paeth filter must break as PNG does.
            pixels = noise(size, channels) if pattern == "noise" else bytes((i // 5 % 3) * 90 for i in range(size))
            rgb = pixels if channels == 3 else bytes(b for i, b in enumerate(pixels) if i % 4 != 3)
            for filters in ([0], [1], [2], [3], [4], [4, 1, 2, 3, 0]):
                with self.subTest(channels=channels, pattern=pattern, filters=filters):
                    self.assertEqual(check_docs.decode_png(png(width, height, pixels, channels, filters)),
                                     (width, height, rgb))

    def test_what_is_not_a_readable_picture_is_refused_by_name(self):
        good = png(2, 2, bytes(12), 3, [0])
        taller = good[:20] + struct.pack(">I", 3) + good[24:]  # says three rows, holds two
        cases = {"not a PNG": b"GIF89a" + bytes(20), "cut short": taller, "16-bit": good[:24] + b"\x10" + good[25:]}
        for name, data in cases.items():
            with self.subTest(name), self.assertRaises(ValueError):
                check_docs.decode_png(data)


class ComparingPictures(unittest.TestCase):
    TOLERANCE = {"level": 16, "meanDiff": 0.5, "pixelShare": 0.005}

    def test_the_difference_counts_what_changed_and_the_verdict_holds_it_to_the_tolerance(self):
        grey = (10, 10, bytes([100]) * 300)

        def changed(pixels, by):
            data = bytearray(grey[2])
            for p in range(pixels):
                data[3 * p] = 100 + by
            return (10, 10, bytes(data))

        cases = [  # (new picture, mean, share, passes)
            (grey, 0.0, 0.0, True),
            (changed(100, 3), 1.0, 0.0, False),   # everything a little off: the mean says so
            (changed(1, 60), 0.2, 0.01, False),   # one pixel in a hundred far off: the share says so
            (changed(100, 1), 1 / 3, 0.0, True),  # a level's drift everywhere passes
        ]
        for new, mean, share, passes in cases:
            with self.subTest(mean=mean, share=share):
                diff = check_docs.difference(grey, new, self.TOLERANCE["level"])
                self.assertAlmostEqual(diff[0], mean)
                self.assertAlmostEqual(diff[1], share)
                self.assertEqual(check_docs.verdict(diff, self.TOLERANCE), passes)

    def test_a_picture_of_another_size_fails(self):
        diff = check_docs.difference((2, 2, bytes(12)), (4, 1, bytes(12)), 16)
        self.assertIsNone(diff)
        self.assertFalse(check_docs.verdict(diff, self.TOLERANCE))


class ListedPictures(unittest.TestCase):
    def test_a_picture_shown_in_the_readme_or_a_doc_but_not_listed_is_reported(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "README.md"), "w") as f:
                f.write("![a](docs/images/listed.png) | ![b](docs/images/new.png)\n`docs/images/named.png` in text\n")
            with open(os.path.join(root, "docs", "LOOK.md"), "w") as f:
                f.write('| ![old](images/old.png) | <img src="images/wide.png" width="50%"> |\n')
                f.write("![a screen](images/screens/a.png)\n")
            manifest = {"pictures": [{"image": "listed.png", "run": ""}, {"image": "old.png", "historical": "x"},
                                     {"image": "screens/", "takenBy": "a tool of its own"}]}
            self.assertEqual(check_docs.check_listed(manifest, root), ["docs/images/new.png", "docs/images/wide.png"])

    def test_the_committed_list_names_every_picture_the_docs_show_and_how_it_is_taken(self):
        with open(os.path.join(ROOT, "docs", "pictures.json")) as f:
            manifest = json.load(f)
        self.assertEqual(check_docs.check_listed(manifest, ROOT), [])
        for picture in manifest["pictures"]:
            with self.subTest(picture["image"]):
                kinds = [k for k in ("run", "historical", "takenBy") if k in picture]
                self.assertEqual(len(kinds), 1)
                if "content" in picture:
                    self.assertIn(picture["content"], manifest["stages"])
                for word in picture.get("run", "").split():
                    if word.startswith("docs/shots/") or word.startswith("tests/scripts/"):
                        self.assertTrue(os.path.exists(os.path.join(ROOT, word)), word)


if __name__ == "__main__":
    unittest.main()
