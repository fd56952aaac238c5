"""The missions of free roam: the zones that offer them along the city's kerbs, what each one
asks for (coin and checkpoint chains, barriers to smash, targets to shoot), the free coins and
repair pick-ups about the city, the weapons and spike attachments of the player's vehicles, the
shattered copies and effects, and the HUD of the mission board and of vehicle damage.

make_freeroam calls these while it builds the scene:
  arm(vehicle)              weapons, spikes, health and smashing for one car or motorbike
  content(roam)             scene objects (zones, their content, pick-ups, templates)
  install_hud(roam, hud)    the board's widgets and controls, wired to the HUD's UIManager
  install_player(roam, p)   the player's gun
  tag_city(objects, templates)  poles tagged "Pole", ground and roads tagged "Ground"

Every zone stands on the east kerb of a north-south street, north of a parked vehicle, and its
content runs on north along the kerb: a vehicle takes it by keeping to the kerb side of its lane
(where the parked cars stand), a walker by keeping to the sidewalk's edge. The traffic keeps
3 m or more right of the centre line, clear of the zones, the content and the barriers.
"""
import make_city as city
from make_city import LAYER_GROUND, LAYER_PROPS, box, coord, flat, obj, placed, r2, shape
from make_weaponlab import shot_templates
from scenedata import call

LAYER_ICONS = 10
SHOT_MASK = [0, LAYER_GROUND, LAYER_PROPS]
# The vehicle weapons, in every rack's order: the mission's weaponId picks one.
CANNON, MACHINE_GUN = 0, 1
FIRE_KEY = "e"   # fire, in a vehicle and on foot (the on-screen control shows which one works)
SPIN = 40.0      # the zone markers' spin, degrees a second about the vertical

TEMPLATES = "MissionTemplates"
HUD = "HUD/"
BOARD = "HUD/MissionPanel"


def kerb(i):
    """x of the east kerb of north-south street i (the kerb beside its northbound lane)."""
    return coord(i) + city.ROAD_HALF


def lane(i):
    """x of a car keeping to the kerb side of street i's northbound lane (as parked cars stand)."""
    return kerb(i) - 1.05


# ---- the missions ------------------------------------------------------------------------------
# name, tag, street, z of the zone, statement, seconds, weaponId, fire control, content
# (kind, z) north of it. Seconds are a measured steady run (tests/program/mission-*.script) with
# about twice that as margin.
MISSIONS = [
    ("WalkMission", "WalkableMission", 3, 14.0,
     "Collect the 3 coins and run through the 2 gates up the street!", 30, -1, False,
     [("coin", 22), ("coin", 30), ("coin", 38), ("gate", 50), ("gate", 62)]),
    ("CannonMission", "Mission1", 2, 4.0,
     "Blow up the 3 fuel drums up the street! Hold FIRE (E on a keyboard) to shoot.", 40, CANNON, True,
     [("drum", 16), ("drum", 22), ("drum", 28)]),
    ("GunMission", "Mission2", 4, 76.0,
     "Shoot down the 3 fuel drums ahead with the machine gun: hold FIRE (E).", 40, MACHINE_GUN, True,
     [("drum", 88), ("drum", 94), ("drum", 100)]),
    ("DrumMission", "Mission3", 6, 4.0,
     "Destroy 4 fuel drums along the kerb: hold FIRE (E) to shoot.", 50, CANNON, True,
     [("drum", 16), ("drum", 22), ("drum", 28), ("drum", 48)]),
    ("SpikeRun", "SpikeMission1", 1, -70.0,
     "Your car has spikes now: smash the 3 roadblocks up the street!", 30, -1, False,
     [("barrier", -62), ("barrier", -55), ("barrier", -48)]),
    ("ConcreteRun", "SpikeMission2", 1, -14.0,
     "Ram through the 3 concrete blocks up the street with your battering ram!", 30, -1, False,
     [("concrete", -4), ("concrete", 4), ("concrete", 12)]),
    ("MixedRun", "SpikeMission3", 5, 56.0,
     "Smash the roadblocks and concrete blocks up the street, mind the hedges!", 35, -1, False,
     [("barrier", 66), ("barrier", 76), ("concrete", 86)]),
]
# The parked vehicle (make_freeroam.PARKED) that stands south of each zone, for the README.
BUSHES = [(5, 71), (5, 81), (1, -58)]  # hedges by the kerb of the spike streets: street, z
# Repair pick-ups: street, z, and how far right of the kerb lane (a car hugging the kerb, or one
# that has just run into the lamppost north of the parked van and backs off, picks it up).
REPAIRS = [(5, 2, 1.3), (1, -24, 0), (2, 40, 0), (3, -20, 0)]
# Free coins outside the missions (tagged "Coin", no chain): street, z; in the kerb lane.
FREE_COINS = [(4, -20), (4, -12), (4, -4), (4, 4), (3, -64), (3, -72), (6, -20), (6, -12)]


