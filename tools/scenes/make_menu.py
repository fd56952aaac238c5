#!/usr/bin/env python3
"""Writes the start-up and menu scenes: Splash, Consent, MainMenu (the vehicle showroom) and
LiveMenu (level selection behind the menu hub's home control).

The scenes are data; this script keeps their widgets consistent (positions, names and the
references between them). Run it after changing the layout: python3 tools/scenes/make_menu.py

The showroom's ten vehicles are the free-roam scene's own models (make_freeroam's SHOWROOM and
car(), drawn parts only) whenever that generator is in this folder, so the showroom and the
spawner show the same vehicle for each index; until then the small descriptions in VEHICLES
below build them. Run this script again after the free-roam generator changes its vehicles.

Layout: every canvas has a 1280 x 720 reference and matches the screen's height, so a phone's
2400 x 1080 screen gives 1600 x 720 reference pixels. Controls sit on the edges (thumb reach),
at least 80 reference pixels tall; every panel has a control that takes it away.
"""
import json
import pathlib

import settings_ui
from scenedata import call

ROOT = pathlib.Path(__file__).resolve().parents[2]

PRIVACY_URL = "https://citydrive-game.github.io/privacy.html"
TERMS_URL = "https://citydrive-game.github.io/terms.html"

GREEN, BLUE, PURPLE, GREY, RED, ORANGE = "#2E7D32", "#1565C0", "#6A1B9A", "#455A64", "#C62828", "#EF6C00"


# ----------------------------------------------------------------------------------- widgets

def rect(anchor, pos, size, pivot=None):
    """A rectangle anchored at a point of its parent, written with y up (anchor [0, 1] is the
    top-left corner, positive offsets go up); the layout itself counts y downwards."""
    r = {"type": "RectLayout", "anchorMin": [anchor[0], 1 - anchor[1]], "anchorMax": [anchor[0], 1 - anchor[1]],
         "anchoredPosition": [pos[0], -pos[1]], "sizeDelta": size}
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


def label(name, anchor, pos, size, value, font=28, color="#FFFFFF", align="MiddleCenter", extra=()):
    return {"name": name, "components": [rect(anchor, pos, size), text(value, font, color, align)] + list(extra)}


def button(name, anchor, pos, size, caption, calls, color=BLUE, active=True, interactable=True, font=30, extra=()):
    b = {"type": "Button", "onClick": calls}
    if not interactable:
        b["interactable"] = False
    return {"name": name, "active": active,
            "components": [rect(anchor, pos, size), image(color, "rounded"), b] + list(extra),
            "children": [{"name": "Label", "components": [stretch(), text(caption, font)]}]}


def slider(path, name, anchor, pos, size, color, maximum, value=0):
    return {"name": name,
            "components": [rect(anchor, pos, size), image("#00000088", "rounded"),
                           {"type": "Slider", "minValue": 0, "maxValue": maximum, "value": value,
                            "interactable": False, "fillRect": path + "/" + name + "/Fill"}],
            "children": [{"name": "Fill", "components": [stretch(), image(color, "rounded")]}]}


def panel(name, color, children, active=False, extra=()):
    return {"name": name, "active": active, "components": [stretch(), image(color)] + list(extra),
            "children": children}


def backdrop(color):
    """The screen's background behind a menu (it takes no touches)."""
    return {"name": "Backdrop", "components": [stretch(), {"type": "Image", "color": color, "raycastTarget": False}]}


def canvas(name, children, extra=()):
    return {"name": name,
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}] + list(extra),
            "children": children}


def pulse(scale=1.06, time=0.9, delay=0.0):
    """A gentle breathing of a title or a control, for ever."""
    return {"type": "ItweeEffectGenerator", "effectType1": "ScaleTo", "scaleVector": [scale, scale, 1],
            "time": time, "looptype": "pingPong", "easeType": "easeInOutSine", "startDelayDuration": delay}


def loading_panel(name, bar_path):
    return panel(name, "#000000F0", [
        label("Label", [0.5, 0.5], [0, 60], [600, 80], "Loading...", 48),
        {"name": "Bar", "components": [rect([0.5, 0.5], [0, -30], [640, 36]), image("#FFFFFF33", "rounded")],
         "children": [{"name": "Filler", "components": [stretch(), image("#FFC107", "rounded")]}]}])


def menu_music():
    """The menu's theme, on the Music bus (the player's music volume)."""
    return {"name": "MenuMusic", "components": [
        {"type": "AudioSource", "clip": "music-menu", "loop": True, "playOnAwake": True, "bus": "Music", "volume": 0.7}]}


