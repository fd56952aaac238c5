"""The walking figure every scene generator shares: pivot joints named as the figure animator's
pose channels expect (content/animators/Figure.json), each holding its visible limb below it.

figure() gives the figure's body as one object, standing with its feet at its origin. With
`animated` it carries its own Animator {"controller": "Figure"} and PoseRig; the player object
carries those itself (put animated() on it and the body as its child).
"""


def _part(name, shape, at, material, **mesh):
    return {"name": name, "position": at,
            "components": [{"type": "MeshRenderer", "mesh": dict(shape=shape, **mesh), "materials": [material]}]}


def _joint(name, at, children):
    return {"name": name, "position": at, "children": children}


def animated(controller="Figure"):
    """The components that make the figure move: its animator and the rig that poses it."""
    return [{"type": "Animator", "controller": controller}, {"type": "PoseRig"}]


def figure(name="Figure", at=(0, 0, 0), yaw=0, shirt="Shirt", trousers="Trousers", skin="Skin", shoes="DarkGrey",
           hair="Hair", with_rig=False):
    def arm(side, x):
        return _joint(side + "Shoulder", [x, 0.45, 0], [
            _part("UpperArm", "Capsule", [0, -0.15, 0], shirt, radius=0.065, height=0.34),
            _joint(side + "Elbow", [0, -0.3, 0], [
                _part("Forearm", "Capsule", [0, -0.14, 0], skin, radius=0.055, height=0.3)])])

    def leg(side, x):
        return _joint(side + "Hip", [x, -0.05, 0], [
            _part("Thigh", "Capsule", [0, -0.22, 0], trousers, radius=0.08, height=0.48),
            _joint(side + "Knee", [0, -0.45, 0], [
                _part("Shin", "Capsule", [0, -0.22, 0], trousers, radius=0.068, height=0.46),
                _part("Shoe", "Box", [0, -0.45, 0.06], shoes, size=[0.12, 0.08, 0.26])])])

    head = _joint("head", [0, 0.55, 0], [
        _part("Neck", "Cylinder", [0, -0.02, 0], skin, radius=0.05, height=0.1),
        _part("Face", "Sphere", [0, 0.13, 0], skin, radius=0.13),
        _part("Hair", "Box", [0, 0.2, -0.02], hair, size=[0.24, 0.08, 0.24])])
    spine = _joint("spine", [0, 0.1, 0], [
        _part("Torso", "Box", [0, 0.24, 0], shirt, size=[0.42, 0.52, 0.24]), head, arm("left", -0.22),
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
