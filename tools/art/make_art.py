#!/usr/bin/env python3
"""Writes the game's low-poly models to content/meshes/ (our .btm files, see engine/render/MeshFile.h):
cars and their wheels and wrecks, people's parts in several outfits, a rifle, street furniture
and trees. Deterministic: the same script writes the same bytes.

Run from the project root after changing a model: python3 tools/art/make_art.py (after changing a
car in content/cars.json, tools/cars/regenerate.sh, which runs this too).
The output is committed; the game never runs this."""
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "cars"))
import cars as car_list  # noqa: E402  the game's one car list
from lowpoly import Mesh, hexcol, scale_col  # noqa: E402

WHITE = (1.0, 1.0, 1.0, 1.0)
GLASS = hexcol("#2C3E52")
RUBBER = hexcol("#1E1E21")
BUMPER = hexcol("#35363B")
HEADLIGHT = hexcol("#FFF4CF")
TAILLIGHT = hexcol("#C9302A")
PLATE = hexcol("#E6E2D3")
RIM = hexcol("#C9CBD0")

# Each car's shape comes from content/cars.json: length, width, body bottom, belt height at the rear
# and front, where the front and rear faces lean in at the top, the cabin's bottom and top
# rectangles (x half width, z from, z to), the roof, the wheels, the side windows and what sits on
# the roof; a pickup's load bed too.
CARS = {car_list.model(c): c["shape"] for c in car_list.cars()}


def lower_body(s, color=WHITE):
    hl, hw, y0 = s["halfLength"], s["halfWidth"], s["bottom"]
    inset = 0.04
    bottom = [(-hw, y0, -hl), (hw, y0, -hl), (hw, y0, hl), (-hw, y0, hl)]
    top = [(-hw + inset, s["beltRear"], s["rearTop"]), (hw - inset, s["beltRear"], s["rearTop"]),
           (hw - inset, s["beltFront"], s["frontTop"]), (-hw + inset, s["beltFront"], s["frontTop"])]
    m = Mesh()
    m.hexa(bottom + top, color)
    return m


def belt_at(s, z):
    t = (z - s["rearTop"]) / (s["frontTop"] - s["rearTop"])
    return s["beltRear"] + (s["beltFront"] - s["beltRear"]) * t


def cabin(s, color=WHITE):
    bx, bz0, bz1 = s["cabinBottom"]
    tx, tz0, tz1 = s["cabinTop"]
    yb = belt_at(s, (bz0 + bz1) / 2) - 0.02
    m = Mesh()
    m.frustum(yb, s["roof"], (-bx, bz0, bx, bz1), (-tx, tz0, tx, tz1), color)
    return m


def bed(s, color=WHITE):
    """The pickup's load bed: side walls and tailgate on the body, a dark floor between."""
    m = Mesh()
    z0, z1 = s["bed"]
    hw, y = s["halfWidth"], s["beltRear"]
    wall = 0.08
    h = 0.36
    m.box((-hw + wall / 2 + 0.02, y + h / 2, (z0 + z1) / 2), (wall, h, z1 - z0), color)
    m.box((hw - wall / 2 - 0.02, y + h / 2, (z0 + z1) / 2), (wall, h, z1 - z0), color)
    m.box((0, y + h / 2, z0 + wall / 2), (2 * hw - 0.04, h, wall), color)
    m.box((0, y + h / 2, z1 - wall / 2), (2 * hw - 0.04, h, wall), color)
    return m


def window(m, a, b, c, d, out, inset=0.07):
    """A glass pane on the face a-b-c-d (bottom left, bottom right, top right, top left), shrunk
    by `inset` and lifted off it along `out`."""
    def lerp(p, q, t):
        return tuple(p[k] + (q[k] - p[k]) * t for k in range(3))
    cx = [sum(p[k] for p in (a, b, c, d)) / 4 for k in range(3)]
    pts = []
    for p in (a, b, c, d):
        q = lerp(p, cx, inset / max(0.2, sum((p[k] - cx[k]) ** 2 for k in range(3)) ** 0.5))
        pts.append((q[0] + out[0] * 0.012, q[1] + out[1] * 0.012, q[2] + out[2] * 0.012))
    inside = (cx[0] - out[0], cx[1] - out[1], cx[2] - out[2])
    m.poly(pts, GLASS, inside)


