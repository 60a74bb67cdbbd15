#!/usr/bin/env python3
"""Writes the city "freeRide2" and the templates that live in it:

  content/scenes/freeRide2.json      6 x 6 blocks, ~600 m across: two-way roads with lanes, parking
                                     strips, intersections and crossings; sidewalks, buildings, a park,
                                     a plaza, cover groups, lamps (some broken), loose props, parked
                                     cars, the traffic lane loops and their road nodes, the player with
                                     the population spawner, cameras, panels and the game controller
  content/templates/people/*.json    four pedestrian looks
  content/templates/traffic/*.json   the traffic's car models: the player's cars and the traffic-only
                                     ones of content/cars.json (a van)
  content/templates/wrecks/*.json    their wrecks, which blow up when they appear

Deterministic from SEED. Run from anywhere after changing the layout, then bake the navigation:
    python3 tools/citygen/make_city.py && build/release/navbake freeRide2
The output is committed; the game never runs this."""
import copy
import json
import math
import os
import random
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "town"))
from make_town import box, game_objects, number_repeated_names, obj  # noqa: E402  shared helpers of the test town
import car_template  # noqa: E402  the player cars' templates (tools/cars, on the path through make_town)
import cars  # noqa: E402  the game's one car list

SEED = 12
BLOCKS = 6
BLOCK = 84.0          # a block with its sidewalk ring
ROAD = 12.0           # kerb to kerb: parking strip, two lanes, parking strip
PITCH = BLOCK + ROAD
SIDEWALK = 3.0
LANE_OFFSET = 4.25    # lane centre outside the kerb (2.5 m parking strip + half a 3.5 m lane)
PARKING_OFFSET = 1.25 # parked car centre outside the kerb
CORNER = 6.0          # radius of a lane's right turn
NODE_STEP = 16.0      # road nodes along a straight: the 100-199 ring always holds some
NODE_LAYER = 13
CROSSING = 4.0
PLAYER_CARS = cars.templates()  # the garage's order: SelectedCarIndex means the same car
TRAFFIC_ONLY = {t["model"]: t for t in cars.traffic_only()}
CAR_MODELS = [cars.model(c) for c in cars.cars()] + list(TRAFFIC_ONLY)
PARK = (2, 3)
PLAZA = (3, 2)
LOT = (1, 4)

ASPHALT = "#3B3E44"
CONCRETE = "#B9B4AA"
BUILDING_COLORS = ["#C9B79C", "#A7B4C2", "#D9C5A0", "#9C8F87", "#B8C4A9", "#C2A2A2", "#8FA3B8", "#D4C9B8",
                   "#A89A8A", "#9FB0A0"]


def road_centre(k):
    return -BLOCKS / 2 * PITCH + k * PITCH


def block_span(i):
    """Low and high edge (kerb) of block i along one axis."""
    lo = road_centre(i) + ROAD / 2
    return lo, lo + BLOCK


def flat(name, centre, size, color, area, collider=False, y=0.0, height=0.02, extra=None):
    return box(name, (centre[0], y + height / 2, centre[1]), (size[0], height, size[1]), color,
               walkable=area == "Walkable", collider=collider, extra=extra) if area != "Road" else _road(
        name, centre, size, color, y, height)


def _road(name, centre, size, color, y, height):
    o = box(name, (centre[0], y + height / 2, centre[1]), (size[0], height, size[1]), color, collider=False)
    o["components"][-1]["area"] = "Road"
    return o


# Past these camera distances (metres) a model changes to its few-sided far version ("<model>_far"),
# drawn while it is a few pixels across; the lamp's bulb is in the far lamp and just goes.
FAR_PROP = 80.0
FAR_LAMP = 100.0
FAR_TREE = 120.0
FAR_WHEEL = 70.0


def art_model(path, far_distance):
    """A MeshRenderer for a model under content/meshes and its far version."""
    return {"type": "MeshRenderer", "meshFile": "meshes/%s.btm" % path, "farDistance": far_distance,
            "farMeshFile": "meshes/%s_far.btm" % path}


def no_shadow(o):
    for c in o.get("components", []):
        if c["type"] == "MeshRenderer":
            c["castShadows"] = False
    return o


# ---- streets ------------------------------------------------------------------------------------

def streets():
    out = []
    for k in range(BLOCKS + 1):
        for l in range(BLOCKS + 1):
            out.append(_road("Crossroads %d %d" % (k, l), (road_centre(k), road_centre(l)), (ROAD, ROAD), ASPHALT, 0, 0.02))
    for k in range(BLOCKS + 1):
        for i in range(BLOCKS):
            lo, hi = block_span(i)
            for axis in ("x", "z"):
                out += street_segment(axis, road_centre(k), lo, hi, "%s %d %d" % (axis, k, i))
    return obj("Streets", components=[{"type": "StaticBatch", "cellSize": 128}], children=out)


def marking(name, centre, size, color):
    """Paint on the road: one upward face (the built-in plane is 10 m a side), as only its top is ever seen."""
    return obj(name, (centre[0], 0.025, centre[1]), scale=(size[0] / 10.0, 1.0, size[1] / 10.0),
               components=[{"type": "MeshRenderer", "mesh": "Plane", "color": color}])