def services():
    # The advertising wrapper and the analytics start-up live from the splash to the end of the run.
    return {"name": "Services", "components": [
        {"type": "ApplovinAdsManager", "LovinSdk": "citydrive-sdk", "LovinBanner": "citydrive-banner",
         "LovinInters": "citydrive-interstitial", "LovinReward": "citydrive-rewarded", "MRECAds": "citydrive-mrec"},
        {"type": "AnalyticsManager"}]}


# ----------------------------------------------------------------------------------- vehicles

# The showroom's ten vehicles, in the showroom's order. Each is a small description: body
# size (width, height, length in metres), paint, and shape kind. Faster vehicles are longer and
# lower; the better handling and braking, the wider the stance.
VEHICLES = [
    # name,           (w,    h,    l),   paint,     kind
    ("FORD",          (1.80, 0.75, 4.2), "#9E9E9E", "hatch"),
    ("FurryCar",      (1.85, 0.80, 3.7), "#EC407A", "bubble"),
    ("Lamborghini",   (2.00, 0.50, 4.6), "#FDD835", "wedge"),
    ("Ferrari",       (1.95, 0.55, 4.5), "#D32F2F", "sports"),
    ("Modifiedcar",   (1.95, 0.60, 4.4), "#43A047", "spoiler"),
    ("Raudi q9",      (2.00, 0.95, 4.9), "#37474F", "suv"),
    ("forshe 99",     (1.90, 0.60, 4.4), "#FF7043", "sports"),
    ("Mercidies c19", (1.90, 0.70, 4.8), "#ECEFF1", "sedan"),
    ("dmw 9",         (1.95, 0.70, 4.7), "#1E88E5", "sedan"),
    ("Sports Ferari", (2.05, 0.48, 4.7), "#B71C1C", "spoiler"),
]

CABINS = {
    # kind: (cabin length share, cabin height share of the body, cabin offset towards the back)
    "hatch": (0.55, 0.85, -0.12), "bubble": (0.70, 1.10, 0.0), "wedge": (0.35, 0.70, -0.05),
    "sports": (0.40, 0.75, -0.10), "spoiler": (0.40, 0.75, -0.05), "suv": (0.62, 0.80, -0.08),
    "sedan": (0.48, 0.85, -0.02),
}


def part(name, pos, mesh, color, rotation=None):
    p = {"name": name, "position": list(pos),
         "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": ["CarPaintWhite"], "overrideColor": True,
                                     "color": color}]}
    if rotation:
        p["rotation"] = rotation
    return p


def vehicle_model(name, size, paint, kind, active=False):
    """A vehicle built from its description: body, cabin, wheels, lights (and a rear wing for
    the spoiler kind). Its origin is on the ground under the body's middle."""
    w, h, l = size
    wheel_r = 0.42 if kind == "suv" else 0.34
    ground = wheel_r * 0.9
    body_y = ground + h / 2
    share, cab_h, back = CABINS[kind]
    cab_l, cab_hh = l * share, h * cab_h
    children = [
        part("Body", (0, body_y, 0), {"shape": "Box", "size": [w, h, l]}, paint),
        part("Cabin", (0, ground + h + cab_hh / 2, back * l),
             {"shape": "Wedge" if kind == "wedge" else "Box", "size": [w * 0.86, cab_hh, cab_l]}, "#1C2530"),
        part("HeadlightL", (w * 0.32, body_y + h * 0.15, l / 2 + 0.01), {"shape": "Box", "size": [0.35, 0.14, 0.04]}, "#FFFBE6"),
        part("HeadlightR", (-w * 0.32, body_y + h * 0.15, l / 2 + 0.01), {"shape": "Box", "size": [0.35, 0.14, 0.04]}, "#FFFBE6"),
        part("TailLight", (0, body_y + h * 0.15, -l / 2 - 0.01), {"shape": "Box", "size": [w * 0.8, 0.12, 0.04]}, "#B71C1C"),
    ]
    for i, (x, z) in enumerate([(1, 1), (-1, 1), (1, -1), (-1, -1)]):
        children.append(part("Wheel%d" % (i + 1), (x * (w / 2 - 0.05), wheel_r, z * l * 0.33),
                             {"shape": "Cylinder", "radius": wheel_r, "height": 0.28}, "#212121", [0, 0, 90]))
    if kind == "spoiler":
        children.append(part("Wing", (0, ground + h + 0.35, -l / 2 + 0.25), {"shape": "Box", "size": [w, 0.06, 0.4]}, "#212121"))
    if kind == "bubble":
        children.append(part("Ears", (0, ground + h + cab_hh + 0.1, back * l), {"shape": "Sphere", "radius": 0.22}, paint))
    return {"name": name, "active": active, "children": children}


