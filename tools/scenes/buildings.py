#!/usr/bin/env python3
"""The city's buildings and street furniture as modelled meshes: content/models/NAME.json.

A building is stacked from a few models, each drawn instanced however many buildings use it:
a ground floor (a shop front, or an entrance with its doors), as many storeys as its height
holds (one storey model scaled to the storey's height, so windows keep their proportions
whatever the building's height), and a roof with a parapet on top. Each side of a storey has
BAYS window bays; a storey is a ring of walls with its windows set back into them (the reveals
shaded darker, as the light reaches less far in) and no floor or ceiling: the storey below and
the roof close it. Walls take the building's material (its colour by district); glass, frames
and the roof's own colours are baked into the palette.

The furniture (bench, bin, tree) is one model each, so a street full of them costs one draw
call a kind.

python3 tools/scenes/buildings.py     writes every model
"""
import math

from modelkit import Mesh, fix_winding, loft, oriented_quad

BAYS = 5            # window bays along each side of a storey
GROUND_FLOOR = 4.2  # metres: a shop front's height aimed for (see floors())
STOREY = 3.4        # metres: a storey's height aimed for (the storeys fill the height exactly)
PARAPET = 1.0       # metres: the roof model's height above the top storey
RECESS = 0.012      # how deep (share of the width) a ground floor's windows and doors are set in
SHADOW_INSET = 0.1  # metres: a building casts its shadow from a plain box (drawn into the shadow
                    # maps only) this far inside its walls, so they are not shadowed by it; its
                    # models cast none

# Palette entries: r, g, b, paint weight (1: the material's colour times the grey).
WALL = (1.0, 1.0, 1.0, 1.0)
REVEAL = (0.62, 0.62, 0.62, 1.0)      # the window's reveals, in the wall's shade
TRIM = (0.82, 0.82, 0.82, 1.0)        # sills, bands, cornices: the wall a shade darker
GLASS = (0.16, 0.22, 0.3, 0.0)
GLASS_LIT = (0.36, 0.46, 0.55, 0.0)   # a shop window, brighter (the shop lit inside)
FRAME = (0.88, 0.88, 0.85, 0.0)       # white window frames
DOOR = (0.3, 0.2, 0.14, 0.0)
FASCIA = (0.15, 0.3, 0.32, 0.0)       # the shop sign band
ROOF_DECK = (0.3, 0.29, 0.28, 0.0)
COPING = (0.62, 0.61, 0.58, 0.0)      # the stones on top of a parapet
PLINTH = (0.32, 0.31, 0.3, 0.0)       # the dark band at the foot of a wall: the ground's shadow
WOOD = (0.55, 0.36, 0.2, 0.0)
METAL = (0.22, 0.24, 0.26, 0.0)
BARK = (0.36, 0.25, 0.18, 0.0)
LEAF = (1.0, 1.0, 1.0, 1.0)           # a crown takes its material (green, autumn, ...)
LEAF_SHADE = (0.7, 0.7, 0.7, 1.0)     # its underside, out of the sky's light


# ---- walls with openings ---------------------------------------------------------------------
# A wall is drawn in its own 2D frame (u along it, v up), then turned onto a side of the unit
# storey: u runs counter-clockwise round the building seen from above, the wall faces outwards.

SIDES = (  # origin of u, direction of u, the outward normal (x, z)
    ((-0.5, 0.5), (1, 0), (0, 1)),    # north, east, south, west
    ((0.5, 0.5), (0, -1), (1, 0)),
    ((0.5, -0.5), (-1, 0), (0, -1)),
    ((-0.5, -0.5), (0, 1), (-1, 0)),
)


def _place(side, u, v, depth=0.0):
    """A point on a side's wall: u in 0..1 along it, v the height, depth set back (unit)."""
    (ox, oz), (dx, dz), (nx, nz) = SIDES[side]
    return (ox + dx * u - nx * depth, v, oz + dz * u - nz * depth)