def coin(name, x, z, shown):
    return obj(name, [x, 1.2, z], tag="Coin", active=shown, components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2.2, 2.4, 2.2]}], children=[
        obj("Face", rotation=[90, 0, 0], components=[shape("Cylinder", "Gold", radius=0.5, height=0.08)]),
        obj("Rim", rotation=[90, 0, 0], components=[shape("Cylinder", "GoldRim", radius=0.42, height=0.1)])])


def gate(name, x, z, shown):
    """A checkpoint: an arch over the kerb lane and the sidewalk's edge; run or drive through."""
    return obj(name, [x, 0, z], tag="Coin", active=shown, components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 3, 1.6], "centre": [0, 1.5, 0]}], children=[
        # The left post just clear of a car at the kerb, the right one on the sidewalk.
        obj("PostL", [-1.85, 1.6, 0], components=[box([0.12, 3.2, 0.12], "ZoneRing")]),
        obj("PostR", [1.3, 1.6, 0], components=[box([0.12, 3.2, 0.12], "ZoneRing")]),
        obj("Bar", [-0.275, 3.2, 0], components=[box([3.27, 0.4, 0.12], "Highlight", castShadows=False)])])


def drum(name, x, z, shown, spot):
    """A fuel drum target: 10 hit points; it blinks, and when it dies it counts, burns and is
    blown off its spot (`spot` puts it back when it is shown again)."""
    return obj(name, [x, 0.65, z], layer=LAYER_PROPS, active=shown, components=[
        shape("Cylinder", "CarPaintRed", radius=0.45, height=1.3),
        {"type": "BoxCollider", "size": [1.5, 2.2, 1.1], "centre": [0, 0.45, 0]},
        {"type": "Rigidbody", "mass": 40, "isKinematic": True},
        {"type": "AudioSource"},
        {"type": "DamageReceiver", "destroyedMaterial": ["Burnt"], "expForce": 400,
         "explosionParticle": TEMPLATES + "/Explosion", "soundclip": "explosion"},
        {"type": "materialChanger", "objectPosition": spot, "delay": 0.5, "origional": ["CarPaintRed"],
         "FadeMaterial": ["Highlight"]},
    ], children=[
        obj("Bands", components=[shape("Cylinder", "StripeWhite", radius=0.46, height=0.3)]),
    ])


def barrier_look(concrete):
    if concrete:
        return [obj("Block", [0, 0.5, 0], components=[box([1.8, 1.0, 0.7], "Concrete")]),
                obj("Stripe", [0, 0.75, 0.36], components=[box([1.6, 0.16, 0.02], "StripeRed")])]
    posts = [obj("Post" + side, [x, 0.55, 0], components=[box([0.16, 1.1, 0.16], "StripeWhite")])
             for side, x in (("L", -0.8), ("R", 0.8))]
    bars = [obj("B%d" % k, [-0.675 + 0.45 * k, 0.9, 0],
                components=[box([0.45, 0.22, 0.1], "StripeRed" if k % 2 == 0 else "StripeWhite")]) for k in range(4)]
    return posts + bars


