#!/usr/bin/env python3
"""Fails when the committed generated assets differ from a fresh run of build.py.

Runs every generator into a temporary directory and compares byte for byte with assets/models and
assets/textures; a file the generators no longer write counts as stale, and every model is read
back and checked (accessors inside the buffer, indices inside the vertices, finite positions), and
every car with its four wheels keeps within its triangle budget and its body within the chassis box. Prints what differs and
how to mend it. Exit code 0 when all match.
"""

import pathlib
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import build  # noqa: E402
import cars  # noqa: E402
import glb  # noqa: E402


# Triangles a whole car may have (its body and four wheels): 26 of them go into the browser
# download and each is redrawn by the CPU every frame it moves.
CAR_TRIANGLES = 1500


def triangles(path):
    doc, _ = glb.read(str(path))
    return sum(doc["accessors"][p["indices"]]["count"] // 3 for m in doc.get("meshes", []) for p in m["primitives"])


def bounds(path):
    doc, _ = glb.read(str(path))
    spans = [(doc["accessors"][p["attributes"]["POSITION"]]["min"], doc["accessors"][p["attributes"]["POSITION"]]["max"])
             for m in doc.get("meshes", []) for p in m["primitives"]]
    return [min(s[0][k] for s in spans) for k in range(3)], [max(s[1][k] for s in spans) for k in range(3)]


def budget(fresh_dir):
    problems = []
    for m in cars.models(build.REPO):
        body = fresh_dir / "models" / ("car_%02d.glb" % m["index"])
        wheel = fresh_dir / "models" / ("wheel_%s.glb" % m["look"].get("rims", "steel"))
        if not body.exists() or not wheel.exists():
            problems.append("%s: the body or its wheel %s is not generated" % (body.name, wheel.name))
            continue
        total = triangles(body) + 4 * triangles(wheel)
        if total > CAR_TRIANGLES:
            problems.append("%s: %d triangles with its wheels, more than %d" % (body.name, total, CAR_TRIANGLES))
        lo, hi = bounds(body)
        # Drawn on the chassis box, so made in its unit frame: a body in metres would be drawn
        # four metres long times four (the wheel flares stand a little wider than the box).
        if lo[0] < -0.56 or hi[0] > 0.56 or lo[2] < -0.52 or hi[2] > 0.52 or lo[1] < -0.52:
            problems.append("%s: reaches out of the chassis box's unit frame (%s .. %s)" % (body.name, lo, hi))
    return problems


def compare(fresh_dir, committed_dir):
    """Problems found, as lines (empty when the committed files are up to date)."""
    fresh = set(build.build(fresh_dir, quiet=True))
    problems = []
    for rel in sorted(fresh):
        mine = committed_dir / rel
        if not mine.exists():
            problems.append("%s: missing (not committed)" % rel)
        elif mine.read_bytes() != (fresh_dir / rel).read_bytes():
            problems.append("%s: differs from a fresh run" % rel)
        if rel.suffix == ".glb":
            problems += ["%s: %s" % (rel, p) for p in glb.validate((fresh_dir / rel).read_bytes())]
    problems += budget(fresh_dir)
    for sub in ("models", "textures"):
        for f in sorted((committed_dir / sub).glob("*")) if (committed_dir / sub).is_dir() else []:
            rel = f.relative_to(committed_dir)
            if rel not in fresh:
                problems.append("%s: no generator writes it any more (stale)" % rel)
    return problems


def main():
    committed = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else build.REPO / "assets"
    with tempfile.TemporaryDirectory() as tmp:
        problems = compare(pathlib.Path(tmp), committed)
    for p in problems:
        print("assets: " + p)
    if problems:
        print("assets: run `python3 tools/assets/build.py` and commit assets/models and assets/textures")
        return 1
    print("assets: all generated files are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