def _wall_quad(m, side, u0, u1, v0, v1, colour, depth=0.0):
    # Wound by the side's outward normal: counter-clockwise seen from outside.
    a, b, c, d = (_place(side, u0, v0, depth), _place(side, u1, v0, depth),
                  _place(side, u1, v1, depth), _place(side, u0, v1, depth))
    oriented_quad(m, a, b, c, d, SIDES[side][2], colour)


def _opening(m, side, u0, u1, v0, v1, depth, inner, reveal=REVEAL, sill=None):
    """A hole in a wall from u0..u1, v0..v1, set back `depth`, filled with `inner` at its back."""
    (nx, nz) = SIDES[side][2]
    _wall_quad(m, side, u0, u1, v0, v1, inner, depth)
    # The reveals face into the opening: left and right along u, the head down, the sill up.
    p = lambda u, v, t: _place(side, u, v, t)
    (dx, dz) = SIDES[side][1]
    oriented_quad(m, p(u0, v0, 0), p(u0, v0, depth), p(u0, v1, depth), p(u0, v1, 0), (dx, dz), reveal)
    oriented_quad(m, p(u1, v0, 0), p(u1, v0, depth), p(u1, v1, depth), p(u1, v1, 0), (-dx, -dz), reveal)
    oriented_quad(m, p(u0, v1, 0), p(u1, v1, 0), p(u1, v1, depth), p(u0, v1, depth), (0, 0), reveal, normal_y=-1)
    oriented_quad(m, p(u0, v0, 0), p(u1, v0, 0), p(u1, v0, depth), p(u0, v0, depth), (0, 0), sill or reveal,
                   normal_y=1)


def _facade(m, side, bays, v0, v1, window, depth, inner, wall=WALL, sill=None, door_bay=None, door=None):
    """One side from height v0 to v1: bays of `window` = (width share of a bay, bottom, top) as
    shares of the height; door_bay gets `door` = (width share, top share) instead."""
    bay = 1.0 / bays
    h = v1 - v0
    _, w_lo, w_hi = window
    # The bands under and over the windows run the whole side; the piers stand between them.
    _wall_quad(m, side, 0, 1, v0, v0 + h * w_lo, wall)
    _wall_quad(m, side, 0, 1, v0 + h * w_hi, v1, wall)
    for k in range(bays):
        share, lo, hi = window
        if k == door_bay:
            share, lo, hi = door[0], 0.0, door[1]
        a = bay * (k + (1 - share) / 2)
        b = bay * (k + (1 + share) / 2)
        left = bay * k
        right = bay * (k + 1)
        _wall_quad(m, side, left, a, v0 + h * w_lo, v0 + h * w_hi, wall)
        _wall_quad(m, side, b, right, v0 + h * w_lo, v0 + h * w_hi, wall)
        if k == door_bay:
            # The door reaches below the window band: fill round it in the lower band's place.
            _opening(m, side, a, b, v0 + h * lo, v0 + h * hi, depth, DOOR)
        else:
            _opening(m, side, a, b, v0 + h * lo, v0 + h * hi, depth, inner, sill=sill)


PROUD = 0.012   # how far (share of the width) a sill stands out of an upper storey's wall


def storey(name, window, sill=FRAME, glass=GLASS):
    """A storey's ring of walls: unit box, BAYS windows a side. Its windows are not holes but
    glass laid on the wall under a shadowed head, over a sill that stands out: a third of the
    triangles of a recessed window (storeys are the most drawn models), and from across a
    street it reads the same."""
    m = Mesh()
    share, lo, hi = window
    glass_at, shade = -PROUD / 4, 0.12   # the glass just off the wall; the head's shadow share
    for side in range(4):
        p = lambda u, v, t: _place(side, u, v, t)
        for k in range(BAYS):
            a, b = (k + (1 - share) / 2) / BAYS, (k + (1 + share) / 2) / BAYS
            v0, v1 = -0.5 + lo, -0.5 + hi
            head = v1 - (v1 - v0) * shade
            _wall_quad(m, side, a, b, v0, head, glass, glass_at)
            _wall_quad(m, side, a, b, head, v1, REVEAL if glass == GLASS else GLASS, glass_at)
            # The sill: its top and its front, a little wider than the window.
            sa, sb, sv = a - 0.01, b + 0.01, v0 - 0.035
            oriented_quad(m, p(sa, v0, 0), p(sb, v0, 0), p(sb, v0, -PROUD), p(sa, v0, -PROUD), (0, 0), sill, normal_y=1)
            _wall_quad(m, side, sa, sb, sv, v0, sill, -PROUD)
        # The wall after what lies on it: drawn in this order, the covered part of the wall is
        # never shaded.
        _wall_quad(m, side, 0, 1, -0.5, 0.5, WALL)
    return m.write(name, ((-0.5 - PROUD, -0.5, -0.5 - PROUD), (0.5 + PROUD, 0.5, 0.5 + PROUD)))


