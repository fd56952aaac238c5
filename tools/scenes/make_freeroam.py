#!/usr/bin/env python3
"""Writes content/scenes/GamePlay1.json: free roam in the city. The player starts on foot at one
of the spawner's start points with the selected vehicle parked beside it, walks up to any car
or motorbike (parked or in traffic), boards it and drives, with the keyboard or the on-screen
controls of a phone.

The city itself is make_city's, drawn from the same seed; this adds the player, the vehicles,
the cameras, the minimap and the HUD. Every run writes the same file:
python3 tools/scenes/make_freeroam.py [--seed N]

World frame: x east, y up, z north; a yaw of 90 degrees faces east.
"""
import argparse
import copy
import pathlib
import random
import sys

import bodies
import make_city as city
import missions
import roadside
import settings_ui
from figure import animated, figure
from make_city import box, coord, flat, obj, placed, r2, shape
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]

KERB = city.KERB
# A vehicle's root stands this high above the ground under its wheels (wheel centres sit one
# radius above the ground, 0.55 below the root).
RIDE = 0.65
MAP_PLANE_Y = 50.0   # above every roof: the minimap's icons float 10 m over it
LAYER_ICONS = 10     # nothing collides with the icons (they have no colliders anyway)

# Start points: in the road by the west kerb of these streets (the kerb of their southbound lane,
# across the street from the parked cars and the missions, which all keep to the east kerbs), at
# z, the player facing south. The spawner parks the selected vehicle 8 m to the player's world
# -z, in the same line, facing south too (the free-roam showroom vehicles stand turned round):
# the first drive is straight down an open lane, clear for well over 100 m (no parked car, shop,
# mission or lamppost in it; the lampposts stand on the sidewalk).
SPAWN_STREETS = [(3, 8.0), (4, 8.0), (2, 80.0), (4, -64.0)]
# The street blocks whose sidewalk across the road from each start point has a roadside shop.
SPAWN_BLOCKS = [(3, 3), (4, 3), (2, 4), (4, 2)]
# Parked vehicles, in the road by the west kerb of these blocks, 10 m south of the block's middle.
# Each by a different street, so none stands in the way of another driven off up its lane.
PARKED = [("ParkedSedan", (2, 3), "sedan"), ("ParkedHatch", (4, 4), "hatch"), ("ParkedVan", (5, 3), "van"),
          ("ParkedCoupe", (1, 2), "coupe"), ("ParkedBike", (3, 3), "bike")]
KERB_GAP = 2.0   # from the kerb to the shops' line on the sidewalk
KERB_LANE = 1.05  # from the kerb to a parked car's centre line: clear of the traffic beside it


def west_walk(block):
    """x of the shops' line on a block's west sidewalk and z of the block's middle."""
    bi, bj = block
    return coord(bi) + city.ROAD_HALF + KERB_GAP, (coord(bj) + coord(bj + 1)) / 2


def kerb_lane(block):
    """x of a car parked by a block's west kerb (in its street's northbound lane)."""
    return coord(block[0]) + city.ROAD_HALF - KERB_LANE


def southbound_kerb_lane(street):
    """x of a car parked by the west kerb of north-south street `street` (its southbound lane)."""
    return coord(street) - city.ROAD_HALF + KERB_LANE


# ---- the vehicles ----------------------------------------------------------------------------
# A car described by a few numbers: every showroom car, every parked car and the traffic pool
# are built from these, so each looks different while all share the same working parts.
STYLES = {
    # name: length, width, body height, cabin (length, height, offset back), wheel radius, extras;
    # each sounds like the motor of ENGINES below
    "sedan": dict(length=4.3, width=1.8, body=0.56, cabin=(2.2, 0.62, 0.25), wheel=0.35),
    "hatch": dict(length=3.6, width=1.7, body=0.6, cabin=(2.0, 0.66, 0.5), wheel=0.32),
    "van": dict(length=4.8, width=1.95, body=0.8, cabin=(3.4, 0.8, 0.55), wheel=0.36),
    "coupe": dict(length=4.2, width=1.85, body=0.5, cabin=(1.7, 0.5, 0.3), wheel=0.34),
    "wedge": dict(length=4.5, width=2.0, body=0.42, cabin=(1.5, 0.42, 0.2), wheel=0.34, wedge=True),
    "racer": dict(length=4.4, width=1.95, body=0.45, cabin=(1.6, 0.46, 0.35), wheel=0.34, spoiler=True),
    "lifted": dict(length=4.2, width=1.9, body=0.62, cabin=(2.0, 0.6, 0.35), wheel=0.46, stripes=True),
    "suv": dict(length=4.7, width=2.0, body=0.78, cabin=(2.9, 0.72, 0.45), wheel=0.4),
    "round": dict(length=4.1, width=1.8, body=0.5, cabin=(2.0, 0.56, 0.55), wheel=0.34, round=True),
    "limo": dict(length=5.0, width=1.85, body=0.55, cabin=(2.6, 0.6, 0.3), wheel=0.35),
    "pickup": dict(length=4.8, width=1.95, body=0.72, cabin=(1.6, 0.74, -0.75), wheel=0.4),
    "roadster": dict(length=3.9, width=1.8, body=0.5, cabin=(1.2, 0.4, 0.3), wheel=0.33),
}