def obstacle(name, x, z, shown, concrete):
    """A roadblock across the kerb lane: "Spike" (striped poles and bar) or "Spike2" (concrete)."""
    return obj(name, [x, 0, z], tag="Spike2" if concrete else "Spike", layer=LAYER_PROPS, active=shown,
               components=[{"type": "BoxCollider", "size": [1.8, 1.1, 0.7], "centre": [0, 0.55, 0]}],
               children=barrier_look(concrete))


def hedge(name, x, z):
    return obj(name, [x, city.KERB + 0.45, z], tag="Bush", layer=LAYER_PROPS, components=[
        shape("Sphere", "Hedge", radius=0.75), {"type": "SphereCollider", "radius": 0.75}], scale=[1.3, 0.8, 1.1])


def marker(name, material):
    """The zone's own look; the zone spins, and everything on it with it."""
    return [
        obj("Ring", [0, 0.04, 0], components=[shape("Cylinder", material, radius=2.2, height=0.05)]),
        obj("Disc", [0, 0.07, 0], components=[dict(shape("Cylinder", "ZoneGlow", radius=1.9, height=0.04), castShadows=False)]),
        # Low chevrons on the rim show the spin (kept small: the camera of a player standing in
        # the zone is close to them); the beacon is high enough to be seen over the cars.
        obj("ChevronA", [0, 0.35, 2.0], rotation=[0, 0, 45], components=[box([0.35, 0.35, 0.1], material)]),
        obj("ChevronB", [0, 0.35, -2.0], rotation=[0, 0, 45], components=[box([0.35, 0.35, 0.1], material)]),
        obj("Beacon", [0, 4.5, 0], rotation=[45, 0, 45], components=[box([0.9, 0.9, 0.9], material)]),
        obj("MapIcon", layer=LAYER_ICONS, components=[flat(7, 7, material)]),
    ]


ZONE_LOOK = {"WalkableMission": "ZoneWalk", "Mission1": "ZoneWeapon", "Mission2": "ZoneWeapon",
             "Mission3": "ZoneWeapon", "SpikeMission1": "ZoneSpike", "SpikeMission2": "ZoneSpike",
             "SpikeMission3": "ZoneSpike"}


def content_roots():
    return ["Missions/%sContent" % m[0] for m in MISSIONS]


