#!/usr/bin/env python3
"""Draws .glb files to a PNG with a tiny software rasteriser, to look at a model without the game.

    python3 tools/assets/preview.py assets/models/car_07.glb out.png [--yaw 35] [--pitch 20]

Several models are drawn side by side. Flat light from one side, base colour times vertex colour,
emission added; textures are not sampled (their average colour is not known here).
"""

import argparse
import math
import pathlib
import sys

import numpy as np

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import glb  # noqa: E402


def triangles(path):
    """World triangles (n, 3, 3) and their colours (n, 3) of every mesh node of a .glb."""
    doc, blob = glb.read(str(path))
    tris, cols = [], []
    for node in doc.get("nodes", []):
        if "mesh" not in node:
            continue
        offset = np.array(node.get("translation", [0, 0, 0]))
        for p in doc["meshes"][node["mesh"]]["primitives"]:
            pos = glb.accessor_array(doc, blob, p["attributes"]["POSITION"]).astype(np.float64) + offset
            idx = glb.accessor_array(doc, blob, p["indices"]).reshape(-1)
            m = doc["materials"][p["material"]]
            base = np.array(m["pbrMetallicRoughness"].get("baseColorFactor", [1, 1, 1, 1])[:3])
            glow = np.array(m.get("emissiveFactor", [0, 0, 0]))
            vc = np.ones((len(pos), 3))
            if "COLOR_0" in p["attributes"]:
                vc = glb.accessor_array(doc, blob, p["attributes"]["COLOR_0"])[:, :3] / 255.0
            t = pos[idx].reshape(-1, 3, 3)
            c = vc[idx].reshape(-1, 3, 3).mean(axis=1) * base
            tris.append(t)
            cols.append(np.hstack([c, c * glow.max()]))  # emission: the part's own colour, glowing
    return np.concatenate(tris), np.concatenate(cols)


def assembled_car(path):
    """A car body as the game puts it together: scaled to its chassis box, with its four wheels."""
    import cars  # noqa: E402 (only the car preview needs the car data)

    index = int(pathlib.Path(path).stem.split("_")[1])
    m = cars.models(cars.REPO)[index]
    look, t = m["look"], m["tuning"]
    tris, cols = triangles(path)
    tris = tris * np.array([look["width"], look["height"], look["length"]])
    wheel = pathlib.Path(path).parent / ("wheel_%s.glb" % look.get("rims", "steel"))
    wt, wc = triangles(wheel)
    d, width = 2 * t["wheelRadius"], t.get("wheelWidth", 0.3)
    wt = wt * np.array([d, width, d])
    wt = wt[..., [1, 0, 2]]  # the axle (y) laid along the car's x
    y = t.get("wheelHeight", 0.25) - t.get("suspensionRestLength", 0.35)
    parts, colours = [tris], [cols]
    for x in (-t["trackWidth"] / 2, t["trackWidth"] / 2):
        for z in (-t["wheelBase"] / 2, t["wheelBase"] / 2):
            parts.append(wt + np.array([x, y, z]))
            colours.append(wc)
    return np.concatenate(parts), np.concatenate(colours)


def render(tris, cols, size, yaw, pitch, img, zbuf, x0, metres=0):
    w, h = size
    cy, sy, cp, sp = math.cos(math.radians(yaw)), math.sin(math.radians(yaw)), math.cos(
        math.radians(pitch)), math.sin(math.radians(pitch))
    rot = np.array([[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]]) @ np.eye(3)
    tilt = np.array([[1, 0, 0], [0, cp, -sp], [0, sp, cp]])
    v = tris.reshape(-1, 3) - (tris.reshape(-1, 3).max(0) + tris.reshape(-1, 3).min(0)) / 2
    v = (tilt @ rot @ v.T).T
    scale = min(w, h) / metres if metres else 0.9 * min(w, h) / max(1e-6, np.abs(v[:, :2]).max() * 2)
    sx = x0 + w / 2 + v[:, 0] * scale
    sy_ = h / 2 - v[:, 1] * scale
    z = v[:, 2]
    n = np.cross(tris[:, 1] - tris[:, 0], tris[:, 2] - tris[:, 0])
    n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-12)
    light = np.array([0.4, 0.8, 0.45])
    light /= np.linalg.norm(light)
    shade = 0.35 + 0.65 * np.clip(n @ light, 0, 1)
    nv = (tilt @ rot @ n.T).T
    for i in range(len(tris)):

        xs, ys, zs = sx[3 * i:3 * i + 3], sy_[3 * i:3 * i + 3], z[3 * i:3 * i + 3]
        lo_x, hi_x = max(int(xs.min()), 0), min(int(xs.max()) + 1, img.shape[1])
        lo_y, hi_y = max(int(ys.min()), 0), min(int(ys.max()) + 1, img.shape[0])
        if lo_x >= hi_x or lo_y >= hi_y:
            continue
        px, py = np.meshgrid(np.arange(lo_x, hi_x) + 0.5, np.arange(lo_y, hi_y) + 0.5)
        d = (xs[1] - xs[0]) * (ys[2] - ys[0]) - (xs[2] - xs[0]) * (ys[1] - ys[0])
        if abs(d) < 1e-9:
            continue
        a = ((xs[1] - px) * (ys[2] - py) - (xs[2] - px) * (ys[1] - py)) / d
        b = ((xs[2] - px) * (ys[0] - py) - (xs[0] - px) * (ys[2] - py)) / d
        c = 1 - a - b
        inside = (a >= 0) & (b >= 0) & (c >= 0)
        depth = a * zs[0] + b * zs[1] + c * zs[2]
        region = zbuf[lo_y:hi_y, lo_x:hi_x]
        win = inside & (depth > region)
        region[win] = depth[win]
        colour = np.clip(cols[i, :3] * shade[i] + cols[i, 3:], 0, 1)
        img[lo_y:hi_y, lo_x:hi_x][win] = colour


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("files", nargs="+")
    ap.add_argument("--yaw", type=float, default=35)
    ap.add_argument("--pitch", type=float, default=20)
    ap.add_argument("--cell", type=int, default=320)
    ap.add_argument("--metres", type=float, default=0, help="across a cell (0: each model fills its own)")
    ap.add_argument("--assembled", action="store_true", help="car_NN: at full size, on its wheels")
    args = ap.parse_args()
    *models, out = args.files
    img = np.zeros((args.cell, args.cell * len(models), 3)) + np.array([0.55, 0.65, 0.75])
    zbuf = np.full(img.shape[:2], -1e9)
    for k, m in enumerate(models):
        t, c = assembled_car(m) if args.assembled else triangles(m)
        render(t, c, (args.cell, args.cell), args.yaw, args.pitch, img, zbuf, k * args.cell, args.metres)
    pathlib.Path(out).write_bytes(glb.png((img * 255).round().astype(np.uint8)))


if __name__ == "__main__":
    main()