# The motor each body style sounds with (the synthesized clips "engine-...").
ENGINES = {"sedan": "engine-sedan", "hatch": "engine-hatch", "van": "engine-van", "coupe": "engine-sport",
           "wedge": "engine-sport", "racer": "engine-sport", "lifted": "engine-van", "suv": "engine-van",
           "round": "engine-hatch", "limo": "engine-sedan", "pickup": "engine-van", "roadster": "engine-sport"}

# The showroom's ten vehicles in showroom order (index = the stored "SelectedCar").
SHOWROOM = [
    ("FORD", "sedan", "CarPaintBlue"),
    ("FurryCar", "hatch", "CarPaintPink"),
    ("Lamborghini", "wedge", "CarPaintLime"),
    ("Ferrari", "racer", "CarPaintRed"),
    ("Modifiedcar", "lifted", "CarPaintOrange"),
    ("Raudi q9", "suv", "CarPaintSilver"),
    ("forshe 99", "round", "CarPaintTeal"),
    ("Mercidies c19", "limo", "CarPaintBlack"),
    ("dmw 9", "pickup", "CarPaintPurple"),
    ("Sports Ferari", "roadster", "CarPaintYellow"),
]


def handle_zone(x, z, size):
    """The volume beside the driver's door the player stands in to get in."""
    return obj("HandleZone", [x, 0.1, z], tag="HandleTrigger",
               components=[{"type": "BoxCollider", "isTrigger": True, "size": r2(size)}])


def map_icon(material, size):
    return obj("MapIcon", layer=LAYER_ICONS,
               components=[flat(size, size, material)])


def player_map_icon():
    """The player on the minimap: an arrow pointing the way the player faces (a child of the
    player, it turns with it, and with the vehicle the player sits in), drawn over the vehicle
    icons (it floats higher) and large enough to read on a phone: a shaft and two barbs meeting
    at the tip, 3 m ahead of the player, scaled 2 times."""
    barbs = [obj("Barb%s" % side, [x, 0, 1.36], [0, yaw, 0], layer=LAYER_ICONS,
                 components=[flat(1.3, 4.0, "MapIconPlayer")]) for side, x, yaw in (("L", -1.15, 35), ("R", 1.15, -35))]
    return obj("MapIcon", layer=LAYER_ICONS, scale=[2, 1, 2], children=[
        obj("Shaft", [0, 0, -0.4], layer=LAYER_ICONS, components=[flat(1.3, 4.6, "MapIconPlayer")]), *barbs])


def minimap_handler(root="."):
    """The map icon over its object; `root` is "." inside a template, else the object's path."""
    return {"type": "MinimapHandler", "mapIcon": root + "/MapIcon" if root != "." else "./MapIcon",
            "mapPlan": "MapPlane", "go": root}


def frame_of(style):
    """A style's sizes in the vehicle's frame: length, width, body height, cabin (length, height,
    centre z), wheel radius, wheel centre height, body centre height, deck height, axle z."""
    s = STYLES[style]
    L, W, H = s["length"], s["width"], s["body"]
    cab_len, cab_h, cab_back = s["cabin"]
    r = s["wheel"]
    wy = -(RIDE - 0.1) + r           # wheel centre: the tyre bottom 0.55 below the root
    body_y = wy + r * 0.4 + H / 2     # the body's floor a little above the axles
    top = body_y + H / 2
    axle = L / 2 - 0.75 - (r - 0.34)
    return L, W, H, (cab_len, cab_h, -cab_back), r, wy, body_y, top, axle


def body_of(style):
    """The style's modelled body: its model name, size and centre (written by bodies.py)."""
    L, W, H, cab, r, wy, body_y, top, axle = frame_of(style)
    return bodies.body(style, L, W, body_y - H / 2, top, cab, axle, wy, r)