def side_windows(m, s, bl, tl):
    """Each side's glass between the cabin's bottom and top corners, in `sideWindows` panes split by
    pillars."""
    def at(p, q, t):
        return tuple(p[k] + (q[k] - p[k]) * t for k in range(3))
    n = s["sideWindows"]
    for side, (p0, p1, q0, q1) in ((1, (bl[1], bl[2], tl[1], tl[2])), (-1, (bl[3], bl[0], tl[3], tl[0]))):
        for (u0, u1) in [(k / n, (k + 1) / n) for k in range(n)]:
            a, b = at(p0, p1, u0 + 0.02), at(p0, p1, u1 - 0.02)
            c, d = at(q0, q1, u1 - 0.02), at(q0, q1, u0 + 0.02)
            if side < 0:
                a, b, c, d = at(p0, p1, u1 - 0.02), at(p0, p1, u0 + 0.02), at(q0, q1, u0 + 0.02), at(q0, q1, u1 - 0.02)
            window(m, a, b, c, d, (side, 0.2, 0), 0.06)


# What a car carries on its roof, by the name its shape gives in content/cars.json.
ROOF_PIECES = {
    "lights": lambda m, s, top: m.box((0, s["roof"] + 0.05, top[1] + 0.4), (1.1, 0.08, 0.16), hexcol("#E0A030")),
    "spoiler": lambda m, s, top: m.box((0, s["roof"] + 0.02, top[1] + 0.05), (2 * top[0] - 0.1, 0.04, 0.12), BUMPER),
    "sunroof": lambda m, s, top: m.box((0, s["roof"] + 0.03, (top[1] + top[2]) / 2), (0.4, 0.05, 0.25),
                                       hexcol("#2A2A2C")),
    "none": lambda m, s, top: None,
}


def trim(s):
    m = Mesh()
    bx, bz0, bz1 = s["cabinBottom"]
    tx, tz0, tz1 = s["cabinTop"]
    yb = belt_at(s, (bz0 + bz1) / 2) - 0.02
    yt = s["roof"]
    bl = [(-bx, yb, bz0), (bx, yb, bz0), (bx, yb, bz1), (-bx, yb, bz1)]
    tl = [(-tx, yt, tz0), (tx, yt, tz0), (tx, yt, tz1), (-tx, yt, tz1)]
    # windscreen (front), rear window, the side windows
    window(m, bl[3], bl[2], tl[2], tl[3], (0, 0.5, 1), 0.09)
    window(m, bl[1], bl[0], tl[0], tl[1], (0, 0.5, -1), 0.09)
    side_windows(m, s, bl, tl)
    hl, hw, y0 = s["halfLength"], s["halfWidth"], s["bottom"]
    # bumpers, a sill line, the grille and plates
    for zsign in (1, -1):
        m.box((0, y0 + 0.1, zsign * (hl + 0.02)), (2 * hw + 0.05, 0.22, 0.16), BUMPER)
        m.box((0, y0 + 0.12, zsign * (hl + 0.1)), (0.42, 0.12, 0.02), PLATE)
    for xsign in (1, -1):
        m.box((xsign * (hw + 0.005), y0 + 0.04, 0), (0.02, 0.08, 2 * hl - 0.3), BUMPER)
    front_face_z = lambda y: hl + (s["frontTop"] - hl) * (y - y0) / (s["beltFront"] - y0)
    rear_face_z = lambda y: -hl + (s["rearTop"] + hl) * (y - y0) / (s["beltRear"] - y0)
    yl = s["beltFront"] - 0.13
    zf = front_face_z(yl) + 0.01
    for xsign in (1, -1):
        m.box((xsign * (hw - 0.22), yl, zf), (0.3, 0.12, 0.05), HEADLIGHT)
        yr = s["beltRear"] - 0.14
        m.box((xsign * (hw - 0.16), yr, rear_face_z(yr) - 0.01), (0.22, 0.14, 0.05), TAILLIGHT)
        # mirrors
        m.box((xsign * (bx + 0.08), yb + 0.1, bz1 - 0.12), (0.14, 0.1, 0.06), BUMPER)
    m.box((0, yl - 0.02, front_face_z(yl - 0.02) + 0.005), (2 * hw - 0.8, 0.16, 0.04), hexcol("#24252A"))
    if "bed" in s:  # the load bed's dark floor
        m.box((0, s["beltRear"] + 0.01, (s["bed"][0] + s["bed"][1]) / 2),
              (2 * s["halfWidth"] - 0.2, 0.03, s["bed"][1] - s["bed"][0] - 0.16), hexcol("#2A2A2C"))
    ROOF_PIECES[s["roofPiece"]](m, s, s["cabinTop"])
    return m


