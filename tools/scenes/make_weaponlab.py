#!/usr/bin/env python3
"""Writes content/scenes/WeaponLab.json: a firing range for the weapon package. The player walks
up to a parked car armed with a roof cannon (weapon 0: rounds, real rigid bodies) and a turret
(weapon 1: a ray with a tracer, aimed along the pointer's ray from the camera), gets in, and
holds the on-screen FIRE control to shoot the targets down the range.

The car and the player are the boarding lab's (make_boardinglab.parked / player), the targets
the city's (make_city.target_template) with a DamageReceiver on each.
Run: python3 tools/scenes/make_weaponlab.py [--out FILE]

World frame: x east (right), y up, z north (forward). At 1280x720 the HUD's controls lie at:
GET IN x 1080..1240, y 580..680; GET OUT x 900..1060, same rows; FIRE x 40..200, same rows.
"""
import argparse
import pathlib

from make_boardinglab import parked, player, vehicle_hint
from make_city import LAYER_GROUND, LAYER_PROPS, box, car_template, flat, obj, placed, shape, write
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]

CAR_AT = [4, 0.65, 6]
# Straight ahead of the cannon, and off to the left for the turret.
TARGETS = [("Target1", [4, 0, 28]), ("Target2", [-3, 0, 24]), ("Target3", [10, 0, 34])]
# What a shot can strike: the default layer (vehicles, the player), the ground and the props.
SHOT_MASK = [0, LAYER_GROUND, LAYER_PROPS]


def armed_car():
    """The boarding lab's car with a rack of two launchers, both armed (shown)."""
    car = parked(car_template, [-1.7, -0.5, 0.3], [1.6, 2.0, 2.4], [-0.4, -0.55, -0.2], "CarPaintYellow")
    car["components"] = [c for c in car["components"] if c["type"] != "WeaponRack"]
    car["components"].append({"type": "WeaponRack", "WeaponLists": ["./Cannon", "./Turret"]})
    car["children"] = [c for c in car["children"] if c["name"] != "Launcher"]
    effects = {"muzzleFlash": "Templates/MuzzleFlash", "impactEffect": "Templates/Impact", "effectLifetime": 1.0,
               "layerMask": SHOT_MASK}
    car["children"] += [
        # Weapon 0: a stubby cannon on the roof's front edge, fixed to the car's heading.
        obj("Cannon", [0, 1.05, 0.9], components=[
            box([0.22, 0.22, 0.9], "DarkGrey"),
            dict({"type": "WeaponLauncher", "kind": "Projectile", "fireRate": 4, "damage": 4,
                  "muzzle": "./Cannon/Muzzle", "projectile": "Templates/Round", "projectileSpeed": 70,
                  "projectileLifetime": 2.5}, **effects),
        ], children=[obj("Muzzle", [0, 0, 0.5])]),
        # Weapon 1: a turret behind it, turned by the pointer.
        obj("Turret", [0, 1.2, -0.4], components=[
            box([0.16, 0.16, 0.8], "CarPaintBlue"),
            dict({"type": "WeaponLauncher", "kind": "Ray", "fireRate": 8, "damage": 2, "range": 120,
                  "muzzle": "./Turret/Muzzle", "tracer": "Templates/Tracer", "tracerLifetime": 0.06}, **effects),
        ], children=[obj("Muzzle", [0, 0, 0.45])]),
    ]
    return car


def target(name, at):
    """A shooting target on a post, with 10 hit points; a death explodes it (its look, the first
    child, goes) and puts it away 2.5 s later."""
    return obj(name, at, layer=LAYER_PROPS, components=[
        {"type": "BoxCollider", "size": [1.3, 2.4, 0.3], "centre": [0, 1.2, 0]},
        {"type": "Rigidbody", "mass": 30},
        {"type": "AudioSource"},
        {"type": "DamageReceiver", "expForce": 300, "explosionParticle": "Templates/Impact", "soundclip": "horn"},
    ], children=[
        obj("Look", children=[
            obj("Post", [0, 0.8, 0], components=[shape("Cylinder", "Bark", radius=0.07, height=1.6)]),
        ] + [obj("Ring%d" % k, [0, 1.75, -0.05 - 0.012 * k], rotation=[90, 0, 0],
                 components=[shape("Cylinder", m, radius=r, height=0.04)])
             for k, (r, m) in enumerate([(0.6, "StripeRed"), (0.45, "StripeWhite"), (0.3, "StripeRed"),
                                         (0.15, "StripeWhite")])]),
    ])