def car(name, style, paint, ai=True, with_driver=False, **extra):
    s = STYLES[style]
    L, W, H, (cab_len, cab_h, cab_z), r, wy, body_y, top, axle = frame_of(style)
    wheels = [("WheelFL", -W / 2 + 0.05, axle, True), ("WheelFR", W / 2 - 0.05, axle, True),
              ("WheelRL", -W / 2 + 0.05, -axle, False), ("WheelRR", W / 2 - 0.05, -axle, False)]
    model, size, centre = body_of(style)
    # The lamps sit on the nose's and the tail's faces, below the bonnet's and the boot's edges.
    nose_top = top - bodies.SHAPES[style]["nose"] * H - bodies.SHAPES[style]["bevel"]
    tail_top = top - bodies.SHAPES[style]["tail"] * H - bodies.SHAPES[style]["bevel"]
    lamp_y = min(body_y + 0.05, nose_top - 0.1)
    brake_y = min(body_y + 0.08, tail_top - 0.1)
    lamp_in = 0.3 if bodies.SHAPES[style].get("crown") else 0.16
    parts = [
        obj("Body", centre, components=[{"type": "MeshRenderer", "mesh": {"shape": "Model", "model": model, "size": size},
                                         "materials": [paint]}]),
        obj("Lights", [0, r2(lamp_y), L / 2 + 0.01], components=[box([W - lamp_in - 0.3, 0.12, 0.06], "Headlight")]),
        obj("BrakeLights", [0, r2(brake_y), -L / 2 - 0.01], components=[box([W - lamp_in - 0.3, 0.12, 0.04], "BrakeLight")]),
    ]
    if s.get("spoiler"):
        parts += [obj("Spoiler", [0, top + 0.32, -L / 2 + 0.25], components=[box([W - 0.1, 0.06, 0.4], "DarkGrey")]),
                  obj("SpoilerPost", [0, top + 0.15, -L / 2 + 0.25], components=[box([0.08, 0.3, 0.12], "DarkGrey")])]
    if s.get("stripes"):
        parts.append(obj("Stripe", [0, top + 0.005, L * 0.25], components=[box([0.5, 0.02, L * 0.45], "StripeWhite")]))
    parts += [city.wheel(n, x, wy, z, r, 0.26 if r < 0.4 else 0.34) for n, x, z, _ in wheels]
    door_len = min(1.2, cab_len * 0.55)
    door_front = cab_z + cab_len / 2 - 0.05
    door_x = -W / 2 - 0.02
    parts += [
        # The driver's door hangs on a hinge at its front edge; boarding swings the pivot.
        obj("DoorPivot", [door_x, body_y, door_front], children=[
            obj("DoorPanel", [0, 0, -door_len / 2], components=[box([0.05, H * 0.86, door_len], paint)])]),
        obj("DoorOpenSound", components=[{"type": "AudioSource", "clip": "door-open"}]),
        obj("DoorCloseSound", components=[{"type": "AudioSource", "clip": "door-close"}]),
        # Where the player stands to get in: beside the door, on the ground.
        obj("Handle", [door_x - 0.75, -RIDE, door_front - door_len / 2]),
        # The player's feet while seated: the sitting clip lowers the hips 0.35 m.
        # The traffic's driver sits inside the body, out of sight until boarding throws it out.
        obj("Seat", [-W / 4 + 0.05, body_y - 0.75, cab_z + 0.1],
            children=[city.seated_figure("Shirt")] if with_driver else None),
        obj("Bonnet", [0, top + 0.45, L / 2 - 0.9]),
        obj("RayPoint", [0, body_y, r2(L / 2 - city.RAY_INSET)], components=[{"type": "DebugMarker", "color": "#FF3DF5"}]),
        handle_zone(door_x - 0.75, door_front - door_len / 2, [1.6, 2.0, 2.0]),
        map_icon("MapIconVehicle", 4.5),  # some 20 pixels on a phone's minimap
    ]
    comps = [
        {"type": "Rigidbody", "mass": 1200 + int(400 * (L - 4.3)), "angularDrag": 0.5, "centreOfMass": [0, -0.4, 0]},
        {"type": "BoxCollider", "size": r2([W + 0.1, H + cab_h, L]), "centre": r2([0, body_y - H / 2 + (H + cab_h) / 2, 0])},
        {"type": "CarController", "groundMask": [city.LAYER_GROUND], "trafficSpeedLimit": city.TRAFFIC_SPEED,
         "wheels": [{"model": "./" + n, "steer": front, "drive": not front, "handbrake": not front}
                    for n, _, _, front in wheels],
         "lights": "./Lights", "brakeLights": "./BrakeLights", "engineClip": ENGINES[style],
         "carSounds": {"openDoor": "./DoorOpenSound", "closeDoor": "./DoorCloseSound"}},
        {"type": "CarRig", "handleTrigger": "./Handle", "door": "./DoorPivot", "sitPoint": "./Seat",
         "driver": "./Seat/Driver" if with_driver else None,
         "cameraViewSetting": {"cameraViews": ["./Bonnet"], "distance": r2(L + 2.8), "height": r2(top + cab_h + 1.2),
                               "Angle": 8}},
        {"type": "AIVehicle", "vehicleStatus": "AI" if ai else "EmptyOff", "forwardSpeed": 30,
         "rayCastAngle": city.RAY_SPREAD, "raycastPoint": "./RayPoint", "layerMask": [0], "horn": "."},
        {"type": "AudioSource", "clip": "horn"},
        minimap_handler(),
    ]
    return obj(name, components=comps, children=parts, **extra)


