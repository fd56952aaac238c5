#!/usr/bin/env python3
"""Writes content/scenes/VehicleLineup.json and VehicleLineupAngle.json: the showroom's ten
vehicles parked in a row, in showroom order from the left, seen from the side and from the
front three-quarters. For pictures of the cast and for the check that every body has its own
outline (tests/game/VehicleLineupTest.cpp). The vehicles are free roam's own (make_freeroam's
car(), drawn parts only). Every run writes the same files:
python3 tools/scenes/make_lineup.py
"""
import json
import pathlib

import make_freeroam as roam
from make_menu import visual_parts

ROOT = pathlib.Path(__file__).resolve().parents[2]
SPACING = 6.2        # metres between the vehicles' middles along a row (x)
PER_ROW = 5
BACK_ROW = (-9.0, 2.6)  # the second row: this far behind the first (z), on a deck this high


def lineup(name, yaw, camera_at, camera_pitch, fov):
    """Two rows of five, the second on a deck behind the first so that a camera from the north
    (the sun's side: the sides it sees are lit) sees every vehicle whole."""
    cars = []
    for i, (label, style, paint) in enumerate(roam.SHOWROOM):
        drawn = visual_parts(roam.car("Vehicle%d" % i, style, paint, ai=False))
        row, column = divmod(i, PER_ROW)
        x = ((PER_ROW - 1) / 2 - column) * SPACING  # showroom order from the camera's left
        z, y = BACK_ROW if row else (0.0, 0.0)
        cars.append(dict(drawn, position=[x, y + roam.RIDE, z], rotation=[0, yaw, 0]))
    back_z, deck = BACK_ROW
    return {
        "scene": name,
        "objects": [
            {"name": "MainCamera", "tag": "MainCamera", "position": camera_at, "rotation": [camera_pitch, 180, 0],
             "components": [{"type": "Camera", "fieldOfView": fov, "farClipPlane": 400}]},
            {"name": "Ground", "children": [
                {"name": "Lot", "position": [0, -0.05, 0], "components": [
                    {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [60, 0.1, 30]}, "materials": ["Lot"]}]},
                {"name": "Deck", "position": [0, deck / 2, back_z], "components": [
                    {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [40, deck, 5]}, "materials": ["Concrete"]}]},
            ]},
            {"name": "Vehicles", "children": cars},
        ],
    }


def main():
    scenes = [
        # From the side (the rows face west, -x, their right sides to the camera): the outlines.
        lineup("VehicleLineup", 270, [0, 2.6, 60], 0, 14),
        # Turned towards the camera: bonnet, windscreen and the right side.
        lineup("VehicleLineupAngle", 320, [0, 11, 56], 10, 17),
    ]
    for scene in scenes:
        out = ROOT / "content" / "scenes" / (scene["scene"] + ".json")
        out.write_text(json.dumps(scene, indent=1) + "\n")
        print("wrote", out)


if __name__ == "__main__":
    main()
