#!/usr/bin/env python3
"""Vehicle bodies as modelled meshes: content/models/body-STYLE.json, one per body style.

A body is drawn from its side view, the way a car designer sketches one: the lower body's
outline (tail, boot deck, bonnet, nose, with the wheel arches cut out of its bottom edge) and
the glasshouse on top of it (windscreen, roof, rear window), each pushed out across the car's
width. The top of each outline leans in (a shoulder on the body, a narrower roof than its
base), so the car reads as rounded from any angle with flat, low-poly faces. The faces carry
their colour: paint (which takes the vehicle's material), dark glass, the bumpers' and sills'
dark plastic and the arches' shadowed inner faces. Wheels, lamps, spoilers and doors stay the scene's own objects.

The models are written beside the scenes by the generators that use them (make_freeroam.py,
make_city.py): `body(style)` writes the style's file (when its content changed) and returns
where to place it. Every run writes the same files.
python3 tools/scenes/bodies.py     writes every style's model
"""
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
MODELS = ROOT / "content" / "models"

# Palette entries: r, g, b, paint weight (paint is the material's colour times the grey).
PAINT = (1.0, 1.0, 1.0, 1.0)
GLASS = (0.11, 0.15, 0.2, 0.0)
TRIM = (0.13, 0.13, 0.14, 0.0)        # bumpers, sills
ARCH = (0.05, 0.05, 0.05, 0.0)        # inside the wheel arches
PALETTE = [PAINT, GLASS, TRIM, ARCH]
P_PAINT, P_GLASS, P_TRIM, P_ARCH = range(4)

# How each style's outline departs from a plain box, as shares of its own sizes:
#   nose: how far the bonnet's front edge drops below the deck (share of the body's height),
#   tail: the same for the boot's rear edge, bevel: the rounding of nose and tail (metres),
#   rake / rear: how far the windscreen / rear window lean (share of the cabin's height),
#   roof: the roof's lean-in each side (metres), crown: an arched roof (metres of rise),
#   open: no roof at all (a windscreen frame), bed: an open load bed behind the cabin (its depth).
SHAPES = {
    "sedan": dict(nose=0.25, tail=0.15, bevel=0.14, rake=1.1, rear=0.9, roof=0.16),
    "hatch": dict(nose=0.3, tail=0.05, bevel=0.16, rake=0.95, rear=0.12, roof=0.16),
    "van": dict(nose=0.1, tail=0.0, bevel=0.12, rake=0.45, rear=0.02, roof=0.1),
    "coupe": dict(nose=0.35, tail=0.25, bevel=0.14, rake=1.4, rear=1.8, roof=0.18),
    "wedge": dict(nose=0.85, tail=0.2, bevel=0.06, rake=2.4, rear=1.2, roof=0.22),
    "racer": dict(nose=0.55, tail=0.2, bevel=0.1, rake=1.7, rear=1.6, roof=0.2),
    "lifted": dict(nose=0.05, tail=0.0, bevel=0.06, rake=0.35, rear=0.0, roof=0.06),
    "suv": dict(nose=0.15, tail=0.05, bevel=0.14, rake=0.75, rear=0.15, roof=0.12),
    "round": dict(nose=0.5, tail=0.5, bevel=0.3, rake=1.2, rear=1.2, roof=0.2, crown=0.18),
    "limo": dict(nose=0.22, tail=0.12, bevel=0.14, rake=1.0, rear=0.8, roof=0.14),
    "pickup": dict(nose=0.12, tail=0.0, bevel=0.1, rake=0.5, rear=0.0, roof=0.1, bed=0.55),
    "roadster": dict(nose=0.45, tail=0.3, bevel=0.16, rake=1.6, rear=0.0, roof=0.0, open=True),
}