def wheel(s, tyre=RUBBER, rim=RIM, bolts=hexcol("#55575C")):
    r, w = s["wheelRadius"], s["wheelWidth"]
    m = Mesh()
    m.cylinder("x", (0, 0, 0), r, w, 12, tyre, rot=0.26)
    m.cylinder("x", (0, 0, 0), r * 0.62, w + 0.02, 10, rim)
    m.cylinder("x", (0, 0, 0), r * 0.2, w + 0.05, 6, bolts)
    # bolts at uneven places so a turning wheel is seen turning
    for k, (y, z) in enumerate(((0.36, 0.0), (-0.18, 0.31), (-0.18, -0.31))):
        m.box((0, y * r, z * r), (w + 0.04, 0.1 * r, 0.1 * r), bolts)
    return m


def far_wheel(s, tyre=RUBBER, rim=RIM):
    """The wheel seen from afar, where a car is a few dozen pixels long: a tyre and a rim, few sides."""
    r, w = s["wheelRadius"], s["wheelWidth"]
    m = Mesh()
    m.cylinder("x", (0, 0, 0), r, w, 6, tyre, cap=rim)
    return m


def wrecked(mesh, seed):
    """Blackened and dented: paint burnt to charcoal, glass gone dark, the top pressed in."""
    rnd = random.Random(seed)
    top = max(p[1] for p in mesh.pos)

    def burn(p, n, c):
        lum = (c[0] + c[1] + c[2]) / 3.0
        g = 0.1 + 0.12 * lum + 0.05 * rnd.random()
        return (g * 1.08, g, g * 0.94, 1.0)
    dents = {}

    def dent(p):
        key = tuple(round(v, 3) for v in p)
        if key not in dents:
            k = max(0.0, (p[1] - 0.6) / max(top - 0.6, 0.1))
            dents[key] = (p[0] * (1 - 0.05 * k * rnd.random()), p[1] - 0.14 * k * k * rnd.random(),
                          p[2] + 0.04 * (rnd.random() - 0.5))
        return dents[key]
    return mesh.transformed(dent).recolor(burn)


def cars(out):
    written = {}
    for name, s in CARS.items():
        if s["roofPiece"] not in ROOF_PIECES:
            raise SystemExit("content/cars.json: car %r: roofPiece %r is none of %s" % (
                name, s["roofPiece"], ", ".join(ROOF_PIECES)))
        body = lower_body(s)
        if "bed" in s:
            body.merge(bed(s))
        body.bake_occlusion(0.3)
        cab = cabin(s).bake_occlusion(0.12)
        tr = trim(s)
        wh = wheel(s)
        written["cars/%s_body" % name] = body
        written["cars/%s_cabin" % name] = cab
        written["cars/%s_trim" % name] = tr
        written["cars/%s_wheel" % name] = wh
        written["cars/%s_wheel_far" % name] = far_wheel(s)
        whole = Mesh().merge(lower_body(s, hexcol("#8A3020"))).merge(cabin(s, hexcol("#8A3020"))).merge(trim(s))
        if "bed" in s:
            whole.merge(bed(s, hexcol("#8A3020")))
        written["cars/%s_wreck" % name] = wrecked(whole, len(name) * 7)
        written["cars/%s_wreck_wheel" % name] = wheel(s, hexcol("#141414"), hexcol("#3A3532"), hexcol("#2A2624"))
        written["cars/%s_wreck_wheel_far" % name] = far_wheel(s, hexcol("#141414"), hexcol("#3A3532"))
    return written