def shop_front(name):
    """A ground floor of shops: big lit windows over a dark plinth, a sign band above them, a
    door in the middle bay of each side."""
    m = Mesh()
    for side in range(4):
        bay = 1.0 / BAYS
        plinth, glass_top, band_lo, band_hi = 0.06, 0.66, 0.72, 0.9
        _wall_quad(m, side, 0, 1, -0.5, -0.5 + plinth, PLINTH)
        _wall_quad(m, side, 0, 1, -0.5 + band_hi, 0.5, WALL)
        _wall_quad(m, side, 0, 1, -0.5 + glass_top, -0.5 + band_lo, WALL)
        # The sign band stands proud of the wall.
        p = lambda u, v, t: _place(side, u, v, t)
        out = -0.025
        _wall_quad(m, side, 0, 1, -0.5 + band_lo, -0.5 + band_hi, FASCIA, out)
        (dx, dz) = SIDES[side][1]
        oriented_quad(m, p(0, -0.5 + band_hi, 0), p(1, -0.5 + band_hi, 0), p(1, -0.5 + band_hi, out),
                       p(0, -0.5 + band_hi, out), (0, 0), TRIM, normal_y=1)
        oriented_quad(m, p(0, -0.5 + band_lo, 0), p(1, -0.5 + band_lo, 0), p(1, -0.5 + band_lo, out),
                       p(0, -0.5 + band_lo, out), (0, 0), FASCIA, normal_y=-1)
        for k in range(BAYS):
            a, b = bay * k + bay * 0.08, bay * (k + 1) - bay * 0.08
            _wall_quad(m, side, bay * k, a, -0.5 + plinth, -0.5 + glass_top, WALL)
            _wall_quad(m, side, b, bay * (k + 1), -0.5 + plinth, -0.5 + glass_top, WALL)
            if k == BAYS // 2:
                _opening(m, side, a, b, -0.5 + plinth, -0.5 + glass_top, RECESS, DOOR)
            else:
                _opening(m, side, a, b, -0.5 + plinth, -0.5 + glass_top, RECESS, GLASS_LIT, sill=PLINTH)
    # The sign band stands proud of the walls: it is the model's outline.
    return m.write(name, ((-0.525, -0.5, -0.525), (0.525, 0.5, 0.525)))


def entrance(name, window):
    """A ground floor of flats or offices: a plinth, windows, and a door in the middle bay."""
    m = Mesh()
    for side in range(4):
        _wall_quad(m, side, 0, 1, -0.5, -0.44, PLINTH)
        _facade(m, side, BAYS, -0.44, 0.5, window, RECESS, GLASS, sill=FRAME, door_bay=BAYS // 2, door=(0.45, 0.78))
    return m.write(name, ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)))


def roof(name):
    """The roof deck with a parapet round it, coping on top."""
    m = Mesh()
    t, deck = 0.015, -0.3  # parapet thickness (share of the width), the deck's height
    for side in range(4):
        _wall_quad(m, side, 0, 1, -0.5, 0.5, TRIM)          # outside
        p = lambda u, v, d: _place(side, u, v, d)
        (nx, nz) = SIDES[side][2]
        oriented_quad(m, p(t, deck, t), p(1 - t, deck, t), p(1 - t, 0.5, t), p(t, 0.5, t), (-nx, -nz), WALL)
        oriented_quad(m, p(0, 0.5, 0), p(1, 0.5, 0), p(1 - t, 0.5, t), p(t, 0.5, t), (0, 0), COPING, normal_y=1)
    m.quad((-0.5 + t, deck, 0.5 - t), (0.5 - t, deck, 0.5 - t), (0.5 - t, deck, -0.5 + t), (-0.5 + t, deck, -0.5 + t),
           ROOF_DECK)
    return m.write(name, ((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)))


