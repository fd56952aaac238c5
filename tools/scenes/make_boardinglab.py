#!/usr/bin/env python3
"""Writes content/scenes/BoardingLab.json: a walking player beside a parked car and a parked
motorbike, to get in, drive and get out again (keyboard F, or the on-screen GET IN / GET OUT
buttons in touch mode).

The vehicles are the city's own (make_city.car_template / bike_template) with a handle zone
tagged "HandleTrigger" round each handle point, no driver, and switched off until boarded.
Run: python3 tools/scenes/make_boardinglab.py [--out FILE]

World frame: x east (right), y up, z north (forward).
"""
import argparse
import pathlib

from figure import animated, figure
from make_city import LAYER_GROUND, bike_template, box, car_template, flat, obj, placed, r2, write

ROOT = pathlib.Path(__file__).resolve().parents[2]

PLAYER_AT = [0, 0, 0]
CAR_AT = [4, 0.65, 6]
BIKE_AT = [-4, 0.55, 6]
SONGS = ["music-1", "music-2", "music-3"]


def handle_zone(handle_at, size):
    """The trigger round a vehicle's handle point that lets the player ask to get in."""
    centre = [handle_at[0], handle_at[1] + size[1] / 2, handle_at[2]]
    return obj("HandleZone", centre, tag="HandleTrigger",
               components=[{"type": "BoxCollider", "isTrigger": True, "size": r2(size)}])


def parked(template, handle_at, zone_size, seat_at, launcher_colour):
    """A vehicle nobody drives: switched off, no driver figure, a handle zone and a rack with one
    launcher (hidden until a mission arms it)."""
    v = template()
    for c in v["components"]:
        if c["type"] == "AIVehicle":
            c["vehicleStatus"] = "EmptyOff"
        if c["type"] in ("CarRig", "BikeRig"):
            c["driver"] = None
    v["components"].append({"type": "WeaponRack", "WeaponLists": ["./Launcher"]})
    # The seat's driver figure stays out of a parked vehicle. The player's feet go to the seat
    # point, so it sits low enough for the seated figure's head to stay under the roof.
    for child in v["children"]:
        if child["name"] == "Seat":
            child.pop("children", None)
            child["position"] = r2(seat_at)
    v["children"] += [
        handle_zone(handle_at, zone_size),
        obj("Launcher", [0, 1.3, 0], active=False, components=[box([0.2, 0.2, 1.0], launcher_colour)]),
    ]
    return v


def button(name, label, anchored, size, calls, colour, shown=True):
    return obj(name, active=shown, components=[
        {"type": "RectLayout", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": anchored, "sizeDelta": size},
        {"type": "Image", "sprite": "rounded", "color": colour},
        {"type": "Button", "onClick": calls},
    ], children=[obj("Label", components=[
        {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": label, "fontSize": 26}])])


def vehicle_hint(text):
    """The hint panel shown the first time the player stands by a vehicle: a line at the bottom."""
    return obj("VehicleHint", active=False, components=[
        {"type": "RectLayout", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "anchoredPosition": [0, 20], "sizeDelta": [640, 50]},
        {"type": "Image", "sprite": "rounded", "color": [0, 0, 0, 0.5], "raycastTarget": False}],
        children=[obj("Label", components=[
            {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": text, "fontSize": 24, "raycastTarget": False}])])


def player():
    parts = "Player"
    body = figure("Body")
    return obj("Player", PLAYER_AT, tag="Player", components=[
        {"type": "DriveVehicle",
         "characterComponents": {"myRigidbody": parts, "myCollider": parts, "myNavObstacle": parts,
                                 "myWalkingCharacter": parts, "myWalkingInput": parts},
         "bgmSongs": SONGS, "coinSound": "coin", "vehicleTriggerPanel": "HUD/VehicleHint",
         "arrowPos": "Player/ArrowPos", "cam": "Camera"},
        {"type": "WalkingCharacter"},
        {"type": "WalkingInput"},
        {"type": "Rigidbody", "mass": 70, "constraints": {"freezeRotationX": True, "freezeRotationY": True,
                                                          "freezeRotationZ": True}},
        {"type": "CapsuleCollider", "centre": [0, 0.9, 0], "radius": 0.35, "height": 1.8},
        {"type": "NavObstacle"},
        *animated(),
        {"type": "AudioSource", "volume": 0.7},
    ], children=[
        # The guidance arrow first (it points the way; boarding lifts it above the vehicle).
        obj("Arrow", [0, 2.3, 0], components=[
            {"type": "MeshRenderer", "mesh": {"shape": "Wedge", "size": [0.4, 0.14, 0.8]}, "materials": ["Marker"]},
            {"type": "ArrowHandler", "target": "Car"}]),
        obj("ArrowPos", [0, 3.4, 0]),
        body,
    ])


def build():
    car = parked(car_template, [-1.7, -0.5, 0.3], [1.6, 2.0, 2.4], [-0.4, -0.55, -0.2], "CarPaintYellow")
    bike = parked(bike_template, [-0.9, -0.5, 0], [1.4, 2.0, 1.8], [0, -0.45, -0.3], "CarPaintBlue")
    camera_at = [PLAYER_AT[0], 2, PLAYER_AT[2] - 4]
    return {
        "scene": "BoardingLab",
        "templates": {"Car": car, "Bike": bike},
        "objects": [
            obj("Ground", [0, -0.5, 0], layer=LAYER_GROUND, components=[{"type": "BoxCollider", "size": [400, 1, 400]}]),
            obj("Lot", [0, 0.005, 0], components=[flat(60, 60, "Lot")]),
            player(),
            placed("Car", "Car", CAR_AT),
            placed("Bike", "Bike", BIKE_AT),
            # One camera, moved by whichever of its two rigs is on: the walking camera while the
            # player walks, the chase camera while the player rides. Its own sound (a tune for
            # the walk) is silenced while a car sequence runs.
            obj("Camera", camera_at, tag="MainCamera", components=[
                {"type": "Camera", "farClipPlane": 400},
                {"type": "AudioSource", "clip": "music-2", "loop": True, "volume": 0.8, "playOnAwake": True},
                {"type": "WalkCamera", "target": "Player", "collisionMask": [0]},
                {"type": "ChaseCamera", "enabled": False, "target": "Car"},
            ]),
            obj("Kit", components=[
                {"type": "TrafficDirector", "playerCamera": "Camera", "vehicleCamera": "Camera", "player": "Camera"},
                {"type": "ControlHub", "getInVehicle": "HUD/GetIn"}]),
            obj("UI", components=[{"type": "UIManager"}]),
            obj("HUD", components=[{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                                   # Get in by a door, Get out while seated; the hint out of the way.
                                   {"type": "HudControls", "getIn": "HUD/GetIn", "getOut": "HUD/GetOut",
                                    "vehicleHint": "HUD/VehicleHint"}],
                children=[
                    # At 1280x720: GET IN x 1080..1240, y 580..680; GET OUT x 900..1060, same rows.
                    button("GetIn", "GET IN", [-40, -40], [160, 100],
                           [{"target": "Kit", "call": "ControlHub.GetInVehicle"}], "#30A050", shown=False),
                    button("GetOut", "GET OUT", [-220, -40], [160, 100],
                           [{"target": "Kit", "call": "ControlHub.GetOutVehicle"}], "#C03030", shown=False),
                    vehicle_hint("Hold F or tap GET IN to take the vehicle"),
                ]),
        ],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(ROOT / "content" / "scenes" / "BoardingLab.json"))
    args = ap.parse_args()
    write(build(), args.out)


if __name__ == "__main__":
    main()