# ---- people: parts modelled at their size in the figure, stored fitted to a unit box
SKINS = ["#F1C7A5", "#D9A27E", "#A8714E", "#7A4E32"]
HAIRS = ["#2A1E16", "#6B4A2B", "#C9A25A", "#1A1A1A", "#8A8A8A", "#7A3320"]
OUTFITS = [  # shirt, trousers, shoes
    ("#E0C25A", "#3A4A6A", "#2B2420"), ("#5DA37A", "#2D2D30", "#5A3A28"), ("#B05A7A", "#4A4A52", "#2B2420"),
    ("#EDEDE6", "#7A6A55", "#3A3A3A"), ("#6A7BC4", "#2F3A4F", "#EDEDE6"), ("#C47A3A", "#3F4A38", "#2B2420"),
]


def leg_mesh(trousers, shoes):
    """A pedestrian's leg: 0.19 wide, 0.9 tall, 0.25 deep, the foot at the bottom."""
    m = Mesh()
    m.frustum(0.1, 0.9, (-0.075, -0.08, 0.075, 0.08), (-0.095, -0.1, 0.095, 0.1), hexcol(trousers))
    m.box((0, 0.05, 0.02), (0.15, 0.1, 0.25), hexcol(shoes))
    return m.bake_occlusion(0.25)


def arm_mesh(shirt, skin):
    """One arm hanging: sleeve to the elbow, bare forearm, a hand; 0.12 wide, 0.65 long."""
    m = Mesh()
    m.frustum(0.3, 0.65, (-0.055, -0.055, 0.055, 0.055), (-0.065, -0.065, 0.065, 0.065), hexcol(shirt))
    m.frustum(0.09, 0.3, (-0.045, -0.045, 0.045, 0.045), (-0.05, -0.05, 0.05, 0.05), hexcol(skin))
    m.box((0, 0.045, 0.005), (0.08, 0.09, 0.07), scale_col(hexcol(skin), 0.95))
    return m


def thigh_mesh(trousers):
    """Hip to knee of a combat figure's leg: 0.18 across, 0.2 deep, 0.45 long, the hip at the top."""
    m = Mesh()
    m.frustum(0.0, 0.45, (-0.075, -0.08, 0.075, 0.08), (-0.09, -0.1, 0.09, 0.1), hexcol(trousers))
    return m


def shin_mesh(trousers, shoes):
    """Knee to sole (0.45 long): the trouser leg and a shoe pointing forward at the bottom."""
    m = Mesh()
    m.frustum(0.1, 0.45, (-0.065, -0.07, 0.065, 0.07), (-0.075, -0.08, 0.075, 0.08), hexcol(trousers))
    m.box((0, 0.05, 0.03), (0.14, 0.1, 0.25), hexcol(shoes))
    return m


def upper_arm_mesh(sleeve):
    """Shoulder to elbow of a combat figure's arm: a sleeve 0.12 across and 0.33 long, the shoulder
    at the top, a little fuller there."""
    m = Mesh()
    m.frustum(0.0, 0.28, (-0.05, -0.05, 0.05, 0.05), (-0.06, -0.06, 0.06, 0.06), hexcol(sleeve))
    m.frustum(0.28, 0.33, (-0.06, -0.06, 0.06, 0.06), (-0.05, -0.05, 0.05, 0.05), scale_col(hexcol(sleeve), 0.92))
    return m


def forearm_mesh(sleeve, hand):
    """Elbow to fingertips (0.36 long, 0.1 across): a long sleeve with a cuff, the hand at the bottom;
    the palm's centre, where it grips, is 0.045 above the bottom."""
    m = Mesh()
    m.frustum(0.11, 0.36, (-0.04, -0.04, 0.04, 0.04), (-0.05, -0.05, 0.05, 0.05), hexcol(sleeve))
    m.box((0, 0.11, 0), (0.09, 0.03, 0.09), scale_col(hexcol(sleeve), 0.8))  # cuff
    m.box((0, 0.045, 0.005), (0.075, 0.09, 0.07), hexcol(hand))
    return m


