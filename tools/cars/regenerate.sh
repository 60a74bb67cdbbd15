#!/usr/bin/env bash
# Writes everything that follows from content/cars.json, in the order the generators need it: the
# meshes, the player cars' templates, the menus and garage, the test town, the city with its
# traffic and wrecks. Run it after editing content/cars.json and commit what it changed.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 tools/art/make_art.py
python3 tools/cars/make_car_templates.py
python3 tools/scenes/make_scenes.py
python3 tools/town/make_town.py
python3 tools/citygen/make_city.py