def content(roam):
    """The missions' scene objects: zones, their content (hidden until accepted), the targets'
    home spots, free coins, repair pick-ups, hedges and the hidden templates."""
    zones, contents, spots = [], [], []
    for name, tag, street, zz, statement, seconds, weapon, fire, items in MISSIONS:
        root = "Missions/%sContent" % name
        zones.append(obj(name, r2([kerb(street) + 0.6, 0, zz]), tag=tag, components=[
            {"type": "MissionManager", "missionStatement": statement, "relaventMission": root, "missions": None,
             "seconds": seconds, "targets": len(items), "speed": SPIN, "direction": [0, 1, 0],
             "isShootBtn": fire, "weaponId": weapon, "vehicledetect": None},
            {"type": "CapsuleCollider", "isTrigger": True, "radius": 2.2, "height": 6, "centre": [0, 1.5, 0]},
            {"type": "MinimapHandler", "mapIcon": "Missions/%s/MapIcon" % name, "mapPlan": "MapPlane",
             "go": "Missions/" + name},
        ], children=marker(name, ZONE_LOOK[tag])))
        children = []
        counts = {}
        for k, (kind, z) in enumerate(items):
            counts[kind] = counts.get(kind, 0) + 1
            n = "%s%d" % (kind.capitalize(), counts[kind])
            shown = k == 0   # each next one shows when the one before is reached
            if kind == "coin":
                o = coin(n, r2(kerb(street) - 0.2), z, shown)
            elif kind == "gate":
                o = gate(n, r2(kerb(street) - 0.2), z, shown)
            elif kind == "drum":
                spot = "MissionSpots/%s%s" % (name, n)
                spots.append(obj(name + n, r2([lane(street), 0.65, z])))
                o = drum(n, r2(lane(street)), z, shown, spot)
            else:
                o = obstacle(n, r2(lane(street)), z, shown, kind == "concrete")
            children.append(o)
        for k, o in enumerate(children[:-1]):
            o["components"].append({"type": "NextTargetCehcker", "nextTarget": "%s/%s" % (root, children[k + 1]["name"])})
        contents.append(obj(name + "Content", active=False, children=children))

    coins = [coin("Coin%d" % (k + 1), r2(kerb(s) - 0.2), z, True) for k, (s, z) in enumerate(FREE_COINS)]
    repairs = [obj("Repair%d" % (k + 1), r2([lane(s) + dx, 1.0, z]), tag="powerup", components=[
        {"type": "BoxCollider", "isTrigger": True, "size": [2.0, 2.0, 2.0]}], children=[
        obj("Cross", components=[box([1.0, 0.3, 0.3], "Green")]),
        obj("Bar", components=[box([0.3, 1.0, 0.3], "Green")]),
        obj("Back", [0, 0, -0.1], components=[box([1.2, 1.2, 0.1], "White")])])
        for k, (s, z, dx) in enumerate(REPAIRS)]
    hedges = [hedge("Hedge%d" % (k + 1), r2(kerb(s) + 0.9), z) for k, (s, z) in enumerate(BUSHES)]
    return [
        obj("Missions", children=zones + contents),
        obj("MissionSpots", children=spots),
        obj("Pickups", children=coins),
        obj("Repairs", children=repairs),
        obj("Hedges", children=hedges),
        # The on-foot gun follows the pointer's ray from the camera (on a phone, the last touch).
        obj("GunAim", components=[{"type": "RotateGunWithCam", "targetObject": "Player/Gun"}]),
        # Breaks the smashed roadblocks, hedges and wrecks into pieces.
        obj("Effects", components=[{"type": "Shatterer", "Pieces": 24, "Lifetime": 4, "FadeTime": 1,
                                    "MaxFragments": 160}]),
        templates(),
    ]


def templates():
    """Hidden originals: the shattered copies, the wreck, the shots, the explosion."""
    def look(name, children):
        return obj(name, children=children)
    wreck = look("Wreck", [
        obj("Body", [0, 0.1, 0], components=[box([1.8, 0.6, 4.3], "Burnt")]),
        obj("Cabin", [0, 0.65, -0.25], components=[box([1.7, 0.55, 2.2], "Burnt")]),
        obj("Wheels", [0, -0.25, 0], components=[box([1.9, 0.5, 3.0], "Rubber")])])
    return obj(TEMPLATES, active=False, children=[
        look("SmashedBarrier", barrier_look(False)),
        look("SmashedConcrete", barrier_look(True)),
        look("SmashedHedge", [obj("Crown", components=[shape("Sphere", "Hedge", radius=0.75)], scale=[1.3, 0.8, 1.1])]),
        wreck,
        # A fuel drum's blast: the explosion preset's look with a third of its particles (three
        # drums going up in as many seconds, drawn in the main view and the minimap).
        obj("Explosion", children=[
            obj("Flash", components=[particles("Explosion", "#FFF4C0", 1.4, 5, 2, 180, 0.22, 0, 11, 0.25)]),
            obj("Fire", components=[particles("Explosion", "#FF6410", 0.95, 16, 5, 180, 0.7, -0.15, 12, 0.3)]),
            obj("Debris", components=[particles("Sparks", "#3A3530", 0.2, 10, 10, 70, 1.2, 1, 13, 0.2)]),
            obj("Smoke", components=[particles("Smoke", "#2E2E2EC0", 1.0, 4, 1.5, 60, 1.2, -0.1, 14, 0.3)])]),
        *shot_templates("Highlight", 0.1, 0.06),
    ])


def particles(kind, color, size, burst, speed, spread, lifetime, gravity, seed, duration):
    return {"type": "ParticleEffect", "kind": kind, "color": color, "size": size, "burst": burst, "rate": 0,
            "speed": speed, "spread": spread, "lifetime": lifetime, "gravity": gravity, "seed": seed,
            "duration": duration}