def wheel_arch(axle_z, wheel_y, radius, floor_y, steps=7):
    """Points over a wheel along the body's bottom edge, rear to front: the arch's circle where it
    rises above the floor line."""
    arch_r = radius + 0.07
    s = max(-1.0, min(1.0, (floor_y - wheel_y) / arch_r))
    start = math.pi - math.asin(s)
    end = math.asin(s)
    return [(axle_z + arch_r * math.cos(start + (end - start) * i / steps),
             wheel_y + arch_r * math.sin(start + (end - start) * i / steps)) for i in range(steps + 1)]


def lower_outline(L, floor, top, axle, wheel_y, radius, sh):
    """The lower body's side outline (z forward, y up), counter-clockwise seen from the right."""
    H = top - floor
    b = sh["bevel"]
    nose_top = top - sh["nose"] * H
    tail_top = top - sh["tail"] * H
    pts = [(-L / 2, floor + 0.08)]
    pts += wheel_arch(-axle, wheel_y, radius, floor)
    pts += wheel_arch(axle, wheel_y, radius, floor)
    pts += [(L / 2 - 0.02, floor + 0.04), (L / 2, floor + 0.12)]
    if sh.get("crown"):
        # A round nose and tail: a quarter ellipse each, up from the bumpers to the deck.
        steps, reach = 6, L * 0.22
        for i in range(steps + 1):
            a = math.pi / 2 * i / steps
            pts.append((L / 2 - reach * (1 - math.cos(a)), floor + 0.12 + (top - floor - 0.12) * math.sin(a)))
        for i in range(steps + 1):
            a = math.pi / 2 * i / steps
            pts.append((-L / 2 + reach * (1 - math.sin(a)), floor + 0.08 + (top - floor - 0.08) * math.cos(a)))
        return dedupe(pts)
    pts += [(L / 2, nose_top - b), (L / 2 - b, nose_top)]
    # The bonnet rises from the nose to the deck at the windscreen's foot.
    pts += [(L * 0.18, top)]
    pts += [(-L / 2 + b + 0.3, top), (-L / 2 + b * 0.4, tail_top), (-L / 2, tail_top - b)]
    return dedupe(pts)


def glass_outline(top, cab_len, cab_h, cab_z, sh):
    """The glasshouse's side outline over the deck, counter-clockwise seen from the right, and the
    edges that are glass (windscreen, rear window)."""
    back, front = cab_z - cab_len / 2, cab_z + cab_len / 2
    roof_y = top + cab_h
    rake, rear = sh["rake"] * cab_h, sh["rear"] * cab_h
    if sh.get("open"):  # a windscreen frame alone
        return [(front - 0.5, top), (front, top), (front - rake * 0.5, top + cab_h * 0.55),
                (front - rake * 0.5 - 0.08, top + cab_h * 0.55)], "open"
    if sh.get("crown"):
        pts = [(back, top), (front, top)]
        steps = 7
        for i in range(steps + 1):
            a = math.pi * i / steps
            z = cab_z + (cab_len / 2) * math.cos(a) * 0.92
            y = top + cab_h * math.sin(a) ** 0.7
            pts.append((z, y))
        return dedupe(pts), "crown"
    return [(back, top), (front, top), (front - rake, roof_y), (back + rear, roof_y)], "plain"


def dedupe(pts):
    out = []
    for p in pts:
        p = (round(p[0], 4), round(p[1], 4))
        if not out or abs(out[-1][0] - p[0]) + abs(out[-1][1] - p[1]) > 1e-4:
            out.append(p)
    if len(out) > 1 and abs(out[0][0] - out[-1][0]) + abs(out[0][1] - out[-1][1]) < 1e-4:
        out.pop()
    return out


def signed_area(poly):
    return 0.5 * sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                     for i in range(len(poly)))


