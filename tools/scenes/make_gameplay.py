#!/usr/bin/env python3
"""Writes content/scenes/GamePlay.json: the level scene with its HUD and five levels.

The scene is data; this script only keeps its many widgets consistent (positions, names and
the references between them). Run it after changing the layout: python3 tools/scenes/make_gameplay.py
"""
import json
import pathlib

from figure import animated, figure
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]


def rect(anchor, pos, size, pivot=None):
    """A rectangle anchored at a point of its parent. Written here with y up (anchor [0, 1] is
    the top-left corner, positive offsets go up); the layout itself counts y downwards."""
    anchor = [anchor[0], 1 - anchor[1]]
    pos = [pos[0], -pos[1]]
    r = {"type": "RectLayout", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def stretch():
    return {"type": "RectLayout", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color, sprite=None):
    i = {"type": "Image", "color": color}
    if sprite:
        i["sprite"] = sprite
    return i


def text(value, size=28, color="#FFFFFF", align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align}


def button(name, anchor, pos, size, label, calls, color="#2E7D32", active=True):
    return {
        "name": name,
        "active": active,
        "components": [rect(anchor, pos, size), image(color, "rounded"),
                       {"type": "Button", "onClick": calls}],
        "children": [{"name": "Label", "components": [stretch(), text(label, 26)]}],
    }


def slider(name, anchor, pos, size, color, maximum):
    return {
        "name": name,
        "components": [rect(anchor, pos, size), image("#00000088", "rounded"),
                       {"type": "Slider", "minValue": 0, "maxValue": maximum, "value": maximum,
                        "interactable": False, "fillRect": "HUD/" + name + "/Fill"}],
        "children": [{"name": "Fill", "components": [stretch(), image(color, "rounded")]}],
    }


def panel(name, color, children, active=False):
    return {"name": name, "active": active, "components": [stretch(), image(color)], "children": children}


HUD_BUTTON = "#1565C0"

hud = {
    "name": "HUD",
    "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1},
        {"type": "AudioSource"},
        {"type": "OnFocusLost", "calls": [call("HUD", "UIManager.Pause")]},
        {"type": "UIManager",
         "Controls": ["HUD/Controls/Left", "HUD/Controls/Right", "HUD/Controls/Jump"],
         "PauseDialouge": "HUD/PausePanel", "LoadingDialouge": "HUD/LoadingPanel",
         "WinDialouge": "HUD/WinPanel", "LoseDialouge": "HUD/LosePanel", "Next": "HUD/WinPanel/Next",
         "alertPopup": "HUD/Alert", "missionPanel": "HUD/MissionPanel", "acceptBtn": "HUD/MissionPanel/Accept",
         "rejectBtn": "HUD/MissionPanel/Reject", "rejectPos": "HUD/MissionPanel/RejectAlone",
         "rejectposition": "HUD/MissionPanel/RejectBeside", "missionText": "HUD/MissionPanel/Statement",
         "timer": "HUD/MissionTimer", "targetAchievedText": "HUD/MissionProgress",
         "scoresTxt": "HUD/CoinBox/Coins", "coinsEarned": "HUD/WinPanel/CoinsEarned",
         "btnSound": "button-click", "coinsSound": "coin", "winAud": "win-jingle", "loseAud": "lose-jingle",
         "player": "Player", "coinEffect": "Player/CoinBurst"},
    ],
    "children": [
        {"name": "CoinBox", "components": [rect([0, 1], [150, -45], [260, 60]), image("#00000088", "rounded")],
         "children": [
             {"name": "Icon", "components": [rect([0, 0.5], [35, 0], [44, 44]), image("#FFD54F", "coin")]},
             {"name": "Coins", "components": [rect([0.5, 0.5], [25, 0], [180, 50]), text("0", 32, "#FFD54F")]}]},
        slider("HealthBar", [0.5, 1], [0, -80], [420, 26], "#E53935", 100),
        slider("Countdown", [0.5, 1], [0, -112], [420, 18], "#42A5F5", 60),
        {"name": "MissionTimer", "active": False,
         "components": [rect([0.5, 1], [0, -136], [300, 14]), image("#00000088"), {"type": "Slider", "interactable": False}]},
        {"name": "MissionProgress", "components": [rect([1, 1], [-120, -110], [200, 40]), text("", 26),
                                                   ]},
        button("PauseButton", [1, 1], [-50, -45], [70, 70], "II", [call("HUD", "UIManager.Pause")], HUD_BUTTON, False),
        {"name": "Alert", "active": False,
         "components": [rect([0.5, 0.5], [0, 200], [360, 50]), image("#B71C1C", "rounded")],
         "children": [{"name": "Label", "components": [stretch(), text("Low health!", 28)]}]},
        {"name": "Controls", "components": [stretch()], "children": [
            button("Left", [0, 0], [90, 90], [120, 120], "<", [], "#37474F88"),
            button("Right", [0, 0], [230, 90], [120, 120], ">", [], "#37474F88"),
            button("Jump", [1, 0], [-100, 100], [140, 140], "Jump", [], "#37474F88")]},
        {"name": "InstructionBox", "active": False,
         "components": [rect([0.5, 0.5], [0, 40], [760, 300]), image("#0D47A1EE", "rounded")],
         "children": [
             {"name": "Instruction", "components": [rect([0.5, 0.5], [0, 30], [700, 190]),
                                                    text("", 30, "#FFFFFF", "UpperLeft"),
                                                    {"type": "AudioSource", "clip": "key-click"}]},
             button("Close", [0.5, 0], [0, 50], [220, 64], "Start",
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
        panel("PausePanel", "#000000AA", [
            {"name": "Title", "components": [rect([0.5, 0.5], [0, 180], [500, 80]), text("Paused", 56)]},
            button("Resume", [0.5, 0.5], [0, 60], [300, 70], "Resume", [call("HUD", "UIManager.Resume")], HUD_BUTTON),
            button("Restart", [0.5, 0.5], [0, -30], [300, 70], "Restart", [call("HUD", "UIManager.Restart")], HUD_BUTTON),
            button("Menu", [0.5, 0.5], [0, -120], [300, 70], "Menu", [call("HUD", "UIManager.Menu")], HUD_BUTTON)]),
        panel("WinPanel", "#1B5E20CC", [
            {"name": "Title", "components": [rect([0.5, 0.5], [0, 180], [600, 90]), text("Level complete!", 56)]},
            {"name": "CoinsEarned", "components": [rect([0.5, 0.5], [0, 80], [400, 60]), text("0", 40, "#FFD54F"),
                                                   {"type": "AudioSource"}]},
            # The win itself unlocks the next level; this control only moves on.
            button("Next", [0.5, 0.5], [0, -40], [300, 70], "Next level", [call("HUD", "UIManager.NextLevel")], HUD_BUTTON),
            button("Menu", [0.5, 0.5], [0, -130], [300, 70], "Menu", [call("HUD", "UIManager.Menu")], HUD_BUTTON)]),
        panel("LosePanel", "#B71C1CCC", [
            {"name": "Title", "components": [rect([0.5, 0.5], [0, 180], [600, 90]), text("Level failed", 56)]},
            {"name": "Buttons", "components": [stretch()], "children": [
                button("Retry", [0.5, 0.5], [0, 40], [300, 70], "Try again", [call("HUD", "UIManager.ReloadTheScene")], HUD_BUTTON),
                button("Menu", [0.5, 0.5], [0, -50], [300, 70], "Menu", [call("HUD", "UIManager.Menu")], HUD_BUTTON),
                button("Okbtn_1", [0.5, 0.5], [-170, -150], [300, 70], "Continue", [call("HUD", "UIManager.showReardedVideo")], "#6A1B9A"),
                button("Okbtn_2", [0.5, 0.5], [170, -150], [300, 70], "Continue (video)", [call("HUD", "UIManager.showReardedVideo")], "#6A1B9A", False)]}]),
        panel("LoadingPanel", "#000000FF", [
            {"name": "Label", "components": [rect([0.5, 0.5], [0, 40], [600, 80]), text("Loading...", 48)]}]),
    ],
}

LEVELS = [
    # (instruction, time limit, intro shot times, objective positions)
    ("Drive to the marked square before the time runs out.", 90, [2.0], [(0, 0, 40), (30, 0, 60)]),
    ("Collect the three checkpoints along the avenue.", 120, [1.5, 1.5], [(20, 0, 20), (40, 0, 40), (60, 0, 20)]),
    ("Reach the harbour, then come back to the plaza.", 150, [1.5, 1.5, 1.5], [(-40, 0, 80), (-60, 0, 120), (0, 0, 10)]),
    ("Visit every corner of the old town.", 180, [1.0, 1.5], [(50, 0, 50), (-50, 0, 50), (-50, 0, -50), (50, 0, -50)]),
    ("The grand tour: five stops across the city.", 240, [1.0, 1.0, 1.0, 1.5],
     [(0, 0, 60), (60, 0, 60), (60, 0, -60), (-60, 0, -60), (0, 0, 0)]),
]


def level(index, instruction, limit, shots, objectives):
    name = "Level%d" % (index + 1)
    path = "Levels/" + name
    shot_objects = []
    for i, _ in enumerate(shots):
        angle = (i * 90 + 30) % 360
        shot_objects.append({"name": "Shot%d" % (i + 1), "active": False, "position": [0, 25 + 5 * i, -40],
                             "rotation": [25, angle, 0], "components": [{"type": "Camera", "depth": 1}]})
    objective_objects = []
    for i, (x, y, z) in enumerate(objectives):
        objective_objects.append({
            "name": "Objective%d" % (i + 1), "active": False, "position": [x, y, z],
            "components": [{"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 3, "height": 0.3},
                            "materials": ["Marker"]},
                           # Reaching the marker completes the objective.
                           {"type": "BoxCollider", "isTrigger": True, "size": [6, 4, 6]},
                           {"type": "VolumeCalls", "tag": "Player", "once": True,
                            "onEnter": [call("Director", "GameManager.UpdateObjective")]}]})
    return {
        "name": name,
        "active": False,
        "components": [{"type": "LevelStats", "time": limit, "pointsToWin": len(objectives),
                        "animScene": [path + "/" + s["name"] for s in shot_objects],
                        "scenesTime": shots,
                        "objectives": [path + "/" + o["name"] for o in objective_objects],
                        "missionText": instruction}],
        "children": [{"name": "IntroBanner", "active": False}] + shot_objects + objective_objects,
    }


def building(i, x, z, w, d, h, material):
    return {"name": "Building%d" % i, "position": [x, h / 2, z],
            "components": [{"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [w, h, d]}, "materials": [material]}]}


def environment():
    children = [{"name": "Ground", "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "Plane", "size": [400, 1, 400]}, "materials": ["Grass"]}]}]
    n = 0
    for gx in range(-3, 4):
        for gz in range(-3, 4):
            if gx == 0 or gz == 0:
                continue  # the avenues
            n += 1
            h = 8 + ((gx * 7 + gz * 13) % 5) * 6
            children.append(building(n, gx * 30, gz * 30, 16, 16, h, ["Concrete", "Brick", "Office", "Sandstone"][n % 4]))
    for axis, size in (("x", [400, 0.05, 12]), ("z", [12, 0.05, 400])):
        children.append({"name": "Avenue-" + axis, "position": [0, 0.02, 0], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": size}, "materials": ["Asphalt"]}]})
    # A burning wreck by the avenue: standing in its heat costs health.
    children.append({"name": "Hazard", "position": [-8, 0.5, 20], "components": [
        {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [3, 1, 5]}, "materials": ["Burnt"]},
        {"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 8]},
        {"type": "VolumeCalls", "tag": "Player", "onEnter": [call("Director", "GameManager.ReducePlayerHealth", 25)]}],
        "children": [{"name": "Smoke", "position": [0, 1, 0], "components": [{"type": "ParticleEffect", "kind": "Smoke", "looping": True}]}]})
    return {"name": "Env", "active": False, "children": children}


scene = {
    "scene": "GamePlay",
    "objects": [
        {"name": "MainCamera", "tag": "MainCamera", "position": [0, 14, -30], "rotation": [20, 0, 0],
         "components": [{"type": "Camera"}]},
        environment(),
        # The overhead minimap in the top-left corner, under the coin box.
        {"name": "MinimapCamera", "position": [0, 150, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 70, "depth": 5,
                         "nearClipPlane": 1, "farClipPlane": 300, "backgroundColor": "#1B2631",
                         "viewportX": 0.015, "viewportY": 0.12, "viewportWidth": 0.16, "viewportHeight": 0.28}]},
        {"name": "Player", "tag": "Player", "position": [0, 1, 0],
         "components": [{"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}] + animated(),
         "children": [{"name": "CoinBurst", "components": [{"type": "ParticleEffect", "kind": "Coins", "playOnShow": False}]},
                      # The collider's centre is the player's position: the feet are 0.9 below it.
                      figure(at=(0, -0.9, 0), shirt="PlayerSuit")]},
        {"name": "Levels", "children": [level(i, *l) for i, l in enumerate(LEVELS)]},
        {"name": "Director",
         "components": [
             {"type": "AudioSource"},
             {"type": "Timer", "timeSlider": "HUD/Countdown"},
             {"type": "GameManager", "Levels": "Levels", "pauseButton": "HUD/PauseButton",
              "missionInstructionBox": "HUD/InstructionBox", "env": "Env", "explosionSound": "explosion",
              "missionText": "HUD/InstructionBox/Instruction", "HealthSlider": "HUD/HealthBar",
              "playerHealth": 100}]},
        hud,
        {"name": "Services", "components": [
            {"type": "ApplovinAdsManager", "LovinSdk": "citydrive-sdk", "LovinBanner": "citydrive-banner",
             "LovinInters": "citydrive-interstitial", "LovinReward": "citydrive-rewarded", "MRECAds": "citydrive-mrec"},
            {"type": "AnalyticsManager"}]},
        {"name": "Glue", "components": [
            {"type": "OnSceneStart", "calls": [call("Director", "GameManager.SetLevelData")]}]},
    ],
}

out = ROOT / "content" / "scenes" / "GamePlay.json"
out.write_text(json.dumps(scene, indent=1) + "\n")
print("wrote", out)
