#!/usr/bin/env python3
"""Stages a copy of the game's content in which a crowd of pedestrians stands on the sidewalk in
front of the player's start in freeRide2, for the README's crowd picture. The city's own spawner
keeps new pedestrians 6 m apart, so a crowd never gathers by itself; here the walker templates are
simply placed in the scene, and walk off on their own errands as soon as the game runs.

    python3 docs/shots/city-crowd.py /tmp/crowd-content
    build/release/blocktown --content-dir /tmp/crowd-content --scene freeRide2 --screenshot crowd.png \\
        --frames 90 --fixed-dt 0.0166667 --seed 3 --input-script docs/shots/city-crowd.txt
"""
import json
import random
import shutil
import sys
from pathlib import Path

root = Path(__file__).resolve().parents[2]
out = Path(sys.argv[1])
if out.exists():
    shutil.rmtree(out)
shutil.copytree(root / "content", out)
scene_path = out / "scenes" / "freeRide2.json"
scene = json.loads(scene_path.read_text())

rng = random.Random(16)
crowd = []
# Two loose rows along the sidewalk ahead of the player (who starts at x 8, z 26, facing +z).
spots = [(6.8, 33), (8.6, 34), (10.2, 35.5), (7.4, 37), (9.4, 38.5), (6.6, 40.5), (8.4, 41),
         (10.0, 42.5), (7.2, 44.5), (9.2, 46), (6.9, 49), (9.8, 50.5)]
for i, (x, z) in enumerate(spots):
    crowd.append({
        "template": f"people/walker_{i % 6}",
        "name": f"Crowd {i}",
        "position": [x + rng.uniform(-0.3, 0.3), 0.0, z + rng.uniform(-0.4, 0.4)],
        "rotation": [0, rng.choice([0, 180, 150, 200, 30, 330]), 0],
    })
scene["objects"].append({"name": "Crowd", "children": crowd})
scene_path.write_text(json.dumps(scene, indent=1))
print(f"content with a crowd of {len(crowd)} written to {out}")