def visual_parts(o):
    """Only what is drawn of a scene object: its mesh renderers and those of its children
    (a drivable vehicle's rigs, colliders, sounds, trigger zones and map icon stay in the city)."""
    if o.get("name") == "MapIcon":
        return None  # the minimap's icon floats over the city, not over the turntable
    drawn = [c for c in o.get("components", []) if c.get("type") == "MeshRenderer"]
    children = [v for v in (visual_parts(c) for c in (o.get("children") or [])) if v]
    if not drawn and not children:
        return None
    out = {k: o[k] for k in ("name", "position", "rotation", "scale") if k in o}
    out["components"] = drawn
    out["children"] = children
    return out


def free_roam_models():
    """The free-roam scene's showroom vehicles, when its generator is in the tree: the
    showroom then shows the very models the spawner parks, in the same order. None otherwise."""
    try:
        import make_freeroam as roam
    except ImportError:
        return None
    if not all(hasattr(roam, n) for n in ("SHOWROOM", "car", "RIDE")) or len(roam.SHOWROOM) != len(VEHICLES):
        print("make_freeroam has no ten-vehicle SHOWROOM, car() and RIDE: the showroom keeps its own models")
        return None
    models = []
    for i, (name, style, paint) in enumerate(roam.SHOWROOM):
        if name != VEHICLES[i][0]:
            print("make_freeroam's vehicle %d is %r, the showroom's %r: the showroom keeps its own models"
                  % (i, name, VEHICLES[i][0]))
            return None
        # The free-roam root stands RIDE above the ground under its wheels.
        holder = visual_parts(roam.car("Body", style, paint, ai=False))
        models.append({"name": "Car%d" % i, "active": i == 0, "children": [dict(holder, position=[0, roam.RIDE, 0])]})
    return models


def showroom_models():
    return free_roam_models() or [vehicle_model("Car%d" % i, size, paint, kind, active=(i == 0))
                                  for i, (_, size, paint, kind) in enumerate(VEHICLES)]


# ----------------------------------------------------------------------------------- Splash

def splash():
    return {
        "scene": "Splash",
        "objects": [
            {"name": "MainCamera", "tag": "MainCamera", "position": [0, 2.2, -7], "rotation": [10, 0, 0],
             "components": [{"type": "Camera", "backgroundColor": "#0D1B2A"}]},
            menu_music(),
            {"name": "Ground", "position": [0, -0.03, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "Plane", "size": [200, 1, 200]}, "materials": ["Hedge"]}]},
            {"name": "Road", "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [40, 0.05, 6]}, "materials": ["Asphalt"]}]},
            # The first showroom car drives in from the left and stops under the title.
            {"name": "Hero", "position": [0, 0, 0], "rotation": [0, 90, 0],
             "components": [{"type": "ItweeEffectGenerator", "effectType1": "MoveFrom", "movePosition": [-14, 0, 0],
                             "time": 1.6, "easeType": "easeOutCubic", "startDelayDuration": 0.3}],
             "children": [vehicle_model("Car", *VEHICLES[3][1:], active=True)]},
            canvas("Screen", [
                label("Title", [0.5, 1], [0, -150], [900, 130], "CITY DRIVE", 96, "#FFC107", extra=[pulse(1.05, 1.2)]),
                label("Tagline", [0.5, 1], [0, -240], [900, 50], "Drive the open city", 34, "#FFFFFF"),
                label("Hint", [0.5, 0], [0, 50], [900, 40], "Loading...", 26, "#B0BEC5")]),
            {"name": "Timer", "components": [{"type": "StartNextScene", "mNextScene": 1, "mPlaySceneInSeconds": 6}]},
            services(),
        ],
    }


# ----------------------------------------------------------------------------------- Consent

