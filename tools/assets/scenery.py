"""Scenery and props of the three modes: the desert canyon's mesas, rocks, spires, cacti and dunes;
the sky city's towers, bridge, buoys, islets and pillars; the night plant's chimneys, cranes,
lamps, tanks, warehouses and barrels.

Every model is made in the frame of the unit mesh it replaces, 1 m across each way around its
centre (a box's or a cylinder's: y up from -0.5 to 0.5), so the game scales it to the size a level
gives the prop; its colours are vertex colours (one material per model, and one more for what
glows), so a whole model is one or two draws. Low-poly on purpose: flat faces read well from the
chase camera and the browser download stays small.
"""

import math

import numpy as np

import glb

SEED = 7


# --- building blocks ---------------------------------------------------------------------------

class Parts:
    """Triangles and their colours, collected for one material."""

    def __init__(self):
        self.tris, self.cols = [], []

    def add(self, tris, colour):
        tris = np.asarray(tris, dtype=np.float64).reshape(-1, 3, 3)
        c = np.asarray(colour, dtype=np.float64)
        c = np.tile(c, (len(tris), 1)) if c.ndim == 1 else c
        self.tris.append(tris)
        self.cols.append(c[:, :3])

    def primitive(self, material):
        if not self.tris:
            return None
        return glb.flat(material, np.concatenate(self.tris), np.concatenate(self.cols))


def _outward(tris, centre_of):
    """Turns triangles to face away from `centre_of(triangle centres)`."""
    c = np.asarray(tris, dtype=np.float64).mean(axis=1)
    return glb.orient(tris, c - centre_of(c))


def _axis(c):
    """The point on the vertical axis level with each centre."""
    out = np.zeros_like(c)
    out[:, 1] = c[:, 1]
    return out


def ring(radii, y, sides, phase=0.0, centre=(0, 0)):
    """Points round the vertical axis at height y; `radii` one per side or one for all."""
    a = phase + np.arange(sides) * 2 * math.pi / sides
    r = np.broadcast_to(np.asarray(radii, dtype=np.float64), (sides,))
    return np.stack([centre[0] + r * np.cos(a), np.full(sides, y), centre[1] + r * np.sin(a)], axis=1)


def band(lower, upper):
    """The side between two rings of the same count, as triangles (outward when used with _axis)."""
    j = (np.arange(len(lower)) + 1) % len(lower)
    quads = np.stack([lower, lower[j], upper[j], upper], axis=1)
    return glb.quads_to_triangles(quads)


def cap(points, apex=None):
    """A fan closing a ring (flat when no apex is given)."""
    centre = points.mean(axis=0) if apex is None else np.asarray(apex, dtype=np.float64)
    j = (np.arange(len(points)) + 1) % len(points)
    return np.stack([np.broadcast_to(centre, points.shape), points, points[j]], axis=1)


def prism(p, rings, colours, sides, close_top=True, phase=0.0, centre=(0, 0)):
    """A lathed solid: `rings` is [(radius or radii, y)], bottom up; colour per band, then the top."""
    pts = [ring(r, y, sides, phase, centre) for r, y in rings]
    axis = lambda c: _axis(c) + np.array([centre[0], 0, centre[1]])  # noqa: E731
    for k in range(len(pts) - 1):
        p.add(_outward(band(pts[k], pts[k + 1]), axis), colours[min(k, len(colours) - 1)])
    if close_top:
        top = cap(pts[-1])
        p.add(_outward(top, lambda c: c - np.array([0, 1, 0])), colours[-1])
    p.add(_outward(cap(pts[0]), lambda c: c + np.array([0, 1, 0])), colours[0])


def box(p, size, centre, colour):
    p.add(glb.box_triangles(size, centre), colour)


