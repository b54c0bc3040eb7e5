"""Wheels: a tyre and a rim, one model per rim style.

A wheel is drawn where the game used to draw a unit cylinder, so it is made in the cylinder's
frame: the axle along y, 1 m across, 1 m wide, centred; the car scales it to its tyre size and the
vehicle kit turns it (roll about y before the axle is laid along the car's x, steer about up).
The rim shows on both faces, so one model serves the left and the right side.
"""

import math

import numpy as np

import glb

SEGMENTS = 12  # round the wheel: enough for a tyre seen from a chase camera

# Rim styles, cheapest first: name, rim colour, spoke colour, hole colour, and which (segment,
# ring) faces of the rim are open (drawn in the hole colour, a little recessed).
STYLES = ("steel", "star", "mesh", "turbine")

RUBBER = (0.07, 0.07, 0.08)
FACE = {"steel": (0.55, 0.57, 0.6), "star": (0.78, 0.8, 0.84), "mesh": (0.85, 0.75, 0.35),
        "turbine": (0.9, 0.9, 0.92)}  # the rim's metal, its lip included
SIDEWALL = (0.12, 0.12, 0.13)


def _ring(radius, y):
    a = np.arange(SEGMENTS) * (2 * math.pi / SEGMENTS)
    return np.stack([radius * np.cos(a), np.full(SEGMENTS, y), radius * np.sin(a)], axis=1)


def _band(inner, outer):
    """Quads joining two rings of SEGMENTS points (inner[i], inner[i+1], outer[i+1], outer[i])."""
    j = (np.arange(SEGMENTS) + 1) % SEGMENTS
    return np.stack([inner, inner[j], outer[j], outer], axis=1)


def tyre(material, lip):
    # The cross-section, from the rim's metal lip on one face round the tread to the other face.
    profile = [(0.3, -0.43), (0.34, -0.46), (0.5, -0.32), (0.5, 0.32), (0.34, 0.46), (0.3, 0.43)]
    colours = [lip, SIDEWALL, RUBBER, SIDEWALL, lip]
    quads, cols = [], []
    for k in range(len(profile) - 1):
        (r0, y0), (r1, y1) = profile[k], profile[k + 1]
        q = _band(_ring(r0, y0), _ring(r1, y1))
        quads.append(q)
        cols += [colours[k]] * SEGMENTS
    tris = glb.quads_to_triangles(np.concatenate(quads))
    # Out from the middle of the cross-section (0.42 m from the axle), all round.
    c = tris.mean(axis=1)
    radial = c * np.array([1, 0, 1])
    radius = np.linalg.norm(radial, axis=1, keepdims=True)
    tris = glb.orient(tris, radial / radius * (radius - 0.42) + c * np.array([0, 1, 0]))
    # A quad's two triangles come out as the first and the second half of the list.
    return glb.flat(material, tris, np.array(cols * 2))


def _open(style, seg, ring):
    """Whether rim face (segment, ring from the hub out) is a hole in this style."""
    if style == "steel":
        return ring == 1 and seg % 3 == 1  # four vents in a plain disc
    if style == "star":
        return ring == 1 and seg % 3 != 0  # four thin spokes
    if style == "mesh":
        return ring == 1 and seg % 2 == 1  # six wide spokes
    return False  # turbine: a closed disc, its vanes drawn in colour


def rim(material, style):
    rings = [0.0, 0.1, 0.3]
    face = FACE[style]
    hub = {"steel": (0.4, 0.42, 0.45), "star": (0.3, 0.3, 0.33), "mesh": (0.2, 0.2, 0.22),
           "turbine": (0.85, 0.12, 0.1)}[style]
    hole = (0.05, 0.05, 0.06)
    tris, cols = [], []
    for side in (1, -1):
        for ring in range(len(rings) - 1):
            y0 = side * (0.47 if ring == 0 else 0.43)  # the hub stands proud of the disc
            y1 = side * 0.43
            inner, outer = _ring(rings[ring], y0), _ring(rings[ring + 1], y1)
            for seg, q in enumerate(_band(inner, outer)):
                is_hole = _open(style, seg, ring)
                q = q.copy()
                if is_hole:
                    q[:, 1] = side * 0.3
                if ring == 0:
                    c = hub
                elif is_hole:
                    c = hole
                elif style == "turbine" and ring == 1:
                    c = face if seg % 2 == 0 else (0.6, 0.62, 0.66)
                else:
                    c = face
                if ring == 0:
                    if seg % 2:
                        continue
                    # The hub: a six-sided nut, a fan from the middle over every other corner.
                    t = np.array([[q[0], outer[seg], outer[(seg + 2) % SEGMENTS]]])
                else:
                    t = glb.quads_to_triangles(q[None])
                tris.append(t)
                cols += [c] * len(t)
    tris = np.concatenate(tris)
    outward = np.zeros((len(tris), 3))
    outward[:, 1] = np.sign(tris.mean(axis=1)[:, 1])  # each face of the rim looks out of its side
    return glb.flat(material, glb.orient(tris, outward), np.array(cols))


def wheel(style):
    scene = glb.Scene()
    rubber = scene.material("tyre", roughness=0.95)
    metal = scene.material("rim_" + style, metallic=0.6, roughness=0.35)
    scene.node("wheel_" + style, [tyre(rubber, FACE[style]), rim(metal, style)])
    return scene


def generate(out, log):
    for style in STYLES:
        path = out / "models" / ("wheel_%s.glb" % style)
        scene = wheel(style)
        log(path, scene.write(path), scene.triangles)