def shot_templates(round_material, round_radius, tracer_width):
    """What a launcher copies for each shot: the round, the tracer, the muzzle flash, the impact."""
    return [
        obj("Round", components=[
            shape("Sphere", round_material, radius=round_radius),
            {"type": "Rigidbody", "mass": 0.3, "useGravity": False, "drag": 0},
            {"type": "SphereCollider", "radius": round_radius}]),
        obj("Tracer", components=[
            {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [tracer_width, tracer_width, 1]},
             "materials": ["Highlight"], "castShadows": False}]),
        obj("MuzzleFlash", components=[
            {"type": "ParticleEffect", "kind": "Sparks", "color": "#FFD54F", "burst": 10, "rate": 0, "duration": 0.1,
             "speed": 4, "spread": 25, "lifetime": 0.15, "size": 0.12}]),
        obj("Impact", components=[
            {"type": "ParticleEffect", "kind": "Sparks", "color": "#FF8A30", "burst": 16, "rate": 0, "duration": 0.2,
             "speed": 5, "spread": 180, "lifetime": 0.5, "gravity": 1, "size": 0.12}]),
    ]


def templates():
    """Hidden originals the launchers copy for each shot."""
    return obj("Templates", active=False, children=shot_templates("Marker", 0.09, 0.08))


def button(name, label, anchor, anchored, size, colour, shown=True, **calls):
    return obj(name, active=shown, components=[
        {"type": "RectLayout", "anchorMin": anchor, "anchorMax": anchor, "pivot": anchor,
         "anchoredPosition": anchored, "sizeDelta": size},
        {"type": "Image", "sprite": "rounded", "color": colour},
        dict({"type": "Button"}, **calls),
    ], children=[obj("Label", components=[
        {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": label, "fontSize": 26}])])


def hud():
    return obj("HUD", components=[{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
                                  # Get in by the door; seated, Get out and, while the weapon is out, FIRE.
                                  {"type": "HudControls", "getIn": "HUD/GetIn", "getOut": "HUD/GetOut",
                                   "fire": "HUD/Fire", "vehicleHint": "HUD/VehicleHint"}],
               children=[
        button("GetIn", "GET IN", [1, 1], [-40, -40], [160, 100], "#30A050", shown=False,
               onClick=[call("Kit", "ControlHub.GetInVehicle")]),
        button("GetOut", "GET OUT", [1, 1], [-220, -40], [160, 100], "#C03030", shown=False,
               onClick=[call("Kit", "ControlHub.GetOutVehicle")]),
        # Held to fire: pressed and let go, not clicked.
        button("Fire", "FIRE", [0, 1], [40, -40], [160, 100], "#E65100", shown=False,
               onPress=[call("Player", "DriveVehicle.CanFire")], onRelease=[call("Player", "DriveVehicle.CannotFire")]),
        vehicle_hint("Get in, then hold FIRE to shoot the targets"),
    ])


def build():
    camera_at = [0, 2, -4]
    return {
        "scene": "WeaponLab",
        "templates": {"Car": armed_car()},
        "objects": [
            obj("Ground", [0, -0.5, 0], layer=LAYER_GROUND, components=[{"type": "BoxCollider", "size": [400, 1, 400]}]),
            obj("Lot", [0, 0.005, 0], components=[flat(60, 80, "Lot")]),
            # A backstop behind the targets catches the rounds that miss.
            obj("Backstop", [3, 2, 44], layer=LAYER_PROPS,
                components=[box([30, 4, 1], "Concrete"), {"type": "BoxCollider", "size": [30, 4, 1]}]),
            templates(),
            player(),
            placed("Car", "Car", CAR_AT),
            obj("Targets", children=[target(n, at) for n, at in TARGETS]),
            # The turret follows the pointer's ray from the main camera, after every frame step.
            obj("TurretAim", components=[{"type": "RotateGunWithCam", "targetObject": "Car/Turret"}]),
            obj("Camera", camera_at, tag="MainCamera", components=[
                {"type": "Camera", "farClipPlane": 400},
                {"type": "AudioSource", "clip": "music-2", "loop": True, "volume": 0.8, "playOnAwake": True},
                {"type": "WalkCamera", "target": "Player", "collisionMask": [0]},
                {"type": "ChaseCamera", "enabled": False, "target": "Car"},
            ]),
            obj("Kit", components=[
                {"type": "TrafficDirector", "playerCamera": "Camera", "vehicleCamera": "Camera", "player": "Camera"},
                {"type": "ControlHub", "getInVehicle": "HUD/GetIn"}]),
            obj("UI", components=[{"type": "UIManager", "gun": 0}]),
            hud(),
        ],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=str(ROOT / "content" / "scenes" / "WeaponLab.json"))
    args = ap.parse_args()
    write(build(), args.out)


if __name__ == "__main__":
    main()
