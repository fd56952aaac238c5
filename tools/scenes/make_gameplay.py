#!/usr/bin/env python3
"""Writes content/scenes/GamePlay.json: the level scene, five levels played in the city.

The scene is free roam's (make_freeroam: the city, its traffic, the player on foot, the showroom
vehicles, the walking and chase cameras, the phone's controls) with the level director, its
countdown, the level panels of the HUD, and the levels. Each level has its own start just
south of the city (a spawner of its own that parks the vehicle chosen in the showroom beside
it), intro shots over the city and a chain of objective markers up one straight street, so that
a player who drives reasonably meets the time limit with a good margin.

Every run writes the same file: python3 tools/scenes/make_gameplay.py [--seed N]

World frame: x east, y up, z north; a yaw of 90 degrees faces east.
"""
import argparse
import pathlib

import make_city as city
import make_freeroam as freeroam
import roadside
from make_city import coord, obj, r2
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]
LANE = 3.25   # the middle of the lane traffic keeps to, right of a street's centre line
MARKER_Y = 0.03


# Anchored at a point of the parent, written with y up ([0, 1] is the top-left corner).
rect = freeroam.rect


def image(color, sprite=None):
    i = {"type": "Image", "color": color}
    if sprite:
        i["sprite"] = sprite
    return i


def text(value, size=28, color="#FFFFFF", align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align}


def button(name, anchor, pos, size, label, calls, color="#2E7D32", active=True):
    return {"name": name, "active": active,
            "components": [rect(anchor, pos, size), image(color, "rounded"), {"type": "Button", "onClick": calls}],
            "children": [{"name": "Label", "components": [freeroam.stretch(), text(label, 26)]}]}


def slider(name, anchor, pos, size, color, maximum):
    return {"name": name,
            "components": [rect(anchor, pos, size), image("#00000088", "rounded"),
                           {"type": "Slider", "minValue": 0, "maxValue": maximum, "value": maximum,
                            "interactable": False, "fillRect": "HUD/" + name + "/Fill"}],
            "children": [{"name": "Fill", "components": [freeroam.stretch(), image(color, "rounded")]}]}


def panel(name, color, children, active=False):
    return {"name": name, "active": active, "components": [freeroam.stretch(), image(color)], "children": children}


HUD_BUTTON = "#1565C0"


def child(o, name):
    """A child of free roam's HUD this scene changes; free roam's layout must still have it."""
    for c in o.get("children", []):
        if c["name"] == name:
            return c
    raise SystemExit("make_gameplay: free roam's %s has no child %r any more" % (o["name"], name))


