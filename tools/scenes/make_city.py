#!/usr/bin/env python3
"""Writes content/scenes/City.json: the open city — a grid of two-way streets with lights at
every crossing, blocks of buildings, a park, traffic from a pool of cars and bikes, and the
player at the wheel of a car.

The layout is drawn from a seeded random source, so every run writes the same file. Change the
numbers below and run it again: python3 tools/scenes/make_city.py [--seed N] [--no-with-figure]

World frame: x east (right), y up, z north (forward); a yaw of 90 degrees faces east.
"""
import argparse
import json
import math
import pathlib
import random

import bodies
import buildings as buildings_kit
from figure import figure, modelled
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]
MODELS = buildings_kit.models()   # the city's modelled meshes by role: (name, size, centre)

# ---- the street grid -------------------------------------------------------------------------
GRID = 8            # junctions along each axis
SPACING = 72.0      # metres between neighbouring junctions
ROAD_HALF = 6.5     # kerb to centre line: the lane (LANE) plus room for a car that swerves (a
                    # swerve stops short of the kerb: the road nodes carry it as roadHalfWidth)
SIDEWALK = 3.5      # kerb to the building line
KERB = 0.15         # height of the raised blocks
LANE = 3.5          # a road node's widthDistance: traffic keeps 3..3.5 m right of the centre line
NODE_IN = 20.0      # the first and last node of a road, from the junction centre (the stop line):
                    # a car brakes for a red light from 10 m before it, so 20 m stand between
CROSSING = (7.0, 10.0)  # the zebra crossing, distances from the junction centre
STOP_LINE = 10.4   # a car waiting at a red light stands with its nose 10 m from the centre
POLE_SETBACK = 2.0  # lampposts and signal poles stand this far behind the kerb, clear of a car
                    # that brushes the kerb (their arms reach back over the road)
MARK_Y = 0.02       # road markings float this far above the asphalt (0.005)

# Physics layers: the wheels stand on the ground layer; the traffic's sensing rays and the
# walking camera see layer 0 (vehicles and buildings); street furniture only stops vehicles, and
# stands back from the kerb (POLE_SETBACK) so the traffic, which cannot see it, does not meet it.
LAYER_GROUND = 8
LAYER_PROPS = 9

POOL_SIZE = 40
TRAFFIC_SPEED = 40  # km/h: computer drivers keep to a street speed (and slow for turns)
RAY_INSET = 0.3  # m: a vehicle's ray point sits this far inside its front, so that its rays (which
                 # pass through its own body) still see what touches the bumper
CROSSING_SPEED = 20  # km/h through a junction, from the stop line on: a driver picks its exit only
                     # once it is in the junction, and a right turn taken faster runs wide
RAY_SPREAD = 0.25   # the sensing rays' sideways spread: narrow enough that a queue in the next
                    # lane does not push a car onto the kerb
START_JUNCTION = (3, 3)  # the player's car starts on the street east of this junction
PARK_BLOCK = (3, 2)      # the block south of that street


def coord(i):
    return (i - (GRID - 1) / 2.0) * SPACING


