#!/usr/bin/env python3
"""Writes content/scenes/town.json: the small test town (a road loop with its waypoint path,
buildings, a plaza with covers and targets, the player, the cameras and the control panels).

Run from the project root after changing the layout: python3 tools/town/make_town.py
The output is committed; the game never runs this."""
import json
import math
import os
import sys

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(TOOLS, "scenes"))
sys.path.insert(0, os.path.join(TOOLS, "cars"))
import cars  # noqa: E402  the game's one car list
import game_menus  # noqa: E402  pause, game over, countdown, timed ads
from ui import obj  # noqa: E402  the scene generators' one object builder

ROAD_HALF_X, ROAD_HALF_Z = 60.0, 40.0   # centre line of the loop
ROAD_WIDTH = 10.0
CORNER_RADIUS = 14.0


def box(name, position, size, color, walkable=False, collider=True, layer=None, extra=None, rotation=None):
    comps = [{"type": "MeshRenderer", "mesh": "Box", "color": color}]
    if collider:
        comps.append({"type": "BoxCollider"})
    comps.append({"type": "NavigationInput", "area": "Walkable" if walkable else "NotWalkable"})
    comps += extra or []
    o = obj(name, position, rotation, size, comps)
    if layer:
        o["layer"] = layer
    return o


def loop_points():
    """The road's centre line, clockwise seen from above (+X right, +Z forward), starting at the
    middle of the near straight and heading +X. Rounded corners keep cars on it."""
    hx, hz, r = ROAD_HALF_X, ROAD_HALF_Z, CORNER_RADIUS
    pts = []

    def straight(a, b, step=10.0):
        n = max(1, int(round(math.dist(a, b) / step)))
        for i in range(n):
            t = i / n
            pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))

    def corner(cx, cz, start_deg):
        for i in range(3):
            a = math.radians(start_deg + 30 * i)  # round the corner toward the next straight
            pts.append((cx + r * math.cos(a), cz + r * math.sin(a)))

    # near straight (z = -hz) going +X, then the right side going +Z, far side going -X, left going -Z
    straight((0, -hz), (hx - r, -hz))
    corner(hx - r, -hz + r, -90)
    straight((hx, -hz + r), (hx, hz - r))
    corner(hx - r, hz - r, 0)
    straight((hx - r, hz), (-hx + r, hz))
    corner(-hx + r, hz - r, 90)
    straight((-hx, hz - r), (-hx, -hz + r))
    corner(-hx + r, -hz + r, 180)
    straight((-hx + r, -hz), (0, -hz))
    return pts


def road_objects():
    pts = loop_points()
    waypoints = [obj("Waypoint %d" % i, (x, 0.0, z)) for i, (x, z) in enumerate(pts)]
    path = obj("TrafficLoop", components=[{"type": "SplinePath", "closed": True}], children=waypoints)
    asphalt = "#46474D"
    hx, hz, w = ROAD_HALF_X, ROAD_HALF_Z, ROAD_WIDTH
    strips = [
        box("RoadNear", (0, 0.01, -hz), (2 * hx + w, 0.02, w), asphalt, walkable=True, collider=False),
        box("RoadFar", (0, 0.01, hz), (2 * hx + w, 0.02, w), asphalt, walkable=True, collider=False),
        box("RoadLeft", (-hx, 0.01, 0), (w, 0.02, 2 * hz - w), asphalt, walkable=True, collider=False),
        box("RoadRight", (hx, 0.01, 0), (w, 0.02, 2 * hz - w), asphalt, walkable=True, collider=False),
    ]
    for s in strips:
        s["components"][-1]["area"] = "Road"
    # Dashes on the centre line so speed reads on screen.
    dashes = []
    for i, (x, z) in enumerate(pts):
        nx, nz = pts[(i + 1) % len(pts)]
        yaw = math.degrees(math.atan2(nx - x, nz - z))
        dashes.append(obj("Dash %d" % i, (x, 0.025, z), (0, yaw, 0), (0.3, 0.01, 3.0),
                          [{"type": "MeshRenderer", "mesh": "Box", "color": "#E8E2C8", "castShadows": False}]))
    return obj("Roads", components=[{"type": "StaticBatch"}],
               children=[path] + strips + [obj("Dashes", children=dashes)] + street_markings() + sidewalks())


