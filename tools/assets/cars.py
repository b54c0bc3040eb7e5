"""The garage's cars: one body per model of assets/cars.json, car_00.glb .. car_25.glb.

A body is lofted along the car: at each station from the tail to the nose a cross-section (floor,
side, shoulder, glass, roof) is laid out from the side profile of that model's style, so bonnet,
cabin, boot, bumpers and the wheel arches (the floor lifted over each wheel) come from a handful of
curves. Faces are flat shaded and coloured per face: paint, the second livery colour, stripes, dark
trim; glass and lights are materials of their own, a number roundel is a small embedded texture.

Bodies are stored in the chassis box's unit frame: the game draws a body on the box that stands in
for it when the file cannot be read, so every position is divided by the box's size (width, height,
length). Normals follow from the divided triangles and stay right once the box scales them back.
The layout (cabin from 0.145 L ahead of the centre back over 0.45 L, the windscreen's foot at its
front) is the one content/car_models.cpp uses for the hood camera.
"""

import json
import math
import pathlib

import numpy as np

import glb

GLASS = (0.05, 0.07, 0.1)
TRIM = (0.06, 0.06, 0.07)
GRILLE = (0.03, 0.03, 0.035)
REPO = pathlib.Path(__file__).resolve().parent.parent.parent
HEAD = (1.0, 0.95, 0.78)
TAIL = (0.95, 0.08, 0.06)

# By price: the first cars are plain boxy hatches, the last low wedges. Rims go with the style.
STYLES = ("hatch", "saloon", "coupe", "wedge")