def launcher_effects():
    return {"muzzleFlash": TEMPLATES + "/MuzzleFlash", "impactEffect": TEMPLATES + "/Impact", "effectLifetime": 1.0,
            "layerMask": SHOT_MASK}


# ---- the vehicles ------------------------------------------------------------------------------

def arm(vehicle):
    """Weapons (hidden until a mission shows one), spike attachments (hidden until a spike
    mission), health and roadblock smashing, for a car or motorbike built by make_freeroam."""
    comps = vehicle["components"]
    collider = next(c for c in comps if c["type"] == "BoxCollider")
    w, h, length = collider["size"]
    top = collider.get("centre", [0, 0, 0])[1] + h / 2
    front = length / 2
    bike = any(c["type"] == "BikeRig" for c in comps)
    # Both muzzles lie ahead of the vehicle's collider and above its roof: a shot never starts
    # inside the vehicle that fires it.
    vehicle["children"] += [
        obj("Cannon", r2([0, top + 0.14, front - 0.5]), active=False, components=[
            box([0.22, 0.22, 1.3], "DarkGrey"),
            dict({"type": "WeaponLauncher", "kind": "Projectile", "fireRate": 3, "damage": 5, "fireSound": "shot-rocket",
                  "muzzle": "./Cannon/Muzzle", "projectile": TEMPLATES + "/Round", "projectileSpeed": 60,
                  "projectileLifetime": 2}, **launcher_effects()),
        ], children=[obj("Muzzle", r2([0, 0, 0.5 + 0.35]))]),
        obj("MachineGun", r2([0, top + 0.12, front - 0.3]), active=False, components=[
            box([0.12, 0.14, 0.8], "Chrome"),
            dict({"type": "WeaponLauncher", "kind": "Ray", "fireRate": 8, "damage": 2, "range": 90, "fireSound": "shot-blaster",
                  "muzzle": "./MachineGun/Muzzle", "tracer": TEMPLATES + "/Tracer", "tracerLifetime": 0.06},
                 **launcher_effects()),
        ], children=[obj("Muzzle", r2([0, 0, 0.4 + 0.35]))]),
    ]
    vehicle["children"] += spikes(w, front, collider.get("centre", [0, 0, 0])[1] - h / 2)
    vehicle["children"].append(placed("Smoke", "Smoke", r2([0, top, front - 0.8]), active=False))
    for c in comps:
        if c["type"] == "AIVehicle":
            c.update({"spike1": "./Spike1", "spike2": "./Spike2", "spike3": "./Spike3"})
    comps += [
        {"type": "WeaponRack", "WeaponLists": ["./Cannon", "./MachineGun"]},
        {"type": "SpikesScript", "barrier": TEMPLATES + "/SmashedBarrier", "concreteBarrier": TEMPLATES + "/SmashedConcrete",
         "bushes": TEMPLATES + "/SmashedHedge", "spikehit": "spike-hit"},
        {"type": "DamageCar", "smokeParticle_1": "./Smoke", "playerCarBurst": TEMPLATES + "/Wreck",
         "changeSpriteNew": "heart", "changeSpriteOld": "circle"},
    ]
    return vehicle


def spikes(width, front, bottom):
    """spike1: a spiked bumper; spike2: a battering ram; spike3: both, with side blades."""
    y = r2(bottom + 0.25)
    z = r2(front + 0.12)
    teeth = lambda n, w: [obj("Tooth%d" % k, r2([-w / 2 + w * (k + 0.5) / n, 0, 0.14]), rotation=[0, 45, 0],
                                components=[box([0.14, 0.14, 0.14], "Chrome")]) for k in range(n)]
    bumper = lambda: [obj("Bar", components=[box(r2([width, 0.12, 0.1]), "DarkGrey")])] + teeth(6, width - 0.2)
    ram = lambda: [obj("Plate", [0, 0.15, 0.05], components=[box(r2([width * 0.8, 0.45, 0.14]), "Chrome")]),
                   obj("Arm", [0, 0.15, -0.1], components=[box(r2([0.2, 0.2, 0.3]), "DarkGrey")])]
    return [
        obj("Spike1", [0, y, z], active=False, children=bumper()),
        obj("Spike2", [0, y, z], active=False, children=ram()),
        obj("Spike3", [0, y, z], active=False, children=bumper() + [
            obj("Ram", [0, 0.3, 0], children=ram()),
            obj("BladeL", r2([-width / 2 - 0.05, 0, -front * 0.8]), components=[box([0.06, 0.1, 1.2], "Chrome")]),
            obj("BladeR", r2([width / 2 + 0.05, 0, -front * 0.8]), components=[box([0.06, 0.1, 1.2], "Chrome")])]),
    ]