def bike(name, paint="CarPaintRed", ai=True, with_rider=True, **extra):
    b = copy.deepcopy(city.bike_template())
    b["name"] = name
    b.update(extra)
    for c in b["components"]:
        if c["type"] == "BikeRig":
            c["sitPoint"] = "./PlayerSeat"
            if not with_rider:
                c["driver"] = None
        if c["type"] == "AIVehicle" and not ai:
            c["vehicleStatus"] = "EmptyOff"
    b["components"].append(minimap_handler())
    for child in b["children"]:
        if child["name"] == "Tank":
            child["components"][0]["materials"] = [paint]
        if child["name"] == "Seat" and not with_rider:
            child.pop("children", None)
    b["children"] += [
        # The player's feet while riding: the riding clip lowers the hips 0.2 m onto the pad.
        obj("PlayerSeat", [0, -0.5, -0.3]),
        handle_zone(-0.9, 0, [1.4, 2.0, 2.0]),
        map_icon("MapIconVehicle", 3.6),
    ]
    return b


def componets(height):
    """The child the spawner's guidance arrow aims at (its first child), over the roof."""
    return obj("Componets", children=[obj("ArrowPoint", [0, height, 0])])


# ---- the player ------------------------------------------------------------------------------

def player(at, yaw):
    comps = [
        {"type": "Rigidbody", "mass": 70, "drag": 0, "angularDrag": 0.05,
         "constraints": {"freezeRotationX": True, "freezeRotationY": True, "freezeRotationZ": True}},
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "centre": [0, 0.9, 0]},
        {"type": "NavObstacle"},
        # The driving music the boarding starts, looping until the player gets out.
        {"type": "AudioSource", "loop": True, "bus": "Music", "volume": 0.5},
        *animated(),
        {"type": "WalkingCharacter", "m_StepInterval": 0.45, "footsSoundActive": True,
         "m_FootstepSounds": ["footstep-1", "footstep-2", "footstep-3", "footstep-4"], "m_AudioSource": "Player/Feet"},
        {"type": "WalkingInput"},
        {"type": "DriveVehicle",
         "characterComponents": {"myRigidbody": "Player", "myCollider": "Player", "myNavObstacle": "Player",
                                 "myWalkingCharacter": "Player", "myWalkingInput": "Player"},
         "bgmSongs": ["music-1", "music-2", "music-3"], "coinSound": "coin",
         "vehicleTriggerPanel": "HUD/VehicleHint", "arrowPos": "Player/ArrowPos", "cam": "MainCamera"},
        dict(minimap_handler("Player"), iconLift=2),
    ]
    children = [
        # The guidance arrow: the first child, over the player's head.
        obj("Arrow", [0, 2.45, 0], components=[
            {"type": "ArrowHandler", "target": None},
            shape("Wedge", "GuideArrow", size=[0.36, 0.16, 0.8])]),
        # Where the arrow goes while the player is in a vehicle: over its roof.
        obj("ArrowPos", [0, 3.2, 0]),
        obj("Feet", components=[{"type": "AudioSource", "volume": 0.8}]),
        figure("Body", shirt="PlayerSuit"),
        player_map_icon(),
        # The footsteps have their own source: the player's own one plays the song picked on
        # boarding (on after getting out) at the music volume.
        obj("Feet", components=[{"type": "AudioSource"}]),
    ]
    # The arrow's shadow would be a dark blot on the pavement.
    children[0]["components"][1]["castShadows"] = False
    return obj("Player", r2(at), [0, yaw, 0], tag="Player", components=comps, children=children)


# ---- the HUD ---------------------------------------------------------------------------------
# Laid out at 1280 x 720 reference pixels and scaled with the screen height: on a 2400 x 1080
# phone one reference pixel is 1.5 screen pixels, so the smallest control (110) is 165 px,
# about 11 mm at phone density, above the 9 mm a thumb needs.