def street_segment(axis, across, lo, hi, tag):
    """A road between two crossroads along `axis`, with a crossing at both ends."""
    def at(along, off=0.0):
        return (along, across + off) if axis == "x" else (across + off, along)

    def size(length, width=ROAD):
        return (length, width) if axis == "x" else (width, length)

    mid = (lo + hi) / 2
    parts = [_road("Road " + tag, at(mid), size(hi - lo - 2 * CROSSING), ASPHALT, 0, 0.02)]
    for end, centre in (("a", lo + CROSSING / 2), ("b", hi - CROSSING / 2)):
        crossing = flat("Crossing %s %s" % (tag, end), at(centre), size(CROSSING), ASPHALT, "Walkable")
        parts.append(crossing)
        for s in range(4):
            off = -ROAD / 2 + 1.5 + s * 3.0
            stripe = marking("Stripe", at(centre, off), (CROSSING - 0.6, 1.4) if axis == "z" else (1.4, CROSSING - 0.6),
                             "#E8E6DE")
            parts.append(no_shadow(stripe))
    # Centre-line dashes so speed reads on screen.
    n = int((hi - lo - 2 * CROSSING) // 10)
    for d in range(n):
        along = lo + CROSSING + 5 + d * 10
        dash = marking("Dash", at(along), (3.0, 0.25) if axis == "x" else (0.25, 3.0), "#E8E2C8")
        parts.append(no_shadow(dash))
    return parts


# ---- traffic lanes ------------------------------------------------------------------------------

def lane_points(i, j):
    """The lane loop around block (i, j), clockwise seen from above: cars keep to the right of
    two-way roads and only ever turn right, so no two lanes cross and no two cars wait for each
    other at a crossroads."""
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    x0, x1, z0, z1 = x0 - LANE_OFFSET, x1 + LANE_OFFSET, z0 - LANE_OFFSET, z1 + LANE_OFFSET
    r = CORNER
    pts = []

    def straight(a, b):
        n = max(1, int(math.ceil(math.dist(a, b) / NODE_STEP)))
        for s in range(n):
            t = s / n
            pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))

    def corner(cx, cz, start_deg):
        for s in range(2):
            a = math.radians(start_deg - 45 * s)
            pts.append((cx + r * math.cos(a), cz + r * math.sin(a)))

    straight((x0 + r, z1), (x1 - r, z1))      # north edge, heading +X
    corner(x1 - r, z1 - r, 90)
    straight((x1, z1 - r), (x1, z0 + r))      # east edge, heading -Z
    corner(x1 - r, z0 + r, 0)
    straight((x1 - r, z0), (x0 + r, z0))      # south edge, heading -X
    corner(x0 + r, z0 + r, -90)
    straight((x0, z0 + r), (x0, z1 - r))      # west edge, heading +Z
    corner(x0 + r, z1 - r, 180)
    return pts


def lanes():
    paths = []
    for i in range(BLOCKS):
        for j in range(BLOCKS):
            nodes = [obj("Waypoint %d" % n, (x, 0.0, z), layer=NODE_LAYER,
                         components=[{"type": "SphereCollider", "radius": 0.3, "isTrigger": True}])
                     for n, (x, z) in enumerate(lane_points(i, j))]
            paths.append(obj("Lane %d %d" % (i, j), components=[{"type": "SplinePath", "closed": True}],
                             children=nodes))
    return obj("TrafficLanes", children=paths)


# ---- blocks -------------------------------------------------------------------------------------

def block_slab(i, j, color, name="Sidewalk"):
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    return box("%s %d %d" % (name, i, j), ((x0 + x1) / 2, 0.075, (z0 + z1) / 2), (BLOCK, 0.15, BLOCK), color,
               walkable=True)


def buildings(rng, i, j):
    x0, _ = block_span(i)
    z0, _ = block_span(j)
    inset = SIDEWALK + 1.0
    inner = BLOCK - 2 * inset
    out = []
    cols = rng.choice([2, 3])
    rows = rng.choice([2, 3])
    cw, rw = inner / cols, inner / rows
    for c in range(cols):
        for r in range(rows):
            if rng.random() < 0.15:
                continue  # a yard
            w = cw * rng.uniform(0.6, 0.92)
            d = rw * rng.uniform(0.6, 0.92)
            h = rng.choice([8, 10, 12, 15, 18, 22, 28, 36, 45]) * rng.uniform(0.9, 1.1)
            cx = x0 + inset + cw * (c + 0.5)
            cz = z0 + inset + rw * (r + 0.5)
            rng.choice(BUILDING_COLORS)  # keeps the layout's random sequence; Facade picks the walls
            out.append(building("Building %d %d %d" % (i, j, len(out)), (cx, cz), (w, h, d),
                                facing_street((cx, cz), (x0 + BLOCK / 2, z0 + BLOCK / 2)),
                                i * 1000 + j * 100 + len(out)))
    return out


def facing_street(at, block_centre):
    """The Facade side (0 +Z, 1 -Z, 2 +X, 3 -X) that faces the nearer kerb of the block."""
    dx, dz = at[0] - block_centre[0], at[1] - block_centre[1]
    if abs(dz) >= abs(dx):
        return 0 if dz > 0 else 1
    return 2 if dx > 0 else 3