def consent():
    dialog = {"name": "Dialog", "active": False,
              "components": [rect([0.5, 0.5], [0, -15], [860, 500]), image("#263238F5", "rounded")],
              "children": [
                  label("Title", [0.5, 1], [0, -55], [780, 70], "Your privacy", 48, extra=[pulse(1.04, 1.0)]),
                  label("Body", [0.5, 0.5], [0, 70], [780, 150],
                        "We use adverts and anonymous usage figures to keep City Drive free. "
                        "Please read our privacy policy and terms before you play.", 28, "#ECEFF1"),
                  button("Privacy", [0.5, 0.5], [-200, -40], [360, 80], "Privacy policy",
                         [call("Consent", "ConsentScript.openPrivacyPolicy")], GREY, font=28),
                  button("Terms", [0.5, 0.5], [200, -40], [360, 80], "Terms & conditions",
                         [call("Consent", "ConsentScript.openTermPolicy")], GREY, font=28),
                  button("No", [0.5, 0], [-200, 80], [340, 96], "No", [call("Consent", "ConsentScript.No")], RED, font=36),
                  button("Yes", [0.5, 0], [200, 80], [340, 96], "Yes", [call("Consent", "ConsentScript.Yes")], GREEN,
                         font=36, extra=[pulse(1.05, 0.8)]),
              ]}
    return {
        "scene": "Consent",
        "objects": [
            {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#102027"}]},
            menu_music(),
            canvas("Screen", [
                backdrop("#102027"),
                label("Title", [0.5, 1], [0, -60], [900, 90], "CITY DRIVE", 64, "#FFC107"),
                label("Percent", [0.5, 0], [0, 60], [300, 60], "0%", 40, "#FFFFFF"),
            ]),
            # The dialog is the consent component's first child (hidden until the component
            # decides to show it).
            {"name": "Consent",
             "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1, "sortOrder": 1},
                            {"type": "ConsentScript", "PrivacyPolicyLink": PRIVACY_URL, "TermConditionsLink": TERMS_URL,
                             "waitTime": 0.5, "field": "Screen/Percent", "targetScore": 100, "currentDisplayScore": 0}],
             "children": [dialog]},
        ],
    }


# ----------------------------------------------------------------------------------- MainMenu

def showroom_set():
    """The turntable display set: a slowly turning disc under the vehicle, lamps around it."""
    lamps = []
    for i, (x, z) in enumerate([(-5, 3), (5, 3), (-6.5, -1), (6.5, -1)]):
        lamps.append({"name": "Lamp%d" % (i + 1), "position": [x, 0, z], "children": [
            part("Pole", (0, 2, 0), {"shape": "Cylinder", "radius": 0.08, "height": 4}, "#4F555B"),
            {"name": "Glow", "position": [0, 4.1, 0], "components": [
                {"type": "MeshRenderer", "mesh": {"shape": "Sphere", "radius": 0.3}, "materials": ["LampGlow"]}]}]})
    return [
        {"name": "Floor", "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [40, 0.1, 40]}, "materials": ["Kerb"], "overrideColor": True,
             "color": "#263238"}]},
        {"name": "BackWall", "position": [0, 5, 9], "components": [
            {"type": "MeshRenderer", "mesh": {"shape": "Box", "size": [40, 10, 0.2]}, "materials": ["Kerb"], "overrideColor": True,
             "color": "#37474F"}]},
        {"name": "Turntable", "position": [0, 0.1, 0],
         "components": [{"type": "MeshRenderer", "mesh": {"shape": "Cylinder", "radius": 3.4, "height": 0.2},
                         "materials": ["Marker"]},
                        {"type": "ItweeEffectGenerator", "effectType1": "RotateTo", "angle": "y", "angleRotaion": 360,
                         "time": 14, "looptype": "loop", "easeType": "linear"}],
         "children": [{"name": "Garage", "position": [0, 0.1, 0],
                       "components": [{"type": "CarGarage", "_cars": ["Turntable/Garage/Car%d" % i for i in range(10)]}],
                       "children": showroom_models()}]},
    ] + lamps


