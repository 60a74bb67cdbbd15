#!/usr/bin/env python3
"""Stages a copy of the game's content with a small scene, "figurePoses", that shows the combat
figures from the side: the player in front and a soldier's outfit beside it (both driven by the
same keys), under a fixed camera. For the pictures of the figure's poses in docs/LOOK.md.

    python3 docs/shots/figure-poses.py /tmp/poses-content
    build/release/blocktown --content-dir /tmp/poses-content --scene figurePoses --screenshot aim.png \\
        --frames 60 --input-script docs/shots/figure-aim.txt
(figure-carry.txt at frame 60, figure-walk.txt at 30 and figure-crouch-aim.txt at 80 take the other
poses.) With a third
argument `ragdoll` a weak figure stands ahead of the player, the camera looks at it, and
figure-ragdoll.txt (frames 150) shoots it down.
"""
import json
import shutil
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[2]
out = Path(sys.argv[1])
if out.exists():
    shutil.rmtree(out)
shutil.copytree(root / "content", out)

SOLDIER_PARTS = {"thighMesh": "meshes/people/soldier_thigh.btm", "shinMesh": "meshes/people/soldier_shin.btm", "torsoMesh": "meshes/people/soldier_chest.btm",
                 "headMesh": "meshes/people/soldier_head.btm", "upperArmMesh": "meshes/people/soldier_upperarm.btm",
                 "forearmMesh": "meshes/people/soldier_forearm.btm"}
scene = {"objects": [
    {"name": "Sun", "rotation": [50, -35, 0],
     "components": [{"type": "Light", "color": "#FFF2DD", "intensity": 1.0, "ambient": "#66707F"}]},
    {"name": "Weather", "components": [
        {"type": "Sky", "zenithColor": "#4F86C6", "horizonColor": "#E9D9C4", "groundColor": "#9FA88C"}]},
    # In front of the figures and to their right, looking back at them (the keys walk relative to it).
    {"name": "Camera", "position": [3.2, 1.6, 4.0], "rotation": [7, -133, 0],
     "components": [{"type": "Camera", "fieldOfView": 45, "clearColor": "#87B5E0"}]},
    {"name": "Ground", "position": [0, -0.1, 0], "scale": [60, 0.2, 60],
     "components": [{"type": "MeshRenderer", "mesh": "Box", "color": "#6E8F58"}, {"type": "BoxCollider"}]},
    {"template": "player", "name": "Player", "position": [0, 0, 0]},
    {"template": "player", "name": "Soldier", "position": [-1.6, 0, 1.2],
     "overrides": {":CombatCharacter": SOLDIER_PARTS}},
]}
if len(sys.argv) > 2 and sys.argv[2] == "ragdoll":
    scene["objects"].append({"template": "player", "name": "Target", "position": [0.3, 0, 5], "rotation": [0, 180, 0],
                             "overrides": {":CharacterHealth": {"Health": 20, "MaxHealth": 20},
                                           ":OnFootController": {"enabled": False}}})
    camera = next(o for o in scene["objects"] if o["name"] == "Camera")
    camera["position"], camera["rotation"] = [5.0, 2.2, 3.5], [18, -60, 0]
(out / "scenes" / "figurePoses.json").write_text(json.dumps(scene, indent=1))
project = json.loads((out / "project.json").read_text())
project["scenes"].append("figurePoses")
(out / "project.json").write_text(json.dumps(project, indent=2))
print(f"content with the figurePoses scene written to {out}")
