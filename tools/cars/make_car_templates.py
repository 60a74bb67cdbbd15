#!/usr/bin/env python3
"""Writes content/templates/cars/<model>.json, the template of each player car in content/cars.json.
Run tools/cars/regenerate.sh rather than this alone: the meshes, the city's traffic and wrecks and
the scenes follow from the same list. The output is committed; the game never runs this."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import car_template  # noqa: E402
import cars  # noqa: E402


def main():
    out = os.path.join(cars.ROOT, "content", "templates", "cars")
    os.makedirs(out, exist_ok=True)
    for car in cars.cars():
        path = os.path.join(out, cars.model(car) + ".json")
        with open(path, "w") as f:
            f.write(car_template.to_json(car_template.template(car, cars.model(car))) + "\n")
        print("wrote", os.path.relpath(path, cars.ROOT))


if __name__ == "__main__":
    main()
