"""The walking figure every scene generator shares: pivot joints named as the figure animator's
pose channels expect (content/animators/Figure.json), each holding its visible limb below it.

figure() gives the figure's body as one child object; put an Animator {"controller": "Figure"}
and a PoseRig on the object that owns it (the player object carries its animator itself).
The body stands with its feet at y = 0 of the returned object.
"""


def _part(name, shape, at, materials, **mesh):
    return {"name": name, "position": at,
            "components": [{"type": "MeshRenderer", "mesh": dict(shape=shape, **mesh), "materials": materials}]}


def _joint(name, at, children):
    return {"name": name, "position": at, "children": children}


def figure(name="Figure", shirt="PlayerSuit", trousers="DarkGrey", skin="Sandstone", shoes="Black", at=(0, 0, 0)):
    def arm(side, x):
        return _joint(side + "Shoulder", [x, 0.45, 0], [
            _part("UpperArm", "Capsule", [0, -0.15, 0], [shirt], radius=0.065, height=0.34),
            _joint(side + "Elbow", [0, -0.3, 0], [
                _part("Forearm", "Capsule", [0, -0.13, 0], [skin], radius=0.055, height=0.3)])])

    def leg(side, x):
        return _joint(side + "Hip", [x, -0.05, 0], [
            _part("Thigh", "Capsule", [0, -0.22, 0], [trousers], radius=0.085, height=0.48),
            _joint(side + "Knee", [0, -0.45, 0], [
                _part("Shin", "Capsule", [0, -0.22, 0], [trousers], radius=0.07, height=0.46),
                _part("Shoe", "Box", [0, -0.47, 0.05], [shoes], size=[0.12, 0.08, 0.24])])])

    spine = _joint("spine", [0, 0.1, 0], [
        _part("Torso", "Box", [0, 0.25, 0], [shirt], size=[0.42, 0.55, 0.24]),
        _joint("head", [0, 0.55, 0], [
            _part("Neck", "Cylinder", [0, 0.03, 0], [skin], radius=0.06, height=0.1),
            _part("Face", "Sphere", [0, 0.17, 0], [skin], radius=0.13)]),
        arm("left", -0.27), arm("right", 0.27)])
    hips = _joint("hips", [0, 1.0, 0], [
        _part("Pelvis", "Box", [0, 0.02, 0], [trousers], size=[0.36, 0.18, 0.22]),
        spine, leg("left", -0.1), leg("right", 0.1)])
    return {"name": name, "position": list(at), "children": [hips]}


def animated(controller="Figure"):
    """The components that make the figure move: its animator and the rig that poses it."""
    return [{"type": "Animator", "controller": controller}, {"type": "PoseRig"}]