def lump(p, rng, centre, radius, squash, colour, jitter=0.18, detail=1):
    """A boulder: a jittered, squashed icosahedron (subdivided `detail` times)."""
    t = (1 + 5 ** 0.5) / 2
    v = np.array([[-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t], [0, -1, -t],
                  [0, 1, -t], [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1]], dtype=np.float64)
    f = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
         (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11),
         (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    tris = v[np.array(f)]
    for _ in range(detail):
        a, b, c = tris[:, 0], tris[:, 1], tris[:, 2]
        ab, bc, ca = (a + b) / 2, (b + c) / 2, (c + a) / 2
        tris = np.concatenate([np.stack(x, axis=1) for x in
                               ((a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca))])
    # One jitter per distinct corner, so neighbouring faces still meet.
    flat = tris.reshape(-1, 3)
    keys = np.round(flat / np.linalg.norm(flat, axis=1, keepdims=True), 4)
    uniq, inverse = np.unique(keys, axis=0, return_inverse=True)
    scale = 1 + jitter * (rng.random_sample(len(uniq)) * 2 - 1)
    pts = uniq * scale[:, None] * radius * np.asarray(squash)
    tris = pts[inverse.reshape(-1)].reshape(-1, 3, 3) + np.asarray(centre)
    tris = _outward(tris, lambda c: np.broadcast_to(np.asarray(centre, dtype=np.float64), c.shape))
    shade = 0.9 + 0.2 * rng.random_sample(len(tris))
    p.add(tris, np.clip(np.asarray(colour)[None, :] * shade[:, None], 0, 1))


def fit(scene_parts, lo=(-0.5, -0.5, -0.5), hi=(0.5, 0.5, 0.5)):
    """Scales and moves every part's triangles so that together they fill the box lo..hi."""
    allt = np.concatenate([t for p in scene_parts for t in p.tris]).reshape(-1, 3)
    mn, mx = allt.min(axis=0), allt.max(axis=0)
    lo, hi = np.asarray(lo), np.asarray(hi)
    k = (hi - lo) / np.where(mx - mn > 1e-9, mx - mn, 1)
    for p in scene_parts:
        p.tris = [(t - mn) * k + lo for t in p.tris]


def write(out, log, name, body, glow=None, texture=None):
    """One model: `body` (vertex colours) and what glows, fitted to the unit frame by the caller."""
    scene = glb.Scene()
    prims = []
    m = scene.material(name, roughness=0.9, texture=texture)
    prims.append(body.primitive(m))
    if glow is not None and glow.tris:
        g = scene.material(name + "_glow", emissive=(1, 0.9, 0.6))
        prims.append(glow.primitive(g))
    scene.node(name, [x for x in prims if x is not None])
    path = out / "models" / (name + ".glb")
    size = scene.write(path)
    log(path, size, scene.triangles)


# --- Duda Dera: the desert canyon --------------------------------------------------------------

ROCK_RED = np.array([0.72, 0.38, 0.22])
ROCK_LIGHT = np.array([0.86, 0.62, 0.42])
ROCK_DARK = np.array([0.52, 0.27, 0.17])
SAND = np.array([0.9, 0.76, 0.52])


def mesa(rng, tiers):
    """A flat-topped hill of layered rock: a talus skirt, cliff bands in alternating strata, a cap."""
    p = Parts()
    sides = 11
    base = 1 + 0.18 * (rng.random_sample(sides) - 0.5)
    rings = [(base * 1.0, 0.0), (base * 0.78, 0.22)]
    y, r = 0.22, 0.78
    for k in range(tiers):
        y += 0.7 / tiers
        rings.append((base * r * (0.96 + 0.04 * rng.random_sample(sides)), y))
        if k < tiers - 1:
            r *= 0.86
            rings.append((base * r, y + 0.02))
            y += 0.02
    colours = [SAND * 0.92, ROCK_LIGHT]
    for k in range(len(rings) - 2):
        colours.append(ROCK_RED if k % 2 == 0 else (ROCK_LIGHT if k % 4 == 1 else ROCK_DARK))
    colours.append(ROCK_LIGHT * 1.05)
    prism(p, rings, colours, sides)
    fit([p])
    return p


def spire(rng):
    """A thin rock spire (a hoodoo): stacked lumps on a fluted column."""
    p = Parts()
    sides = 7
    rings = []
    for k in range(9):
        y = k / 8
        r = 0.5 - 0.22 * y + 0.08 * math.sin(k * 1.9) + 0.04 * rng.random_sample()
        rings.append((r * (1 + 0.1 * (rng.random_sample(sides) - 0.5)), y))
    prism(p, rings, [ROCK_RED, ROCK_LIGHT, ROCK_RED, ROCK_DARK, ROCK_RED, ROCK_LIGHT, ROCK_RED, ROCK_DARK,
                     ROCK_LIGHT], sides)
    lump(p, rng, (0, 1.08, 0), 0.32, (1, 0.6, 1), ROCK_DARK, detail=0)
    fit([p])
    return p


def rock(rng, colour):
    p = Parts()
    lump(p, rng, (0, 0, 0), 1, (1, 0.7, 0.9), colour, jitter=0.25)
    lump(p, rng, (0.7, -0.3, 0.4), 0.5, (1, 0.7, 1), colour * 0.9, jitter=0.3, detail=0)
    fit([p])
    return p


def cactus():
    """A saguaro: a ribbed trunk and two arms bent upwards."""
    p = Parts()
    green, dark = np.array([0.3, 0.55, 0.25]), np.array([0.22, 0.42, 0.2])
    sides = 8
    prism(p, [(0.14, 0), (0.15, 0.5), (0.14, 0.9), (0.09, 1.0)], [green, dark, green, green], sides)
    for side, at, up in ((1, 0.35, 0.3), (-1, 0.5, 0.25)):
        x0 = side * 0.13
        # Out from the trunk, then up.
        box(p, (0.22, 0.09, 0.09), (x0 + side * 0.1, at, 0), dark)
        prism(p, [(0.075, at - 0.03), (0.075, at + up), (0.045, at + up + 0.06)], [green, green, green], 6,
              centre=(x0 + side * 0.2, 0))
    fit([p])
    return p


def dune(rng):
    """A long low mound of sand, wind-rippled: a height field on a grid."""
    p = Parts()
    n = 10
    x = np.linspace(-1, 1, n + 1)
    X, Z = np.meshgrid(x, x)
    H = np.exp(-(X ** 2 * 2.2 + Z ** 2 * 1.2) * 1.4) * (1 + 0.12 * np.sin(X * 7 + Z * 2))
    H = np.maximum(H - H.min(), 0)
    tris, cols = [], []
    for i in range(n):
        for j in range(n):
            a = (X[i, j], H[i, j], Z[i, j])
            b = (X[i, j + 1], H[i, j + 1], Z[i, j + 1])
            c = (X[i + 1, j + 1], H[i + 1, j + 1], Z[i + 1, j + 1])
            d = (X[i + 1, j], H[i + 1, j], Z[i + 1, j])
            for t in ((a, c, b), (a, d, c)):
                tris.append(t)
                lit = 0.94 + 0.1 * (t[0][0] - t[1][0] + 0.5 * rng.random_sample())
                cols.append(np.clip(SAND * lit, 0, 1))
    tris = _outward(np.array(tris), lambda c: c - np.array([0, 5, 0]))
    p.add(tris, np.array(cols))
    fit([p])
    return p


# --- Impossible: the sky city over the sea -----------------------------------------------------

def tower(rng, setbacks, colour):
    """A square tower of glass and stone: window texture on its sides, set back towards the top."""
    p = Parts()
    tris, uvs = [], []
    y, half = 0.0, 0.5
    steps = [(0.62, 0.5), (0.25, 0.38), (0.13, 0.26)][:setbacks]
    total = sum(h for h, _ in steps)
    for h, w in steps:
        h = h / total
        x0, x1 = -w, w
        for (ax, az), (bx, bz) in (((x0, x0), (x1, x0)), ((x1, x0), (x1, x1)), ((x1, x1), (x0, x1)),
                                  ((x0, x1), (x0, x0))):
            quad = np.array([[ax, y, az], [bx, y, bz], [bx, y + h, bz], [ax, y + h, az]])
            # Windows: two picture repeats (eight windows) across a full-width face, four up the
            # tower (32 floors: a tower of the sky city stands about 100 m).
            u1 = 2 * w * 2
            v0, v1 = y * 4, (y + h) * 4
            quv = np.array([[0, v0], [u1, v0], [u1, v1], [0, v1]])
            tris += [quad[[0, 1, 2]], quad[[0, 2, 3]]]
            uvs += [quv[[0, 1, 2]], quv[[0, 2, 3]]]
        y += h
        half = w
    tris = np.array(tris)
    centres = tris.mean(axis=1)
    tris, uvs = glb.orient(tris, centres - _axis(centres), np.array(uvs))  # outwards, with their pictures
    roof = Parts()
    box(roof, (2 * half, 0.01, 2 * half), (0, y, 0), colour * 0.6)
    box(roof, (half * 0.6, 0.03, half * 0.6), (0, y - 0.015, 0), colour * 0.5)
    walls = glb.flat(0, tris, np.tile(colour, (len(tris), 1)), uvs)
    return walls, roof


def bridge():
    """A span between two pylons with cables, its deck along z."""
    p = Parts()
    steel, deck, cable = np.array([0.82, 0.3, 0.22]), np.array([0.35, 0.36, 0.4]), np.array([0.9, 0.9, 0.92])
    box(p, (1, 0.08, 1), (0, 0.3, 0), deck)
    for z in (-0.3, 0.3):
        for x in (-0.45, 0.45):
            box(p, (0.06, 1, 0.06), (x, 0, z), steel)
        box(p, (0.96, 0.05, 0.06), (0, 0.48, z), steel)
    for x in (-0.45, 0.45):
        for z0, z1 in ((-0.5, -0.3), (-0.3, 0.0), (0.0, 0.3), (0.3, 0.5)):
            y0 = 0.46 - 0.12 * (1 - abs(z0) / 0.5) if abs(z0) < 0.3 else 0.34
            y1 = 0.46 - 0.12 * (1 - abs(z1) / 0.5) if abs(z1) < 0.3 else 0.34
            if abs(z0) == 0.3:
                y0 = 0.48
            if abs(z1) == 0.3:
                y1 = 0.48
            zc, yc = (z0 + z1) / 2, (y0 + y1) / 2
            box(p, (0.015, max(abs(y1 - y0), 0.015), abs(z1 - z0)), (x, yc, zc), cable)
    fit([p])
    return p


def buoy():
    p, glow = Parts(), Parts()
    red, white = np.array([0.85, 0.15, 0.12]), np.array([0.95, 0.95, 0.95])
    prism(p, [(0.5, 0), (0.5, 0.12), (0.42, 0.3), (0.3, 0.55), (0.22, 0.8)], [red, red, white, red, red], 10)
    box(p, (0.04, 0.12, 0.04), (0, 0.86, 0), white)
    lump(glow, np.random.RandomState(1), (0, 0.95, 0), 0.08, (1, 1, 1), np.array([1, 0.9, 0.5]), 0, 0)
    fit([p, glow])
    return p, glow


def islet(rng):
    """A low rock in the sea with a green top and a pale beach."""
    p = Parts()
    lump(p, rng, (0, 0, 0), 1, (1, 0.45, 1), np.array([0.55, 0.5, 0.45]), jitter=0.2)
    lump(p, rng, (0.1, 0.25, -0.1), 0.7, (1, 0.35, 0.9), np.array([0.35, 0.55, 0.3]), jitter=0.25, detail=0)
    prism(p, [(1.05, -0.35), (0.95, -0.2)], [np.array([0.9, 0.85, 0.68])] * 2, 12, close_top=False)
    fit([p])
    return p


def pillar():
    """A concrete column with darker rings every few metres and a wider foot."""
    p = Parts()
    light, dark = np.array([0.8, 0.8, 0.78]), np.array([0.58, 0.58, 0.6])
    rings, colours = [(0.5, 0), (0.42, 0.02)], [dark, dark]
    for k in range(6):
        y = 0.02 + k * 0.98 / 6
        rings += [(0.42, y + 0.15), (0.43, y + 0.163)]
        colours += [light, dark]
    prism(p, rings, colours + [light], 10)
    fit([p])
    return p


# --- Deadly: the industrial night --------------------------------------------------------------

def chimney():
    """A tall tapering stack: brick, red and white bands at the top, a dark rim, a warning light."""
    p, glow = Parts(), Parts()
    brick, red, white, soot = (np.array([0.55, 0.3, 0.24]), np.array([0.8, 0.12, 0.1]),
                               np.array([0.92, 0.92, 0.92]), np.array([0.12, 0.12, 0.12]))
    rings = [(0.5, 0), (0.42, 0.7), (0.4, 0.76), (0.39, 0.82), (0.38, 0.88), (0.37, 0.94), (0.37, 1.0)]
    prism(p, rings, [brick, red, white, red, white, soot, soot], 10)
    lump(glow, np.random.RandomState(2), (0.38, 0.99, 0), 0.03, (1, 1, 1), np.array([1, 0.2, 0.1]), 0, 0)
    fit([p, glow])
    return p, glow


def crane():
    """A tower crane: a lattice mast (drawn as a square frame with bracing), a jib and a weight."""
    p, glow = Parts(), Parts()
    yellow, dark = np.array([0.95, 0.72, 0.1]), np.array([0.2, 0.2, 0.22])
    w = 0.06
    for x in (-w, w):
        for z in (-w, w):
            box(p, (0.015, 0.9, 0.015), (x, 0.45, z), yellow)
    for k in range(9):
        box(p, (2 * w, 0.012, 0.012), (0, 0.05 + k * 0.1, -w), yellow)
        box(p, (2 * w, 0.012, 0.012), (0, 0.05 + k * 0.1, w), yellow)
        box(p, (0.012, 0.012, 2 * w), (-w, 0.1 + k * 0.1, 0), yellow)
        box(p, (0.012, 0.012, 2 * w), (w, 0.1 + k * 0.1, 0), yellow)
    box(p, (0.14, 0.08, 0.14), (0, 0.93, 0), dark)  # the cab
    box(p, (0.05, 0.04, 1.0), (0, 0.97, 0.2), yellow)  # the jib, long forward, short back
    box(p, (0.12, 0.08, 0.12), (0, 0.95, -0.26), dark)  # the weight
    box(p, (0.006, 0.35, 0.006), (0, 0.78, 0.62), dark)  # the hook's cable
    box(p, (0.04, 0.03, 0.04), (0, 0.6, 0.62), dark)
    lump(glow, np.random.RandomState(3), (0, 1.0, 0.7), 0.012, (1, 1, 1), np.array([1, 0.2, 0.1]), 0, 0)
    fit([p, glow])
    return p, glow


def lamp():
    """A street lamp on a concrete foot: a grey pole, an arm and a glowing head."""
    p, glow = Parts(), Parts()
    concrete, grey, stripe = np.array([0.65, 0.65, 0.63]), np.array([0.35, 0.36, 0.38]), np.array([0.95, 0.75, 0.1])
    prism(p, [(0.5, 0), (0.5, 0.12), (0.45, 0.18)], [concrete, stripe, concrete], 8)
    prism(p, [(0.1, 0.18), (0.08, 0.95)], [grey, grey], 6)
    box(p, (0.08, 0.06, 0.55), (0, 0.95, 0.22), grey)
    box(glow, (0.2, 0.05, 0.3), (0, 0.9, 0.42), np.array([1, 0.92, 0.7]))
    fit([p, glow])
    return p, glow


def tank():
    """A round storage tank with a shallow dome, a dark band and a stair round it."""
    p = Parts()
    white, band_, rust = np.array([0.78, 0.78, 0.76]), np.array([0.3, 0.32, 0.35]), np.array([0.6, 0.35, 0.2])
    prism(p, [(0.5, 0), (0.5, 0.12), (0.5, 0.2), (0.5, 0.82), (0.44, 0.94), (0.2, 1.0)],
          [rust, band_, white, white, white, white], 14)
    for k in range(8):
        a = k * 0.45
        box(p, (0.06, 0.02, 0.1), (0.52 * math.cos(a), 0.1 + k * 0.1, 0.52 * math.sin(a)), band_)
    fit([p])
    return p


def warehouse():
    """A long shed with a saw-tooth roof, its doors lit."""
    p, glow = Parts(), Parts()
    wall, roof, trim = np.array([0.42, 0.44, 0.48]), np.array([0.3, 0.31, 0.34]), np.array([0.95, 0.75, 0.1])
    box(p, (1, 0.6, 1), (0, 0.3, 0), wall)
    box(p, (1.01, 0.05, 1.01), (0, 0.05, 0), trim)
    teeth = 4
    for k in range(teeth):
        z0 = -0.5 + k / teeth
        z1 = z0 + 1 / teeth
        tri = np.array([[[-0.5, 0.6, z0], [-0.5, 0.85, z1], [-0.5, 0.6, z1]],
                        [[0.5, 0.6, z0], [0.5, 0.6, z1], [0.5, 0.85, z1]]])
        p.add(tri, wall)
        q = np.array([[-0.5, 0.6, z0], [0.5, 0.6, z0], [0.5, 0.85, z1], [-0.5, 0.85, z1]])
        p.add(glb.quads_to_triangles(q[None]), roof)
        q2 = np.array([[-0.5, 0.6, z1], [-0.5, 0.85, z1], [0.5, 0.85, z1], [0.5, 0.6, z1]])
        p.add(glb.quads_to_triangles(q2[None]), np.array([0.55, 0.65, 0.75]))
    for x in (-0.25, 0.25):
        box(glow, (0.3, 0.3, 0.01), (x, 0.2, -0.505), np.array([1, 0.85, 0.55]))
    fit([p, glow])
    return p, glow


def barrel():
    """An oil drum: red, two ribs and a yellow hazard band."""
    p = Parts()
    red, rib, band_ = np.array([0.75, 0.12, 0.1]), np.array([0.5, 0.08, 0.07]), np.array([0.95, 0.78, 0.1])
    prism(p, [(0.47, 0), (0.5, 0.03), (0.5, 0.3), (0.5, 0.33), (0.5, 0.45), (0.5, 0.58), (0.5, 0.7),
              (0.5, 0.73), (0.5, 0.97), (0.47, 1.0)], [rib, red, rib, red, band_, red, rib, red, rib, rib], 12)
    fit([p])
    return p


def generate(out, log):
    rng = np.random.RandomState(SEED)
    write(out, log, "mesa_a", mesa(rng, 3))
    write(out, log, "mesa_b", mesa(rng, 5))
    write(out, log, "spire", spire(rng))
    write(out, log, "rock_desert", rock(rng, ROCK_RED))
    write(out, log, "cactus", cactus())
    write(out, log, "dune", dune(rng))

    import textures  # the tower's windows are its own picture, in its file
    face = glb.png(textures.windows(np.random.RandomState(SEED)))
    for name, steps, colour in (("tower_a", 1, np.array([0.95, 0.95, 0.97])),
                                ("tower_b", 3, np.array([0.85, 0.9, 1.0]))):
        walls, roof = tower(rng, steps, colour)
        scene = glb.Scene()
        wall_m = scene.material(name + "_walls", roughness=0.5, texture=face)
        roof_m = scene.material(name + "_roof", roughness=0.9)
        # Towers are made 0..1 high and 1 across already; moved down into the unit frame.
        walls = glb.Primitive(wall_m, walls.positions - np.array([0, 0.5, 0], dtype=np.float32), walls.normals,
                              walls.indices, walls.uvs, walls.colors)
        roof.tris = [t - np.array([0, 0.5, 0]) for t in roof.tris]
        scene.node(name, [walls, roof.primitive(roof_m)])
        path = out / "models" / (name + ".glb")
        log(path, scene.write(path), scene.triangles)
    write(out, log, "bridge", bridge())
    write(out, log, "buoy", *buoy())
    write(out, log, "islet", islet(rng))
    write(out, log, "pillar", pillar())

    write(out, log, "chimney", *chimney())
    write(out, log, "crane", *crane())
    write(out, log, "lamp", *lamp())
    write(out, log, "tank", tank())
    write(out, log, "warehouse", *warehouse())
    write(out, log, "barrel", barrel())