def building(name, at, size, front, seed):
    """A house made at load by Facade on the block's slab, with a collider and navigation box of
    its size."""
    w, h, d = size
    centre = [0, round(h / 2, 3), 0]
    extent = [round(w, 3), round(h, 3), round(d, 3)]
    return obj(name, (at[0], 0.15, at[1]), components=[
        {"type": "Facade", "size": extent, "seed": seed, "front": front, "shop": seed % 4 == 0},
        {"type": "BoxCollider", "center": centre, "size": extent},
        {"type": "NavigationInput", "area": "NotWalkable", "center": centre, "size": extent}])


def lamps(rng, i, j):
    """Street lamps along the kerb, two a side, their arms over the road; some flicker (BrokenLamp on the
    head)."""
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    out = []
    k = 0
    for side in ("n", "e", "s", "w"):
        for t in (0.3, 0.7):
            if side == "n":
                p, yaw = (x0 + BLOCK * t, z1 - 0.8), 0
            elif side == "s":
                p, yaw = (x0 + BLOCK * t, z0 + 0.8), 180
            elif side == "e":
                p, yaw = (x1 - 0.8, z0 + BLOCK * t), 90
            else:
                p, yaw = (x0 + 0.8, z0 + BLOCK * t), 270
            broken = rng.random() < 0.15
            bulb = no_shadow(obj("Bulb", (0, 0, 0), scale=(0.22, 0.05, 0.4),
                                 components=[{"type": "MeshRenderer", "mesh": "Box", "color": "#FFF1B0",
                                              "farDistance": FAR_LAMP}]))
            head = obj("Head", (0, 4.38, 0.85), components=[{"type": "BrokenLamp"}] if broken else None,
                       children=[bulb])
            lamp = obj("%sLamp %d %d %d" % ("Broken" if broken else "", i, j, k), (p[0], 0.15, p[1]), (0, yaw, 0),
                       components=[art_model("props/lamp", FAR_LAMP),
                                   {"type": "BoxCollider", "center": [0, 2.4, 0], "size": [0.2, 4.8, 0.2]},
                                   {"type": "NavigationInput", "area": "NotWalkable", "center": [0, 2.4, 0],
                                    "size": [0.3, 4.8, 0.3]}],
                       children=[head])
            out.append(lamp)
            k += 1
    return out


PROPS = {
    # name: (model, collider size (x, y, z) standing on the origin)
    "Bin": ("bin", (0.6, 0.96, 0.6)),
    "Bench": ("bench", (1.8, 0.9, 0.65)),
    "Hydrant": ("hydrant", (0.36, 0.8, 0.36)),
    "Cone": ("cone", (0.4, 0.7, 0.4)),
}


# What traffic stops for that is no car: a wreck, a prop knocked into the lane (the tag the traffic
# car's sensor reads; "VehicleCollider" would make it a car to the spawner and the pedestrians).
OBSTACLE_TAG = "Obstacle"


def prop(kind, at, yaw, name):
    art, (sx, sy, sz) = PROPS[kind]
    centre = [0, sy / 2, 0]
    return obj(name, (at[0], 0.15, at[1]), (0, yaw, 0), tag=OBSTACLE_TAG, components=[
        art_model("props/" + art, FAR_PROP),
        {"type": "BoxCollider", "center": centre, "size": [sx, sy, sz]},
        # A little larger than the prop, so a car or the player loosens it before hitting it.
        {"type": "BoxCollider", "isTrigger": True, "center": centre, "size": [sx + 0.6, sy + 0.3, sz + 0.6]},
        {"type": "ActivateRigidbody"},
        {"type": "DestructibleObject_OG"},
        {"type": "NavigationInput", "area": "NotWalkable", "center": centre, "size": [sx, sy, sz]}])


def props(rng, i, j):
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    out = []
    spots = [((x0 + BLOCK * 0.5, z1 - 1.2), 0), ((x1 - 1.2, z0 + BLOCK * 0.5), 90),
             ((x0 + BLOCK * 0.5, z0 + 1.2), 0), ((x0 + 1.2, z0 + BLOCK * 0.5), 90)]
    for n, (p, yaw) in enumerate(spots):
        kind = rng.choice(["Bin", "Bench", "Hydrant", "Bin", "Cone"])
        out.append(prop(kind, p, yaw, "%s %d %d %d" % (kind, i, j, n)))
    return out


def cover(kind, name, at, yaw=0.0):
    sizes = {"LowWall": ((4.0, 1.0, 0.5), "#9A9186"), "TallWall": ((4.0, 2.8, 0.6), "#857C70"),
             "Crate": ((1.2, 1.2, 1.2), "#A0743A")}
    size, color = sizes[kind]
    return box(name, (at[0], 0.15 + size[1] / 2, at[1]), size, color, layer="Cover",
               extra=[{"type": "CoverObject"}], rotation=(0, yaw, 0))


def cover_group(name, centre, layout):
    items = [cover(kind, "%s %s %d" % (name, kind, n), (centre[0] + dx, centre[1] + dz), yaw)
             for n, (kind, dx, dz, yaw) in enumerate(layout)]
    return obj("CoverGroup " + name, children=items)


SQUAD_KINDS = ["rifleman", "rifleman", "flanker", "retreater", "rifleman", "flanker"]