def flat(name, position, size, color, rotation=None):
    """A drawn strip with no collider (markings, sidewalk tops): merged into the street's batch."""
    return obj(name, position, rotation, size, [{"type": "MeshRenderer", "mesh": "Box", "color": color,
                                                 "castShadows": False}])


def street_markings():
    hx, hz, w = ROAD_HALF_X, ROAD_HALF_Z, ROAD_WIDTH
    paint = "#ECE6D2"
    lines = []
    edge = w / 2 - 0.4
    for zc in (-hz, hz):
        for side in (-1, 1):
            lines.append(flat("EdgeLine", (0, 0.024, zc + side * edge), (2 * hx - w - 2, 0.01, 0.15), paint))
    for xc in (-hx, hx):
        for side in (-1, 1):
            lines.append(flat("EdgeLine", (xc + side * edge, 0.024, 0), (0.15, 0.01, 2 * hz - w - 2), paint))
    # zebra crossings where people cross to the plaza and to the far houses
    for (x, z) in ((-20, -hz), (20, hz)):
        for i in range(8):
            lines.append(flat("Zebra", (x - 3.5 + i, 0.026, z), (0.5, 0.01, w - 1.6), paint))
    for (x, z) in ((-hx, 0), (hx, 0)):
        for i in range(8):
            lines.append(flat("Zebra", (x, 0.026, z - 3.5 + i), (w - 1.6, 0.01, 0.5), paint))
    return [obj("Markings", children=lines)]


SIDEWALK = "#BDB4A5"
KERB = "#D9D2C3"


def sidewalks():
    """Sidewalks 3 m wide on both sides of every road, a light kerb along the road's edge."""
    hx, hz, w = ROAD_HALF_X, ROAD_HALF_Z, ROAD_WIDTH
    out = []
    width, height = 3.0, 0.1
    for zc in (-hz, hz):
        for side in (-1, 1):
            z = zc + side * (w / 2 + width / 2)
            out.append(flat("Sidewalk", (0, height / 2, z), (2 * hx + w + 2 * width, height, width), SIDEWALK))
            out.append(flat("Kerb", (0, height / 2 + 0.01, zc + side * (w / 2 + 0.15)), (2 * hx + w, height + 0.02, 0.3), KERB))
    for xc in (-hx, hx):
        for side in (-1, 1):
            x = xc + side * (w / 2 + width / 2)
            out.append(flat("Sidewalk", (x, height / 2, 0), (width, height, 2 * hz - w), SIDEWALK))
            out.append(flat("Kerb", (xc + side * (w / 2 + 0.15), height / 2 + 0.01, 0), (0.3, height + 0.02, 2 * hz - w), KERB))
    return [obj("Sidewalks", children=out)]


def prop(name, mesh, position, yaw=0.0, collider=None):
    comps = [{"type": "MeshRenderer", "meshFile": "meshes/props/%s.btm" % mesh}]
    if collider:
        comps.append({"type": "BoxCollider", "center": [0, collider[1] / 2, 0], "size": list(collider)})
    return obj(name, position, (0, yaw, 0), components=comps)


