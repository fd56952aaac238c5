#!/usr/bin/env python3
"""Writes content/scenes/WalkLab.json: a yard to try the walking player in.

The player stands at the origin facing +z. Straight ahead: a raised sidewalk behind a 0.15 m
kerb, then open ground up to a wall. To the left a ramp, to the right a parked car body and a
low roof to crouch under. The on-screen stick and jump button serve touch mode. Trigger volumes with probes log what the player reaches, for the
scripts in tests/program. Run after changing the layout: python3 tools/scenes/make_walklab.py
"""
import json
import math
import pathlib

from figure import animated, figure
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]

KERB = 0.15
SIDEWALK = (4.0, 8.0)    # z from, to
WALL_Z = 14.0            # the wall's near face
RAMP_DEGREES = 15.0


def solid(name, at, size, material, rotation=None, extra=None):
    o = {"name": name, "position": at,
         "components": [{"type": "BoxCollider", "size": size},
                        {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": size}, "materials": [material]}]}
    if rotation:
        o["rotation"] = rotation
    if extra:
        o["components"] += extra
    return o


def zone(label, at, size):
    """A volume that logs "LABEL trigger enter" when the player walks in."""
    return {"name": label.title().replace(" ", ""), "position": at,
            "components": [{"type": "BoxCollider", "isTrigger": True, "size": size},
                           {"type": "LifecycleProbe", "label": label}]}


def ramp():
    a = math.radians(RAMP_DEGREES)
    length, thick = 16.0, 0.5
    foot_z = 2.0
    centre = [-8.0, math.sin(a) * length / 2 - math.cos(a) * thick / 2,
              foot_z + math.cos(a) * length / 2 + math.sin(a) * thick / 2]
    return solid("Ramp", [round(v, 4) for v in centre], [4, thick, length], "Sandstone", rotation=[-RAMP_DEGREES, 0, 0])


def parked_car():
    body = {"name": "ParkedCar", "position": [6.0, 0.7, 10.0],
            "components": [{"type": "Rigidbody", "mass": 1200},
                           {"type": "BoxCollider", "size": [1.8, 1.4, 4.2], "friction": 0.8}],
            "children": [
                {"name": "Shell", "components": [
                    {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [1.8, 0.8, 4.2]}, "materials": ["CarPaintRed"]}],
                 "position": [0, -0.3, 0]},
                {"name": "Cabin", "position": [0, 0.4, -0.2], "components": [
                    {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [1.6, 0.6, 2.2]}, "materials": ["CarGlass"]}]}]}
    return body


player = {
    "name": "Player", "tag": "Player", "position": [0, 0, 0],
    "components": [
        {"type": "Rigidbody", "mass": 70},
        # Feet at the object's origin, as the walking camera expects.
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "centre": [0, 0.9, 0], "friction": 0},
        {"type": "AudioSource", "volume": 0.6},
        {"type": "WalkingCharacter", "m_StepInterval": 0.35, "footsSoundActive": True,
         "figure": "Player/Figure",
         "m_FootstepSounds": ["footstep-1", "footstep-2", "footstep-3", "footstep-4"]},
        {"type": "WalkingInput"},
    ] + animated(),
    "children": [figure(shirt="PlayerSuit")],
}

def touch_controls():
    """The on-screen stick (bottom left) and jump button (bottom right) of touch mode. At
    1280x720 the stick covers x 40..240, y 480..680 (centre 140, 580), the button x 1100..1240,
    y 540..680. In simple mode the walking controls do not read them."""
    corner = lambda ax, x, size: {"type": "RectLayout", "anchorMin": [ax, 1], "anchorMax": [ax, 1], "pivot": [ax, 1],
                                  "anchoredPosition": [x, -40], "sizeDelta": [size, size]}
    return {"name": "TouchControls",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
            "children": [
                {"name": "Stick",
                 "components": [corner(0, 40, 200), {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.35]},
                                {"type": "Joystick", "knob": "TouchControls/Stick/Knob"}],
                 "children": [{"name": "Knob", "components": [
                     {"type": "RectLayout", "sizeDelta": [80, 80]},
                     {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.8], "raycastTarget": False}]}]},
                {"name": "Jump",
                 "components": [corner(1, -40, 140), {"type": "Image", "sprite": "circle", "color": "#3090E0"},
                                {"type": "Button", "onClick": [call("Controls", "ControlHub.Jumping")]}],
                 "children": [{"name": "Label", "components": [
                     {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                     {"type": "Text", "text": "JUMP", "fontSize": 28, "raycastTarget": False}]}]},
            ]}


sw_from, sw_to = SIDEWALK
scene = {
    "scene": "WalkLab",
    "objects": [
        {"name": "MainCamera", "tag": "MainCamera", "position": [0, 2, -4],
         "components": [{"type": "Camera"},
                        {"type": "WalkCamera", "target": "Player", "distance": 4, "height": 2.2, "collisionMask": [0]}]},
        {"name": "Controls", "components": [{"type": "ControlHub", "controlMode": "simple"}]},
        {"name": "Lab", "children": [
            solid("Ground", [0, -0.5, 0], [60, 1, 60], "Lot"),
            solid("Sidewalk", [0, KERB / 2, (sw_from + sw_to) / 2], [20, KERB, sw_to - sw_from], "Sidewalk"),
            solid("Wall", [0, 1.5, WALL_Z + 0.5], [20, 3, 1], "Brick"),
            ramp(),
            parked_car(),
            # A roof 1.3 m up on two posts: crouch to get under it.
            solid("LowRoof", [10.0, 1.3 + 0.1, 3.0], [3, 0.2, 3], "Slate"),
            solid("PostA", [11.4, 0.65, 1.6], [0.2, 1.3, 0.2], "Pole"),
            solid("PostB", [11.4, 0.65, 4.4], [0.2, 1.3, 0.2], "Pole"),
            zone("on sidewalk", [0, KERB + 0.5, (sw_from + sw_to) / 2], [20, 0.8, sw_to - sw_from - 0.8]),
            zone("at wall", [0, 1.0, WALL_Z - 0.75], [20, 2, 1.5]),
            zone("past wall", [0, 1.0, WALL_Z + 3.0], [20, 2, 3]),
        ]},
        player,
        touch_controls(),
    ],
}

out = ROOT / "content" / "scenes" / "WalkLab.json"
out.write_text(json.dumps(scene, indent=1) + "\n")
print("wrote", out)
