#!/usr/bin/env python3
"""Takes the README pictures of the city with the game's own screenshot mode: the city with its
pedestrians and traffic, taking over a traffic car, pedestrians run over, a car shot into a wreck
that blows up. Each picture plays a short input script in freeRide2, or in a copy of it with a few
objects set up for the moment (a traffic van at the kerb, pedestrians standing on the road, a car
to shoot at). The copies live in a temporary content folder; nothing under content/ changes.

    python3 tools/citygen/make_pictures.py [path/to/blocktown]    -> docs/images/city-*.png"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CAR_AT = (4.75, 30.0)     # the player's car, on the centre road's parking strip, facing +Z
PLAYER_AT = (8.0, 26.0)   # the player on the sidewalk behind it

GET_IN = "1-51 axis Horizontal -1\n52-61 key w\n71 button InOutCar\n"
# Aim along the sidewalk at the car ahead and keep firing (one reload on the way).
WRECK = "1-700 button Zoom\n1-6 axis \"CnMouse Y\" -1\n20-700 button Fire\n330 button Reload\n"


def overlay(extra_scenes):
    """A content folder that is the game's plus the given scenes."""
    tmp = tempfile.mkdtemp(prefix="bt_pictures_")
    for entry in os.listdir(os.path.join(ROOT, "content")):
        if entry not in ("scenes", "project.json"):
            os.symlink(os.path.join(ROOT, "content", entry), os.path.join(tmp, entry))
    os.makedirs(os.path.join(tmp, "scenes"))
    for s in os.listdir(os.path.join(ROOT, "content", "scenes")):
        os.symlink(os.path.join(ROOT, "content", "scenes", s), os.path.join(tmp, "scenes", s))
    with open(os.path.join(ROOT, "content", "project.json")) as f:
        project = json.load(f)
    with open(os.path.join(ROOT, "content", "scenes", "freeRide2.json")) as f:
        city = json.load(f)
    for name, (objects, spawn, player) in extra_scenes.items():
        scene = json.loads(json.dumps(city))
        for o in scene["objects"]:
            if spawn and o.get("name") == "SpawnPoint":
                o["position"] = list(spawn)
            if player and o.get("name") == "Player":
                o["position"] = list(player)
        scene["objects"] += objects
        with open(os.path.join(tmp, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f)
        project["scenes"].append(name)
    with open(os.path.join(tmp, "project.json"), "w") as f:
        json.dump(project, f)
    return tmp


def instance(template, name, at, yaw=0.0, y=0.0):
    return {"template": template, "name": name, "position": [at[0], y, at[1]], "rotation": [0, yaw, 0]}


SCENES = {
    # A traffic van at the kerb where the player's car would be; the player's car further back.
    "pictures_takeover": ([instance("traffic/van", "Traffic Van", CAR_AT)], (4.75, 0.0, -20.0), None),
    # Pedestrians standing in the lane ahead of the player's car: off the walkable mesh they stay.
    "pictures_ragdoll": ([instance("people/walker_%d" % (n % 6), "Standing %d" % n, (1.1 + (n % 2) * 1.3, 58.0 + n * 1.6),
                                   180.0) for n in range(6)], (1.75, 0.0, 40.0), (4.3, 0.0, 40.0)),
    # A traffic sedan on the sidewalk ahead of the player, and a parked hatch beside it.
    "pictures_wreck": ([instance("traffic/sedan", "Target Car", (PLAYER_AT[0], PLAYER_AT[1] + 12.0), 90.0, 0.15),
                        instance("cars/hatch", "Neighbour", (PLAYER_AT[0] + 3.2, PLAYER_AT[1] + 15.0), 20.0, 0.15)], None, None),
}

SHOTS = [
    # (picture, scene, frames, script)
    ("city-population.png", "freeRide2", 0, GET_IN + "100-2000 key w\n"),
    ("city-takeover.png", "pictures_takeover", 75, "1-51 axis Horizontal -1\n52-61 key w\n"),
    # Throttle held through the group: the ones the car hits fall, the car drives on.
    ("city-ragdoll.png", "pictures_ragdoll", 250, "1-22 axis Horizontal -1\n40 button InOutCar\n90-250 key w\n"),
    # Some 50 rifle hits wreck the sedan: the blast, then the wreck burning and the hatch shoved aside.
    ("city-wreck.png", "pictures_wreck", 805, WRECK),
    ("city-wreck-burning.png", "pictures_wreck", 860, WRECK),
]


def main():
    blocktown = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "blocktown")
    content = overlay(SCENES)
    out_dir = os.path.join(ROOT, "docs", "images")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    try:
        for picture, scene, frames, script in SHOTS:
            if os.environ.get("ONLY") and os.environ["ONLY"] not in picture:
                continue
            script_path = os.path.join(content, picture + ".txt")
            with open(script_path, "w") as f:
                f.write(script)
            frame_list = [frames] if frames else [int(a) for a in os.environ.get("FRAMES_" + scene, "600").split(",")]
            for n in frame_list:
                name = picture if len(frame_list) == 1 else picture.replace(".png", "-%d.png" % n)
                subprocess.run([blocktown, "--content-dir", content, "--scene", scene, "--seed", "12",
                                "--frames", str(n), "--input-script", script_path,
                                "--screenshot", os.path.join(out_dir, name)], env=env, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                print("wrote docs/images/" + name)
    finally:
        shutil.rmtree(content)


if __name__ == "__main__":
    main()
