"""The game's one car list (content/cars.json), in the order garage and game scene share."""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def cars():
    with open(os.path.join(ROOT, "content", "cars.json")) as f:
        return json.load(f)["cars"]


def templates():
    return [c["template"] for c in cars()]