def style_of(index):
    return STYLES[min(3, index * 4 // 26)]


def _mix(a, b, t):
    return tuple(float(x) * (1 - t) + float(y) * t for x, y in zip(a, b))


def livery(index, body):
    """(second colour, stripe kind, number shown or None) of a model."""
    light = sum(body[:3]) / 3 > 0.55 or body[1] > 0.8
    second = _mix(body, (0.08, 0.08, 0.1) if light else (0.95, 0.95, 0.95), 0.75)
    style = style_of(index)
    if style == "hatch":
        return second, "pin", None
    if style == "saloon":
        return second, ("side" if index % 2 == 0 else None), (index if index % 2 else None)
    if style == "coupe":
        return second, "centre", index
    return second, "twin", index


class Profile:
    """The side and plan curves of one body, in metres, z along the car (+ ahead), y up."""

    def __init__(self, look, tuning, index):
        self.L, self.W, self.H = look["length"], look["width"], look["height"]
        self.style = style_of(index)
        L, H = self.L, self.H
        cabin = look["cabin"]
        self.wheel_y = tuning.get("wheelHeight", 0.25) - tuning.get("suspensionRestLength", 0.35)
        self.wheel_r = tuning["wheelRadius"]
        self.axles = (tuning["wheelBase"] / 2, -tuning["wheelBase"] / 2)
        self.tyre_out = tuning["trackWidth"] / 2 + tuning.get("wheelWidth", 0.3) / 2
        s = {"hatch": 0.0, "saloon": 0.35, "coupe": 0.7, "wedge": 1.0}[self.style]
        self.sport = s
        # The cabin: its foot at the windscreen and the rear glass, the roof between.
        self.screen_foot = -0.08 * L + 0.225 * L
        self.rear_foot = self.screen_foot - 0.45 * L
        self.roof_h = H / 2 + cabin * (1.0 - 0.25 * s)
        rake = 0.55 + 0.9 * s  # windscreen run per metre of rise
        self.roof_front = self.screen_foot - rake * (self.roof_h - H / 2)
        back_rake = {"hatch": 0.25, "saloon": 0.75, "coupe": 1.6, "wedge": 1.3}[self.style]
        if self.style == "hatch":
            self.rear_foot = -L / 2 + 0.22  # the roof runs nearly to the tail
        self.roof_back = self.rear_foot + back_rake * (self.roof_h - H / 2)
        self.roof_back = min(self.roof_back, self.roof_front - 0.35)
        self.pillar = (self.roof_front + self.roof_back) / 2 - (0.1 if self.style == "hatch" else 0)
        # Heights of the lower body: the bonnet drops towards the nose more on a fast car.
        self.nose_top = H / 2 - (0.08 + 0.3 * s) * H
        self.tail_top = H / 2 - (0.05 + 0.12 * s) * H
        self.floor = -H / 2

    def half_width(self, z):
        u = abs(z) / (self.L / 2)
        corner = 0.22 + 0.08 * self.sport  # how far in the plan rounds off at the ends
        w = self.W / 2 * (1 - corner * max(0.0, (u - 0.72) / 0.28) ** 2)
        # Flared over each wheel: the tyres stand a few centimetres wider than the body.
        for a in self.axles:
            d = (z - a) / (1.3 * (self.wheel_r + 0.06))
            if abs(d) < 1:
                w = max(w, w + (self.tyre_out + 0.025 - w) * (1 - d * d))
        return w

    def belt(self, z):
        """The shoulder line: the top of the lower body (bonnet and boot ahead of and behind the cabin)."""
        L, H = self.L, self.H
        if z >= self.screen_foot:
            t = (z - self.screen_foot) / (L / 2 - self.screen_foot)
            return H / 2 + (self.nose_top - H / 2) * t ** 1.6
        if z <= self.rear_foot:
            t = (self.rear_foot - z) / (self.rear_foot + L / 2)
            return H / 2 + (self.tail_top - H / 2) * t ** 2
        return H / 2

    def roof(self, z):
        """The top of the body: the roof over the cabin, the glass down to the belt, else the belt."""
        b = self.belt(z)
        if z >= self.screen_foot or z <= self.rear_foot:
            return b
        if z >= self.roof_front:
            t = (z - self.roof_front) / (self.screen_foot - self.roof_front)
            return self.roof_h + (b - self.roof_h) * t
        if z <= self.roof_back:
            t = (self.roof_back - z) / (self.roof_back - self.rear_foot)
            return self.roof_h + (b - self.roof_h) * t ** 1.2
        return self.roof_h

    def bottom(self, z):
        """The floor, lifted over each wheel into an arch and rounded up at the bumpers."""
        L = self.L
        y = self.floor + 0.06
        u = abs(z) / (L / 2)
        y += max(0.0, (u - 0.9) / 0.1) * (0.08 + 0.12 * self.sport) * self.H  # the bumpers' lower edge curls up
        arch = self.wheel_r + 0.06
        for a in self.axles:
            d = (z - a) / arch
            if abs(d) < 1:
                y = max(y, self.wheel_y + arch * math.sqrt(1 - d * d) * 0.92)
        return min(y, self.belt(z) - 0.12)

    def stations(self):
        L = self.L
        zs = {L / 2, L / 2 - 0.08, L / 2 - 0.3, -L / 2, -L / 2 + 0.08, -L / 2 + 0.3,
              self.screen_foot, self.roof_front, self.roof_back, self.rear_foot, 0.0,
              self.pillar - 0.06, self.pillar + 0.06}
        arch = self.wheel_r + 0.06
        for a in self.axles:
            for k in (-1, -0.6, 0, 0.6, 1):
                zs.add(a + k * arch)
        zs = sorted(z for z in zs if -L / 2 <= z <= L / 2)
        out = []
        for z in zs:  # stations closer than 4 cm only cost triangles
            if not out or z - out[-1] > 0.04:
                out.append(z)
        return out


# Cross-section points of the right half, from the floor's centre round to the roof's centre:
# 0 floor centre, 1 floor edge, 2 lower side, 3 upper side, 4 shoulder, 5 glass foot, 6 roof edge,
# 7 stripe edge, 8 roof centre. Segment k runs from point k to point k + 1.
SECTION = 9


def section(p, z):
    w = p.half_width(z)
    yb, ys, yt = p.bottom(z), p.belt(z), p.roof(z)
    cabin = yt > ys + 1e-6
    wc = w * (0.86 - 0.08 * p.sport)  # the glass leans in from the shoulder
    wr = wc * (0.82 if cabin else 1.0)
    stripe = min(0.18 + 0.14 * p.sport, wr * 0.6)
    top = yt if cabin else ys
    pts = [(0, yb), (w * 0.94, yb), (w, yb + 0.3 * (ys - yb)), (w, ys - 0.06), (w * 0.95, ys),
           (wc, ys), (wr, top), (stripe, top), (0, top)]
    return [(x, y, z) for x, y in pts]


def segment_colour(k, p, zm, stripe, body, second):
    """Paint of cross-section segment k (see SECTION) between two stations, and whether it is glass."""
    in_roof = p.roof_back <= zm <= p.roof_front
    in_screens = p.roof_front < zm < p.screen_foot or p.rear_foot < zm < p.roof_back
    if k == 0:
        return TRIM, False  # under the floor
    if k == 1:
        return second, False  # the sills and the bumpers' lower lips: the livery's second colour
    if k == 3:
        return (second if stripe in ("pin", "side", "twin") else body), False  # a line under the shoulder
    if k == 5:
        if in_roof and abs(zm - p.pillar) > 0.06:
            return GLASS, True  # the side windows
        return (TRIM if in_roof else body), False  # the middle pillar; beside the screens, paint
    if k in (6, 7) and in_screens:
        return GLASS, True
    if k == 7 and stripe in ("centre", "twin"):
        return second, False  # over the bonnet, the roof and the boot
    return body, False


def body_triangles(p, index, body, second):
    """The lofted shell: triangles in metres, their colours, and which are glass."""
    stripe = livery(index, body)[1]
    stations = p.stations()
    rings = [np.array(section(p, z)) for z in stations]
    tris, cols, glass, hints = [], [], [], []
    for i in range(len(stations) - 1):
        zm = (stations[i] + stations[i + 1]) / 2
        r0, r1 = rings[i], rings[i + 1]
        mid_y = (p.bottom(zm) + p.roof(zm)) / 2
        for k in range(SECTION - 1):
            colour, is_glass = segment_colour(k, p, zm, stripe, body, second)
            for side in (1, -1):
                m = np.array([side, 1, 1])
                q = [r0[k] * m, r0[k + 1] * m, r1[k + 1] * m, r1[k] * m]
                for t in ((q[0], q[1], q[2]), (q[0], q[2], q[3])):
                    c = np.mean(t, axis=0)
                    tris.append(t)
                    hints.append((c[0], c[1] - mid_y, 0))
                    cols.append(colour)
                    glass.append(is_glass)
    # End caps: the tail and the nose (its grille), fanned from the section's middle.
    for ring, forward, colour in ((rings[0], -1, TRIM), (rings[-1], 1, GRILLE)):
        pts = list(ring) + [v * np.array([-1, 1, 1]) for v in reversed(ring[1:-1])]
        c = np.mean(pts, axis=0)
        for k in range(len(pts)):
            tris.append((c, pts[k], pts[(k + 1) % len(pts)]))
            hints.append((0, 0, forward))
            cols.append(colour)
            glass.append(False)
    return glb.orient(tris, hints), np.array(cols, dtype=np.float64), np.array(glass)


def lights(p):
    """Head lights (white) and tail lights (red): thin boxes set into the nose and the tail."""
    heads, tails = [], []
    for side in (1, -1):
        zf = p.L / 2 - 0.02
        yf = (p.bottom(zf) + p.belt(zf)) / 2 + 0.04
        xf = side * p.half_width(zf) * 0.66
        heads.append(glb.box_triangles((0.34 - 0.06 * p.sport, 0.1, 0.06), (xf, yf, zf)))
        zr = -p.L / 2 + 0.02
        yr = (p.bottom(zr) + p.belt(zr)) / 2 + 0.05
        xr = side * p.half_width(zr) * 0.7
        tails.append(glb.box_triangles((0.3 + 0.1 * p.sport, 0.1, 0.06), (xr, yr, zr)))
    return np.concatenate(heads), np.concatenate(tails)


def spoiler(p):
    """A wing over the boot on two posts; lower and wider on the fast cars."""
    z = -p.L / 2 + 0.25
    top = p.belt(z)
    lift = 0.18 + 0.12 * p.sport
    w = p.half_width(z) * 2 * (0.9 + 0.08 * p.sport)
    parts = [glb.box_triangles((w, 0.05, 0.32 + 0.1 * p.sport), (0, top + lift, z))]
    for side in (1, -1):
        parts.append(glb.box_triangles((0.06, lift, 0.12), (side * w * 0.35, top + lift / 2, z)))
    return np.concatenate(parts)


def number_texture(n, paint):
    """A 32 x 32 roundel: a white disc with the model's number in black (two digits)."""
    digits = {"0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
              "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001010010010",
              "8": "111101111101111", "9": "111101111001111"}
    size = 32
    img = np.zeros((size, size, 3), dtype=np.float64) + np.array(paint[:3])
    yy, xx = np.mgrid[0:size, 0:size] + 0.5
    r = np.hypot(xx - size / 2, yy - size / 2)
    img[r < 15] = (0.96, 0.96, 0.96)
    text = "%02d" % n
    cell = 2  # px per font dot: 3 x 5 dots per digit
    left = size / 2 - (2 * 3 * cell + cell) / 2
    for k, ch in enumerate(text):
        for row in range(5):
            for col in range(3):
                if digits[ch][row * 3 + col] == "1":
                    x = int(left + k * 4 * cell + col * cell)
                    y = int(size / 2 - 5 * cell / 2 + row * cell)
                    img[y:y + cell, x:x + cell] = (0.05, 0.05, 0.05)
    return glb.png((img * 255).round().astype(np.uint8))


def number_decals(p):
    """A roundel on each door, standing just off the side, read the right way round from outside."""
    z = (p.screen_foot + p.rear_foot) / 2 + 0.1
    y0, y1 = p.bottom(z), p.belt(z)
    yc = y0 + (y1 - y0) * 0.6
    s = min(0.42, (y1 - y0) * 0.8) / 2
    tris, uvs, hints = [], [], []
    for side in (1, -1):
        x = side * (p.half_width(z) + 0.006)
        # Corners from the picture's bottom-left as seen from that side: the back of the car is
        # on the left of the right-hand door and on the right of the left-hand one.
        back, ahead = z - s * side, z + s * side
        q = np.array([[x, yc - s, back], [x, yc - s, ahead], [x, yc + s, ahead], [x, yc + s, back]])
        uv = np.array([[0, 1], [1, 1], [1, 0], [0, 0]], dtype=np.float64)
        for a, b, c in ((0, 1, 2), (0, 2, 3)):
            tris.append(q[[a, b, c]])
            uvs.append(uv[[a, b, c]])
            hints.append((side, 0, 0))
    return glb.orient(tris, hints, uvs)


def _unit(tris, p):
    return np.asarray(tris, dtype=np.float64) / np.array([p.W, p.H, p.L])


def _keep(tris, *per_tri):
    """Drops triangles without area (sections meet in a point at the ends of the cabin)."""
    t = np.asarray(tris, dtype=np.float64)
    area = np.linalg.norm(np.cross(t[:, 1] - t[:, 0], t[:, 2] - t[:, 0]), axis=1)
    keep = area > 1e-7
    return (t[keep],) + tuple(np.asarray(x)[keep] for x in per_tri)


def car(model):
    look, tuning, index = model["look"], model["tuning"], model["index"]
    p = Profile(look, tuning, index)
    body = tuple(look["body"])
    second, _, number = livery(index, body)
    scene = glb.Scene()
    paint = scene.material("paint", roughness=0.35, metallic=0.15)
    glass = scene.material("glass", color=GLASS + (1,), roughness=0.08, metallic=0.6)
    lamp = scene.material("lamps", emissive=(1, 1, 1), roughness=0.2)
    tris, cols, is_glass = body_triangles(p, index, body, second)
    extra = []
    if look.get("spoiler"):
        extra.append((spoiler(p), second if p.sport > 0.5 else TRIM))
    for t, c in extra:
        tris = np.concatenate([tris, t])
        cols = np.concatenate([cols, np.tile(c, (len(t), 1))])
        is_glass = np.concatenate([is_glass, np.zeros(len(t), dtype=bool)])
    tris, cols, is_glass = _keep(_unit(tris, p), cols, is_glass)
    prims = [glb.flat(paint, tris[~is_glass], cols[~is_glass]), glb.flat(glass, tris[is_glass])]
    heads, tails = lights(p)
    lamp_tris = np.concatenate([heads, tails])
    lamp_cols = [HEAD] * len(heads) + [TAIL] * len(tails)
    prims.append(glb.flat(lamp, _unit(lamp_tris, p), np.array(lamp_cols)))
    if number is not None:
        decal = scene.material("number", texture=number_texture(number, body), roughness=0.4)
        t, uv = number_decals(p)
        prims.append(glb.flat(decal, _unit(t, p), uvs=uv))
    scene.node("car_%02d" % index, prims)
    return scene


def models(repo):
    with open(repo / "assets" / "cars.json", encoding="utf-8") as f:
        return json.load(f)["models"]


def generate(out, log):
    for m in models(REPO):
        path = out / "models" / ("car_%02d.glb" % m["index"])
        scene = car(m)
        log(path, scene.write(path), scene.triangles)
