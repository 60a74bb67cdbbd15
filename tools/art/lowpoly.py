"""Flat-shaded low-poly meshes with vertex colours, and the game's mesh file (.btm) writer.

Coordinates are the game's: +X right, +Y up, +Z forward (left-handed); a triangle's
cross(b - a, c - a) points out of the surface. Every shape added here is convex, and its faces
are turned to face away from the shape's centre, so callers never think about winding."""
import math
import random
import struct


def hexcol(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def scale_col(c, k):
    return (min(1.0, c[0] * k), min(1.0, c[1] * k), min(1.0, c[2] * k), c[3])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    l = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if l < 1e-12 else (a[0] / l, a[1] / l, a[2] / l)


def centroid(pts):
    n = float(len(pts))
    return (sum(p[0] for p in pts) / n, sum(p[1] for p in pts) / n, sum(p[2] for p in pts) / n)


class Mesh:
    def __init__(self):
        self.pos, self.nrm, self.col, self.idx = [], [], [], []

    # ---- faces
    def tri(self, a, b, c, color, inside=None):
        n = cross(sub(b, a), sub(c, a))
        if dot(n, n) < 1e-14:
            return
        if inside is not None and dot(n, sub(centroid((a, b, c)), inside)) < 0:
            b, c = c, b
            n = mul(n, -1)
        n = norm(n)
        base = len(self.pos)
        for p in (a, b, c):
            self.pos.append(p)
            self.nrm.append(n)
            self.col.append(color)
        self.idx += [base, base + 1, base + 2]

    def poly(self, pts, color, inside=None):
        """A convex planar polygon as a fan."""
        for i in range(1, len(pts) - 1):
            self.tri(pts[0], pts[i], pts[i + 1], color, inside)

    def hull(self, faces, color, colors=None):
        """Faces (lists of corner points) of one convex solid, each turned outward."""
        inside = centroid([p for f in faces for p in f])
        for k, f in enumerate(faces):
            self.poly(f, colors[k] if colors and colors[k] else color, inside)

    # ---- solids
    def hexa(self, c, color, colors=None):
        """Eight corners: bottom four then top four, both in the same order around. `colors` may
        name a colour per face: bottom, top, then the four sides from c[0]-c[1] on."""
        faces = [[c[0], c[1], c[2], c[3]], [c[4], c[5], c[6], c[7]]]
        for i in range(4):
            j = (i + 1) % 4
            faces.append([c[i], c[j], c[j + 4], c[i + 4]])
        self.hull(faces, color, colors)

    def box(self, center, size, color, colors=None):
        x, y, z = center
        hx, hy, hz = size[0] / 2.0, size[1] / 2.0, size[2] / 2.0
        b = [(x - hx, y - hy, z - hz), (x + hx, y - hy, z - hz), (x + hx, y - hy, z + hz), (x - hx, y - hy, z + hz)]
        t = [(p[0], y + hy, p[2]) for p in b]
        self.hexa(b + t, color, colors)

    def frustum(self, y0, y1, bottom, top, color, colors=None):
        """A box whose bottom rectangle (x0, z0, x1, z1) and top rectangle differ: car cabins,
        roofs, lamp heads."""
        def rect(r, y):
            return [(r[0], y, r[1]), (r[2], y, r[1]), (r[2], y, r[3]), (r[0], y, r[3])]
        self.hexa(rect(bottom, y0) + rect(top, y1), color, colors)

    def prism(self, axis, a, b, profile, color, cap=None):
        """A convex 2D profile extruded along an axis ('x', 'y' or 'z') from a to b. Profile points
        are (u, v) in the two other axes, in order (y, z) for x, (x, z) for y, (x, y) for z."""
        def point(u, v, w):
            if axis == "x":
                return (w, u, v)
            if axis == "y":
                return (u, w, v)
            return (u, v, w)
        near = [point(u, v, a) for (u, v) in profile]
        far = [point(u, v, b) for (u, v) in profile]
        faces = [near, far]
        n = len(profile)
        for i in range(n):
            j = (i + 1) % n
            faces.append([near[i], near[j], far[j], far[i]])
        colors = [cap, cap] + [None] * n if cap else None
        self.hull(faces, color, colors)

    def cylinder(self, axis, center, radius, length, segments, color, cap=None, rot=0.0):
        profile = []
        for i in range(segments):
            t = rot + 2 * math.pi * i / segments
            profile.append((radius * math.cos(t), radius * math.sin(t)))
        c = {"x": (center[1], center[2], center[0]), "y": (center[0], center[2], center[1]),
             "z": (center[0], center[1], center[2])}[axis]
        prof = [(c[0] + u, c[1] + v) for (u, v) in profile]
        self.prism(axis, c[2] - length / 2.0, c[2] + length / 2.0, prof, color, cap)

    def cone(self, base_center, radius, height, segments, color, rot=0.0):
        x, y, z = base_center
        ring = [(x + radius * math.cos(rot + 2 * math.pi * i / segments), y,
                 z + radius * math.sin(rot + 2 * math.pi * i / segments)) for i in range(segments)]
        apex = (x, y + height, z)
        faces = [ring] + [[ring[i], ring[(i + 1) % segments], apex] for i in range(segments)]
        self.hull(faces, color)

    def blob(self, center, radii, color, seed=0, rough=0.12, colors_by_height=None, split=True):
        """A rough low-poly ball (an octahedron split once, nudged): tree crowns, bushes, heads.
        Unsplit, the bare octahedron nudged the same way: the ball seen from afar."""
        rnd = random.Random(seed)
        v = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
        f = [(0, 2, 4), (4, 2, 1), (1, 2, 5), (5, 2, 0), (0, 4, 3), (4, 1, 3), (1, 5, 3), (5, 0, 3)]
        mid = {}

        def midpoint(i, j):
            key = (min(i, j), max(i, j))
            if key not in mid:
                v.append(norm(add(v[i], v[j])))
                mid[key] = len(v) - 1
            return mid[key]
        faces = []
        for (a, b, c) in f:
            if not split:
                faces.append((a, b, c))
                continue
            ab, bc, ca = midpoint(a, b), midpoint(b, c), midpoint(c, a)
            faces += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
        pts = []
        for p in v:
            k = 1.0 + rnd.uniform(-rough, rough)
            pts.append((center[0] + p[0] * radii[0] * k, center[1] + p[1] * radii[1] * k,
                        center[2] + p[2] * radii[2] * k))
        for (a, b, c) in faces:
            col = color
            if colors_by_height:
                col = colors_by_height(centroid((pts[a], pts[b], pts[c])))
            self.tri(pts[a], pts[b], pts[c], col, center)

    # ---- whole-mesh changes
    def merge(self, other):
        base = len(self.pos)
        self.pos += other.pos
        self.nrm += other.nrm
        self.col += other.col
        self.idx += [base + i for i in other.idx]
        return self

    def bake_occlusion(self, strength=0.3, height=None):
        """Darkens low and downward faces: cheap ambient occlusion in the vertex colours."""
        if not self.pos:
            return self
        y0 = min(p[1] for p in self.pos)
        h = height or max(0.001, max(p[1] for p in self.pos) - y0)
        out = []
        for p, n, c in zip(self.pos, self.nrm, self.col):
            up = max(0.0, min(1.0, (p[1] - y0) / h))
            k = 1.0 - strength * (1.0 - up) ** 2 - strength * 0.6 * max(0.0, -n[1])
            out.append(scale_col(c, k))
        self.col = out
        return self

    def recolor(self, fn):
        self.col = [fn(p, n, c) for p, n, c in zip(self.pos, self.nrm, self.col)]
        return self

    def transformed(self, fn):
        """A copy with every point moved by fn; normals are recomputed per face."""
        m = Mesh()
        for i in range(0, len(self.idx), 3):
            a, b, c = (fn(self.pos[self.idx[i + k]]) for k in range(3))
            m.tri(a, b, c, self.col[self.idx[i]])
        return m

    def normalized_to_unit_box(self):
        """Fits the mesh into -0.5..0.5 on every axis (parts that the game scales to size)."""
        lo = [min(p[k] for p in self.pos) for k in range(3)]
        hi = [max(p[k] for p in self.pos) for k in range(3)]
        return self.transformed(lambda p: tuple((p[k] - (lo[k] + hi[k]) / 2) / max(hi[k] - lo[k], 1e-6)
                                                for k in range(3)))

    def triangle_count(self):
        return len(self.idx) // 3

    # ---- output
    def to_bytes(self):
        # Corners of one face that agree in place, normal and colour are stored once.
        key_of = {}
        pos, nrm, col, idx = [], [], [], []
        for i in self.idx:
            p = tuple(round(v, 4) for v in self.pos[i])
            n = tuple(round(v, 4) for v in self.nrm[i])
            c = bytes(max(0, min(255, int(round(v * 255)))) for v in self.col[i])
            key = (p, n, c)
            if key not in key_of:
                key_of[key] = len(pos)
                pos.append(p)
                nrm.append(n)
                col.append(c)
            idx.append(key_of[key])
        out = bytearray(b"BTM1")
        out += struct.pack("<III", len(pos), len(idx), 1)
        for p in pos:
            out += struct.pack("<3f", *p)
        for n in nrm:
            out += struct.pack("<3f", *n)
        for c in col:
            out += c
        out += struct.pack("<%dI" % len(idx), *idx)
        return bytes(out)

    def write(self, path):
        data = self.to_bytes()
        with open(path, "wb") as f:
            f.write(data)
        return len(data)
