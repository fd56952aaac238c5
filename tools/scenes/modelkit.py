"""Low-poly modelled meshes built in code: content/models/NAME.json (see
platform/render/ModelLibrary.h for the format). Faces are added in metres, in the model's own
frame, and written into the unit box."""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
MODELS = ROOT / "content" / "models"


class Mesh:
    """Vertices and faces in the model's own frame (metres); written into the unit box."""

    def __init__(self):
        self.vertices = []
        self.faces = []
        self.palette = []

    def colour(self, c):
        if c not in self.palette:
            self.palette.append(c)
        return self.palette.index(c)

    def quad(self, a, b, c, d, colour):
        """Four corners counter-clockwise seen from the side the face looks to."""
        k = len(self.vertices)
        self.vertices += [a, b, c, d]
        i = self.colour(colour)
        self.faces += [[k, k + 1, k + 2, i], [k, k + 2, k + 3, i]]

    def tri(self, a, b, c, colour):
        k = len(self.vertices)
        self.vertices += [a, b, c]
        self.faces.append([k, k + 1, k + 2, self.colour(colour)])

    def box(self, lo, hi, colour, bottom=False, top_colour=None):
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        self.quad((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1), colour)  # +z
        self.quad((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0), colour)  # -z
        self.quad((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1), colour)  # +x
        self.quad((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0), colour)  # -x
        self.quad((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0), top_colour or colour)  # +y
        if bottom:
            self.quad((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1), colour)

    def write(self, name, frame=None):
        """Writes content/models/NAME.json with the vertices scaled from `frame` (low, high
        corners; the mesh's own bounds by default) into the unit box."""
        lo, hi = frame or ([min(v[i] for v in self.vertices) for i in range(3)],
                           [max(v[i] for v in self.vertices) for i in range(3)])
        verts = [[round(min(0.5, max(-0.5, (v[i] - lo[i]) / (hi[i] - lo[i]) - 0.5)), 4) for i in range(3)]
                 for v in self.vertices]
        doc = {"vertices": verts, "palette": [list(p) for p in self.palette], "faces": self.faces}
        text = json.dumps(doc, separators=(",", ":")) + "\n"
        MODELS.mkdir(parents=True, exist_ok=True)
        path = MODELS / (name + ".json")
        if not path.exists() or path.read_text() != text:
            path.write_text(text)
        size = [round(hi[i] - lo[i], 3) for i in range(3)]
        centre = [round((hi[i] + lo[i]) / 2, 3) for i in range(3)]
        return name, size, centre


def oriented_quad(m, a, b, c, d, normal_xz, colour, normal_y=0.0):
    u = [b[i] - a[i] for i in range(3)]
    w = [d[i] - a[i] for i in range(3)]
    n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
    if n[0] * normal_xz[0] + n[1] * normal_y + n[2] * normal_xz[1] < 0:
        a, b, c, d = a, d, c, b
    m.quad(a, b, c, d, colour)


def fix_winding(m, first, centre):
    """Turns the faces from `first` on to look away from `centre` (a convex part), or away from
    the y axis when there is none (a trunk, a post)."""
    for f in m.faces[first:]:
        a, b, c = (m.vertices[i] for i in f[:3])
        u = [b[i] - a[i] for i in range(3)]
        w = [c[i] - a[i] for i in range(3)]
        n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
        mid = [(a[i] + b[i] + c[i]) / 3 for i in range(3)]
        out = (mid[0], 0.0, mid[2]) if centre is None else [mid[i] - centre[i] for i in range(3)]
        if sum(n[i] * out[i] for i in range(3)) < 0:
            f[1], f[2] = f[2], f[1]


def loft(m, rings, colour_of, axis="y", sides=8, caps=(True, True)):
    """A closed tube through rings (along, half width, half depth, offset): a rounded section
    of `sides` points at each, joined by quads, its ends capped. `colour_of(ring, angle)` gives
    each band's colour. Along y the section lies in x (width) and z (depth, offset along z); along z
    it lies in x and y (offset along y)."""
    def point(ring, k):
        t, hw, hd, off = ring
        a = 2 * math.pi * (k + 0.5) / sides
        x, q = hw * math.sin(a), hd * math.cos(a) + off
        return (x, t, q) if axis == "y" else (x, q, t)

    first = len(m.faces)
    for j in range(len(rings) - 1):
        for k in range(sides):
            a, b = point(rings[j], k), point(rings[j], k + 1)
            c, d = point(rings[j + 1], k + 1), point(rings[j + 1], k)
            mid_ring = rings[j]
            centre = (0, mid_ring[0], mid_ring[3]) if axis == "y" else (0, mid_ring[3], mid_ring[0])
            mid = [(a[i] + b[i] + c[i] + d[i]) / 4 for i in range(3)]
            out = [mid[i] - centre[i] for i in range(3)]
            if axis == "y":
                out[1] = 0
            else:
                out[2] = 0
            oriented_quad(m, a, b, c, d, (out[0], out[2]), colour_of(j, 2 * math.pi * (k + 0.5) / sides), normal_y=out[1])
    for end, ring, sign in ((0, rings[0], -1), (1, rings[-1], 1)):
        if not caps[end]:
            continue
        pts = [point(ring, k) for k in range(sides)]
        for k in range(1, sides - 1):
            a, b, c = pts[0], pts[k], pts[k + 1]
            u = [b[i] - a[i] for i in range(3)]
            w = [c[i] - a[i] for i in range(3)]
            n = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
            along = n[1] if axis == "y" else n[2]
            if along * sign < 0:
                b, c = c, b
            m.tri(a, b, c, colour_of(len(rings) - 1 if end else 0, None))
    return first