# ---- the player ----------------------------------------------------------------------------------

def install_player(roam, player):
    """The gun the player carries on foot for shooting missions: hidden until one starts."""
    player["children"].append(obj("Gun", [0.28, 1.25, 0.35], active=False, components=[
        box([0.08, 0.14, 0.45], "DarkGrey"),
        {"type": "WeaponRack", "WeaponLists": ["Player/Gun/Barrel"]}], children=[
        obj("Barrel", [0, 0.03, 0.2], components=[
            box([0.05, 0.05, 0.3], "Chrome"),
            dict({"type": "WeaponLauncher", "kind": "Ray", "fireRate": 5, "damage": 4, "range": 70, "fireSound": "shot-gun",
                  "muzzle": "Player/Gun/Barrel/Muzzle", "tracer": TEMPLATES + "/Tracer", "tracerLifetime": 0.06},
                 **launcher_effects())], children=[obj("Muzzle", [0, 0, 0.25])])]))
    player["children"].append(obj("CoinBurst", [0, 1.2, 0.4], children=[placed("Sparkle", "CoinSparkle", [0, 0, 0])]))
    return player


# ---- the HUD -------------------------------------------------------------------------------------

def install_hud(roam, hud):
    """The mission board, the mission timer, the result panels, the damage HUD and the fire
    controls, added to free roam's HUD and wired to its UIManager."""
    rect, text, label, stretch = roam.rect, roam.text, roam.label, roam.stretch

    def button(name, anchor, pos, size, caption, calls, color, shown=True, press=None, release=None, key=None):
        return roam.control(name, anchor, pos, size, caption, click=calls, press=press, release=release, active=shown,
                            color=color, key=key)

    def bar(name, pos, size, color, maximum, shown=True):
        return obj(name, active=shown, components=[
            rect([0.5, 1], pos, size), {"type": "Image", "color": "#00000099", "sprite": "rounded"},
            {"type": "Slider", "minValue": 0, "maxValue": maximum, "value": maximum, "interactable": False,
             "fillRect": HUD + name + "/Fill"}],
            children=[obj("Fill", components=[stretch(), {"type": "Image", "color": color, "sprite": "rounded"}])])

    hide = lambda path: call(path, "SelfDisable.DisableObject")
    timer = bar("MissionTimer", [0, -108], [420, 20], "#42A5F5", 60, shown=False)
    timer["children"].append(obj("Progress", components=[
        rect([0.5, 0], [0, -32], [180, 44]), {"type": "Image", "color": "#00000088", "sprite": "rounded"}],
        children=[obj("Count", components=[stretch(), text("", 32, "#FFD54F")])]))
    timer["children"].append(seconds_left(roam))
    widgets = [
        # Health of the vehicle being driven, with the warning that blinks below 31.
        bar("HealthBar", [0, -76], [360, 24], "#E53935", 100),
        obj("HealthWarning", components=[rect([0.5, 1], [-215, -76], [44, 44]),
                                         {"type": "Image", "color": "#FF5252", "sprite": "heart"}]),
        obj("Alert", active=False, components=[rect([0.5, 1], [0, -190], [420, 56]),
                                               {"type": "Image", "color": "#B71C1CDD", "sprite": "rounded"}],
            children=[label("Low health! Find a repair kit", 24)]),
        # The mission's time bar and under it the progress, "reached / needed" (shown with it).
        timer,
        # The offer: the statement, Accept and No (or only Close, beside nothing, for the
        # missions that need a vehicle when the player is on foot).
        obj("MissionPanel", active=False, components=[
            rect([0.5, 1], [0, -320], [600, 290]), {"type": "Image", "color": "#263238EE", "sprite": "rounded"},
            {"type": "SelfDisable"}], children=[
            obj("Statement", components=[rect([0.5, 1], [0, -65], [560, 110]), text("", 28),
                                         {"type": "AudioSource", "clip": "key-click"}]),
            offer_terms(roam),
            button("Accept", [0.5, 0], [-140, 70], [230, 110], "Accept",
                   [call("HUD", "UIManager.AcceptMission"), hide(BOARD)], "#2E7D32"),
            button("Reject", [0.5, 0], [140, 70], [230, 110], "Close",
                   [call("HUD", "UIManager.NO"), hide(BOARD)], "#C62828"),
            obj("RejectAlone", components=[rect([0.5, 0], [0, 70], [230, 110])]),
            obj("RejectBeside", components=[rect([0.5, 0], [140, 70], [230, 110])])]),
        obj("MissionPassed", active=False, components=[
            rect([0.5, 0.5], [0, 150], [560, 110]), {"type": "Image", "color": "#2E7D32EE", "sprite": "rounded"}],
            children=[label("Mission passed!", 48)]),
        obj("WinPanel", active=False, components=[stretch(), {"type": "Image", "color": "#1B5E20CC"},
                                                  {"type": "SelfDisable"}], children=[
            obj("Title", components=[rect([0.5, 0.5], [0, 150], [700, 90]), text("Mission passed!", 56)]),
            obj("Reward", components=[rect([0.5, 0.5], [0, 60], [600, 60]), text("+3000 coins", 40, "#FFD54F")]),
            button("OK", [0.5, 0.5], [0, -70], [300, 110], "OK",
                   [call("HUD", "UIManager.OK"), hide(HUD + "WinPanel")], "#1565C0")]),
        # The wreck hides Continue and shows Try again (children 2 and 3 of the second child);
        # with no mission running it is titled as a wreck, not as a failed mission.
        obj("LosePanel", active=False, components=[stretch(), {"type": "Image", "color": "#B71C1CCC"},
                                                   {"type": "SelfDisable"}], children=[
            obj("Title", components=[rect([0.5, 0.5], [0, 150], [700, 90]), text("Mission failed", 56)]),
            obj("Buttons", components=[stretch()], children=[
                button("Menu", [0.5, 0.5], [-170, -70], [300, 110], "Menu", [call("HUD", "UIManager.Menu")], "#455A64"),
                obj("Reason", components=[rect([0.5, 0.5], [0, 60], [700, 60]), text("Better luck next time", 32)]),
                button("Continue", [0.5, 0.5], [170, -70], [300, 110], "OK",
                       [call("HUD", "UIManager.OK"), hide(HUD + "LosePanel")], "#1565C0"),
                button("TryAgain", [0.5, 0.5], [170, -70], [300, 110], "Try again",
                       [call("HUD", "UIManager.ReloadTheScene")], "#1565C0", shown=False)]),
            obj("WreckTitle", active=False,
                components=[rect([0.5, 0.5], [0, 150], [700, 90]), text("Vehicle wrecked", 56)])]),
        obj("WinAudio", components=[{"type": "AudioSource", "clip": "win-jingle", "bus": "Interface"}]),
        obj("Confetti", active=False, children=[placed("Sparkle", "CoinSparkle", [0, 0, 0])]),
    ]
    at = [c["name"] for c in hud["children"]].index("PausePanel")
    hud["children"][at:at] = widgets

    # The boarding hint goes under the time bar and the count.
    hint = next(c for c in hud["children"] if c["name"] == "VehicleHint")
    hint["components"][0] = rect([0.5, 1], [0, -235], [620, 120])
    controls = next(c for c in hud["children"] if c["name"] == "Controls")
    for c in controls["children"]:
        if c["name"] == "Fire":
            # Held to fire the vehicle's weapon; E on a keyboard while it shows.
            button_of(c).update({"onPress": [call("Player", "DriveVehicle.CanFire")],
                                 "onRelease": [call("Player", "DriveVehicle.CannotFire")]})
            # E steps aside for Shoot, which an on-foot shooting mission shows beside it.
            c["components"].append({"type": "KeyShortcut", "key": FIRE_KEY, "yieldTo": roam.CONTROLS + "Shoot"})
    # On foot the gun fires while Shoot is held: above Get out, clear of every other control and
    # of the vehicle's Fire control (which a shooting mission shows too).
    shoot = button("Shoot", [1, 0], [-300, 535], [150, 130], "Shoot", None, "#BF360CDD", shown=False,
                   press=[call("Player/Gun", "WeaponRack.FireTrue")], release=[call("Player/Gun", "WeaponRack.FireFalse")],
                   key=FIRE_KEY)
    controls["children"].append(shoot)

    manager = next(c for c in hud["components"] if c["type"] == "UIManager")
    manager.update({
        "WinDialouge": HUD + "WinPanel", "LoseDialouge": HUD + "LosePanel",
        "loseTitle": HUD + "LosePanel/Title", "wreckTitle": HUD + "LosePanel/WreckTitle",
        "alertPopup": HUD + "Alert", "playerHealthSlider": HUD + "HealthBar", "changeImg": HUD + "HealthWarning",
        "missionPanel": BOARD, "acceptBtn": BOARD + "/Accept", "rejectBtn": BOARD + "/Reject",
        "rejectPos": BOARD + "/RejectAlone", "rejectposition": BOARD + "/RejectBeside",
        "missionText": BOARD + "/Statement", "timer": HUD + "MissionTimer",
        "targetAchievedText": HUD + "MissionTimer/Progress/Count", "missionPickups": "Pickups", "missionTasks": content_roots(),
        "coinEffect": "Player/CoinBurst/Sparkle", "playerShootBtn": roam.CONTROLS + "Shoot", "playerGun": "Player/Gun",
        "anim": "Player", "missionCompletePopup": [HUD + "MissionPassed"], "missioncomPletePopers": HUD + "Confetti",
        "Winaudio": HUD + "WinAudio", "mainAudio": "Player", "carAudio": "MainCamera",
        "timerSeconds": HUD + "MissionTimer/Seconds/Text", "timerColor": "#FFFFFF", "timerWarningColor": "#FF5252",
        "missionTerms": BOARD + "/Terms",
    })
    return hud