def triangulate(poly):
    """Ear clipping of a simple polygon (counter-clockwise): index triples."""
    idx = list(range(len(poly)))
    tris = []

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    def inside(p, a, b, c):
        return cross(a, b, p) >= -1e-9 and cross(b, c, p) >= -1e-9 and cross(c, a, p) >= -1e-9

    guard = 0
    while len(idx) > 3 and guard < 10000:
        guard += 1
        for k in range(len(idx)):
            i0, i1, i2 = idx[k - 1], idx[k], idx[(k + 1) % len(idx)]
            a, b, c = poly[i0], poly[i1], poly[i2]
            if cross(a, b, c) <= 1e-9:
                continue
            if any(inside(poly[j], a, b, c) for j in idx if j not in (i0, i1, i2)):
                continue
            tris.append((i0, i1, i2))
            idx.pop(k)
            break
        else:
            break
    if len(idx) == 3:
        tris.append(tuple(idx))
    return tris


class Builder:
    def __init__(self):
        self.vertices = []
        self.faces = []

    def vertex(self, p):
        self.vertices.append(p)
        return len(self.vertices) - 1

    def tri(self, a, b, c, colour, outward):
        pa, pb, pc = self.vertices[a], self.vertices[b], self.vertices[c]
        u = [pb[i] - pa[i] for i in range(3)]
        v = [pc[i] - pa[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        if sum(n[i] * outward[i] for i in range(3)) < 0:
            b, c = c, b
        self.faces.append([a, b, c, colour])

    def extrude(self, outline, half_width, lean_in, colour_of_edge, side_colour):
        """Pushes a side outline (z, y) out across the width: both side faces and the band round
        the edges. `lean_in(y)` narrows the half width with height."""
        if signed_area(outline) < 0:
            outline = outline[::-1]
        right = [self.vertex((half_width - lean_in(y), y, z)) for z, y in outline]
        left = [self.vertex((-(half_width - lean_in(y)), y, z)) for z, y in outline]
        for t in triangulate(outline):
            colour = side_colour(t, outline)
            self.tri(right[t[0]], right[t[1]], right[t[2]], colour, (1, 0, 0))
            self.tri(left[t[0]], left[t[1]], left[t[2]], colour, (-1, 0, 0))
        n = len(outline)
        for i in range(n):
            j = (i + 1) % n
            (z0, y0), (z1, y1) = outline[i], outline[j]
            # The outline runs counter-clockwise: its outside is to the right of each edge.
            out = (0, -(z1 - z0), (y1 - y0))
            colour = colour_of_edge(i, outline[i], outline[j])
            self.tri(right[i], right[j], left[j], colour, out)
            self.tri(right[i], left[j], left[i], colour, out)


def build(style, L, W, floor, top, cab, axle, wheel_y, radius):
    sh = SHAPES[style]
    cab_len, cab_h, cab_z = cab
    b = Builder()
    shoulder = 0.0  # flat sides: a lean on the long side triangles would streak them
    low = lower_outline(L, floor, top, axle, wheel_y, radius, sh)

    def body_edge(i, p, q):
        (z0, y0), (z1, y1) = p, q
        if arch_edge(p, q):
            return P_ARCH
        if max(y0, y1) <= floor + 0.13 and abs(z1 - z0) > 1e-3:
            return P_TRIM  # the sill
        if min(y0, y1) < floor + 0.2 and (abs(z0) > L / 2 - 0.06 or abs(z1) > L / 2 - 0.06):
            return P_TRIM  # the bumpers' lower lips
        return P_PAINT

    def arch_edge(p, q):
        # Both ends on the arch's circle, above the floor line.
        for az in (-axle, axle):
            if all(math.hypot(z - az, y - wheel_y) < radius + 0.075 for z, y in (p, q)) \
                    and any(y > floor + 0.01 for z, y in (p, q)):
                return True
        return False

    def body_side(t, outline):
        return P_PAINT  # one colour: the ear-clipped triangles are long, a shade by height streaks

    b.extrude(low, W / 2, lambda y: shoulder * max(0.0, (y - (top - 0.12)) / 0.12), body_edge, body_side)

    if sh.get("bed"):
        # The load bed: low walls round an open floor behind the cabin, over the rear axle.
        bed_back, bed_front = -L / 2 + 0.05, cab_z - cab_len / 2 - 0.05
        wall_y = top + cab_h * 0.35
        for side in (-1, 1):
            wall = [(bed_back, top - 0.01), (bed_front, top - 0.01), (bed_front, wall_y), (bed_back, wall_y)]
            bw = Builder()
            b_off = len(b.vertices)
            bw.extrude(wall, 0.05, lambda y: 0.0, lambda i, p, q: P_PAINT, lambda t, o: P_PAINT)
            for v in bw.vertices:
                b.vertices.append((v[0] + side * (W / 2 - 0.07), v[1], v[2]))
            b.faces += [[f[0] + b_off, f[1] + b_off, f[2] + b_off, f[3]] for f in bw.faces]
        tail = [(bed_back - 0.04, top - 0.01), (bed_back + 0.06, top - 0.01), (bed_back + 0.06, wall_y), (bed_back - 0.04, wall_y)]
        b_off = len(b.vertices)
        bt = Builder()
        bt.extrude(tail, W / 2 - 0.04, lambda y: 0.0, lambda i, p, q: P_PAINT, lambda t, o: P_PAINT)
        b.vertices += bt.vertices
        b.faces += [[f[0] + b_off, f[1] + b_off, f[2] + b_off, f[3]] for f in bt.faces]

    glass, kind = glass_outline(top - 0.005, cab_len, cab_h, cab_z, sh)
    base_half = W / 2 - 0.06
    roof_in = sh["roof"]

    def glass_edge(i, p, q):
        (z0, y0), (z1, y1) = p, q
        if kind == "open":
            return P_GLASS if abs(y1 - y0) > 0.05 and max(z0, z1) > cab_z else P_TRIM
        if abs(y0 - top) < 0.02 and abs(y1 - top) < 0.02:
            return P_PAINT  # the base, hidden on the deck
        if kind == "crown":
            return P_PAINT if min(y0, y1) > top + cab_h * 0.82 else P_GLASS
        return P_PAINT if abs(y1 - y0) < 0.02 else P_GLASS  # the roof is painted, the screens glass

    def glass_side(t, outline):
        return P_GLASS if kind != "open" else P_TRIM

    b.extrude(glass, base_half, lambda y: roof_in * max(0.0, (y - top) / max(cab_h, 1e-3)), glass_edge, glass_side)
    return b


def normalised(builder):
    """The vertices in the unit box, with the box's size and centre in the vehicle's frame."""
    lo = [min(v[i] for v in builder.vertices) for i in range(3)]
    hi = [max(v[i] for v in builder.vertices) for i in range(3)]
    size = [hi[i] - lo[i] for i in range(3)]
    centre = [(hi[i] + lo[i]) / 2 for i in range(3)]
    verts = [[round((v[i] - centre[i]) / size[i], 4) for i in range(3)] for v in builder.vertices]
    for v in verts:
        for i in range(3):
            v[i] = max(-0.5, min(0.5, v[i]))
    return verts, size, centre


def body(style, L, W, floor, top, cab, axle, wheel_y, radius, name=None):
    """Writes content/models/NAME.json (body-STYLE by default) for a body of these sizes (the
    vehicle's frame: x right, y up, z forward; `cab` = (length, height, centre z) of the
    glasshouse) and returns its model name, size and centre for a mesh renderer."""
    builder = build(style, L, W, floor, top, cab, axle, wheel_y, radius)
    verts, size, centre = normalised(builder)
    name = name or "body-" + style
    doc = {"vertices": verts, "palette": [list(p) for p in PALETTE], "faces": builder.faces}
    text = json.dumps(doc, separators=(",", ":")) + "\n"
    MODELS.mkdir(parents=True, exist_ok=True)
    path = MODELS / (name + ".json")
    if not path.exists() or path.read_text() != text:
        path.write_text(text)
    return name, [round(s, 3) for s in size], [round(c, 3) for c in centre]


if __name__ == "__main__":
    import make_freeroam as roam
    for style in roam.STYLES:
        print(roam.body_of(style)[0])