def squad(name, centre, spots):
    """Soldiers waiting on the sheltered (-Z) side of a cover group, facing +Z, where its walls face
    the threat; one of each kind first."""
    soldiers = [{"template": "soldiers/" + SQUAD_KINDS[n], "name": "%s %s %d" % (name, SQUAD_KINDS[n].title(), n),
                 "position": [round(centre[0] + dx, 3), 0.15, round(centre[1] + dz, 3)], "rotation": [0, 0, 0]}
                for n, (dx, dz) in enumerate(spots)]
    return obj("Squad " + name, children=soldiers)


SQUAD_SPOTS = [(-6, -10), (5, -9), (-11, -8), (11, -9)]

COVER_LAYOUT = [("LowWall", -8, -6, 0), ("LowWall", 7, -4, 15), ("TallWall", -12, 6, 90), ("TallWall", 12, 8, 0),
                ("Crate", -2, 2, 0), ("Crate", -0.7, 2.2, 12), ("Crate", 4, 10, 0), ("LowWall", 0, 14, 0)]


def park(rng, i, j):
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    grass = box("Park %d %d" % (i, j), (cx, 0.075, cz), (BLOCK, 0.15, BLOCK), "#5E8C4A", walkable=True)
    trees = []
    for n in range(14):
        tx, tz = rng.uniform(x0 + 8, x1 - 8), rng.uniform(z0 + 8, z1 - 8)
        if abs(tx - cx) < 18 and abs(tz - cz) < 18:
            continue  # the clearing with the cover group
        trees.append(obj("Tree %d" % n, (tx, 0.15, tz), (0, rng.uniform(0, 360), 0), components=[
            art_model("props/tree%d" % (n % 3), FAR_TREE),
            {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [0.5, 3.0, 0.5]},
            {"type": "NavigationInput", "area": "NotWalkable", "center": [0, 1.5, 0], "size": [0.6, 3.0, 0.6]}]))
    benches = [prop("Bench", (cx + dx, cz + dz), yaw, "Park Bench %d" % n)
               for n, (dx, dz, yaw) in enumerate([(-22, 0, 90), (22, 0, 90), (0, -22, 0), (0, 22, 0)])]
    return [grass] + trees + benches + [cover_group("Park", (cx, cz), COVER_LAYOUT),
                                        squad("Park", (cx, cz), SQUAD_SPOTS)]


def plaza(i, j):
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    slab = box("Plaza %d %d" % (i, j), (cx, 0.075, cz), (BLOCK, 0.15, BLOCK), "#C7BBA5", walkable=True)
    fountain = box("Fountain", (cx + 20, 0.65, cz + 20), (6, 1.0, 6), "#8FA3B8")
    return [slab, fountain, cover_group("Plaza", (cx - 10, cz - 10), COVER_LAYOUT),
            squad("Plaza", (cx - 10, cz - 10), SQUAD_SPOTS + [(0, -12)])]


def parking_lot(rng, i, j):
    x0, x1 = block_span(i)
    z0, z1 = block_span(j)
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    slab = box("Lot %d %d" % (i, j), (cx, 0.075, cz), (BLOCK, 0.15, BLOCK), "#7C7F84", walkable=True)
    items = [slab]
    for n in range(6):
        items.append({"template": PLAYER_CARS[n % len(PLAYER_CARS)], "name": "Lot Car %d" % n,
                      "position": [round(x0 + 14 + n * 9, 3), 0.15, round(z1 - 14, 3)], "rotation": [0, 180, 0]})
    layout = [("Crate", -6, 0, 0), ("Crate", -4.8, 0.3, 15), ("Crate", -5.4, 1.6, 0), ("LowWall", 4, -2, 0),
              ("TallWall", 10, 4, 90), ("LowWall", -2, 8, 0), ("Crate", 6, 10, 30)]
    items.append(cover_group("Lot", (cx, cz - 8), layout))
    items.append(squad("Lot", (cx, cz - 8), [(-3, -6), (6, -5), (0, -8)]))
    return items


def blocks(rng):
    out = []
    for i in range(BLOCKS):
        for j in range(BLOCKS):
            if (i, j) == PARK:
                content = park(rng, i, j)
            elif (i, j) == PLAZA:
                content = plaza(i, j)
            elif (i, j) == LOT:
                content = parking_lot(rng, i, j)
            else:
                # still scenery merged into a few draws; lamps and props below can break, so stay apart
                content = [obj("Still %d %d" % (i, j), components=[{"type": "StaticBatch"}],
                               children=[block_slab(i, j, CONCRETE)] + buildings(rng, i, j))]
            content += lamps(rng, i, j) + props(rng, i, j)
            out.append(obj("Block %d %d" % (i, j), children=content))
    return obj("Blocks", children=out)


def parked_cars(rng):
    """Cars along the kerbs, in the parking strips beside the lanes, away from the crossroads."""
    out = []
    n = 0
    for k in range(1, BLOCKS):
        for i in range(BLOCKS):
            if rng.random() > 0.3:
                continue
            lo, hi = block_span(i)
            along = rng.uniform(lo + 25, hi - 25)
            side = rng.choice([-1, 1])
            across = road_centre(k) + side * (ROAD / 2 - PARKING_OFFSET)
            if rng.random() < 0.5:
                pos, yaw = (along, across), 90 if side < 0 else 270
            else:
                pos, yaw = (across, along), 0 if side > 0 else 180
            out.append({"template": rng.choice(PLAYER_CARS), "name": "Parked Car %d" % n,
                        "position": [round(pos[0], 3), 0.0, round(pos[1], 3)], "rotation": [0, yaw, 0]})
            n += 1
    return obj("ParkedCars", children=out)