def street_furniture():
    """Lamps along the sidewalks, bins, benches, hydrants and cones by the plaza, and two small
    parks of trees and bushes between the inner houses. All still: merged into a few draws."""
    hx, hz, w = ROAD_HALF_X, ROAD_HALF_Z, ROAD_WIDTH
    out = []
    off = w / 2 + 2.2
    k = 0
    for x in range(-40, 41, 20):  # clear of the rounded corners, where a driver cuts inside
        for zc, side in ((-hz, 1), (hz, -1), (-hz, -1), (hz, 1)):
            out.append(prop("Lamp %d" % k, "lamp", (x + (5 if side < 0 else 0), 0.1, zc + side * off),
                            0 if side > 0 else 180, (0.3, 4.6, 0.3)))
            k += 1
    for z in range(-20, 21, 20):
        for xc, side in ((-hx, 1), (hx, -1), (-hx, -1), (hx, 1)):
            out.append(prop("Lamp %d" % k, "lamp", (xc + side * off, 0.1, z), 90 if side > 0 else -90,
                            (0.3, 4.6, 0.3)))
            k += 1
    inner = -hz + w / 2 + 1.6
    for i, x in enumerate((-30, -12, 14, 30)):
        out.append(prop("Bin %d" % i, "bin", (x, 0.1, inner)))
        out.append(prop("Hydrant %d" % i, "hydrant", (x + 3, 0.1, inner + 0.2)))
    for i, (x, z, yaw) in enumerate(((-24, inner + 0.6, 180), (-16, inner + 0.6, 180), (24, hz - w / 2 - 1.6, 0))):
        out.append(prop("Bench %d" % i, "bench", (x, 0.1, z), yaw))
    for i, x in enumerate((-24, -22.5, -21)):
        out.append(prop("Cone %d" % i, "cone", (x, 0.0, -hz - 3.0)))
    k = 0
    for cx in (-38, 38):
        for (dx, dz) in ((-4, -5), (3, -4), (-3, 4), (4, 5), (0, 0)):
            out.append(prop("Tree %d" % k, "tree%d" % (k % 3), (cx + dx, 0, dz), k * 37 % 360))
            k += 1
        for (dx, dz) in ((-6, 0), (6, -1), (0, -7), (1, 7)):
            out.append(prop("Bush %d" % k, "bush%d" % (k % 3), (cx + dx, 0, dz), k * 53 % 360))
            k += 1
        out.append(prop("Bench %d" % (k + 10), "bench", (cx, 0, -2.5), 0))
    # trees along the outer sidewalks
    for x in range(-40, 41, 20):
        for z in (-hz - off - 1.0, hz + off + 1.0):
            out.append(prop("Tree %d" % k, "tree%d" % (k % 3), (x + 10, 0, z), k * 41 % 360))
            k += 1
    return obj("StreetFurniture", components=[{"type": "StaticBatch"}], children=out)


def building(name, x, z, sx, sz, h, front, seed):
    """A house made at load by Facade (walls, window grid, door toward the road, roof), standing
    on its base, with a box collider and navigation box of its size."""
    return obj(name, (x, 0, z), components=[
        {"type": "Facade", "size": [sx, h, sz], "seed": seed, "front": front, "shop": seed % 3 == 0},
        {"type": "BoxCollider", "center": [0, h / 2, 0], "size": [sx, h, sz]},
        {"type": "NavigationInput", "area": "NotWalkable", "center": [0, h / 2, 0], "size": [sx, h, sz]}])


def buildings():
    out = []
    k = 0
    # A ring of blocks outside the loop, doors toward the road (Facade fronts: 0 +Z, 1 -Z, 2 +X, 3 -X).
    for x in range(-90, 91, 24):
        for z in (-72, 72):
            h = 8 + (k * 7) % 18
            out.append(building("Building %d" % k, x, z, 16, 14, h, 0 if z < 0 else 1, k))
            k += 1
    for z in range(-48, 49, 24):
        for x in (-92, 92):
            h = 10 + (k * 5) % 16
            out.append(building("Building %d" % k, x, z, 14, 16, h, 2 if x < 0 else 3, k))
            k += 1
    # Inside the loop, around the plaza.
    for (x, z, sx, sz, h) in [(-36, -16, 14, 12, 12), (-36, 16, 14, 12, 9), (36, -16, 14, 12, 15), (36, 16, 14, 12, 10)]:
        out.append(building("Building %d" % k, x, z, sx, sz, h, 3 if x < 0 else 2, k))
        k += 1
    return obj("Buildings", components=[{"type": "StaticBatch"}], children=out)