def torso_mesh(shirt, skin, vest=None, belt="#2B2420"):
    """Chest and shoulders (0.4 wide, 0.65 tall, 0.24 deep, more with a vest), with a neck; the arms
    are parts of their own."""
    m = Mesh()
    m.frustum(0.0, 0.58, (-0.17, -0.1, 0.17, 0.1), (-0.2, -0.12, 0.2, 0.12), hexcol(shirt))
    m.box((0, 0.03, 0), (0.35, 0.06, 0.21), hexcol(belt))
    m.box((0, 0.615, 0), (0.1, 0.07, 0.1), hexcol(skin))
    if vest:
        m.frustum(0.12, 0.52, (-0.18, -0.125, 0.18, 0.125), (-0.19, -0.135, 0.19, 0.135), hexcol(vest))
        m.box((-0.09, 0.3, 0.14), (0.1, 0.1, 0.03), scale_col(hexcol(vest), 0.8))  # pouches
        m.box((0.09, 0.3, 0.14), (0.1, 0.1, 0.03), scale_col(hexcol(vest), 0.8))
    return m.bake_occlusion(0.18)


def head_mesh(skin, hair=None, helmet=None):
    """A head 0.32 across with a face toward +Z: hair or a helmet on top, eyes and a nose."""
    m = Mesh()
    m.frustum(-0.14, 0.12, (-0.1, -0.11, 0.1, 0.11), (-0.115, -0.125, 0.115, 0.125), hexcol(skin))
    for x in (-0.05, 0.05):
        m.box((x, 0.02, 0.126), (0.035, 0.03, 0.01), hexcol("#1E1A18"))
    m.box((0, -0.03, 0.13), (0.04, 0.05, 0.03), scale_col(hexcol(skin), 0.9))
    if helmet:
        m.frustum(0.08, 0.18, (-0.135, -0.145, 0.135, 0.145), (-0.1, -0.11, 0.1, 0.11), hexcol(helmet))
        m.box((0, 0.09, 0.0), (0.28, 0.03, 0.3), scale_col(hexcol(helmet), 0.85))
    elif hair:
        m.frustum(0.09, 0.17, (-0.125, -0.135, 0.125, 0.125), (-0.1, -0.11, 0.1, 0.09), hexcol(hair))
        m.box((0, 0.0, -0.12), (0.23, 0.2, 0.03), hexcol(hair))
    return m


def rifle_mesh():
    """An assault rifle along +Z (0.9 long), grip down, in metres from its grip."""
    m = Mesh()
    metal, wood = hexcol("#2B2D30"), hexcol("#6B4A2B")
    m.box((0, 0.02, 0.1), (0.05, 0.08, 0.4), metal)          # receiver
    m.box((0, 0.03, 0.52), (0.025, 0.025, 0.4), metal)       # barrel
    m.box((0, -0.02, 0.38), (0.045, 0.05, 0.2), wood)        # handguard, where the left hand holds it
    m.box((0, -0.08, 0.16), (0.04, 0.14, 0.06), metal)       # magazine
    m.box((0, -0.06, 0.02), (0.035, 0.1, 0.04), metal)       # grip
    m.box((0, 0.0, -0.2), (0.045, 0.09, 0.25), wood)         # stock
    m.box((0, 0.08, 0.12), (0.02, 0.03, 0.12), metal)        # sight
    return m