# ---- furniture ---------------------------------------------------------------------------------

def bench(name="bench"):
    """A park bench, 1.8 m long (x), seat facing +z."""
    m = Mesh()
    for x in (-0.75, 0.75):
        m.box((x - 0.04, 0.0, -0.2), (x + 0.04, 0.42, 0.2), METAL)        # legs and arm frame
        m.box((x - 0.04, 0.42, -0.24), (x + 0.04, 0.85, -0.18), METAL)
    for k in range(3):
        z = -0.18 + 0.13 * k
        m.box((-0.9, 0.42, z), (0.9, 0.46, z + 0.11), WOOD)               # seat slats
    for k in range(2):
        y = 0.56 + 0.15 * k
        m.box((-0.9, y, -0.25), (0.9, y + 0.11, -0.21), WOOD)             # back slats
    return m.write(name)


def litter_bin(name="bin"):
    m = Mesh()
    n, r = 8, 0.24
    for k in range(n):
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        p0, p1 = (r * math.sin(a0), r * math.cos(a0)), (r * math.sin(a1), r * math.cos(a1))
        normal = (math.sin((a0 + a1) / 2), math.cos((a0 + a1) / 2))
        oriented_quad(m, (p0[0], 0, p0[1]), (p1[0], 0, p1[1]), (p1[0], 0.85, p1[1]), (p0[0], 0.85, p0[1]), normal, METAL)
        m.tri((0, 0.92, 0), (p1[0] * 1.08, 0.85, p1[1] * 1.08), (p0[0] * 1.08, 0.85, p0[1] * 1.08), FRAME)
    fix_winding(m, 0, (0, 0.45, 0))
    return m.write(name)


def tree(name="tree"):
    """A street tree: a tapered trunk under a faceted crown (two rings of leaves round a top),
    trunk base at the bottom of the model, 6 m tall, 4.4 m across."""
    m = Mesh()
    n = 6
    for k in range(n):
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        lo = [(0.22 * math.sin(a), 0.22 * math.cos(a)) for a in (a0, a1)]
        hi = [(0.13 * math.sin(a), 0.13 * math.cos(a)) for a in (a0, a1)]
        m.quad((lo[0][0], 0, lo[0][1]), (hi[0][0], 2.6, hi[0][1]), (hi[1][0], 2.6, hi[1][1]), (lo[1][0], 0, lo[1][1]), BARK)
    fix_winding(m, 0, None)
    crown = len(m.faces)
    rings = [(1.9, 0.0), (2.2, 1.0), (2.0, 2.2), (1.1, 3.1)]   # radius, height above 2.2 m
    n = 8
    base, top = 2.1, 6.0
    pts = [[(r * math.sin(2 * math.pi * (k + 0.5 * (j % 2)) / n), base + y, r * math.cos(2 * math.pi * (k + 0.5 * (j % 2)) / n))
            for k in range(n)] for j, (r, y) in enumerate(rings)]
    for k in range(n):
        m.tri((0, base - 0.3, 0), pts[0][(k + 1) % n], pts[0][k], LEAF_SHADE)
        m.tri((0, top, 0), pts[-1][k], pts[-1][(k + 1) % n], LEAF)
        for j in range(len(rings) - 1):
            a, b = pts[j][k], pts[j][(k + 1) % n]
            c, d = pts[j + 1][k], pts[j + 1][(k + 1) % n]
            shade = LEAF_SHADE if j == 0 else LEAF
            m.tri(a, b, d, shade)
            m.tri(a, d, c, shade)
    fix_winding(m, crown, (0, 3.6, 0))
    return m.write(name)


