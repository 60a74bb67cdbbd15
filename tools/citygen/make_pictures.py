#!/usr/bin/env python3
"""Stages the content the city moments of the README and docs/LOOK.md are taken in: copies of
freeRide2 with a few objects set up for each (a traffic van at the kerb, pedestrians standing on
the road, a car to shoot at, the player's car near the city's wall) in a content folder of its own
that links to the game's; nothing under content/ changes. docs/pictures.json names the pictures,
their scenes, frames and input scripts (docs/shots/city-*.txt); scripts/check-docs takes them.

    python3 tools/citygen/make_pictures.py --stage DIR    the staged content, written into DIR
    python3 tools/citygen/make_pictures.py                takes those pictures again (check-docs --update)"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CAR_AT = (4.75, 30.0)     # the player's car, on the centre road's parking strip, facing +Z
PLAYER_AT = (8.0, 26.0)   # the player on the sidewalk behind it
PICTURES = ["city-population", "city-takeover", "city-ragdoll", "city-wreck", "city-edge"]


def overlay(folder, extra_scenes):
    """Fills folder with a content folder that is the game's plus the given scenes."""
    os.makedirs(os.path.join(folder, "scenes"))
    for entry in os.listdir(os.path.join(ROOT, "content")):
        if entry not in ("scenes", "project.json"):
            os.symlink(os.path.join(ROOT, "content", entry), os.path.join(folder, entry))
    for s in os.listdir(os.path.join(ROOT, "content", "scenes")):
        os.symlink(os.path.join(ROOT, "content", "scenes", s), os.path.join(folder, "scenes", s))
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
        with open(os.path.join(folder, "scenes", name + ".json"), "w") as f:
            json.dump(scene, f)
        project["scenes"].append(name)
    with open(os.path.join(folder, "project.json"), "w") as f:
        json.dump(project, f)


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
    # The player's car in the centre road's lane, 50 m short of the city's wall at its north end.
    "pictures_edge": ([], (1.75, 0.0, 255.0), (4.3, 0.0, 255.0)),
}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--stage":
        if os.path.exists(sys.argv[2]):
            sys.exit("make_pictures.py: %s exists already; give a new folder" % sys.argv[2])
        overlay(sys.argv[2], SCENES)
        return
    if len(sys.argv) != 1:
        sys.exit(__doc__)
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "check-docs"), "--update"] + PICTURES, check=True)


if __name__ == "__main__":
    main()