def r2(v):
    """Rounded for a stable, readable file."""
    if isinstance(v, (list, tuple)):
        return [r2(x) for x in v]
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def box(size, material, **extra):
    m = {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": r2(size)}, "materials": [material]}
    m.update(extra)
    return m


def flat(size_x, size_z, material):
    """A flat piece seen from above (two triangles, where a box costs twelve)."""
    return {"type": "MeshRenderer", "mesh": {"shape": "Plane", "size": r2([size_x, 1, size_z])}, "materials": [material],
            "castShadows": False}


def shape(kind, material, **sizes):
    mesh = {"shape": kind}
    mesh.update({k: r2(v) for k, v in sizes.items()})
    return {"type": "MeshRenderer", "mesh": mesh, "materials": [material]}


def obj(name, position=None, rotation=None, components=None, children=None, **extra):
    o = {"name": name}
    if position is not None:
        o["position"] = r2(position)
    if rotation is not None:
        o["rotation"] = r2(rotation)
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def placed(name, template, position, yaw=0.0, **extra):
    o = {"name": name, "template": template, "position": r2(position)}
    if yaw:
        o["rotation"] = [0, r2(yaw), 0]
    o.update(extra)
    return o


# ---- templates: the things the city has many of --------------------------------------------

def wheel(name, x, y, z, radius, width):
    # The pivot is what the drive component moves (spin and steering); the tyre is a cylinder
    # laid on its side so it rolls about x, with a spoke so the spin shows.
    return obj(name, [x, y, z], children=[
        obj("Tyre", rotation=[0, 0, 90], components=[shape("Cylinder", "Rubber", radius=radius, height=width)]),
        obj("Spoke", components=[box([width + 0.04, radius * 1.3, 0.12], "Chrome")]),
    ])


def bike_wheel(name, z, width):
    """A bike's wheel: the shared wheel with a chrome rim standing out of the tyre's sides."""
    w = wheel(name, 0, -0.2, z, 0.33, width)
    w["children"].append(obj("Rim", rotation=[0, 0, 90], components=[shape("Cylinder", "Chrome", radius=0.2, height=width + 0.03)]))
    return w


def seated_figure(material, lean=0.0, shown=True):
    """The driver the rig holds at the seat (and throws out as a ragdoll). Behind a car's dark
    windows nobody sees it, so only a rider is drawn."""
    look = [modelled("Body", "torso", [0, 0.06, lean], material), modelled("Head", "head", [0, 0.72, lean], "Skin")] + [
        obj("Thigh" + side, [x, 0.02, lean + 0.22], rotation=[80, 0, 0], components=[shape("Capsule", "Trousers", radius=0.08, height=0.48)])
        for side, x in (("L", -0.1), ("R", 0.1))] if shown else None
    return obj("Driver", components=[{"type": "DriverFigure", "materials": [material, "Skin"]}], children=look)


def car_template():
    paint = "CarPaintRed"
    # The wheels stand out of the body's sides so they show from every angle.
    wheels = [("WheelFL", -0.86, 1.35, True), ("WheelFR", 0.86, 1.35, True),
              ("WheelRL", -0.86, -1.3, False), ("WheelRR", 0.86, -1.3, False)]
    length = 4.3
    body_model, body_size, body_centre = bodies.body("sedan", length, 1.78, -0.12, 0.44, (2.2, 0.62, -0.25), 1.33,
                                                     -0.2, 0.35, name="body-traffic-sedan")
    return obj("Car", components=[
        {"type": "Rigidbody", "mass": 1200, "angularDrag": 0.5, "centreOfMass": [0, -0.4, 0]},
        {"type": "BoxCollider", "size": [1.9, 1.2, length], "centre": [0, 0.3, 0]},
        {"type": "CarController", "groundMask": [LAYER_GROUND], "trafficSpeedLimit": TRAFFIC_SPEED,
         "wheels": [{"model": "./" + n, "steer": front, "drive": not front, "handbrake": not front}
                    for n, _, _, front in wheels],
         "lights": "./Lights", "brakeLights": "./BrakeLights",
         "carSounds": {"openDoor": "./DoorPivot", "closeDoor": "./DoorPivot"}},
        {"type": "CarRig", "handleTrigger": "./Handle", "door": "./DoorPivot", "sitPoint": "./Seat",
         "driver": "./Seat/Driver",
         "cameraViewSetting": {"cameraViews": ["./Bonnet"], "distance": 7, "height": 2.4, "Angle": 8}},
        {"type": "AIVehicle", "vehicleStatus": "AI", "forwardSpeed": 30, "rayCastAngle": RAY_SPREAD, "raycastPoint": "./RayPoint",
         "layerMask": [0], "horn": "."},
        {"type": "AudioSource", "clip": "horn"},
    ], children=[
        # The sedan's modelled body (bodies.py) in this car's sizes: deck 0.44 m up, the cabin
        # 2.2 m long and 0.62 m high 0.25 m behind the middle, wheels of 0.35 m round 1.33 m
        # axles.
        obj("Body", body_centre, components=[{"type": "MeshRenderer",
                                              "mesh": {"shape": "Model", "model": body_model, "size": body_size},
                                              "materials": [paint]}]),
        obj("TailLights", [0, 0.12, -2.16], components=[box([1.5, 0.12, 0.04], "TailLight")]),
        # A light bar across the front (a chrome grille between the lamps), brake lights over
        # the tail lights.
        obj("Lights", [0, 0.08, 2.16], components=[box([1.5, 0.12, 0.06], "Headlight")]),
        obj("Grille", [0, 0.08, 2.18], components=[box([0.7, 0.14, 0.06], "Chrome")]),
        obj("BrakeLights", [0, 0.12, -2.19], components=[box([1.5, 0.12, 0.04], "BrakeLight")]),
    ] + [wheel(n, x, -0.2, z, 0.35, 0.24) for n, x, z, _ in wheels] + [
        # The driver's door hangs on a hinge at its front edge; boarding swings the pivot.
        obj("DoorPivot", [-0.91, 0.16, 0.6], components=[{"type": "AudioSource", "clip": "door-open"}], children=[
            obj("DoorPanel", [0, 0, -0.55], components=[box([0.04, 0.5, 1.1], paint)])]),
        obj("Handle", [-1.7, -0.5, 0.3]),
        obj("Seat", [-0.4, 0.05, -0.2], children=[seated_figure("Shirt", shown=False)]),
        obj("Bonnet", [0, 1.0, 1.2]),
        obj("RayPoint", [0, 0.2, r2(length / 2 - RAY_INSET)], components=[{"type": "DebugMarker", "color": "#FF3DF5"}]),
    ])


def bike_template():
    length = 2.0
    return obj("Bike", components=[
        {"type": "Rigidbody", "mass": 200, "angularDrag": 0.5, "centreOfMass": [0, -0.25, 0]},
        {"type": "BoxCollider", "size": [0.6, 1.0, length], "centre": [0, 0.3, 0]},
        {"type": "BikeController", "groundMask": [LAYER_GROUND], "trafficSpeedLimit": TRAFFIC_SPEED, "wheelRadius": 0.33,
         "wheels": [{"model": "./FrontWheel", "steer": True},
                    {"model": "./RearWheel", "drive": True, "handbrake": True}],
         "lights": "./Lights", "brakeLights": "./BrakeLights"},
        {"type": "BikeRig", "handleTrigger": "./Handle", "sitPoint": "./Seat", "driver": "./Seat/Driver",
         "cameraViewSetting": {"distance": 5, "height": 2.0, "Angle": 8}},
        {"type": "AIVehicle", "vehicleStatus": "AI", "forwardSpeed": 26, "rayCastAngle": RAY_SPREAD, "raycastPoint": "./RayPoint",
         "layerMask": [0], "horn": "./Horn"},
    ], children=[
        # Tank, seat, tail, engine and frame are one model; the tank's material is the paint.
        obj("Tank", MODELS["bike-body"][2], components=[model("bike-body", [1, 1, 1], "CarPaintRed")]),
        obj("Fork", [0, 0.15, 0.72], rotation=[-20, 0, 0], children=[
            obj("Leg%s" % side, [x, 0, 0], components=[shape("Cylinder", "Chrome", radius=0.03, height=0.78)])
            for side, x in (("L", -0.09), ("R", 0.09))]),
        obj("Exhaust", [0.19, -0.14, -0.45], rotation=[84, 0, 0],
            components=[shape("Cylinder", "Chrome", radius=0.05, height=0.8)]),
        obj("Handlebar", [0, 0.55, 0.6], rotation=[0, 0, 90], components=[shape("Cylinder", "DarkGrey", radius=0.03, height=0.75)]),
        obj("Lights", [0, 0.45, 0.78], children=[
            obj("Headlight", components=[box([0.18, 0.14, 0.06], "Headlight")])]),
        obj("BrakeLights", [0, 0.35, -0.7], children=[
            obj("BrakeLight", components=[box([0.16, 0.08, 0.04], "BrakeLight")])]),
        bike_wheel("FrontWheel", 0.75, 0.12),
        bike_wheel("RearWheel", -0.75, 0.16),
        obj("Handle", [-0.9, -0.5, 0]),
        obj("Seat", [0, 0.35, -0.3], children=[seated_figure("RiderJacket", lean=0.12)]),
        obj("RayPoint", [0, 0.2, r2(length / 2 - RAY_INSET)], components=[{"type": "DebugMarker", "color": "#FFB300"}]),
        obj("Horn", components=[{"type": "AudioSource", "clip": "horn"}]),
    ])


def paint_overrides(paint):
    return {p: {"components": [{"type": "MeshRenderer", "materials": [paint]}]}
            for p in ("Body", "DoorPivot/DoorPanel")}


# Street furniture templates have their origin half way up the pole (the pole is the root's
# own mesh): place them this high above the pavement.
LAMP_MID = 3.0
SIGNAL_MID = 2.6
TRUNK_MID = 1.5


def lamppost_template():
    # Local +z points over the road.
    return obj("Lamppost", layer=LAYER_PROPS, components=[
        box([0.16, 6, 0.16], "Pole"), {"type": "BoxCollider", "size": [0.25, 6, 0.25]}], children=[
        obj("Arm", [0, 2.95, 0.7], components=[box([0.08, 0.08, 1.4], "Pole")]),
        obj("Lamp", [0, 2.85, 1.35], components=[box([0.32, 0.14, 0.6], "LampGlow", castShadows=False)]),
    ])


def signal_template():
    # A traffic light on the kerb before a stop line: local +z faces the traffic it stops,
    # +x points over the road. A mast arm holds the head over the lane; its lamp shows the
    # stop-line node's state (set per copy).
    return obj("TrafficLight", layer=LAYER_PROPS, components=[
        box([0.18, 5.2, 0.18], "Pole"), {"type": "BoxCollider", "size": [0.3, 5.2, 0.3]}], children=[
        obj("Mast", [1.7, 2.45, 0], components=[box([3.4, 0.12, 0.12], "Pole")]),
        obj("Head", [3.1, 1.85, 0], components=[box([0.5, 1.1, 0.34], "SignalHousing")], children=[
            obj("Lamp", [0, 0, 0.18], components=[box([0.36, 0.36, 0.04], "SignalLens"), {"type": "SignalLamp"}])]),
    ])


def tree_template():
    # One model (trunk and crown) over the trunk's collider; the model stands on the ground.
    made = MODELS["tree"]
    return obj("Tree", layer=LAYER_PROPS, components=[{"type": "CapsuleCollider", "radius": 0.3, "height": 3.0}],
               children=[obj("Crown", [0, made[2][1] - TRUNK_MID, 0], components=[model("tree", [1, 1, 1], "TreeCrown")])])


def furniture_templates():
    """A bench (seat facing local +z) and a litter bin, their origin half way up (place them
    that high over the pavement: furniture_mid); like the lampposts they only stop vehicles."""
    return {name: obj(name, layer=LAYER_PROPS, components=[model(kind, [1, 1, 1], "Pole"),
                                                           {"type": "BoxCollider", "size": MODELS[kind][1]}])
            for name, kind in (("Bench", "bench"), ("Bin", "bin"))}


def furniture_mid(kind):
    return MODELS[kind][2][1]


def bush_template():
    return obj("Bush", tag="Bush", components=[shape("Sphere", "Hedge", radius=0.75)], scale=[1.3, 0.8, 1.1])


def coin_template():
    # Spun about y by a looping tween (a disc looks the same after half a turn); the face is a
    # flat gold cylinder stood upright.
    return obj("Coin", tag="Coin", components=[{"type": "Tweener"}], children=[
        obj("Face", rotation=[90, 0, 0], components=[shape("Cylinder", "Gold", radius=0.5, height=0.08)]),
        obj("Rim", rotation=[90, 0, 0], components=[shape("Cylinder", "GoldRim", radius=0.42, height=0.1)]),
    ])


def zone_template():
    return obj("Zone", components=[{"type": "Tweener"}], children=[
        obj("Ring", [0, 0.03, 0], components=[shape("Cylinder", "ZoneRing", radius=4.4, height=0.04)]),
        obj("Disc", [0, 0.06, 0], components=[shape("Cylinder", "ZoneGlow", radius=3.8, height=0.04)]),
        # Two chevrons on the rim make the slow spin visible.
        obj("ArrowA", [0, 0.6, 3.6], components=[box([0.8, 0.8, 0.2], "ZoneRing")], rotation=[0, 0, 45]),
        obj("ArrowB", [0, 0.6, -3.6], components=[box([0.8, 0.8, 0.2], "ZoneRing")], rotation=[0, 0, 45]),
    ])


def barrier_template():
    # Striped posts and a striped bar between them: a roadblock that looks as if it breaks.
    posts = []
    for side, x in (("L", -1.6), ("R", 1.6)):
        posts.append(obj("Post" + side, [x, 0, 0], children=[
            obj("S%d" % k, [0, 0.15 + 0.3 * k, 0],
                components=[shape("Cylinder", "StripeRed" if k % 2 == 0 else "StripeWhite", radius=0.1, height=0.3)])
            for k in range(4)]))
    bar = [obj("B%d" % k, [-1.5 + 0.5 * k + 0.25, 0.95, 0],
               components=[box([0.5, 0.22, 0.1], "StripeRed" if k % 2 == 0 else "StripeWhite")]) for k in range(6)]
    return obj("Barrier", layer=LAYER_PROPS, components=[
        {"type": "BoxCollider", "size": [3.4, 1.2, 0.3], "centre": [0, 0.6, 0]}], children=posts + bar)


def target_template():
    # A shooting target: a post holding a red and white disc facing +z.
    rings = [(0.6, "StripeRed"), (0.45, "StripeWhite"), (0.3, "StripeRed"), (0.15, "StripeWhite")]
    return obj("Target", layer=LAYER_PROPS, components=[
        {"type": "BoxCollider", "size": [1.3, 2.4, 0.3], "centre": [0, 1.2, 0]}], children=[
        obj("Post", [0, 0.8, 0], components=[shape("Cylinder", "Bark", radius=0.07, height=1.6)]),
    ] + [obj("Ring%d" % k, [0, 1.75, 0.05 + 0.012 * k], rotation=[90, 0, 0],
             components=[shape("Cylinder", m, radius=r, height=0.04)]) for k, (r, m) in enumerate(rings)])


def mark_templates():
    """Road markings, one template per direction of the road they lie on (x roads run east)."""
    out = {}
    for name, size in (("Dash", (0.15, 3.0)), ("Stripe", (1.0, 3.0))):
        out[name + "Z"] = obj(name + "Z", components=[flat(size[0], size[1], "LaneMark")])
        out[name + "X"] = obj(name + "X", rotation=[0, 90, 0], components=[flat(size[0], size[1], "LaneMark")])
    return out


# ---- the road graph ------------------------------------------------------------------------
# A road runs from junction A to its east (x roads) or north (z roads) neighbour B. Its nodes
# "1", "2", "3" lie on the centre line; "1" is A's exit and the stop line of traffic heading
# for A (nodeState PreviousPoint), "3" is B's exit and the stop line of traffic heading for B
# (nodeState NextPoint). Both directions share the nodes: traffic keeps right of them.

def junction_name(i, j):
    return "J%d_%d" % (i, j)


def road_name(axis, i, j):
    return "%s%d_%d" % (axis, i, j)


def roads_from(i, j):
    """(arm direction, road name, node name at this junction) for every road at junction i, j."""
    arms = []
    if i + 1 < GRID:
        arms.append(((1, 0), road_name("X", i, j), "1"))
    if j + 1 < GRID:
        arms.append(((0, 1), road_name("Z", i, j), "1"))
    if i > 0:
        arms.append(((-1, 0), road_name("X", i - 1, j), "3"))
    if j > 0:
        arms.append(((0, -1), road_name("Z", i, j - 1), "3"))
    return arms


def build_roads(rng, split_lights=True, crossing_speed=CROSSING_SPEED):
    roads = []
    signals = []
    for i in range(GRID):
        for j in range(GRID):
            jx, jz = coord(i), coord(j)
            arms = roads_from(i, j)
            comps = [{"type": "Junction", "ways": len(arms)}]
            if crossing_speed:
                comps[0]["crossingSpeed"] = crossing_speed
            for n, (_, road, node) in enumerate(arms, 1):
                comps[0]["way%d" % n] = "Roads/%s/%s" % (road, node)
                comps[0]["way%dMode" % n] = 1
            if len(arms) >= 3:
                # The lights of the east-west and the north-south arms; neighbours out of step.
                lines = lambda ew: ["Roads/%s/%s" % (road, node) for d, road, node in arms if (d[1] == 0) == ew]
                # Split, every arm goes alone: a car turning across the road never meets the
                # oncoming flow inside the junction.
                comps.append({"type": "JunctionSignals", "goTime": 9, "waitTime": 2.5, "clearTime": 3, "splitFlows": split_lights,
                              "startOffset": r2(rng.uniform(0, 26)), "firstFlow": lines(True),
                              "secondFlow": lines(False)})
                for d, road, node in arms:
                    signals.append(((jx, jz), d, "Roads/%s/%s" % (road, node)))
            roads.append(obj(junction_name(i, j), [jx, 0, jz], components=comps))
    for axis, (di, dj) in (("X", (1, 0)), ("Z", (0, 1))):
        for i in range(GRID - di):
            for j in range(GRID - dj):
                a = (coord(i), coord(j))
                here = "Roads/" + road_name(axis, i, j)
                at = [NODE_IN, SPACING / 2, SPACING - NODE_IN]
                nodes = []
                for k, dist in enumerate(at, 1):
                    p = {"type": "PathNode", "widthDistance": LANE, "roadHalfWidth": ROAD_HALF, "mode": "TwoWay",
                         "previousNode": "%s/%d" % (here, k - 1) if k > 1 else "Roads/" + junction_name(i, j),
                         "nextNode": "%s/%d" % (here, k + 1) if k < 3 else "Roads/" + junction_name(i + di, j + dj)}
                    if k == 1:
                        p["nodeState"] = "PreviousPoint"
                    if k == 3:
                        p["nodeState"] = "NextPoint"
                    nodes.append(obj(str(k), [a[0] + di * dist, 0, a[1] + dj * dist], components=[p]))
                roads.append(obj(road_name(axis, i, j), children=nodes))
    return roads, signals


# ---- what the streets look like --------------------------------------------------------------

def markings():
    """Centre dashes, edge lines, stop lines and zebra crossings: flat white pieces on the asphalt."""
    out = []
    n = 0

    def add(template, pos, yaw, size=None):
        """A copy of a marking template (turned for the road's direction), or a piece of `size`."""
        nonlocal n
        n += 1
        if size is None:
            out.append(placed("m%d" % n, template + ("X" if yaw else "Z"), [pos[0], MARK_Y, pos[1]]))
        else:
            out.append(obj("m%d" % n, [pos[0], MARK_Y, pos[1]], [0, yaw, 0] if yaw else None,
                           components=[flat(size[0], size[1], "LaneMark")]))

    for axis, (di, dj) in (("X", (1, 0)), ("Z", (0, 1))):
        yaw = 90 if axis == "X" else 0
        for i in range(GRID - di):
            for j in range(GRID - dj):
                ax, az = coord(i), coord(j)
                along = lambda d, side=0.0: (ax + di * d + dj * side, az + dj * d - di * side)
                # Dashed centre line.
                d = 14.0
                while d < SPACING - 13:
                    add("Dash", along(d), yaw)
                    d += 9.0
                # Solid edge lines along both kerbs.
                length = SPACING - 2 * STOP_LINE
                for side in (ROAD_HALF - 0.4, -(ROAD_HALF - 0.4)):
                    add(None, along(SPACING / 2, side), yaw, [0.15, length])
    # Stop lines and zebra crossings on every arm of every junction.
    for i in range(GRID):
        for j in range(GRID):
            jx, jz = coord(i), coord(j)
            arms = roads_from(i, j)
            for (dx, dz), _, _ in arms:
                yaw = 90 if dz == 0 else 0
                # The arriving traffic keeps to its right: right of heading -d is (-dz, dx).
                rx, rz = -dz, dx
                if len(arms) >= 3:
                    at = STOP_LINE + 0.2
                    add(None, (jx + dx * at + rx * ROAD_HALF / 2, jz + dz * at + rz * ROAD_HALF / 2), yaw,
                        [ROAD_HALF - 0.3, 0.4])
                c = (CROSSING[0] + CROSSING[1]) / 2
                for k in range(5):
                    lateral = -ROAD_HALF + 1.3 + k * (2 * ROAD_HALF - 2.6) / 4
                    add("Stripe", (jx + dx * c + rx * lateral, jz + dz * c + rz * lateral), yaw)
    return out


def sidewalk_ring(size, width, kerb_outside=True):
    """A raised sidewalk round a square of `size`: four strips that never overlap (every layer
    of ground costs a pass over the shadow map), with kerb stones along the road side."""
    out = []
    half = size / 2
    strips = ((0, half - width / 2, size, width), (0, -half + width / 2, size, width),
              (half - width / 2, 0, width, size - 2 * width), (-half + width / 2, 0, width, size - 2 * width))
    for k, (px, pz, sx, sz) in enumerate(strips):
        out.append(obj("Walk%d" % k, [px, KERB / 2, pz], layer=LAYER_GROUND,
                       components=[box([sx, KERB, sz], "Sidewalk"), {"type": "BoxCollider", "size": r2([sx, KERB, sz])}]))
    edge = half - 0.15 if kerb_outside else half - width + 0.15
    for k, (px, pz, sx, sz) in enumerate(((0, edge, 2 * edge + 0.3, 0.3), (0, -edge, 2 * edge + 0.3, 0.3),
                                          (edge, 0, 0.3, 2 * edge - 0.3), (-edge, 0, 0.3, 2 * edge - 0.3))):
        out.append(obj("Kerb%d" % k, [px, KERB + 0.01, pz], components=[flat(sx, sz, "Kerb")]))
    return out


def blocks(rng):
    """Raised blocks: kerbed sidewalks round lots of buildings, one park."""
    out = []
    lights = []
    lo = ROAD_HALF
    for bi in range(GRID - 1):
        for bj in range(GRID - 1):
            x0, x1 = coord(bi) + lo, coord(bi + 1) - lo
            z0, z1 = coord(bj) + lo, coord(bj + 1) - lo
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            size = x1 - x0
            name = "B%d_%d" % (bi, bj)
            park = (bi, bj) == PARK_BLOCK
            inner = size - 2 * SIDEWALK
            # What stands on the block comes first: drawn first, it hides the paving behind it
            # before that is shaded.
            children = park_contents(rng, inner) if park else buildings(rng, inner, (cx, cz))
            children += street_furniture(name, size, inner, park)
            children += sidewalk_ring(size, SIDEWALK)
            children.append(obj("Lot", [0, (KERB + 0.04) / 2, 0], layer=LAYER_GROUND,
                                components=[box([inner, KERB + 0.04, inner], "Grass" if park else "Lot"),
                                            lot_collider([inner, KERB + 0.04, inner], park)]))
            out.append(obj(name, [cx, 0, cz], children=children))
            # Lampposts on the sidewalk facing the road, one a side, staggered so facing sides
            # of a street alternate.
            for (nx, nz) in ((0, 1), (0, -1), (1, 0), (-1, 0)):
                for t in ((0.22,) if nx + nz > 0 else (-0.22,)):
                    px = cx + nx * (size / 2 - POLE_SETBACK) + nz * t * size
                    pz = cz + nz * (size / 2 - POLE_SETBACK) + nx * t * size
                    yaw = math.degrees(math.atan2(nx, nz))
                    lights.append(((px, KERB, pz), yaw))
    return out, lights


def lot_collider(size, park):
    """A block's ground: the park's is a lawn (the wheels roll on grass), the others paved."""
    c = {"type": "BoxCollider", "size": r2(size)}
    if park:
        c["surface"] = "Grass"
    return c


def street_furniture(block, size, inner, park):
    """A bench and a bin on each side's pavement, against the building line (or the park's
    edge), facing the road. Placed by the block's own random source: the city's draws, and so
    its layout and traffic, do not depend on them."""
    rng = random.Random(block)
    out = []
    for k, (nx, nz) in enumerate(((0, 1), (0, -1), (1, 0), (-1, 0))):
        along = rng.choice((-1, 1)) * rng.uniform(0.3, 0.38) * size
        line = inner / 2 + 0.5
        yaw = math.degrees(math.atan2(nx, nz))
        tx, tz = nz, nx   # along the side
        px, pz = nx * line + tx * along, nz * line + tz * along
        out.append(placed("Bench%d" % k, "Bench", [px, KERB + furniture_mid("bench"), pz], yaw))
        step = 1.7 if along < 0 else -1.7
        out.append(placed("Bin%d" % k, "Bin", [px + tx * step, KERB + furniture_mid("bin"), pz + tz * step], yaw))
    return out


BUILDING_PAINTS = ["Brick", "Sandstone", "Office", "Concrete", "Stucco", "Terracotta", "GlassTower", "Slate"]
# The colours each district builds in, by distance from the middle of the city: glass and stone
# downtown, brick and sandstone round it, painted render on the outskirts. A building's drawn
# paint picks from its district's list, so the draws (and the layout after them) stay the same.
DISTRICT_PAINTS = (
    (0.4, ["Office", "GlassTower", "Slate", "Concrete", "Sandstone"]),
    (0.75, ["Brick", "Sandstone", "Stucco", "Terracotta", "Concrete", "BrickDark"]),
    (9.0, ["Stucco", "RenderMint", "RenderRose", "RenderOchre", "Terracotta", "Brick"]),
)
OFFICE_PAINTS = ["Office", "GlassTower", "Slate", "Concrete"]


def district_paint(paint, dist, office):
    choices = OFFICE_PAINTS if office else next(p for edge, p in DISTRICT_PAINTS if dist < edge)
    return choices[BUILDING_PAINTS.index(paint) % len(choices)]


def model(name, size, material, **extra):
    made = MODELS[name]
    m = {"type": "MeshRenderer", "mesh": {"shape": "Model", "model": made[0], "size": r2([made[1][i] * size[i] for i in range(3)])},
         "materials": [material]}
    m.update(extra)
    return m


def buildings(rng, inner, centre):
    """A block's lot split into two or three rows and columns of buildings, each stacked from
    the kit's models: a ground floor, its storeys and a roof."""
    out = []
    # Taller towards the middle of the city.
    dist = math.hypot(centre[0], centre[1]) / (SPACING * GRID / 2)
    tall = max(0.2, 1.0 - dist)
    cols = rng.choice([2, 2, 3])
    rows = rng.choice([2, 3, 3])
    cw, rd = inner / cols, inner / rows
    n = 0
    for c in range(cols):
        for r in range(rows):
            if rng.random() < 0.08:
                continue  # an empty lot
            n += 1
            w = round(cw - rng.uniform(1.5, 4.0), 1)
            d = round(rd - rng.uniform(1.5, 4.0), 1)
            x = -inner / 2 + cw * (c + 0.5)
            z = -inner / 2 + rd * (r + 0.5)
            h = rng.choice([7, 9, 12, 15, 18]) + rng.uniform(0, 30) * tall * rng.random()
            h = round(h, 1)
            paint = rng.choice(BUILDING_PAINTS)
            base = KERB + 0.04
            plant = None
            if rng.random() < 0.65 and rng.random() < 0.4:
                plant = (rng.uniform(-w / 5, w / 5), rng.uniform(-d / 5, d / 5))
            office = paint in ("GlassTower", "Office") or rng.random() < 0.2
            shops = not office and rng.random() < 0.4
            paint = district_paint(paint, dist, office)
            parts = building_look(w, h, d, paint, office, shops or (office and h < 20), plant)
            inset = 2 * buildings_kit.SHADOW_INSET
            caster = box([w - inset, h, d - inset], paint, shadowsOnly=True)
            out.append(obj("H%d" % n, [x, base + h / 2, z], components=[caster, {"type": "BoxCollider", "size": r2([w, h, d])}],
                           children=parts))
    return out


def building_look(w, h, d, paint, office, shops, plant):
    """The building's visible parts, inside its collider's box [w, h, d] (origin at its middle),
    the roof's parapet standing on top."""
    ground, floors, storey = buildings_kit.floors(h, shops)
    kind = "storey-office" if office else "storey-flats"
    parts = [obj("Ground", [0, ground / 2 - h / 2, 0],
                 components=[model("ground-shop" if shops else "ground-flats", [w, ground, d], paint, castShadows=False)])]
    for k in range(floors):
        parts.append(obj("F%d" % (k + 1), [0, ground + storey * (k + 0.5) - h / 2, 0], components=[model(kind, [w, storey, d], paint, castShadows=False)]))
    parapet = buildings_kit.PARAPET
    parts.append(obj("Roof", [0, h / 2 + parapet / 2, 0], components=[model("roof", [w, parapet, d], paint, castShadows=False)]))
    if plant:
        parts.append(obj("Plant", [plant[0], h / 2 + 1.1, plant[1]],
                         components=[box([min(4, w / 3), 1.8, min(4, d / 3)], "Roof")]))
    return parts


def park_contents(rng, inner):
    out = []
    half = inner / 2
    top = KERB + 0.04
    # Two footpaths crossing at a fountain.
    out.append(obj("PathNS", [0, top + 0.01, 0], components=[box([3, 0.03, inner], "Lot")]))
    out.append(obj("PathEW", [0, top + 0.01, 0], components=[box([inner, 0.03, 3], "Lot")]))
    out.append(obj("Fountain", [0, top + 0.3, 0], layer=LAYER_PROPS,
                   components=[shape("Cylinder", "Concrete", radius=4, height=0.6),
                               {"type": "CylinderCollider", "radius": 4, "height": 0.6}],
                   children=[obj("Water", [0, 0.31, 0], components=[shape("Cylinder", "Water", radius=3.6, height=0.04)]),
                             obj("Spout", [0, 0.9, 0], components=[shape("Cylinder", "Concrete", radius=0.35, height=1.8)])]))
    trees = bushes = 0
    for qx in (-1, 1):
        for qz in (-1, 1):
            for k in range(4):
                trees += 1
                x = qx * rng.uniform(5, half - 3)
                z = qz * rng.uniform(5, half - 3)
                out.append(placed("Tree%d" % trees, "Tree", [x, top + TRUNK_MID, z]))
            for k in range(3):
                bushes += 1
                x = qx * rng.uniform(3, half - 1.5)
                z = qz * rng.uniform(2.5, 4.5) if k < 2 else qz * rng.uniform(5, half - 2)
                out.append(placed("Bush%d" % bushes, "Bush", [x, top + 0.45, z], rng.uniform(0, 180)))
    # Dressing for the missions to come: targets on the lawn, a barrier across the north path.
    for k, (x, z) in enumerate(((-14, -16), (-10, -19), (-6, -16))):
        out.append(placed("Target%d" % (k + 1), "Target", [x, top, z], 0))
    for k in range(3):
        out.append(placed("Barrier%d" % (k + 1), "Barrier", [-3.5 + 3.5 * k, top, half - 6]))
    return out


# ---- the scene -------------------------------------------------------------------------------

def spin(path, yaw_from, seconds):
    return call(path, "Tweener.rotateTo", {"y": yaw_from + 180, "time": seconds, "loopType": "loop", "isLocal": True})


def streets(rng, split_lights=True, crossing_speed=CROSSING_SPEED):
    """The city without its people and vehicles: blocks, outskirts, lampposts, signals, ground,
    asphalt, markings and the road graph, as (scene objects in draw order, their templates).
    Every scene set in the city starts from this, drawn from the same random source. With
    split_lights every arm of a junction has its own turn of Go; without, facing arms go together.
    A crossing_speed of 0 leaves the junctions without one."""
    roads, signal_spots = build_roads(rng, split_lights, crossing_speed)
    block_objects, lamp_spots = blocks(rng)

    outer = coord(GRID - 1) + ROAD_HALF   # the outside kerb of the edge streets
    edge = outer + SIDEWALK
    # The ground is felt everywhere but drawn only where nothing else covers it: each layer of
    # ground costs a pass over the shadow map. The streets' ground is the town's square; the
    # fields round it are ground of their own, at the same height, felt as grass.
    far = 450.0
    ground = obj("Ground", [0, -0.5, 0], layer=LAYER_GROUND,
                 components=[{"type": "BoxCollider", "size": r2([2 * edge, 1, 2 * edge])}])
    fields = []
    for k, (px, pz, sx, sz) in enumerate(((0, (edge + far) / 2, 2 * far, far - edge), (0, -(edge + far) / 2, 2 * far, far - edge),
                                          ((edge + far) / 2, 0, far - edge, 2 * edge), (-(edge + far) / 2, 0, far - edge, 2 * edge))):
        fields.append(obj("Field%d" % k, [px, 0, pz], layer=LAYER_GROUND,
                          components=[flat(sx, sz, "Grass"),
                                      {"type": "BoxCollider", "size": r2([sx, 1, sz]), "centre": [0, -0.5, 0],
                                       "surface": "Grass"}]))
    asphalt = []
    for i in range(GRID):
        asphalt.append(obj("NS%d" % i, [coord(i), 0.005, 0], components=[flat(2 * ROAD_HALF, 2 * outer, "Asphalt")]))
        asphalt.append(obj("EW%d" % i, [0, 0.005, coord(i)], components=[flat(2 * outer, 2 * ROAD_HALF, "Asphalt")]))
    # The sidewalk round the outside of the grid, lampposts on it, trees beyond.
    ring = sidewalk_ring(2 * edge, SIDEWALK, kerb_outside=False)
    for k, (nx, nz) in enumerate(((0, 1), (0, -1), (1, 0), (-1, 0))):
        for t in range(GRID - 1):
            mid = (coord(t) + coord(t + 1)) / 2
            along = (mid * abs(nz), mid * abs(nx))   # runs along x on the north and south sides
            lamp_spots.append(((along[0] + nx * (outer + POLE_SETBACK), KERB, along[1] + nz * (outer + POLE_SETBACK)),
                               math.degrees(math.atan2(-nx, -nz))))
            off = rng.uniform(-14, 14)
            tx = nx * (edge + 9) + (mid + off) * abs(nz)
            tz = nz * (edge + 9) + (mid + off) * abs(nx)
            ring.append(placed("T%d_%d" % (k, t), "Tree", [tx, TRUNK_MID, tz], rng.uniform(0, 360)))

    lamps = [placed("L%d" % (n + 1), "Lamppost", [p[0], p[1] + LAMP_MID, p[2]], yaw) for n, (p, yaw) in enumerate(lamp_spots)]
    lights = []
    for n, ((jx, jz), (dx, dz), node) in enumerate(signal_spots):
        # On the right-hand kerb of the arriving traffic, just before its stop line.
        rx, rz = -dz, dx
        x = jx + dx * (STOP_LINE + 1.2) + rx * (ROAD_HALF + POLE_SETBACK)
        z = jz + dz * (STOP_LINE + 1.2) + rz * (ROAD_HALF + POLE_SETBACK)
        yaw = math.degrees(math.atan2(dx, dz))
        lamp = {"components": [{"type": "SignalLamp", "node": node}]}
        lights.append(placed("S%d" % (n + 1), "TrafficLight", [x, KERB + SIGNAL_MID, z], yaw,
                             overrides={"Head/Lamp": lamp}))

    objects = [
        obj("Blocks", children=block_objects),
        obj("Outskirts", children=ring),
        obj("Lampposts", children=lamps),
        obj("Signals", children=lights),
        ground,
        obj("Fields", children=fields),
        obj("Asphalt", children=asphalt),
        obj("Markings", children=markings()),
        obj("Roads", children=roads),
        # Nothing leaves the world: walls just inside the ground's edge, and a body that still
        # falls below it is taken back (traffic to its pool, the player's vehicle onto a road).
        obj("WorldEdge", components=[{"type": "WorldEdge", "killHeight": -30, "roads": "Roads", "placeHeight": 1,
                                      "edgeMin": [-445, -5, -445], "edgeMax": [445, 15, 445], "wallThickness": 2}]),
    ]
    templates = {"Lamppost": lamppost_template(), "TrafficLight": signal_template(), "Tree": tree_template(),
                 "Bush": bush_template(), "Barrier": barrier_template(), "Target": target_template(),
                 **mark_templates(), **furniture_templates()}
    return objects, templates


def build(seed, with_figure):
    rng = random.Random(seed)
    city, city_templates = streets(rng)
    si, sj = START_JUNCTION
    sx, sz = coord(si) + 22, coord(sj) - 3.0   # the eastbound lane
    # The player's car waits pulled over at the kerb, out of the traffic's way: a car left in the
    # lane makes every car behind it swerve, honk and back off round it.
    parked_z = coord(sj) - (ROAD_HALF - 1.1)
    player = placed("PlayerCar", "Car", [sx, 0.65, parked_z], 90,
                    components=[{"type": "AIVehicle", "vehicleStatus": "Player"},
                                {"type": "CarController", "engineSound": "./Engine"}],
                    children=[obj("Engine", components=[{"type": "AudioSource", "clip": "engine-loop", "volume": 0.6}])],
                    overrides=paint_overrides("CarPaintYellow"))
    walker_at = [sx + 2, KERB, coord(sj) - ROAD_HALF - 1.6]  # on the sidewalk beside the car
    walker = figure("Walker", at=walker_at, with_rig=with_figure)

    pool_templates = []
    variants = [("Red", "CarPaintRed"), ("Blue", "CarPaintBlue"), ("White", "CarPaintWhite")]
    for name, paint in variants:
        pool_templates.append(placed("Car" + name, "Car", [0, 0.65, 0], active=False,
                                     overrides=paint_overrides(paint)))
    pool_templates.append(placed("Motorbike", "Bike", [0, 0.55, 0], active=False))
    # Round-robin over this list: seven cars for every bike.
    rotation = ["Templates/CarRed", "Templates/CarBlue", "Templates/CarWhite", "Templates/CarRed",
                "Templates/CarBlue", "Templates/CarWhite", "Templates/CarRed", "Templates/Motorbike"]

    # A few cars already on the streets in view at the start (the spawner only fills in out of
    # sight): each set on its road as the spawner would set it.
    cars = []
    for name, paint, road, at, heading, way in (
            ("Oncoming", "CarPaintBlue", road_name("X", si, sj), (coord(si) + 60, coord(sj) + 3.0), -90, "Left"),
            ("CrossTown", "CarPaintWhite", road_name("Z", si + 1, sj), (coord(si + 1) - 3.0, coord(sj) + 64), 180, "Left"),
            ("Ahead", "CarPaintRed", road_name("X", si + 1, sj), (coord(si + 1) + 19, coord(sj) - 3.0), 90, "Right")):
        current, following = ("3", "2") if way == "Left" else ("1", "2")
        cars.append(placed(name, "Car", [at[0], 0.65, at[1]], heading, overrides=paint_overrides(paint), components=[
            {"type": "AIVehicle", "wayMove": way, "myStatue": "NextPoint" if way == "Left" else "PreviousPoint",
             "currentNode": "Roads/%s/%s" % (road, current), "nextNode": "Roads/%s/%s" % (road, following)}]))

    # Mission dressing: coins down the street ahead, two zones, the park's targets and barrier.
    coins = []
    spins = []
    for k in range(6):
        path = "Missions/Coin%d" % (k + 1)
        # A gentle weave down the lane, so they read as a trail rather than a column.
        coins.append(placed("Coin%d" % (k + 1), "Coin", [sx + 14 + 5 * k, 1.2, sz + 1.2 * math.sin(k * 1.3)], 0))
        spins.append(spin(path, 0, 1.2))
    park_x = (coord(PARK_BLOCK[0]) + coord(PARK_BLOCK[0] + 1)) / 2
    park_z = (coord(PARK_BLOCK[1]) + coord(PARK_BLOCK[1] + 1)) / 2
    zones = [("Zone1", [coord(si + 1), 0.02, coord(sj) + SPACING / 2]),   # up the next street north
             ("Zone2", [park_x + 14, KERB + 0.06, park_z + 14])]          # on the park's lawn
    for name, pos in zones:
        coins.append(placed(name, "Zone", pos))
        spins.append(spin("Missions/" + name, 0, 8))

    scene = {
        "scene": "City",
        "templates": {
            "Car": car_template(), "Bike": bike_template(), "Lamppost": lamppost_template(),
            "TrafficLight": signal_template(), "Tree": tree_template(), "Bush": bush_template(),
            "Coin": coin_template(), "Zone": zone_template(), "Barrier": barrier_template(),
            "Target": target_template(), **mark_templates(), **furniture_templates(),
        },
        # Drawn in this order: tall things first, so the ground behind them is never shaded.
        "objects": city + [
            player,
            obj("Cars", children=cars),
            walker,
            # The walking camera waits behind the figure (off while the player drives); the
            # traffic holds back within a few metres of it.
            obj("WalkCamera", [walker_at[0], walker_at[1] + 2, walker_at[2] - 4],
                components=[{"type": "WalkCamera", "enabled": False, "target": "Walker", "collisionMask": [0]}]),
            obj("ChaseCamera", [sx - 7, 2.6, parked_z], [10, 90, 0], tag="MainCamera",
                components=[{"type": "Camera", "farClipPlane": 600},
                            {"type": "ChaseCamera", "target": "PlayerCar", "distance": 7, "height": 2.4, "Angle": 8,
                             "cameraSwitchView": ["PlayerCar/Bonnet"]}]),
            obj("MinimapCamera", [sx + 20, 160, sz], [90, 0, 0],
                components=[{"type": "Camera", "orthographic": True, "orthographicSize": 45, "depth": 5,
                             "nearClipPlane": 1, "farClipPlane": 300, "backgroundColor": "#1B2631",
                             "viewportX": 0.015, "viewportY": 0.03, "viewportWidth": 0.18, "viewportHeight": 0.32}]),
            obj("Kit", components=[
                {"type": "TrafficDirector", "playerCamera": "WalkCamera", "vehicleCamera": "ChaseCamera"},
                {"type": "ControlHub"}]),
            obj("Templates", active=False, children=pool_templates),
            obj("Traffic", components=[
                {"type": "TrafficSpawner", "vehicleTemplates": rotation, "poolSize": POOL_SIZE, "roads": "Roads",
                 "minDistance": 30, "maxDistance": 190, "recycleDistance": 230, "viewDistance": 110,
                 "viewAngle": 60, "clearance": 14, "stuckTime": 25}]),
            obj("Missions", children=coins),
            obj("Glue", components=[{"type": "OnSceneStart", "calls": spins}]),
            driving_hud("PlayerCar"),
        ],
    }
    return scene


def driving_hud(car):
    """The phone's driving controls as free roam shows them at the wheel (the wheel buttons and
    the pedals, worked through the kit's control hub) and the speedometer of `car`."""
    import make_freeroam as roam  # free roam is built on this city: imported only when needed
    controls = [c for c in roam.hud()["children"] if c["name"] == "Controls"][0]
    controls["children"] = [c for c in controls["children"] if c["name"] in ("SteerLeft", "SteerRight", "Gas", "Brake")]
    meter = roam.speedometer()
    meter["active"] = True
    next(c for c in meter["components"] if c["type"] == "Speedometer")["vehicle"] = car
    return obj("HUD", components=[{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
               children=[controls, meter])


# ---- a compact, stable JSON layout: one object per line, nesting indented -------------------

def dump(value, indent=0):
    pad = " " * indent
    if isinstance(value, dict) and ("name" in value or "objects" in value or "templates" in value or indent == 0):
        parts = []
        for key, v in value.items():
            if key in ("children", "objects") and v:
                inner = ",\n".join(dump(c, indent + 2) for c in v)
                parts.append('"%s": [\n%s\n%s]' % (key, inner, pad))
            elif key == "templates":
                inner = ",\n".join('%s  "%s": %s' % (pad, k, dump(t, indent + 2).lstrip()) for k, t in v.items())
                parts.append('"templates": {\n%s\n%s}' % (inner, pad))
            else:
                parts.append('"%s": %s' % (key, json.dumps(v, separators=(", ", ": "))))
        return pad + "{" + ", ".join(parts) + "}"
    return pad + json.dumps(value, separators=(", ", ": "))


def write(scene, out):
    """Writes a scene in the compact layout, checking that it is still JSON, and says where."""
    text = dump(scene) + "\n"
    json.loads(text)  # the layout writer must still write JSON
    out = pathlib.Path(out)
    out.write_text(text)
    print("wrote", out, "(%d bytes)" % len(text))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=7, help="the layout's random seed (default 7)")
    ap.add_argument("--with-figure", action=argparse.BooleanOptionalAction, default=True,
                    help="animate the standing figure (needs the Animator and PoseRig components)")
    ap.add_argument("--out", default=str(ROOT / "content" / "scenes" / "City.json"))
    args = ap.parse_args()
    write(build(args.seed, args.with_figure), args.out)


if __name__ == "__main__":
    main()