def plaza():
    """Covers to fight from and targets to shoot at, between the player's start and the far road.
    The lane x = 2.5..6.5 stays clear: the player's car is parked at its near end."""
    cover = [{"type": "CoverObject"}]
    items = [
        box("LowWall A", (-8, 0.5, -18), (5, 1.0, 0.5), "#9A9186", layer="Cover", extra=cover),
        box("LowWall B", (10, 0.5, -16), (6, 1.0, 0.5), "#9A9186", layer="Cover", extra=cover),
        box("TallWall A", (-14, 1.4, -6), (4, 2.8, 0.6), "#857C70", layer="Cover", extra=cover),
        box("TallWall B", (12, 1.4, -4), (4, 2.8, 0.6), "#857C70", layer="Cover", extra=cover),
        box("Crate A", (-2, 0.6, -6), (1.2, 1.2, 1.2), "#A0743A", layer="Cover", extra=cover),
        box("Crate B", (-0.6, 0.6, -6.2), (1.2, 1.2, 1.2), "#94692F", layer="Cover", extra=cover, rotation=(0, 12, 0)),
        box("Crate C", (9, 0.6, 2), (1.2, 1.2, 1.2), "#A0743A", layer="Cover", extra=cover),
    ]
    targets = []
    for i, x in enumerate((-7, -1, 9)):
        targets.append(obj("Target %d" % i, (x, 1.0, 14), scale=(0.8, 2.0, 0.8), components=[
            {"type": "MeshRenderer", "mesh": "Capsule", "color": "#D04A3A"},
            {"type": "CapsuleCollider", "radius": 0.5, "height": 2.0},
            {"type": "CharacterHealth", "Health": 100, "MaxHealth": 100},
            {"type": "FallOnDeath"},  # shot down, it topples over
            {"type": "NavigationInput", "area": "NotWalkable"},
        ]))
    return obj("Plaza", children=items + [obj("Targets", children=targets)])


def soldier(template, name, position, yaw=180.0):
    return {"template": template, "name": name, "position": [round(v, 3) for v in position],
            "rotation": [0, yaw, 0]}


def plaza_fight():
    """A squad holding the north side of the plaza: covers facing the player's start (their
    forward points south, toward the threat) and four soldiers behind them, one of each kind
    plus a second rifleman."""
    cover = [{"type": "CoverObject"}]
    wall, pillar, crate = "#8C8478", "#7A7266", "#8E6A35"
    covers = [
        box("Barrier N1", (-6, 0.5, 10), (4, 1.0, 0.5), wall, layer="Cover", extra=cover, rotation=(0, 180, 0)),
        box("Barrier N2", (6, 0.5, 12), (4, 1.0, 0.5), wall, layer="Cover", extra=cover, rotation=(0, 180, 0)),
        box("Barrier N3", (-1, 0.5, 4), (4, 1.0, 0.5), wall, layer="Cover", extra=cover, rotation=(0, 180, 0)),
        box("Pillar N4", (-13, 1.4, 17), (3, 2.8, 0.6), pillar, layer="Cover", extra=cover, rotation=(0, 180, 0)),
        box("Pillar N5", (14, 1.4, 19), (3, 2.8, 0.6), pillar, layer="Cover", extra=cover, rotation=(0, 180, 0)),
        box("Crate N6", (1, 0.6, 21), (1.4, 1.2, 1.4), crate, layer="Cover", extra=cover, rotation=(0, 180, 0)),
    ]
    squad = [
        soldier("soldiers/rifleman", "Rifleman 1", (-4, 0, 22)),
        soldier("soldiers/rifleman", "Rifleman 2", (5, 0, 23)),
        soldier("soldiers/flanker", "Flanker", (-9, 0, 24)),
        soldier("soldiers/retreater", "Retreater", (10, 0, 23)),
    ]
    return obj("PlazaFight", children=[obj("Covers", children=covers), obj("Squad", children=squad)])