# ---- templates ----------------------------------------------------------------------------------

def load_template(name):
    with open(os.path.join(ROOT, "content", "templates", name + ".json")) as f:
        return json.load(f)


def write_json(relative, data):
    path = os.path.join(ROOT, "content", relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    return path


def child(o, name):
    return next(c for c in o.get("children", []) if c["name"] == name)


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def on_chassis(model_entry, chassis):
    """A traffic-only model (a delivery van): another car's chassis with a box body of its own over it,
    its own collider and paint."""
    car = copy.deepcopy(chassis)
    car["name"] = model_entry["name"]
    body = child(car, "Body")
    shell = child(body, "Shell")["components"][0]
    cargo = model_entry["cargo"]
    body["children"].append(obj("Cargo", cargo["position"], scale=cargo["scale"], components=[
        {"type": "MeshRenderer", "mesh": "Box", "material": shell["material"], "maskColor": shell["maskColor"]}]))
    collider = child(body, "Collider")
    collider["position"], collider["components"][0]["size"] = car_template.body_box(
        cars.by_model()[model_entry["chassis"]]["shape"], model_entry["collider"])
    paint = component(car, "CarColor")
    paint["parts"] = ["/Body/Cabin:MeshRenderer", "/Body/Cargo:MeshRenderer"]
    paint["colors"] = model_entry["colors"]
    return car


TRAFFIC_COLORS = [[0.15, 0.3, 0.75, 1], [0.7, 0.72, 0.75, 1], [0.08, 0.08, 0.1, 1], [0.45, 0.05, 0.1, 1],
                  [0.9, 0.75, 0.2, 1], [0.92, 0.92, 0.9, 1], [0.2, 0.45, 0.2, 1], [0.55, 0.3, 0.6, 1]]


def traffic_template(model, base):
    car = copy.deepcopy(base)
    car["name"] = "Traffic " + model.capitalize()
    component(car, "RigidBody")["isKinematic"] = True
    sensor = next(c for c in car["components"] if c["type"] == "BoxCollider")
    # Only the own lane ahead: narrower than the car, so neither the opposite lane nor a parked car
    # at the kerb makes it stop.
    sensor["size"] = [1.2, 1.0, 2.2]
    component(car, "SplineMover")["speed"] = 8
    component(car, "CarDamage")["explodedCarTemplate"] = "wrecks/" + model
    if model not in TRAFFIC_ONLY:  # those keep their own paint
        component(car, "CarColor")["colors"] = TRAFFIC_COLORS
    car["components"] += [{"type": "TrafficCarBehaviour"},
                          {"type": "SpinWheelsEffect", "rotationVector": [1, 0, 0]},
                          {"type": "AIVehicle"}]
    return car




def wreck_template(model, base):
    art = TRAFFIC_ONLY[model]["chassis"] if model in TRAFFIC_ONLY else model  # burns down to its chassis
    collider = copy.deepcopy(child(child(base, "Body"), "Collider"))
    collider["tag"] = OBSTACLE_TAG  # no car body any more, but traffic must not shove it along
    shell = obj("Shell", components=[{"type": "MeshRenderer", "meshFile": "meshes/cars/%s_wreck.btm" % art}])
    body = obj("Body", layer=9, children=[collider, shell])
    wheels = []
    for w in ("FrontLeftWheel", "FrontRightWheel", "RearLeftWheel", "RearRightWheel"):
        wheel = copy.deepcopy(child(base, w))
        wheel["name"] = w.replace("Wheel", "Rim")
        wheel["children"] = [obj("Tyre", components=[art_model("cars/%s_wreck_wheel" % art, FAR_WHEEL)])]
        wheel["position"][1] -= 0.1  # the tyres burnt away
        wheels.append(wheel)
    # a burst of fire as it appears, then flames licking out of the cabin under a column of smoke
    flames = obj("Flames", (0, 1.2, 0.2), components=[
        {"type": "ParticleEmitter", "effect": "ExplosionFire", "scale": 1.3},
        {"type": "ParticleEmitter", "effect": "Fire", "burstOnEnable": False, "rate": 10}])
    smoke = obj("Smoke", (0, 2.0, 0), components=[
        {"type": "ParticleEmitter", "effect": "Smoke", "burstOnEnable": False, "rate": 5, "scale": 0.9}])
    mass = component(base, "RigidBody")["mass"]
    return {"name": "Wreck " + model.capitalize(), "layer": 9, "components": [
        {"type": "RigidBody", "mass": mass, "centerOfMass": [0, -0.25, 0]},
        # Sized for one physics step: about 3e5 N moves a 1,300 kg car at some 5 m/s.
        {"type": "Explosion", "explosionForce": 300000, "explosionRadius": 9, "explosionPoint": "/"},
        {"type": "ClearByDistance"}],
        "children": [body] + wheels + [flames, smoke]}


FIGURE = {
    # bone: (position, collider, mesh scale, mesh offset, joint anchor, spans)
    "Body": ((0, 1.15, 0), {"type": "BoxCollider", "size": [0.42, 0.6, 0.24]}, (0.42, 0.6, 0.24), (0, 0, 0), None, None),
    "Head": ((0, 1.62, 0), {"type": "SphereCollider", "radius": 0.13}, (0.26, 0.26, 0.26), (0, 0, 0), [0, -0.17, 0], (30, 30, 30)),
    "LeftArm": ((-0.28, 1.42, 0), {"type": "BoxCollider", "center": [0, -0.28, 0], "size": [0.11, 0.56, 0.11]},
                (0.11, 0.56, 0.11), (0, -0.28, 0), [0, 0, 0], (50, 50, 20)),
    "RightArm": ((0.28, 1.42, 0), {"type": "BoxCollider", "center": [0, -0.28, 0], "size": [0.11, 0.56, 0.11]},
                 (0.11, 0.56, 0.11), (0, -0.28, 0), [0, 0, 0], (50, 50, 20)),
    "LeftLeg": ((-0.11, 0.85, 0), {"type": "BoxCollider", "center": [0, -0.42, 0], "size": [0.15, 0.84, 0.15]},
                (0.15, 0.84, 0.15), (0, -0.42, 0), [0, 0, 0], (60, 40, 10)),
    "RightLeg": ((0.11, 0.85, 0), {"type": "BoxCollider", "center": [0, -0.42, 0], "size": [0.15, 0.84, 0.15]},
                 (0.15, 0.84, 0.15), (0, -0.42, 0), [0, 0, 0], (60, 40, 10)),
}
MASSES = {"Body": 30, "Head": 5, "LeftArm": 4, "RightArm": 4, "LeftLeg": 10, "RightLeg": 10}
LOOKS = ["walker_%d" % n for n in range(6)]  # the six pedestrian outfits of the art tool
PART_MESH = {"Body": "chest", "Head": "head", "LeftArm": "arm", "RightArm": "arm", "LeftLeg": "leg", "RightLeg": "leg"}


def pedestrian_template(name, outfit):
    bones = []
    for bone, (pos, col, scale, offset, anchor, spans) in FIGURE.items():
        comps = [{"type": "RigidBody", "mass": MASSES[bone], "isKinematic": True}, dict(col)]
        if anchor is not None:
            comps.append({"type": "ConeTwistJoint", "connectedBody": "/Figure/Body:RigidBody", "anchor": anchor,
                          "swingSpan1": spans[0], "swingSpan2": spans[1], "twistSpan": spans[2]})
        mesh = {"type": "MeshRenderer", "meshFile": "meshes/people/pedestrian%d_%s.btm" % (outfit, PART_MESH[bone])}
        kids = [obj("Mesh", offset, scale=scale, tag="Human", layer=11, components=[mesh])]
        bones.append(obj(bone, pos, tag="Human", layer=11, components=comps, children=kids))
    figure = obj("Figure", tag="Human", layer=11, components=[{"type": "WalkAnimation"}], children=bones)
    return {"name": name, "tag": "Human", "layer": 11, "components": [
        {"type": "RigidBody", "mass": 70, "isKinematic": True},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "NavAgent", "speed": 1.3, "angularSpeed": 240, "acceleration": 4, "stoppingDistance": 0.5,
         "radius": 0.3, "height": 1.8, "areaMask": 1, "updateRotation": False},
        {"type": "WalkingCharacter", "walkSpeed": 1.3},
        {"type": "AICharacterControl", "playerRoot": "/Figure",
         "deathSoundClips": ["sounds/cry_1.wav", "sounds/cry_2.wav", "sounds/cry_3.wav"]},
        {"type": "AiHuman"},
        {"type": "AudioSource", "spatial": True, "minDistance": 4.0}],
        "children": [figure]}