def people(out):
    written = {}

    def figure(prefix, shirt, trousers, shoes, skin, hair=None, helmet=None, vest=None, hands=None):
        written["people/%s_chest" % prefix] = torso_mesh(shirt, skin, vest).normalized_to_unit_box()
        written["people/%s_head" % prefix] = head_mesh(skin, hair, helmet).normalized_to_unit_box()
        if not hands:  # pedestrians: whole limbs on their ragdoll bones, swung by the walk
            written["people/%s_leg" % prefix] = leg_mesh(trousers, shoes).normalized_to_unit_box()
            written["people/%s_arm" % prefix] = arm_mesh(shirt, skin).normalized_to_unit_box()
        else:  # combat figures: limbs in two parts that bend at the knee and round a rifle
            written["people/%s_thigh" % prefix] = thigh_mesh(trousers).normalized_to_unit_box()
            written["people/%s_shin" % prefix] = shin_mesh(trousers, shoes).normalized_to_unit_box()
            written["people/%s_upperarm" % prefix] = upper_arm_mesh(shirt).normalized_to_unit_box()
            written["people/%s_forearm" % prefix] = forearm_mesh(shirt, hands).normalized_to_unit_box()
    # the player: a red jacket over dark jeans, nobody else wears it
    figure("player", "#D2452B", "#2A3448", "#1E1E1E", SKINS[0], hair="#3A2A1E", hands=SKINS[0])
    for i, (shirt, trousers, shoes) in enumerate(OUTFITS):
        figure("pedestrian%d" % i, shirt, trousers, shoes, SKINS[i % len(SKINS)], hair=HAIRS[i % len(HAIRS)])
    # in gloves
    figure("soldier", "#5B6B3A", "#4F5C34", "#1C1C1A", SKINS[1], helmet="#4A5530", vest="#3B4428", hands="#2E2B26")
    written["props/rifle"] = rifle_mesh()
    return written


# ---- street furniture and plants: metres, standing on the origin
def lamp():
    m = Mesh()
    pole = hexcol("#3C4046")
    m.cylinder("y", (0, 0.15, 0), 0.14, 0.3, 6, pole)
    m.cylinder("y", (0, 2.4, 0), 0.07, 4.5, 6, pole)
    m.box((0, 4.6, 0.45), (0.08, 0.08, 0.9), pole)
    m.frustum(4.42, 4.62, (-0.16, 0.6, 0.16, 1.1), (-0.12, 0.65, 0.12, 1.05), pole)
    m.box((0, 4.41, 0.85), (0.24, 0.02, 0.42), hexcol("#FFF1C2"))
    return m


def far_lamp():
    """The lamp from afar: a square pole, its arm and a flat head with the lit glass under it."""
    m = Mesh()
    pole = hexcol("#3C4046")
    m.box((0, 2.4, 0), (0.14, 4.8, 0.14), pole)
    m.box((0, 4.6, 0.45), (0.08, 0.08, 0.9), pole)
    m.box((0, 4.52, 0.85), (0.28, 0.2, 0.48), pole)
    m.box((0, 4.41, 0.85), (0.24, 0.02, 0.42), hexcol("#FFF1C2"))
    return m


def bin_():
    m = Mesh()
    m.cylinder("y", (0, 0.45, 0), 0.28, 0.9, 8, hexcol("#3E6B4A"))
    m.cylinder("y", (0, 0.93, 0), 0.3, 0.06, 8, hexcol("#2E5038"))
    return m.bake_occlusion(0.3)


def bench():
    m = Mesh()
    wood, metal = hexcol("#A8713A"), hexcol("#33363B")
    for x in (-0.7, 0.7):
        m.box((x, 0.22, 0), (0.06, 0.44, 0.45), metal)
        m.box((x, 0.65, -0.2), (0.06, 0.5, 0.06), metal)
    for k in range(3):
        m.box((0, 0.45, -0.15 + k * 0.15), (1.7, 0.04, 0.12), scale_col(wood, 1.0 - 0.06 * k))
    for k in range(2):
        m.box((0, 0.62 + k * 0.16, -0.22), (1.7, 0.12, 0.04), wood)
    return m.bake_occlusion(0.25)


def far_bin():
    m = Mesh()
    m.cylinder("y", (0, 0.48, 0), 0.29, 0.96, 5, hexcol("#3E6B4A"), cap=hexcol("#2E5038"))
    return m


def far_bench():
    m = Mesh()
    wood, metal = hexcol("#A8713A"), hexcol("#33363B")
    m.box((0, 0.22, 0), (1.46, 0.44, 0.4), metal)
    m.box((0, 0.45, -0.03), (1.7, 0.04, 0.42), wood)
    m.box((0, 0.7, -0.22), (1.7, 0.3, 0.04), wood)
    return m