def main_menu():
    m = "Menu"
    stats = "Menu/Stats"
    return {
        "scene": "MainMenu",
        "objects": [
            {"name": "MainCamera", "tag": "MainCamera", "position": [2.5, 2.4, -6.0], "rotation": [15, -22, 0],
             "components": [{"type": "Camera", "backgroundColor": "#1B2631"}]},
            menu_music(),
        ] + showroom_set() + [
            canvas(m, [
                {"name": "CoinBox", "components": [rect([0, 1], [170, -55], [300, 76]), image("#000000AA", "rounded")],
                 "children": [
                     {"name": "Icon", "components": [rect([0, 0.5], [42, 0], [52, 52]), image("#FFD54F", "coin")]},
                     label("Coins", [0.5, 0.5], [28, 0], [200, 60], "0", 40, "#FFD54F")]},
                label("Title", [0.5, 1], [0, -50], [560, 80], "SHOWROOM", 56, "#FFC107", extra=[pulse()]),
                {"name": "Stats", "components": [rect([0, 0.5], [180, -30], [320, 300]), image("#000000AA", "rounded")],
                 "children": [
                     label("Name", [0.5, 1], [0, -40], [300, 60], "FORD", 40),
                     label("SpeedLabel", [0, 1], [100, -100], [150, 36], "Speed", 26, align="MiddleLeft"),
                     slider(stats, "Speed", [0.5, 1], [0, -135], [280, 24], "#E53935", 100),
                     label("HandlingLabel", [0, 1], [100, -175], [150, 36], "Handling", 26, align="MiddleLeft"),
                     slider(stats, "Handling", [0.5, 1], [0, -210], [280, 24], "#43A047", 100),
                     label("BrakingLabel", [0, 1], [100, -250], [150, 36], "Braking", 26, align="MiddleLeft"),
                     slider(stats, "Braking", [0.5, 1], [0, -285], [280, 24], "#1E88E5", 100)]},
                # Browse either side of the vehicle; at index 0 there is nothing behind.
                button("Prev", [0.5, 0.5], [-240, -10], [100, 130], "<", [call(m, "MainMenu.PrevCar")], GREY, interactable=False, font=56),
                button("Next", [0.5, 0.5], [240, -10], [100, 130], ">", [call(m, "MainMenu.NextCar")], GREY, font=56),
                {"name": "PriceText", "active": False,
                 "components": [rect([0.5, 0], [0, 190], [300, 60]), image("#000000AA", "rounded")],
                 "children": [{"name": "Icon", "components": [rect([0, 0.5], [36, 0], [40, 40]), image("#FFD54F", "coin")]},
                              label("Price", [0.5, 0.5], [20, 0], [220, 56], " 0", 36, "#FFD54F")]},
                button("Buy", [0.5, 0], [0, 90], [300, 100], "Buy", [call(m, "MainMenu.Buy")], ORANGE, active=False, font=40),
                button("Select", [0.5, 0], [0, 90], [300, 100], "Select", [call(m, "MainMenu.SelectCar"),
                                                                            call(m, "MainMenu.PlayClickSound")],
                       GREEN, font=40),
                # The right-hand column, within thumb reach.
                button("Play", [1, 0], [-150, 90], [250, 110], "PLAY", [call(m, "MainMenu.PlayButton")], GREEN, font=48,
                       extra=[pulse(1.07, 0.7)]),
                button("Levels", [1, 0], [-150, 220], [250, 90], "Levels", [call(m, "MainMenu.PlayClickSound"),
                                                                           call(m, "mainMenu.Home")], BLUE, font=34),
                button("Reward", [1, 1], [-150, -55], [250, 80], "+100 coins", [call(m, "MainMenu.Rewarded")], PURPLE, font=30),
                button("Ad", [1, 1], [-150, -150], [250, 80], "Watch ad", [call(m, "MainMenu.Inters")], GREY, font=30),
                button("Rate", [0, 0], [110, 60], [180, 80], "Rate us", [call(m, "MainMenu.RateUsButton")], GREY, font=28),
                button("More", [0, 0], [310, 60], [180, 80], "More games", [call(m, "MainMenu.MoreGamesButton")], GREY, font=26),
                button("Quit", [0, 1], [100, -150], [160, 80], "Quit", [call(m, "MainMenu.ExitGame")], RED, font=28),
                button("SettingsButton", [0, 1], [300, -150], [200, 110], "Settings", [call(m, "SettingsPanel.Open")],
                       GREY, font=30),
                panel("NotEnough", "#000000CC", [
                    {"name": "Box", "components": [rect([0.5, 0.5], [0, 0], [640, 320]), image("#B71C1C", "rounded")],
                     "children": [
                         label("Title", [0.5, 1], [0, -70], [600, 70], "Not enough coins", 48),
                         label("Hint", [0.5, 0.5], [0, 0], [600, 60], "Win levels or watch an ad for more.", 28),
                         button("Ok", [0.5, 0], [0, 70], [240, 90], "OK", [call(m + "/NotEnough", "SelfDisable.DisableObject")],
                                GREY, font=36)]}],
                      extra=[{"type": "SelfDisable"}]),
                panel("Congrats", "#000000CC", [
                    {"name": "Box", "components": [rect([0.5, 0.5], [0, 0], [640, 320]), image("#1B5E20", "rounded")],
                     "children": [
                         label("Title", [0.5, 1], [0, -70], [600, 70], "Congratulations!", 48, extra=[pulse(1.08, 0.5)]),
                         label("Hint", [0.5, 0.5], [0, 0], [600, 60], "The vehicle is yours. Select it to drive.", 28),
                         button("Ok", [0.5, 0], [0, 70], [240, 90], "OK", [call(m + "/Congrats", "SelfDisable.DisableObject")],
                                GREY, font=36)]}],
                      extra=[{"type": "SelfDisable"}]),
                settings_ui.panel(m),
                loading_panel("Loading", m + "/Loading/Bar/Filler"),
            ], extra=[
                {"type": "AudioSource", "clip": "button-click"},
                settings_ui.component(m),
                {"type": "MainMenu", "LoadingDailog": m + "/Loading", "LoadingFiller": m + "/Loading/Bar/Filler",
                 "playSound": "button-click", "scoresTxt": m + "/CoinBox/Coins",
                 "_vehicleSpeed": stats + "/Speed", "_vehicleHandling": stats + "/Handling",
                 "_vehicleBraking": stats + "/Braking", "_price": m + "/PriceText/Price", "_inSufPanel": m + "/NotEnough",
                 "_congo": m + "/Congrats", "_carName": stats + "/Name", "_next": m + "/Select", "_buy": m + "/Buy",
                 "_nextCar": m + "/Next", "_prevCar": m + "/Prev", "priceText": m + "/PriceText"},
                # The hub's home control opens level selection behind the showroom's loading bar.
                {"type": "mainMenu", "loadingBar": m + "/Loading/Bar/Filler"},
            ]),
        ],
    }