def write_templates():
    bases = {cars.model(c): car_template.template(c, cars.model(c)) for c in cars.cars()}
    for model, model_entry in TRAFFIC_ONLY.items():
        bases[model] = on_chassis(model_entry, bases[model_entry["chassis"]])
    written = []
    for model in CAR_MODELS:
        written.append(write_json("templates/traffic/%s.json" % model, traffic_template(model, bases[model])))
        written.append(write_json("templates/wrecks/%s.json" % model, wreck_template(model, bases[model])))
    for outfit, name in enumerate(LOOKS):
        written.append(write_json("templates/people/%s.json" % name, pedestrian_template(name, outfit)))
    return written


# ---- the player, cameras, controller ------------------------------------------------------------

def rebase(value, prefix):
    """Template-root paths ("/Body") made scene paths ("/Player/Body")."""
    if isinstance(value, str) and value.startswith("/"):
        return prefix + value
    if isinstance(value, list):
        return [rebase(v, prefix) for v in value]
    if isinstance(value, dict):
        return {k: rebase(v, prefix) for k, v in value.items()}
    return value


SPAWN = (ROAD / 2 - PARKING_OFFSET, 0.0, 30.0)   # the parking strip of the centre road
PLAYER_AT = (ROAD / 2 + 2.0, 0.15, 26.0)         # on the sidewalk beside it