def rect(anchor, pos, size):
    """Anchored at a corner (anchor with y up: [0, 0] bottom-left), pos = the centre's offset."""
    return {"type": "RectLayout", "anchorMin": [anchor[0], 1 - anchor[1]], "anchorMax": [anchor[0], 1 - anchor[1]],
            "anchoredPosition": [pos[0], -pos[1]], "sizeDelta": size}


def stretch():
    return {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def text(value, size=28, color="#FFFFFF"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": "MiddleCenter"}


def label(value, size=30):
    return obj("Label", components=[stretch(), text(value, size)])


CONTROL = "#263238AA"


def control(name, anchor, pos, size, caption, click=None, press=None, release=None, active=True, color=CONTROL,
            key=None):
    """An on-screen button; `key` is the keyboard key that works it while it is shown."""
    b = {"type": "Button"}
    if click:
        b["onClick"] = click
    if press:
        b["onPress"] = press
    if release:
        b["onRelease"] = release
    comps = [rect(anchor, pos, size), {"type": "Image", "color": color, "sprite": "rounded"}, b]
    if key:
        comps.append({"type": "KeyShortcut", "key": key})
    o = obj(name, components=comps, children=[label(caption)])
    if not active:
        o["active"] = False
    return o


def hub(op, arg=None):
    return [call("Kit", "ControlHub." + op, arg)]


CONTROLS = "HUD/Controls/"


def hud():
    controls = [
        # Left thumb: the stick; the wheel buttons beside it for touch steering.
        obj("Stick", components=[rect([0, 0], [200, 200], [300, 300]),
                                 {"type": "Image", "color": "#FFFFFF33", "sprite": "circle"},
                                 {"type": "Joystick", "knob": CONTROLS + "Stick/Knob", "range": 110}],
            children=[obj("Knob", components=[rect([0.5, 0.5], [0, 0], [120, 120]),
                                              {"type": "Image", "color": "#FFFFFFAA", "sprite": "circle",
                                               "raycastTarget": False}])]),
        control("SteerLeft", [0, 0], [440, 95], [130, 150], "<", press=hub("SetSteering", -1),
                release=hub("SetSteering", 0)),
        control("SteerRight", [0, 0], [590, 95], [130, 150], ">", press=hub("SetSteering", 1),
                release=hub("SetSteering", 0)),
        # Right thumb: pedals in the corner, jump beside them, get in and out above.
        control("Gas", [1, 0], [-100, 135], [140, 210], "Gas", press=hub("SetThrottle", 1),
                release=hub("SetThrottle", 0), color="#2E7D32AA"),
        # The brake pedal only brakes; the stick pulled back reverses.
        control("Brake", [1, 0], [-260, 110], [140, 160], "Brake", press=hub("SetBrake", True),
                release=hub("SetBrake", False), color="#C62828AA"),
        control("Jump", [1, 0], [-420, 100], [140, 140], "Jump", click=hub("Jumping")),
        control("GetIn", [1, 0], [-130, 390], [150, 130], "Get in", click=hub("GetInVehicle"), active=False,
                color="#1565C0DD"),
        control("GetOut", [1, 0], [-300, 390], [150, 130], "Get out", click=hub("GetOutVehicle")),
        # Shown only while a weapon is armed.
        control("Fire", [1, 0], [-470, 300], [150, 150], "Fire", active=False, color="#BF360CDD"),
    ]
    names = [c["name"] for c in controls]
    manager = {
        "type": "UIManager",
        "getOutCar": CONTROLS + "GetOut",
        "Controls": [CONTROLS + n for n in names],
        "joyStick": CONTROLS + "Stick/Knob", "joyStickBg": CONTROLS + "Stick",
        "PauseDialouge": "HUD/PausePanel", "LoadingDialouge": "HUD/LoadingPanel",
        "scoresTxt": "HUD/CoinBox/Coins", "coinsEarned": "HUD/CoinBox/Coins",
        "shootBtn": CONTROLS + "Fire", "jumpBtn": CONTROLS + "Jump",
        "btnSound": "button-click", "coinsSound": "coin", "winAud": "win-jingle", "loseAud": "lose-jingle",
        "player": "Player", "gun": -1,
    }
    button = lambda n, pos, caption, calls: obj(n, components=[
        rect([0.5, 0.5], pos, [320, 80]), {"type": "Image", "color": "#1565C0", "sprite": "rounded"},
        {"type": "Button", "onClick": calls}], children=[label(caption)])
    return obj("HUD", components=[
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
        {"type": "AudioSource"},
        {"type": "OnFocusLost", "calls": [call("HUD", "UIManager.Pause")]},
        manager,
    ], children=[
        obj("Controls", components=[stretch()], children=controls),
        obj("CoinBox", components=[rect([1, 1], [-320, -80], [280, 70]),
                                   {"type": "Image", "color": "#00000088", "sprite": "rounded"}], children=[
            obj("Icon", components=[rect([0, 0.5], [40, 0], [46, 46]), {"type": "Image", "color": "#FFD54F", "sprite": "coin"}]),
            obj("Coins", components=[rect([0.5, 0.5], [25, 0], [190, 56]), text("0", 34, "#FFD54F"),
                                     {"type": "AudioSource"}])]),
        control("PauseButton", [1, 1], [-80, -80], [120, 120], "II", click=[call("HUD", "UIManager.Pause")]),
        obj("VehicleHint", active=False, components=[rect([0.5, 1], [0, -170], [620, 120]),
                                                     {"type": "Image", "color": "#0D47A1DD", "sprite": "rounded"},
                                                     {"type": "SelfDisable"}], children=[
            obj("Text", components=[rect([0.5, 0.5], [-60, 0], [460, 100]),
                                    text("Stand by a vehicle's door and press Get in (F on a keyboard)", 24)]),
            obj("Ok", components=[rect([1, 0.5], [-70, 0], [110, 110]),
                                  {"type": "Image", "color": "#2E7D32", "sprite": "rounded"},
                                  {"type": "Button", "onClick": [call("HUD/VehicleHint", "SelfDisable.DisableObject")]}],
                children=[label("OK")])]),
        obj("PausePanel", active=False, components=[stretch(), {"type": "Image", "color": "#000000AA"}], children=[
            obj("Title", components=[rect([0.5, 0.5], [0, 180], [500, 80]), text("Paused", 56)]),
            button("Resume", [0, 60], "Resume", [call("HUD", "UIManager.Resume")]),
            button("Restart", [0, -40], "Restart", [call("HUD", "UIManager.Restart")]),
            button("Menu", [0, -140], "Menu", [call("HUD", "UIManager.Menu")])]),
        # Covers the first seconds while the spawner puts the player down.
        obj("FadePanel", active=False, components=[stretch(), {"type": "Image", "color": "#000000FF"}],
            children=[obj("Text", components=[rect([0.5, 0.5], [0, 0], [600, 80]), text("Get ready...", 44)])]),
        obj("LoadingPanel", active=False, components=[stretch(), {"type": "Image", "color": "#000000FF"}], children=[
            obj("Label", components=[rect([0.5, 0.5], [0, 40], [600, 80]), text("Loading...", 48)])]),
    ])


# ---- what the HUD shows, and when --------------------------------------------------------------

SPEEDOMETER = "HUD/Speedometer"


def speedometer():
    """The speed while driving, where the stick is on foot: a number a glance reads on a phone
    (72 reference pixels, 108 on a 2400 x 1080 screen)."""
    return obj("Speedometer", active=False, components=[
        rect([0, 0], [190, 235], [250, 150]), {"type": "Image", "color": "#000000AA", "sprite": "rounded"},
        {"type": "Speedometer", "readout": SPEEDOMETER + "/Speed"}], children=[
        obj("Speed", components=[rect([0.5, 0.5], [0, 14], [240, 90]), text("0", 72)]),
        obj("Unit", components=[rect([0.5, 0], [0, 24], [200, 34]), text("km/h", 26, "#B0BEC5")])])


def install_controls(hud):
    """The HUD's HudControls, which shows exactly the controls that work for the player (on foot
    the stick and Jump, Get in by a door, Shoot with the gun out; seated the pedals, the wheel
    buttons, Get out and Fire with the weapon out), the speedometer and the boarding hint. The
    scene starts as the player does, on foot."""
    controls = next(c for c in hud["children"] if c["name"] == "Controls")
    names = [c["name"] for c in controls["children"]]
    for c in controls["children"]:
        c["active"] = c["name"] in ("Stick", "Jump")
    at = lambda name: CONTROLS + name if name in names else None
    hud["children"].insert([c["name"] for c in hud["children"]].index("PauseButton"), speedometer())
    hud["components"].append({
        "type": "HudControls", "stick": at("Stick"), "jump": at("Jump"), "getIn": at("GetIn"), "shoot": at("Shoot"),
        "pedals": [at("Gas"), at("Brake")], "wheel": [at("SteerLeft"), at("SteerRight")], "getOut": at("GetOut"),
        "fire": at("Fire"), "vehicleHint": "HUD/VehicleHint", "speedometer": SPEEDOMETER})
    return hud


def minimap_camera(start):
    """The minimap: an overhead camera into the top-left corner, north up, that follows whoever
    the player is (the boarded vehicle while driving); as large as the corner above the stick
    allows, some 480 x 500 pixels on a 2400 x 1080 phone, 110 m of the city across."""
    return obj("MinimapCamera", [start[0], 160, start[2]], [90, 0, 0], components=[
        {"type": "Camera", "orthographic": True, "orthographicSize": 55, "depth": 5,
         "nearClipPlane": 1, "farClipPlane": 300, "backgroundColor": "#1B2631",
         "viewportX": 0.012, "viewportY": 0.025, "viewportWidth": 0.2, "viewportHeight": 0.46},
        {"type": "FollowTarget", "target": "Player", "vehicleCamera": "MainCamera"}])


def pause_settings(heads_up):
    """The settings panel behind the pause panel's Settings control, over it, and the layout of
    the on-screen controls it sets (size, left-handed). The music plays on the player's source."""
    pause = next(c for c in heads_up["children"] if c["name"] == "PausePanel")
    pause["children"].append(obj("Settings", components=[
        rect([0.5, 0.5], [0, -240], [320, 80]), {"type": "Image", "color": "#455A64", "sprite": "rounded"},
        {"type": "Button", "onClick": [call("HUD", "SettingsPanel.Open")]}], children=[label("Settings")]))
    at = [c["name"] for c in heads_up["children"]].index("PausePanel") + 1
    heads_up["children"].insert(at, settings_ui.panel("HUD", "SettingsPanel"))
    heads_up["components"].append(settings_ui.component("HUD", "SettingsPanel"))
    controls = next(c for c in heads_up["children"] if c["name"] == "Controls")
    # Mirrored, "<" stays left of ">".
    controls["components"].append({"type": "ControlsLayout",
                                   "swapWhenMirrored": [CONTROLS + "SteerLeft", CONTROLS + "SteerRight"]})


# ---- the scene -------------------------------------------------------------------------------

def build(seed, with_missions=True, split_lights=True, crossing_speed=city.CROSSING_SPEED):
    """Free roam; without its missions (zones, pick-ups, armed vehicles, the board's HUD) it is
    the base of the level scene. The traffic rules (split lights, the junctions' crossing speed)
    are the city's unless told otherwise."""
    rng = random.Random(seed)
    streets, street_templates = city.streets(rng, split_lights, crossing_speed)
    if with_missions:
        missions.tag_city(streets, street_templates)

    # Every vehicle is a template (its parts refer to each other inside it) placed once.
    vehicles = {}

    def place(model, name, at, **extra):
        vehicles[model["name"]] = model
        return placed(name, model["name"], at, **extra)

    # The traffic pool: three cars and a bike, each with its driver or rider, all boardable.
    pool = [place(car("PoolSedan", "sedan", "CarPaintRed", with_driver=True), "CarRed", [0, RIDE, 0], active=False),
            place(car("PoolHatch", "hatch", "CarPaintBlue", with_driver=True), "CarBlue", [0, RIDE, 0], active=False),
            place(car("PoolVan", "van", "CarPaintWhite", with_driver=True), "CarWhite", [0, RIDE, 0], active=False),
            place(bike("PoolBike"), "Motorbike", [0, 0.55, 0], active=False)]
    rotation = ["Templates/CarRed", "Templates/CarBlue", "Templates/CarWhite", "Templates/CarRed",
                "Templates/CarBlue", "Templates/CarWhite", "Templates/CarRed", "Templates/Motorbike"]

    spawns = []
    for k, (street, z) in enumerate(SPAWN_STREETS):
        # RIDE above the road: the vehicle parked here stands on its wheels and the player drops
        # the same height onto the road.
        spawns.append(obj("Start%d" % (k + 1), r2([southbound_kerb_lane(street), RIDE, z]), [0, 180, 0]))

    # Vehicles are roots of their own: boarding reads the rigs on the root of the handle zone.
    # Turned round to face south, down the start point's lane.
    street0, z0 = SPAWN_STREETS[0]
    showroom = []
    for i, (_, style, paint) in enumerate(SHOWROOM):
        model = car("Showroom%d" % i, style, paint, ai=False)
        model["children"].insert(0, componets(2.6))
        showroom.append(place(model, "Showroom%d" % i, r2([southbound_kerb_lane(street0), RIDE, z0 - 8]),
                              yaw=180, active=False))

    parked = []
    for name, block, style in PARKED:
        # In the road by the kerb of a block's west side, facing up the street (north) in the
        # lane's direction, with room beside the lane for the traffic to pass: ready to drive
        # straight off.
        _, cz = west_walk(block)
        kerb = coord(block[0]) + city.ROAD_HALF
        if style == "bike":
            parked.append(place(bike(name, "CarPaintBlue", ai=False, with_rider=False), name,
                                [kerb - 0.9, 0.55, cz - 10]))
        else:
            paint = {"sedan": "CarPaintGreen", "hatch": "CarPaintYellow", "van": "CarPaintWhite",
                     "coupe": "CarPaintRed"}[style]
            parked.append(place(car(name, style, paint, ai=False), name, [kerb_lane(block), RIDE, cz - 10]))

    # The roadside shops: for-sale displays, the vehicles they give, the panels and the sensor.
    shop_objects, shop_panels, shop_sensor = roadside.shops(sys.modules[__name__], place)
    walker = player(spawns[0]["position"], 180)
    walker["children"].append(shop_sensor)
    heads_up = hud()
    heads_up["children"][-1:-1] = shop_panels  # under the loading panel
    pause_settings(heads_up)
    if with_missions:
        roam = sys.modules[__name__]
        missions.install_player(roam, walker)
        missions.install_hud(roam, heads_up)
        # Every drivable vehicle can take a mission: weapons, spikes, health (hidden until needed).
        for model in vehicles.values():
            missions.arm(model)
    install_controls(heads_up)

    start = spawns[0]["position"]
    cam_at = [start[0], start[1] + 2, start[2] + 5]
    scene = {
        "scene": "GamePlay1",
        **({"include": ["templates/effects.json"]} if with_missions else {}),
        "templates": {**street_templates, **vehicles},
        "objects": streets + [
            # The height the minimap icons float over (10 m above it).
            obj("MapPlane", [0, MAP_PLANE_Y, 0]),
            obj("StartPoints", children=spawns),
            walker,
            *parked,
            *showroom,
            *shop_objects,
            *(missions.content(sys.modules[__name__]) if with_missions else []),
            # The walking camera and the chase camera move the same main camera: the boarding
            # sequence switches one off and the other on.
            obj("MainCamera", r2(cam_at), [15, 180, 0], tag="MainCamera", components=[
                {"type": "Camera", "farClipPlane": 600},
                {"type": "AudioSource", "clip": "engine-loop", "loop": True, "volume": 0.8},
                {"type": "AmbientBed"},
                # It keeps out of buildings, vehicles and the street furniture (lampposts,
                # trees, hedges): none of them stands between it and the player.
                {"type": "WalkCamera", "target": "Player", "distance": 5, "height": 2.6, "lookHeight": 1.4,
                 "collisionMask": [0, city.LAYER_PROPS]},
                {"type": "ChaseCamera", "enabled": False, "distance": 7, "height": 2.4, "Angle": 8}]),
            minimap_camera(start),
            obj("Kit", components=[
                {"type": "TrafficDirector", "playerCamera": "MainCamera", "vehicleCamera": "MainCamera"},
                {"type": "ControlHub", "controlMode": "simple", "getInVehicle": CONTROLS + "GetIn"}]),
            obj("Spawner", components=[
                {"type": "PlayerSpawner", "player": "Player", "cam": "MainCamera",
                 "car": [c["name"] for c in showroom], "spawnposition": ["StartPoints/" + s["name"] for s in spawns],
                 "fadeinPanel": "HUD/FadePanel"}]),
            obj("Director", components=[{"type": "AudioSource"}, {"type": "GameManager"}]),
            heads_up,
            obj("Services", components=[
                {"type": "ApplovinAdsManager", "LovinSdk": "citydrive-sdk", "LovinBanner": "citydrive-banner",
                 "LovinInters": "citydrive-interstitial", "LovinReward": "citydrive-rewarded",
                 "MRECAds": "citydrive-mrec"},
                {"type": "AnalyticsManager"}]),
            obj("Templates", active=False, children=pool),
            obj("Traffic", components=[
                {"type": "TrafficSpawner", "vehicleTemplates": rotation, "poolSize": city.POOL_SIZE, "roads": "Roads",
                 "minDistance": 30, "maxDistance": 190, "recycleDistance": 230, "viewDistance": 110,
                 "viewAngle": 60, "clearance": 14, "stuckTime": 25}]),
        ],
    }
    return scene


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=7, help="the city's random seed (default 7, the city's own)")
    ap.add_argument("--out", default=str(ROOT / "content" / "scenes" / "GamePlay1.json"))
    args = ap.parse_args()
    city.write(build(args.seed), args.out)


if __name__ == "__main__":
    main()
