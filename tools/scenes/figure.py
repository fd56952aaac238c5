"""The walking figure every scene generator shares: pivot joints named as the figure animator's
pose channels expect (content/animators/Figure.json), each holding its visible limb below it.

figure() gives the figure's body as one object, standing with its feet at its origin. With
`animated` it carries its own Animator {"controller": "Figure"} and PoseRig; the player object
carries those itself (put animated() on it and the body as its child).

The torso, the head (face and hair) and the shoes are modelled meshes (figure-*.json, written
here on first use); the limbs are capsules, the hands small spheres: the animator poses joints,
so what hangs under them is free to change as long as the joints keep their names and places.
"""
import functools
import math

from modelkit import Mesh, loft

SKIN = (1.0, 1.0, 1.0, 1.0)
CLOTH = (1.0, 1.0, 1.0, 1.0)
COLLAR = (0.78, 0.78, 0.78, 1.0)
HAIR = (0.23, 0.16, 0.12, 0.0)
SOLE = (0.12, 0.12, 0.12, 0.0)


@functools.lru_cache(maxsize=None)
def models():
    """Writes the figure's models; their (name, size, centre) by part."""
    torso = Mesh()
    # Waist, belly, chest, shoulders, the slope to the neck, the collar (height, half width,
    # half depth, forward offset), in the spine joint's frame.
    loft(torso, [(-0.03, 0.16, 0.1, 0), (0.12, 0.17, 0.11, 0.005), (0.3, 0.2, 0.125, 0.015), (0.43, 0.215, 0.11, 0),
                 (0.5, 0.13, 0.085, -0.005), (0.53, 0.065, 0.06, 0)],
         lambda j, a: COLLAR if j >= 4 else CLOTH, sides=10)
    head = Mesh()
    rings = [(-0.13, 0.045, 0.045, 0.035), (-0.09, 0.085, 0.09, 0.012), (-0.02, 0.1, 0.11, 0), (0.05, 0.105, 0.115, -0.005),
             (0.11, 0.09, 0.1, -0.012), (0.15, 0.04, 0.05, -0.015)]

    def head_colour(j, a):
        if a is None:
            return HAIR if j else SKIN
        back = math.cos(a) < -0.2
        return HAIR if j >= 3 or (j == 2 and back) or (j == 1 and math.cos(a) < -0.7) else SKIN

    loft(head, rings, head_colour, sides=10)
    # A nose and a mouth, so the head has a front.
    tip, l, r, low = (0, -0.015, 0.145), (-0.022, 0.02, 0.108), (0.022, 0.02, 0.108), (0, -0.035, 0.112)
    for a, b in ((l, r), (r, low), (low, l)):
        head.tri(*_outward(a, b, tip, (0, -0.01, 0.1)), SKIN)
    shoe = Mesh()
    loft(shoe, [(-0.11, 0.05, 0.045, 0), (0.0, 0.058, 0.045, 0), (0.09, 0.052, 0.032, -0.012), (0.15, 0.03, 0.018, -0.025)],
         lambda j, a: SOLE if a is not None and math.cos(a) < -0.5 else CLOTH, axis="z", sides=8)
    return {"torso": torso.write("figure-torso"), "head": head.write("figure-head"), "shoe": shoe.write("figure-shoe")}


def _outward(a, b, c, inside):
    u = [b[i] - a[i] for i in range(3)]
    w = [c[i] - a[i] for i in range(3)]
    n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
    out = [a[i] - inside[i] for i in range(3)]
    return (a, b, c) if sum(n[i] * out[i] for i in range(3)) >= 0 else (a, c, b)


def modelled(name, part, at, material):
    """A part drawn by one of the figure's models, `at` being its joint-frame origin."""
    made = models()[part]
    return {"name": name, "position": [round(at[i] + made[2][i], 4) for i in range(3)],
            "components": [{"type": "MeshRenderer", "mesh": {"shape": "Model", "model": made[0], "size": made[1]},
                            "materials": [material]}]}


def _part(name, shape, at, material, **mesh):
    return {"name": name, "position": at,
            "components": [{"type": "MeshRenderer", "mesh": dict(shape=shape, **mesh), "materials": [material]}]}


def _joint(name, at, children):
    return {"name": name, "position": at, "children": children}


def animated(controller="Figure"):
    """The components that make the figure move: its animator and the rig that poses it."""
    return [{"type": "Animator", "controller": controller}, {"type": "PoseRig"}]


def figure(name="Figure", at=(0, 0, 0), yaw=0, shirt="Shirt", trousers="Trousers", skin="Skin", shoes="DarkGrey",
           with_rig=False):
    def arm(side, x):
        return _joint(side + "Shoulder", [x, 0.45, 0], [
            _part("UpperArm", "Capsule", [0, -0.15, 0], shirt, radius=0.065, height=0.34),
            _joint(side + "Elbow", [0, -0.3, 0], [
                _part("Forearm", "Capsule", [0, -0.14, 0], skin, radius=0.05, height=0.3),
                dict(_part("Hand", "Sphere", [0, -0.33, 0.01], skin, radius=0.055), scale=[0.75, 1.25, 0.95])])])

    def leg(side, x):
        return _joint(side + "Hip", [x, -0.05, 0], [
            _part("Thigh", "Capsule", [0, -0.22, 0], trousers, radius=0.08, height=0.48),
            _joint(side + "Knee", [0, -0.45, 0], [
                _part("Shin", "Capsule", [0, -0.22, 0], trousers, radius=0.068, height=0.46),
                modelled("Shoe", "shoe", [0, -0.455, 0.03], shoes)])])

    head = _joint("head", [0, 0.55, 0], [
        _part("Neck", "Cylinder", [0, -0.02, 0], skin, radius=0.05, height=0.1),
        modelled("Face", "head", [0, 0.13, 0], skin)])
    spine = _joint("spine", [0, 0.1, 0], [
        modelled("Torso", "torso", [0, 0, 0], shirt), head, arm("left", -0.22),
        arm("right", 0.22)])
    hips = _joint("hips", [0, 1.0, 0], [
        _part("Pelvis", "Box", [0, -0.02, 0], trousers, size=[0.34, 0.18, 0.2]), spine, leg("left", -0.1),
        leg("right", 0.1)])
    body = {"name": name, "position": list(at), "children": [hips]}
    if yaw:
        body["rotation"] = [0, yaw, 0]
    if with_rig:
        body["components"] = animated()
    return body