# The population: the spawner fills both caps on the first frame, then keeps them full around the
# player. Most later pedestrian attempts are refused (25 m from cars and the player, out of the
# camera's sight; along the city's edge half of every draw falls outside the city), so four are
# made every frame, and a new pedestrian keeps a few metres from the others instead of the
# spawner's 25 (with which a street emptied behind the player gets back little more than one
# pedestrian per 40 m). Traffic is tried four times a second: cars come back only on the nodes 100
# to 150 m away, out of sight and 25 m from other cars. The caps are what the frame budget allows:
# about 1.4 ms a frame of logic on one desktop core for a walk through the city, against 0.35 ms
# at 30 pedestrians and 15 cars.
MAX_HUMANS = 150
MAX_VEHICLES = 20
HUMAN_ATTEMPT_TIME = 0.0
HUMAN_ATTEMPTS = 4
HUMAN_SPACING = 6.0
VEHICLE_ATTEMPT_TIME = 0.25
# On a device that cannot keep up, the population steps down from those caps (which the options'
# density scales) while frames stay over the budget, to a floor that still fills the streets round
# the player: about the population that costs a quarter of a millisecond on a desktop core.
FRAME_BUDGET_MS = 16.7
FLOOR_HUMANS = 30
FLOOR_VEHICLES = 10


def player():
    """The player, written out from its template so that the population spawner can sit on its
    root: the city forms around the player, who rides in the car while driving."""
    p = rebase(load_template("player"), "/Player")
    p["name"] = "Player"
    p["position"] = list(PLAYER_AT)
    body = child(p, "Body")
    component(body, "EnterExitPlayer")["TPSCamera"] = "/TpsCamera"
    p["components"].append({
        "type": "CreateAI", "createHumans": True, "createVehicles": True, "maxHumans": MAX_HUMANS,
        "maxVehicles": MAX_VEHICLES, "humanInstantiateTime": HUMAN_ATTEMPT_TIME,
        "humanAttempts": HUMAN_ATTEMPTS, "humanSpacing": HUMAN_SPACING,
        "vehicleInstantiateTime": VEHICLE_ATTEMPT_TIME,
        "nodeMask": 1 << NODE_LAYER,
        "humanTemplates": ["people/" + n for n in LOOKS],
        "vehicleTemplates": ["traffic/" + m for m in CAR_MODELS]})
    p["components"].append({
        "type": "PopulationBudget", "budgetMs": FRAME_BUDGET_MS, "floorHumans": FLOOR_HUMANS,
        "floorVehicles": FLOOR_VEHICLES})
    return p


# ---- the city's edge -------------------------------------------------------------------------
# Past the ring road's outer kerb: a sidewalk, a verge of trees and bushes, a wall all round that
# stops whatever reaches it (one collider per side, so one impact is one crash) and, behind it, a
# row of houses so the skyline goes on and the city reads as closed. Nothing here is walkable for
# the pedestrians, so the navigation bake stays as it is.
EDGE_SEED = SEED + 1  # the edge draws from its own random sequence: the blocks stay as they are
WALL_HEIGHT = 4.0
WALL_THICKNESS = 1.0
WALL_COLOR = "#A39A8C"
COPING_COLOR = "#7D766C"
GROUND_HALF = BLOCKS / 2 * PITCH + ROAD + 20  # the scene's ground reaches this far from the centre
GROUND_COLOR = "#6E8F58"
OUTSKIRTS = 40.0   # ground beyond it, under the houses behind the wall
ROAD_END_GAP = 9.0  # no trees this close to where a street runs into the edge


def edge_frame(side):
    """Maps (along, out) on one side of the city to world (x, z): out grows away from the centre."""
    return {"North": lambda a, o: (a, o), "South": lambda a, o: (a, -o),
            "East": lambda a, o: (o, a), "West": lambda a, o: (-o, a)}[side]


def edge_size(side, along, out):
    return (along, out) if side in ("North", "South") else (out, along)


# The Facade side that faces the city from each side's row of houses.
EDGE_FRONT = {"North": 1, "South": 0, "East": 3, "West": 2}


def edge_verge(rng, side, at, ring):
    """Trees and bushes on the strip between the outer sidewalk and the wall, with room left where a
    street ends so a car running off its end meets the wall."""
    out = []
    ends = [road_centre(k) for k in range(BLOCKS + 1)]
    along = -ring
    n = 0
    while along < ring:
        if min(abs(along - e) for e in ends) > ROAD_END_GAP:
            x, z = at(along, ring + SIDEWALK + 3.0)
            out.append(obj("Edge Tree %s %d" % (side, n), (x, 0.0, z), (0, rng.uniform(0, 360), 0), components=[
                art_model("props/tree%d" % rng.randrange(3), FAR_TREE),
                {"type": "BoxCollider", "center": [0, 1.5, 0], "size": [0.5, 3.0, 0.5]}]))
            bx, bz = at(along + 6.0, ring + SIDEWALK + 4.6)
            out.append(obj("Edge Bush %s %d" % (side, n), (bx, 0.0, bz), (0, rng.uniform(0, 360), 0),
                           components=[{"type": "MeshRenderer", "meshFile": "meshes/props/bush%d.btm" % rng.randrange(3)}]))
            n += 1
        along += rng.uniform(11.0, 15.0)
    return out


