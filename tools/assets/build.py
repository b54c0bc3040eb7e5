#!/usr/bin/env python3
"""Writes every generated model and texture of the game.

    python3 tools/assets/build.py            # into assets/ (commit what changes)
    python3 tools/assets/build.py --out DIR  # elsewhere, e.g. to compare (check.py)

Each generator module has generate(out, log): it writes under out/models and out/textures and
calls log(path, bytes, triangles) for every file.
"""

import argparse
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import cars  # noqa: E402
import scenery  # noqa: E402
import textures  # noqa: E402
import wheels  # noqa: E402

REPO = HERE.parent.parent
GENERATORS = [wheels, cars, textures, scenery]


def build(out, quiet=False):
    """Runs every generator into `out`; returns the paths written, relative to `out`."""
    (out / "models").mkdir(parents=True, exist_ok=True)
    (out / "textures").mkdir(parents=True, exist_ok=True)
    written = []

    def log(path, size, triangles=0):
        written.append(pathlib.Path(path).relative_to(out))
        if not quiet:
            print("%-40s %7d bytes %5s" % (written[-1], size, "%d tris" % triangles if triangles else ""))

    for g in GENERATORS:
        g.generate(out, log)
    return written


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", type=pathlib.Path, default=REPO / "assets", help="where assets/ goes")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args()
    files = build(args.out.resolve(), args.quiet)
    print("assets: %d files written under %s" % (len(files), args.out))


if __name__ == "__main__":
    main()