def ui():
    def rect(amin, amax, pos, size, pivot=None):
        r = {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "anchoredPosition": pos, "sizeDelta": size}
        if pivot:
            r["pivot"] = pivot
        return r

    def label(text, size=26):
        return obj("Label", components=[rect([0, 0], [1, 1], [0, 0], [0, 0]),
                                         {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter"}])

    def button(name, anchored, size, button_name, icon):
        return obj(name, components=[rect([1, 0], [1, 0], anchored, [size, size]), {
            "type": "OnScreenButton", "buttonName": button_name, "texture": "textures/touch/button.png",
            "color": "#FFFFFF66", "pressedColor": "#FFD24DCC", "icon": "textures/touch/" + icon + ".png"}])

    # Sizes are reference pixels of a 1280x720 screen (the UI root scales them). The stick appears
    # where the thumb lands in the lower left; the buttons sit under the right thumb.
    # Touch controls and the pause button keep inside the screen's safe area (a phone's notch and
    # rounded corners): SafeAreaFit moves them in by the insets the platform reports.
    safe = {"type": "SafeAreaFit"}
    tps = obj("TpsControls", components=[rect([0, 0], [1, 1], [0, 0], [0, 0]), safe], children=[
        obj("Look", components=[rect([0.4, 0], [1, 1], [0, 0], [0, 0]), {"type": "TouchPad"}]),
        obj("MoveStick", components=[rect([0, 0], [0.4, 0.6], [0, 0], [0, 0]), {
            "type": "OnScreenStick", "dynamic": True, "baseSize": 220,
            "baseTexture": "textures/touch/base.png", "knobTexture": "textures/touch/knob.png",
            "baseColor": "#FFFFFF80", "knobColor": "#FFFFFFB3", "knobSize": 0.45}]),
        button("Fire", [-110, 130], 150, "Fire", "icon_fire"),
        button("Aim", [-275, 80], 110, "Zoom", "icon_aim"),
        button("Cover", [-265, 215], 100, "Cover", "icon_cover"),
        button("Jump", [-100, 295], 100, "Jump", "icon_jump"),
        button("Crouch", [-405, 70], 100, "Crouch", "icon_crouch"),
        button("Reload", [-400, 185], 100, "Reload", "icon_reload"),
    ])
    car = obj("CarControls", active=False, components=[rect([0, 0], [1, 1], [0, 0], [0, 0]), {
        "type": "VehicleDashboard", "buttonTexture": "textures/touch/button.png",
        "iconSteerLeft": "textures/touch/icon_left.png", "iconSteerRight": "textures/touch/icon_right.png",
        "iconBrake": "textures/touch/icon_brake.png", "iconThrottle": "textures/touch/icon_gas.png",
        "iconHandbrake": "textures/touch/icon_handbrake.png", "iconGetOut": "textures/touch/icon_get_out.png"}])
    getin = obj("GetInOut", active=False, components=[rect([1, 0.5], [1, 0.5], [-100, 70], [120, 120]), {
        "type": "OnScreenButton", "buttonName": "InOutCar", "texture": "textures/touch/button.png",
        "color": "#FFFFFF66", "pressedColor": "#FFD24DCC", "icon": "textures/touch/icon_car.png"}, safe])
    crosshair = obj("Crosshair", components=[rect([0.5, 0.5], [0.5, 0.5], [0, 0], [0, 0])])
    # Health bars over aware soldiers on screen, edge arrows toward those off it: copies of the
    # two prototypes below, which stay switched off themselves.
    bar = obj("HealthBarPrototype", active=False, components=[
        rect([0, 0], [0, 0], [0, 0], [70, 8], pivot=[0.5, 0]), {"type": "HealthBarWidget"}])
    arrow = obj("ArrowPrototype", active=False, components=[
        rect([0, 0], [0, 0], [0, 0], [44, 44]),
        {"type": "Image", "texture": "textures/edge_arrow.png", "color": "#E8402EE6", "raycastTarget": False}])
    enemies = obj("EnemyDisplay", components=[
        rect([0, 0], [1, 1], [0, 0], [0, 0]),
        {"type": "EnemyDisplayManager", "HealthPrototype": "/UI/EnemyDisplay/HealthBarPrototype",
         "ArrowPrototype": "/UI/EnemyDisplay/ArrowPrototype", "Player": "/Player"}], children=[bar, arrow])
    hud = obj("Hud", components=[{"type": "PlayerHud", "player": "/Player"}])
    # The layout editor sits on the UI root: it works while driving too, when the on-foot controls are hidden.
    menus = game_menus.game_ui()
    for o in menus:
        if o["name"] == "PauseButton":
            o["components"].append(safe)
    return obj("UI", layer="UI", components=[{"type": "ScreenScaler"}, game_menus.options_menu.touch_layout()],
               children=[tps, car, getin, crosshair, enemies, hud] + menus)


def number_repeated_names(objects):
    """Gives each object a name of its own among its siblings ("Kerb", "Kerb 2", ...), through the
    whole tree: the game refuses two objects of one parent with one name, since a path must name
    one object."""
    seen = {}
    for o in objects:
        name = o.get("name")
        if name is not None:
            seen[name] = seen.get(name, 0) + 1
            if seen[name] > 1:
                o["name"] = "%s %d" % (name, seen[name])
        number_repeated_names(o.get("children", []))
    return objects


def scene():
    objects = [
        obj("Sun", rotation=(50, -35, 0), components=[
            {"type": "Light", "color": "#FFF2DD", "intensity": 1.0, "ambient": "#66707F"}]),
        obj("Weather", components=[
            {"type": "Fog", "color": "#E9D9C4", "start": 50, "end": 240},
            {"type": "Sky", "zenithColor": "#4F86C6", "horizonColor": "#E9D9C4", "groundColor": "#9FA88C"}]),
        obj("Navigation", components=[{"type": "NavMeshSurface"}]),
        obj("KitSettings", components=[{"type": "VehicleKitSettings", "enterExitKey": "F", "controllerType": 0}]),
        obj("Ground", (0, -0.1, 0), scale=(260, 0.2, 260), components=[
            {"type": "MeshRenderer", "mesh": "Box", "color": "#7FA35A"},
            {"type": "BoxCollider"},
            {"type": "NavigationInput", "area": "Walkable"}]),
        road_objects(),
        buildings(),
        street_furniture(),
        plaza(),
        plaza_fight(),
        obj("SpawnPoint", (4.5, 0, -30), (0, 0, 0)),  # the car rests on its wheels from the first frame
        obj("CarCamera", (0, 4, -50), components=[
            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600},
            {"type": "VehicleCamera"}]),
        {"template": "tps_camera", "name": "TpsCamera", "position": [0, 2, -34],
         "overrides": {":Camera": {"farClipPlane": 600},
                       ":ThirdPersonCamera": {"Target": "/Player:CombatCharacter"}}},
        {"template": "mobile_camera", "name": "MobileCamera", "position": [-3, 9, -33], "active": False,
         "overrides": {":Camera": {"farClipPlane": 600},
                       ":MobileCamera": {"Target": "/Player:CombatCharacter"}}},
        {"template": "player", "name": "Player", "position": [0, 0, -30],
         "overrides": {"Body:EnterExitPlayer": {"TPSCamera": "/TpsCamera"}}},
    ] + game_objects()
    return {"objects": number_repeated_names(objects)}


def game_objects():
    """What every game scene ends with: the on-foot camera choice, the panels, the game controller
    that puts the player's chosen car (of content/cars.json, in its order) at /SpawnPoint, and the
    pause and game-over menus."""
    return [
        # Behind the shoulder on a desktop, the high mobile view on a touch device, unless the
        # player chose otherwise in the options.
        obj("CameraChoice", components=[{
            "type": "OnFootCameraChoice", "thirdPersonCamera": "/TpsCamera", "mobileCamera": "/MobileCamera",
            "defaultCamera": "ByDevice"}]),
        ui(),
        obj("GameController", components=[{
            "type": "GameController",
            "tpsCamera": "/TpsCamera",
            "tpsControls": "/UI/TpsControls",
            "carControls": "/UI/CarControls",
            "buttonGetInOutCar": "/UI/GetInOut",
            "gameOverMenu": game_menus.GAME_OVER,
            "carTemplate": cars.templates(),
            "spawnPoint": "/SpawnPoint"}]),
        game_menus.game_menu(),
    ]


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "content", "scenes", "town.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1)
        f.write("\n")
    print("wrote", out)