def edge_houses(rng, side, at, wall):
    """A row of houses standing behind the wall, their fronts to the city."""
    out = []
    along = -wall - 20.0
    n = 0
    while along < wall + 20.0:
        width, depth = rng.uniform(16.0, 30.0), rng.uniform(14.0, 22.0)
        height = rng.choice([12, 15, 18, 22, 26, 32, 40]) * rng.uniform(0.9, 1.1)
        x, z = at(along + width / 2, wall + 3.0 + depth / 2)
        sx, sz = edge_size(side, width, depth)
        out.append(obj("Edge House %s %d" % (side, n), (x, 0.0, z), components=[
            {"type": "Facade", "size": [round(sx, 3), round(height, 3), round(sz, 3)],
             "seed": 90000 + len(side) * 1000 + n, "front": EDGE_FRONT[side], "shop": False}]))
        along += width + rng.uniform(1.0, 4.0)
        n += 1
    return out


def edge_side(rng, side, ring, wall):
    at = edge_frame(side)
    # The north and south pieces run the full length, the east and west ones fit between them.
    full = side in ("North", "South")

    def piece(name, out, y, length, across, height, color, collider):
        """A box along the side: `length` along it, `across` outward, centred `out` from the middle."""
        x, z = at(0, out)
        sx, sz = edge_size(side, length, across)
        comps = [{"type": "MeshRenderer", "mesh": "Box", "color": color}]
        if collider:
            comps.append({"type": "BoxCollider"})
        return obj("Edge %s %s" % (name, side), (x, y, z), scale=(sx, height, sz), components=comps)

    ground = GROUND_HALF + OUTSKIRTS / 2
    items = [
        piece("Sidewalk", ring + SIDEWALK / 2, 0.075, 2 * (ring + SIDEWALK) if full else 2 * ring, SIDEWALK, 0.15,
              CONCRETE, True),
        piece("Wall", wall, WALL_HEIGHT / 2, 2 * wall + WALL_THICKNESS if full else 2 * wall - WALL_THICKNESS,
              WALL_THICKNESS, WALL_HEIGHT, WALL_COLOR, True),
        piece("Coping", wall, WALL_HEIGHT + 0.12, 2 * wall + WALL_THICKNESS + 0.3, WALL_THICKNESS + 0.3, 0.24,
              COPING_COLOR, False),
        piece("Ground", ground, -0.1, 2 * (GROUND_HALF + OUTSKIRTS) if full else 2 * GROUND_HALF, OUTSKIRTS, 0.2,
              GROUND_COLOR, False),
    ]
    return obj("Edge " + side, components=[{"type": "StaticBatch", "cellSize": 128}],
               children=items + edge_verge(rng, side, at, ring) + edge_houses(rng, side, at, wall))


def city_edge(wall):
    rng = random.Random(EDGE_SEED)
    ring = BLOCKS / 2 * PITCH + ROAD / 2  # the ring road's outer kerb
    return obj("CityEdge", children=[edge_side(rng, side, ring, wall) for side in ("North", "South", "East", "West")])


def scene(rng):
    half = BLOCKS / 2 * PITCH + ROAD
    objects = [
        obj("Sun", rotation=(50, -35, 0), components=[
            {"type": "Light", "color": "#FFF2DD", "intensity": 1.0, "ambient": "#66707F"}]),
        obj("Weather", components=[
            {"type": "Fog", "color": "#E9D9C4", "start": 90, "end": 320},
            {"type": "Sky", "zenithColor": "#4F86C6", "horizonColor": "#E9D9C4", "groundColor": "#9FA88C"}]),
        obj("Navigation", components=[{"type": "NavMeshSurface", "bakeFile": "navigation/freeRide2.navbake"}]),
        obj("KitSettings", components=[{"type": "VehicleKitSettings", "enterExitKey": "F", "controllerType": 0}]),
        obj("Ground", (0, -0.1, 0), scale=(2 * GROUND_HALF, 0.2, 2 * GROUND_HALF), components=[
            {"type": "MeshRenderer", "mesh": "Box", "color": GROUND_COLOR},
            {"type": "BoxCollider"},
            {"type": "NavigationInput", "area": "NotWalkable"}]),
        streets(),
        lanes(),
        blocks(rng),
        parked_cars(rng),
        city_edge(half + 4),
        obj("SpawnPoint", SPAWN, (0, 0, 0)),
        obj("CarCamera", (SPAWN[0], 4, SPAWN[2] - 12), components=[
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 700},
            {"type": "VehicleCamera"}]),
        {"template": "tps_camera", "name": "TpsCamera", "position": [PLAYER_AT[0], 2, PLAYER_AT[2] - 4],
         "overrides": {":Camera": {"farClipPlane": 700},
                       ":ThirdPersonCamera": {"Target": "/Player:CombatCharacter"}}},
        {"template": "mobile_camera", "name": "MobileCamera", "position": [PLAYER_AT[0] - 3, 9, PLAYER_AT[2] - 3],
         "active": False,
         "overrides": {":Camera": {"farClipPlane": 700},
                       ":MobileCamera": {"Target": "/Player:CombatCharacter"}}},
        player(),
    ] + game_objects()
    return {"objects": number_repeated_names(objects)}


if __name__ == "__main__":
    rng = random.Random(SEED)
    for path in write_templates():
        print("wrote", os.path.relpath(path, ROOT))
    print("wrote", os.path.relpath(write_json("scenes/freeRide2.json", scene(rng)), ROOT))