# ----------------------------------------------------------------------------------- LiveMenu

def level_count():
    """One button per level of the level scene: the children of its "Levels" object."""
    scene = json.loads((ROOT / "content" / "scenes" / "GamePlay.json").read_text())
    levels = next(o for o in scene["objects"] if o["name"] == "Levels")
    return len(levels.get("children", []))


LEVELS = level_count()


def live_menu():
    s = "Select"
    buttons = []
    for i in range(LEVELS):
        x = (i - (LEVELS - 1) / 2) * 230
        buttons.append(button("Level%d" % (i + 1), [0.5, 0.5], [x, 10], [190, 190], str(i + 1),
                               [call(s, "LevelSelection.SelectLevel", i + 1)], BLUE, interactable=False, font=72))
    return {
        "scene": "LiveMenu",
        "objects": [
            {"name": "MainCamera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#0D2137"}]},
            menu_music(),
            canvas(s, [
                backdrop("#0D2137"),
                label("Title", [0.5, 1], [0, -70], [800, 90], "CHOOSE A LEVEL", 60, "#FFC107", extra=[pulse()]),
                label("Hint", [0.5, 1], [0, -140], [900, 40], "Win a level to unlock the next one.", 28, "#B0BEC5"),
                {"name": "Levels", "components": [stretch()], "children": buttons},
                button("Back", [0, 1], [120, -70], [200, 90], "< Menu", [call(s, "LevelSelection.BackToMenu")], GREY, font=32),
                button("Rate", [0, 0], [110, 60], [180, 80], "Rate us", [call(s, "LevelSelection.PlayClickSound"),
                                                                        call(s, "mainMenu.RateUs")], GREY, font=28),
                button("More", [0, 0], [310, 60], [180, 80], "More games", [call(s, "LevelSelection.PlayClickSound"),
                                                                           call(s, "mainMenu.MoreGames")], GREY, font=26),
                loading_panel("Loading", s + "/Loading/Bar/Filler"),
            ], extra=[
                {"type": "AudioSource", "clip": "button-click"},
                {"type": "LevelSelection", "LoadingFiller": s + "/Loading/Bar/Filler", "LoadingDailog": s + "/Loading",
                 "levelBtns": [s + "/Levels/Level%d" % (i + 1) for i in range(LEVELS)]},
                {"type": "mainMenu"},
            ]),
        ],
    }


def write(scene):
    out = ROOT / "content" / "scenes" / (scene["scene"] + ".json")
    out.write_text(json.dumps(scene, indent=1) + "\n")
    print("wrote", out)


if __name__ == "__main__":
    for s in (splash(), consent(), main_menu(), live_menu()):
        write(s)