def hud():
    """Free roam's HUD (coins, pause, the phone's controls, the fade and loading panels) with
    the level's widgets: health and countdown bars, the instruction box, the mission board's
    panel, and the win and lose panels."""
    h = freeroam.hud()
    manager = next(c for c in h["components"] if c["type"] == "UIManager")
    manager.update({
        "WinDialouge": "HUD/WinPanel", "LoseDialouge": "HUD/LosePanel", "Next": "HUD/WinPanel/Next",
        "alertPopup": "HUD/Alert", "missionPanel": "HUD/MissionPanel", "acceptBtn": "HUD/MissionPanel/Accept",
        "rejectBtn": "HUD/MissionPanel/Reject", "rejectPos": "HUD/MissionPanel/RejectAlone",
        "rejectposition": "HUD/MissionPanel/RejectBeside", "missionText": "HUD/MissionPanel/Statement",
        "timer": "HUD/MissionTimer", "targetAchievedText": "HUD/MissionProgress",
        "coinsEarned": "HUD/WinPanel/CoinsEarned", "coinEffect": "Player/CoinBurst",
    })
    # The coin box moves left a little: the health bar runs under the top centre.
    coins = child(h, "CoinBox")
    coins["components"][0] = rect([1, 1], [-290, -80], [250, 70])
    child(coins, "Coins")["components"][0] = rect([0.5, 0.5], [22, 0], [170, 56])
    # The boarding hint goes under the health and countdown bars.
    child(h, "VehicleHint")["components"][0] = rect([0.5, 1], [0, -200], [620, 120])
    # The pause control comes with the end of the intro.
    child(h, "PauseButton")["active"] = False
    # The spawner's fade panel is not used: the intro shots cover the start of a level.
    level_widgets = [
        slider("HealthBar", [0.5, 1], [0, -80], [420, 26], "#E53935", 100),
        slider("Countdown", [0.5, 1], [0, -112], [420, 18], "#42A5F5", 60),
        {"name": "MissionTimer", "active": False,
         "components": [rect([0.5, 1], [0, -136], [300, 14]), image("#00000088"), {"type": "Slider", "interactable": False}]},
        {"name": "MissionProgress", "components": [rect([1, 1], [-290, -150], [200, 40]), text("", 26)]},
        {"name": "Alert", "active": False,
         "components": [rect([0.5, 0.5], [0, 200], [360, 50]), image("#B71C1C", "rounded")],
         "children": [{"name": "Label", "components": [freeroam.stretch(), text("Low health!", 28)]}]},
        {"name": "InstructionBox", "active": False,
         "components": [rect([0.5, 0.5], [0, 40], [760, 300]), image("#0D47A1EE", "rounded")],
         "children": [
             {"name": "Instruction", "components": [rect([0.5, 0.5], [0, 30], [700, 190]),
                                                    text("", 30, "#FFFFFF", "UpperLeft"),
                                                    {"type": "AudioSource", "clip": "key-click"}]},
             button("Close", [0.5, 0], [0, 50], [220, 80], "Start",
                    [call("Director", "GameManager.DeactiveMissionDialog")], "#2E7D32")]},
        {"name": "MissionPanel", "active": False,
         "components": [rect([0.5, 0.5], [0, 0], [640, 280]), image("#263238EE", "rounded")],
         "children": [
             {"name": "Statement", "components": [rect([0.5, 0.5], [0, 50], [600, 140]), text("", 28),
                                                  {"type": "AudioSource", "clip": "key-click"}]},
             button("Accept", [0.5, 0], [-120, 50], [200, 60], "Accept", [], "#2E7D32"),
             button("Reject", [0.5, 0], [120, 50], [200, 60], "Close", [], "#C62828"),
             {"name": "RejectAlone", "components": [rect([0.5, 0], [0, 50], [10, 10])]},
             {"name": "RejectBeside", "components": [rect([0.5, 0], [120, 50], [10, 10])]}]},
        panel("WinPanel", "#1B5E20CC", [
            {"name": "Title", "components": [rect([0.5, 0.5], [0, 180], [600, 90]), text("Level complete!", 56)]},
            {"name": "CoinsEarned", "components": [rect([0.5, 0.5], [0, 80], [400, 60]), text("0", 40, "#FFD54F"),
                                                   {"type": "AudioSource"}]},
            # The win itself unlocks the next level; this control only moves on.
            button("Next", [0.5, 0.5], [0, -40], [300, 70], "Next level", [call("HUD", "UIManager.NextLevel")], HUD_BUTTON),
            button("Menu", [0.5, 0.5], [0, -130], [300, 70], "Menu", [call("HUD", "UIManager.Menu")], HUD_BUTTON)]),
        panel("LosePanel", "#B71C1CCC", [
            {"name": "Title", "components": [rect([0.5, 0.5], [0, 180], [600, 90]), text("Level failed", 56)]},
            {"name": "Buttons", "components": [freeroam.stretch()], "children": [
                button("Retry", [0.5, 0.5], [0, 40], [300, 70], "Try again", [call("HUD", "UIManager.ReloadTheScene")], HUD_BUTTON),
                button("Menu", [0.5, 0.5], [0, -50], [300, 70], "Menu", [call("HUD", "UIManager.Menu")], HUD_BUTTON),
                button("Okbtn_1", [0.5, 0.5], [-170, -150], [300, 70], "Continue", [call("HUD", "UIManager.showReardedVideo")], "#6A1B9A"),
                button("Okbtn_2", [0.5, 0.5], [170, -150], [300, 70], "Continue (video)", [call("HUD", "UIManager.showReardedVideo")], "#6A1B9A", False)]}]),
    ]
    # Drawn over the controls, under the pause and loading panels.
    at = [c["name"] for c in h["children"]].index("PausePanel")
    h["children"][at:at] = level_widgets
    freeroam.pause_settings(h)
    return freeroam.install_controls(h)


# ---- the levels ------------------------------------------------------------------------------
# Every level starts on the grass south of the city, in line with the northbound lane of one of
# its north-south streets: the player stands 4 m beyond the outer sidewalk and the spawner parks
# the vehicle 8 m south of the player, facing north. Driving straight ahead crosses the
# sidewalk and the edge road square on (a kerb taken at a slant throws the car sideways) and
# runs up the street; a level then goes on up it or turns once at a junction.

