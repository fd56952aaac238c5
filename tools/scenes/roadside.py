"""Roadside vehicle shops for the free-roam scene: for-sale displays on the sidewalks (tagged
"LiveVehicle", with their stats and a bobbing marker over the roof), the drivable vehicle each
purchase gives (hidden in its place until bought), the shop's sensor that moves with the player,
and the HUD's stats and shortfall panels.

make_freeroam calls shops(roam, place) while it builds the scene and adds what it returns.
"""
from scenedata import call

# name, style and paint of the free roam's car builder, the three bars, the price; the sidewalk
# of the block it stands on (the blocks of the start points, so a player meets one early).
FOR_SALE = [
    ("RoadsideHatch", "hatch", "CarPaintYellow", (45, 40, 45), 800, (3, 3)),
    ("RoadsideRoadster", "racer", "CarPaintRed", (90, 45, 70), 6000, (4, 3)),
    ("RoadsidePickup", "lifted", "CarPaintGreen", (55, 35, 50), 2500, (2, 4)),
    ("RoadsideLimo", "limo", "CarPaintWhite", (60, 40, 55), 4000, (4, 2)),
]
# South of the block's middle along the start points' line: past the parked showroom vehicle.
SOUTH_OF_MIDDLE = 18.0
PANEL = "HUD/ShopPanel"
SHORTFALL = "HUD/NotEnoughCash"


def drawn(o):
    """Only the drawn parts of a vehicle (its rigs, colliders and zones stay with the real one)."""
    if o.get("name") == "MapIcon":
        return None
    meshes = [c for c in o.get("components", []) if c.get("type") == "MeshRenderer"]
    kids = [v for v in (drawn(c) for c in (o.get("children") or [])) if v]
    if not meshes and not kids:
        return None
    out = {k: o[k] for k in ("name", "position", "rotation", "scale") if k in o}
    out["components"], out["children"] = meshes, kids
    return out


def marker(roam, height):
    """A yellow diamond over the roof that bobs up and down: "this one is for sale"."""
    return roam.obj("ForSaleMarker", [0, height, 0], [45, 0, 45], components=[
        roam.box([0.5, 0.5, 0.5], "Marker"),
        {"type": "ItweeEffectGenerator", "effectType1": "MoveTo", "movePosition": [0, height + 0.5, 0],
         "time": 0.8, "looptype": "pingPong", "easeType": "easeInOutSine", "isLocal": True}])


def shops(roam, place):
    """(scene objects, HUD children, the player's shop sensor) for make_freeroam."""
    objects = []
    for name, style, paint, (speed, handling, braking), price, block in FOR_SALE:
        x, cz = roam.west_walk(block)
        at = [x, roam.KERB + roam.RIDE, round(cz - SOUTH_OF_MIDDLE, 2)]
        real = name + "Bought"
        # The drivable vehicle the purchase gives, hidden until then (at every later start the
        # display hands over to it at once).
        objects.append(place(roam.car(real, style, paint, ai=False), real, at, active=False))
        body = roam.car(name + "Display", style, paint, ai=False)
        box = next(c for c in body["components"] if c["type"] == "BoxCollider")
        display = drawn(body)
        display["children"].append(marker(roam, box["size"][1] + 1.0))
        objects.append(roam.obj(name, at, tag="LiveVehicle", components=[
            {"type": "BoxCollider", "size": box["size"], "centre": box["centre"]},
            {"type": "Vehicle", "vehicleSpeed": speed, "vehicleHandling": handling, "vehicleBraking": braking,
             "price": price},
            {"type": "ForSaleVehicle", "unlocks": real}], children=display["children"]))

    def bar(n, y, color):
        return [roam.obj(n + "Label", components=[roam.rect([0, 1], [90, y], [150, 36]), roam.text(n, 24)]),
                roam.obj(n, components=[roam.rect([0, 1], [300, y], [250, 22]),
                                        {"type": "Image", "color": "#00000088", "sprite": "rounded"},
                                        {"type": "Slider", "minValue": 0, "maxValue": 100, "interactable": False,
                                         "fillRect": PANEL + "/" + n + "/Fill"}],
                         children=[roam.obj("Fill", components=[roam.stretch(),
                                                                {"type": "Image", "color": color, "sprite": "rounded"}])])]

    def button(n, pos, size, caption, calls, color):
        return roam.obj(n, components=[roam.rect([0, 1], pos, size), {"type": "Image", "color": color, "sprite": "rounded"},
                                       {"type": "Button", "onClick": calls}], children=[roam.label(caption, 28)])

    panel = roam.obj("ShopPanel", active=False, components=[
        roam.rect([0.5, 1], [0, -250], [430, 330]), {"type": "Image", "color": "#0D47A1EE", "sprite": "rounded"},
        {"type": "SelfDisable"}], children=[
        roam.obj("Title", components=[roam.rect([0, 1], [215, -35], [400, 50]), roam.text("For sale", 32, "#FFC107")]),
        *bar("Speed", -85, "#E53935"), *bar("Handling", -125, "#43A047"), *bar("Braking", -165, "#1E88E5"),
        roam.obj("Price", components=[roam.rect([0, 1], [215, -215], [400, 50]), roam.text("0", 34, "#FFD54F")]),
        button("Buy", [130, -285], [200, 80], "Buy", [call("Player/ShopSensor", "LiveGarage.Purchase")], "#EF6C00"),
        button("Close", [320, -285], [160, 80], "Close", [call(PANEL, "SelfDisable.DisableObject")], "#455A64")])
    shortfall = roam.obj("NotEnoughCash", active=False, components=[
        roam.rect([0.5, 0.5], [0, 40], [560, 240]), {"type": "Image", "color": "#B71C1CEE", "sprite": "rounded"},
        {"type": "SelfDisable"}], children=[
        roam.obj("Text", components=[roam.rect([0.5, 1], [0, -60], [520, 70]), roam.text("Not enough coins", 40)]),
        roam.obj("Ok", components=[roam.rect([0.5, 0], [0, 65], [200, 90]),
                                   {"type": "Image", "color": "#455A64", "sprite": "rounded"},
                                   {"type": "Button", "onClick": [call(SHORTFALL, "SelfDisable.DisableObject")]}],
                 children=[roam.label("OK", 32)])])

    # The shop goes with the player: a display that comes within 3 m opens its panel. Its own
    # kinematic body keeps its touches to itself (the player's zones and doors never see it).
    sensor = roam.obj("ShopSensor", components=[
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6], "centre": [0, 1, 0]},
        {"type": "LiveGarage", "vehicleStatPanel": PANEL, "notEnoughCash": SHORTFALL,
         "speed": PANEL + "/Speed", "braking": PANEL + "/Braking", "handling": PANEL + "/Handling",
         "priceTxt": PANEL + "/Price"}])
    return objects, [panel, shortfall], sensor