def hydrant():
    m = Mesh()
    red = hexcol("#C8372D")
    m.cylinder("y", (0, 0.05, 0), 0.16, 0.1, 8, scale_col(red, 0.8))
    m.cylinder("y", (0, 0.35, 0), 0.11, 0.5, 8, red)
    m.cone((0, 0.6, 0), 0.12, 0.12, 8, scale_col(red, 1.1))
    m.cylinder("x", (0, 0.42, 0), 0.05, 0.34, 6, hexcol("#D9C04A"))
    m.cylinder("z", (0, 0.42, 0.1), 0.06, 0.12, 6, hexcol("#D9C04A"))
    return m


def far_hydrant():
    m = Mesh()
    red = hexcol("#C8372D")
    m.cylinder("y", (0, 0.33, 0), 0.13, 0.66, 5, red)
    m.box((0, 0.42, 0), (0.34, 0.1, 0.1), hexcol("#D9C04A"))
    return m


def cone():
    m = Mesh()
    m.box((0, 0.02, 0), (0.4, 0.04, 0.4), hexcol("#2A2A2A"))
    m.frustum(0.04, 0.7, (-0.14, -0.14, 0.14, 0.14), (-0.03, -0.03, 0.03, 0.03), hexcol("#F07A1E"))
    m.frustum(0.34, 0.46, (-0.095, -0.095, 0.095, 0.095), (-0.075, -0.075, 0.075, 0.075), hexcol("#F2F0E8"))
    return m


def far_cone():
    m = Mesh()
    m.frustum(0.0, 0.7, (-0.15, -0.15, 0.15, 0.15), (-0.03, -0.03, 0.03, 0.03), hexcol("#F07A1E"))
    return m


def tree(seed, far=False):
    rnd = random.Random(seed)
    m = Mesh()
    trunk = hexcol("#7A5334")
    h = 2.0 + rnd.random() * 0.8
    m.cylinder("y", (0, h / 2, 0), 0.16, h, 4 if far else 6, trunk)
    greens = [hexcol("#5E9A45"), hexcol("#4C8A3C"), hexcol("#6FA84E")]
    top = h + 1.3
    for k in range(3):
        c = (rnd.uniform(-0.5, 0.5), top + rnd.uniform(-0.5, 0.6), rnd.uniform(-0.5, 0.5))
        r = 1.0 + rnd.random() * 0.5
        base = greens[k % 3]
        m.blob(c, (r, r * 0.85, r), base, seed * 10 + k, 0.15, split=not far,
               colors_by_height=lambda p, base=base, c=c: scale_col(base, 0.8 + 0.35 * max(0.0, min(1.0, (p[1] - c[1] + 1) / 2))))
    return m


def bush(seed):
    m = Mesh()
    base = hexcol("#4F8C3E")
    m.blob((0, 0.45, 0), (0.8, 0.55, 0.7), base, seed, 0.2,
           colors_by_height=lambda p: scale_col(base, 0.75 + 0.4 * min(1.0, p[1] / 0.9)))
    return m


def furniture(out):
    written = {"props/lamp": lamp(), "props/bin": bin_(), "props/bench": bench(), "props/hydrant": hydrant(),
               "props/cone": cone(), "props/lamp_far": far_lamp(), "props/bin_far": far_bin(),
               "props/bench_far": far_bench(), "props/hydrant_far": far_hydrant(), "props/cone_far": far_cone()}
    for i in range(3):
        written["props/tree%d" % i] = tree(11 + i)
        written["props/bush%d" % i] = bush(21 + i)
        written["props/tree%d_far" % i] = tree(11 + i, far=True)
    return written


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "content", "meshes")
    total = 0
    for group in (cars, people, furniture):
        for name, mesh in group(out).items():
            path = os.path.join(out, name + ".btm")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            total += mesh.write(path)
    print("wrote content/meshes (%d bytes)" % total)


if __name__ == "__main__":
    main()