EDGE = coord(city.GRID - 1) + city.ROAD_HALF + city.SIDEWALK   # the city's outer sidewalk edge
# The first showroom car's handle zone is 2.2 m west of the player and 7.5 m south (the zone
# reaches from 1.4 to 3 m west and 6.8 to 8.8 m south of the player).
START_YAW = 196


def start_of(column):
    return [coord(column) + LANE, freeroam.RIDE, -EDGE - 4]


def mid(k):
    """The middle of the k-th block along an axis, between junctions k and k + 1."""
    return (coord(k) + coord(k + 1)) / 2


def north(column, block, off=0.0):
    """The northbound lane of street `column`, in the middle of its `block`-th block (or `off`
    metres north of the middle)."""
    return (coord(column) + LANE, mid(block) + off)


def east(row, block):
    """The eastbound lane of street `row` (an east-west street), in the middle of its `block`-th block."""
    return (mid(block), coord(row) - LANE)


def shot(x, y, z, pitch, yaw, seconds):
    return ((x, y, z), (pitch, yaw, 0), seconds)


# (instruction, time limit, start column, intro shots, objectives). Every chain runs up one
# street through its junctions (the lights are the player's to mind); objective volumes span
# the whole road. The shots: the start from behind, then the street from above its end.
ROAD = 2 * city.ROAD_HALF
LEVELS = [
    ("Drive to the marked square before the time runs out.", 90, 3,
     [shot(-33, 25, -300, 20, 0, 2.0)],
     [north(3, 0), north(3, 1)]),
    ("Collect the three checkpoints along the avenue.", 120, 2,
     [shot(-105, 30, -300, 18, 0, 1.5), shot(-75, 70, -110, 35, 210, 1.5)],
     [north(2, 0), north(2, 1), north(2, 2)]),
    ("Race up the east side of town: three markers, the last one beyond the market.", 150, 7,
     [shot(255, 30, -300, 18, 0, 1.5), shot(285, 70, -250, 35, 330, 1.5), shot(285, 70, -40, 35, 210, 1.5)],
     [north(7, 1), north(7, 2), north(7, 3)]),
    ("Four checkpoints up the long street on the west edge of town.", 180, 0,
     [shot(-249, 30, -300, 18, 0, 1.0), shot(-215, 80, -40, 35, 210, 1.5)],
     [north(0, 0), north(0, 1), north(0, 2), north(0, 3)]),
    ("The grand tour: five stops in a row, don't miss one.", 240, 2,
     [shot(-105, 30, -300, 18, 0, 1.0), shot(-75, 70, -250, 35, 330, 1.0),
      shot(-75, 70, -110, 35, 330, 1.0), shot(-75, 70, -20, 35, 210, 1.5)],
     [north(2, 0, -15), north(2, 0, 15), north(2, 1), north(2, 2), north(2, 3)]),
]
# Lighter traffic than free roam's: the player races the clock, not a jam at every light.
TRAFFIC_POOL = 12


def objective(index, at, yaw):
    x, z = at
    size = [ROAD + 2, 5, 12]
    return obj("Objective%d" % (index + 1), [x, MARKER_Y, z], [0, yaw, 0] if yaw else None, active=False, components=[
        # A flat square with a ring of light over it, seen from the chase camera a block away.
        freeroam.flat(ROAD - 1, 10, "Marker"),
        {"type": "BoxCollider", "isTrigger": True, "size": size, "centre": [0, 2.5, 0]},
        {"type": "ObjectiveZone", "onReached": [call("Director", "GameManager.UpdateObjective")]},
    ], children=[obj("Beacon", [0, 3, 0], components=[
        {"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 1.2, "height": 6}, "materials": ["Marker"],
         "castShadows": False}])])


