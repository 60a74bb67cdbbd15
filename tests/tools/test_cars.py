"""content/cars.json is the one place a car is defined: the generators write the same content from it
as is committed, a car added there appears everywhere the game looks for cars, and a broken entry is
refused with its name. Each case works on a copy of tools/ and content/ in a temporary folder.

    python3 -m unittest discover -s tests/tools"""
import copy
import filecmp
import json
import os
import shutil
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class CopiedTree:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="bt_cars_")
        for folder in ("tools", "content"):
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(self.dir, folder))

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def read(self, relative):
        with open(self.path("content", relative)) as f:
            return json.load(f)

    def write_cars(self, data):
        with open(self.path("content", "cars.json"), "w") as f:
            json.dump(data, f, indent=1)

    def regenerate(self):
        return subprocess.run(["bash", self.path("tools", "cars", "regenerate.sh")], capture_output=True, text=True)

    def remove(self):
        shutil.rmtree(self.dir)


def differing(a, b):
    """Files below a and b whose bytes differ, or that only one of them has."""
    c = filecmp.dircmp(a, b)
    out = [os.path.join(a, n) for n in c.left_only + c.right_only + c.diff_files + c.funny_files]
    for sub in c.common_dirs:
        out += differing(os.path.join(a, sub), os.path.join(b, sub))
    return out


def walk(objects):
    for o in objects:
        yield o
        yield from walk(o.get("children", []))


def component(scene, kind):
    return next(c for o in walk(scene["objects"]) for c in o.get("components", []) if c["type"] == kind)


class CarsTest(unittest.TestCase):
    def setUp(self):
        self.tree = CopiedTree()
        self.addCleanup(self.tree.remove)

    def regenerate(self):
        run = self.tree.regenerate()
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_the_generators_write_the_committed_content(self):
        self.regenerate()
        self.assertEqual(differing(os.path.join(ROOT, "content"), self.tree.path("content")), [])

    def test_a_car_added_to_the_list_is_in_the_garage_the_city_and_its_traffic(self):
        data = self.tree.read("cars.json")
        coupe = copy.deepcopy(data["cars"][1])
        coupe.update(name="Coupe", template="cars/coupe", price=4000, driverOutfit=2)
        coupe["shape"].update(halfLength=2.1, roof=1.3, roofPiece="none")
        data["cars"].append(coupe)
        self.tree.write_cars(data)
        self.regenerate()

        for mesh in ("body", "cabin", "trim", "wheel", "wheel_far", "wreck", "wreck_wheel", "wreck_wheel_far"):
            self.assertTrue(os.path.exists(self.tree.path("content", "meshes", "cars", "coupe_%s.btm" % mesh)), mesh)
        car = self.tree.read("templates/cars/coupe.json")
        self.assertEqual(car["name"], "Coupe")
        damage = next(c for c in car["components"] if c["type"] == "CarDamage")
        self.assertEqual(damage["explodedCarTemplate"], "wrecks/coupe")
        self.assertTrue(os.path.exists(self.tree.path("content", "templates", "wrecks", "coupe.json")))
        self.assertEqual(self.tree.read("templates/traffic/coupe.json")["name"], "Traffic Coupe")

        garage = component(self.tree.read("scenes/garage.json"), "GarageController")
        self.assertEqual(garage["carList"][-1], "/Showroom/Stand/Car 3 Coupe")
        city = self.tree.read("scenes/freeRide2.json")
        self.assertEqual(component(city, "GameController")["carTemplate"][-1], "cars/coupe")
        lot = [o["template"] for o in walk(city["objects"]) if o.get("name", "").startswith("Lot Car")]
        self.assertIn("cars/coupe", lot)
        # the traffic-only van stays last, after every player car
        self.assertEqual(component(city, "CreateAI")["vehicleTemplates"][-2:], ["traffic/coupe", "traffic/van"])
        self.assertEqual(component(self.tree.read("scenes/town.json"), "GameController")["carTemplate"][-1],
                         "cars/coupe")

    def test_a_broken_car_is_refused_by_name(self):
        cases = [
            ("no seat", lambda car: car.pop("seat"), "lacks seat"),
            ("no roof in its shape", lambda car: car["shape"].pop("roof"), "lacks shape.roof"),
            ("a second wheel radius", lambda car: car["tuning"].update(wheelRadius=0.5), "tuning.wheelRadius"),
            ("an unknown roof piece", lambda car: car["shape"].update(roofPiece="wing"), "roofPiece 'wing'"),
        ]
        for what, breaks, message in cases:
            with self.subTest(what):
                data = self.tree.read("cars.json")
                broken = copy.deepcopy(data)
                breaks(broken["cars"][1])
                self.tree.write_cars(broken)
                run = self.tree.regenerate()
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertIn("'sedan'", run.stderr.lower())
                self.tree.write_cars(data)


if __name__ == "__main__":
    unittest.main()
