"""The game's one car list (content/cars.json): the player's cars in the order garage and game scene
share, each with everything that makes it that car, and the models that only drive in traffic."""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


NEEDED = ["name", "template", "price", "locked", "mass", "tuning", "shape", "collider", "wheels", "seat",
          "driverExit", "driverOutfit", "colors"]
SHAPE = ["halfLength", "halfWidth", "bottom", "beltRear", "beltFront", "frontTop", "rearTop", "cabinBottom",
         "cabinTop", "roof", "wheelRadius", "wheelWidth", "sideWindows", "roofPiece"]


def _load():
    with open(os.path.join(ROOT, "content", "cars.json")) as f:
        return json.load(f)


def check(car):
    """Names the car and its missing or wrong value, so no generator writes from a broken entry."""
    where = "content/cars.json: car %r" % car.get("name", car.get("template", "?"))
    missing = [k for k in NEEDED if k not in car] + ["shape." + k for k in SHAPE if k not in car.get("shape", {})]
    if missing:
        raise SystemExit("%s lacks %s" % (where, ", ".join(missing)))
    if "wheelRadius" in car["tuning"]:
        raise SystemExit("%s: tuning.wheelRadius comes from shape.wheelRadius; leave it out" % where)
    if not car["template"].startswith("cars/"):
        raise SystemExit("%s: its template must be cars/<model>, not %r" % (where, car["template"]))
    if not car["colors"] or any(len(c) != 4 for c in car["colors"]):
        raise SystemExit("%s: colors must be a list of [r, g, b, a], the first the showroom paint" % where)


def cars():
    """The player's cars, in the garage's order: SelectedCarIndex and CarOpen<N> name positions here."""
    listed = _load()["cars"]
    for car in listed:
        check(car)
    return listed


def traffic_only():
    """Models that only drive in the city's traffic, each built on the chassis of one of the cars."""
    return _load().get("trafficOnly", [])


def templates():
    return [c["template"] for c in cars()]


def model(car):
    """The name a car's meshes, wreck and traffic templates go by: "cars/sedan" is "sedan"."""
    return car["model"] if "model" in car else car["template"].rsplit("/", 1)[-1]


def by_model():
    return {model(c): c for c in cars()}