def level(index, instruction, limit, column, shots, objectives, showroom):
    name = "Level%d" % (index + 1)
    path = "Levels/" + name
    shot_objects = [obj("Shot%d" % (i + 1), list(pos), list(rot), active=False,
                        components=[{"type": "Camera", "depth": 1, "farClipPlane": 600}])
                    for i, (pos, rot, _) in enumerate(shots)]
    # Objectives in an eastbound lane are turned across their east-west street.
    across = lambda at: any(abs(at[1] - (coord(j) - LANE)) < 0.01 for j in range(city.GRID))
    objective_objects = [objective(i, at, 90 if across(at) else 0) for i, at in enumerate(objectives)]
    start = start_of(column)
    return obj(name, active=False, components=[
        {"type": "LevelStats", "time": limit, "pointsToWin": len(objectives),
         "animScene": [path + "/" + s["name"] for s in shot_objects], "scenesTime": [s for _, _, s in shots],
         "objectives": [path + "/" + o["name"] for o in objective_objects],
         "spawnPoints": [path + "/Start"], "missionText": instruction}],
        children=[obj("IntroBanner", active=False)] + shot_objects + objective_objects + [
            # Facing the driver's door of the vehicle parked 8 m south (past its front corner):
            # walking straight ahead leads into its handle zone.
            obj("Start", start, [0, START_YAW, 0]),
            obj("Spawner", components=[
                {"type": "PlayerSpawner", "player": "Player", "cam": "MainCamera", "car": showroom,
                 "spawnposition": [path + "/Start"]}]),
        ])


def environment():
    """What only the level scene has, shown by the director: a burning wreck on the grass west
    of the first level's start; standing in its heat costs health."""
    x, _, z = start_of(LEVELS[0][2])
    return obj("Env", active=False, children=[
        obj("Hazard", [x - 14, 0.5, z - 4], components=[
            {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [1.8, 1, 4.2]}, "materials": ["Burnt"]},
            {"type": "BoxCollider", "isTrigger": True, "size": [3, 3, 6]},
            {"type": "VolumeCalls", "tag": "Player", "onEnter": [call("Director", "GameManager.ReducePlayerHealth", 25)]}],
            children=[obj("Smoke", [0, 1, 0], components=[{"type": "ParticleEffect", "kind": "Smoke", "looping": True}])])])


def build(seed):
    # The levels keep the earlier traffic rules (facing arms going together at the lights, no
    # crossing speed): their timed objective runs up the streets were laid out with that traffic.
    scene = freeroam.build(seed, with_missions=False, split_lights=False, crossing_speed=0)
    scene["scene"] = "GamePlay"
    objects = scene["objects"]
    showroom = [o["name"] for o in objects if o["name"].startswith("Showroom")]
    # A level's vehicle faces north, up the street (free roam's stand turned round).
    for o in objects:
        if o["name"] in showroom:
            o.pop("rotation", None)
    # Each level brings its own start and spawner; free roam's are left out.
    objects = [o for o in objects if o["name"] not in ("StartPoints", "Spawner", "Director", "HUD")]
    # The roadside shops are free roam's: a level has no shop panels, so neither the for-sale
    # cars (and the cars they give) nor the player's shop sensor come along.
    for_sale = {name for name, *_ in roadside.FOR_SALE}
    objects = [o for o in objects
               if o.get("tag") != "LiveVehicle" and not (o["name"].endswith("Bought") and o["name"][:-6] in for_sale)]
    player = next(o for o in objects if o["name"] == "Player")
    player["children"] = [c for c in player["children"] if c["name"] != "ShopSensor"]
    player["position"] = r2(start_of(LEVELS[0][2]))
    # The coins' burst plays at the player (after the arrow, which stays the first child).
    player["children"].append(obj("CoinBurst", components=[{"type": "ParticleEffect", "kind": "Coins", "playOnShow": False}]))
    director = obj("Director", components=[
        {"type": "AudioSource"},
        {"type": "Timer", "timeSlider": "HUD/Countdown"},
        {"type": "GameManager", "Levels": "Levels", "pauseButton": "HUD/PauseButton",
         "missionInstructionBox": "HUD/InstructionBox", "env": "Env", "explosionSound": "explosion",
         "missionText": "HUD/InstructionBox/Instruction", "HealthSlider": "HUD/HealthBar", "playerHealth": 100}])
    level_objects = [
        environment(),
        obj("Levels", children=[level(i, *l, showroom) for i, l in enumerate(LEVELS)]),
        director,
        hud(),
        obj("Glue", components=[{"type": "OnSceneStart", "calls": [call("Director", "GameManager.SetLevelData")]}]),
    ]
    services = [o["name"] for o in objects].index("Services")
    objects[services:services] = level_objects
    for o in objects:
        if o["name"] == "Traffic":
            o["components"][0]["poolSize"] = TRAFFIC_POOL
    scene["objects"] = objects
    return scene


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=7, help="the city's random seed (default 7, the city's own)")
    ap.add_argument("--out", default=str(ROOT / "content" / "scenes" / "GamePlay.json"))
    args = ap.parse_args()
    city.write(build(args.seed), args.out)


if __name__ == "__main__":
    main()