def seconds_left(roam):
    """The mission's whole seconds left (red in the last 5), under its time bar beside the count:
    clear of the coin box on a 16:9 screen too."""
    return obj("Seconds", components=[
        roam.rect([0.5, 0], [150, -32], [104, 44]), {"type": "Image", "color": "#00000099", "sprite": "rounded"}],
        children=[obj("Text", components=[roam.stretch(), roam.text("", 34)])])


def offer_terms(roam):
    """The offered mission's time limit and its reward, under the statement."""
    return obj("Terms", components=[roam.rect([0.5, 1], [0, -145], [560, 40]), roam.text("", 26, "#FFD54F")])


def button_of(o):
    return next(c for c in o["components"] if c["type"] == "Button")


# ---- the city ------------------------------------------------------------------------------------

def tag_city(objects, templates):
    """Lampposts and signal poles are "Pole" (a driven vehicle that hits one loses health); the
    ground, sidewalks and lots are "Ground", not untagged scenery, so driving over them and
    landing on them costs nothing."""
    templates["Lamppost"]["tag"] = "Pole"
    templates["TrafficLight"]["tag"] = "Pole"

    def walk(o):
        if o.get("layer") == LAYER_GROUND and "tag" not in o:
            o["tag"] = "Ground"
        for c in o.get("children") or []:
            walk(c)
    for o in objects:
        walk(o)
    return objects