def bike_body(name="bike-body"):
    """A motorbike's tank, seat, tail, side covers, engine and frame in one model, in the bike's
    frame (metres, x right, y up, z forward, the axles at z = +-0.75, 0.2 m under the origin);
    the tank and the tail take the bike's paint. Forks, exhaust and wheels stay the scene's."""
    m = Mesh()
    paint, seat = (1.0, 1.0, 1.0, 1.0), (0.1, 0.1, 0.11, 0.0)
    engine, fins = (0.4, 0.41, 0.43, 0.0), (0.25, 0.26, 0.28, 0.0)
    loft(m, [(-0.02, 0.1, 0.07, 0.3), (0.12, 0.18, 0.13, 0.36), (0.4, 0.17, 0.14, 0.38), (0.6, 0.1, 0.09, 0.37)],
         lambda j, a: paint, axis="z", sides=10)
    loft(m, [(-0.72, 0.09, 0.04, 0.37), (-0.58, 0.14, 0.055, 0.355), (-0.12, 0.155, 0.06, 0.345), (0.0, 0.11, 0.05, 0.33)],
         lambda j, a: seat, axis="z", sides=8)
    loft(m, [(-0.9, 0.05, 0.05, 0.33), (-0.7, 0.12, 0.08, 0.28), (-0.3, 0.14, 0.11, 0.2), (-0.1, 0.13, 0.1, 0.18)],
         lambda j, a: paint, axis="z", sides=8)
    m.box((-0.14, -0.3, -0.18), (0.14, 0.02, 0.26), engine, bottom=True)
    for k in range(4):   # the cylinder's cooling fins
        y = 0.04 + 0.05 * k
        m.box((-0.14 + 0.01 * k, y, -0.02), (0.14 - 0.01 * k, y + 0.03, 0.3), fins, bottom=True)
    m.box((-0.05, 0.1, 0.3), (0.05, 0.45, 0.66), fins, bottom=True)   # the steering head and spine
    m.box((-0.05, -0.28, -0.78), (0.05, -0.16, -0.2), fins, bottom=True)   # the swinging arm
    return m.write(name)


# ---- what the city asks for --------------------------------------------------------------------

RESIDENTIAL = (0.5, 0.3, 0.82)   # window: width share of the bay, bottom and top shares
OFFICE = (0.84, 0.18, 0.86)


def models():
    """Writes every model; returns their names by role."""
    return {
        "storey-flats": storey("storey-flats", RESIDENTIAL),
        "storey-office": storey("storey-office", OFFICE, sill=TRIM),
        "ground-shop": shop_front("ground-shop"),
        "ground-flats": entrance("ground-flats", (0.5, 0.3, 0.8)),
        "roof": roof("roof"),
        "bench": bench(),
        "bin": litter_bin(),
        "tree": tree(),
        "bike-body": bike_body(),
    }


STOREY_RANGE = (2.8, 3.9)      # metres a storey may take (its windows keep their proportions)
GROUND_RANGE = {True: (3.8, 5.8), False: (3.0, 4.6)}   # a ground floor's, with shops or without


def floors(height, shops):
    """(ground floor height, number of storeys, storey height) filling `height` exactly: the
    ground floor takes up what whole storeys leave, each within its range."""
    nominal = GROUND_FLOOR if shops else STOREY + 0.4
    lo, hi = GROUND_RANGE[shops]
    best = None
    for count in range(1, int(height / STOREY_RANGE[0]) + 2):
        ground = min(max(nominal, height - count * STOREY_RANGE[1]), height - count * STOREY_RANGE[0])
        if lo - 1e-6 <= ground <= hi + 1e-6 and (best is None or abs(ground - nominal) < abs(best[0] - nominal)):
            best = (ground, count, (height - ground) / count)
    if best is None:  # too low for a storey over a ground floor of its kind: one storey of half
        return height / 2, 1, height / 2
    return best


if __name__ == "__main__":
    for name, made in models().items():
        print(name, made[1:])
