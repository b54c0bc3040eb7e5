#!/usr/bin/env python3
"""Fails when the committed generated assets differ from a fresh run of build.py.

Runs every generator into a temporary directory and compares byte for byte with assets/models and
assets/textures; a file the generators no longer write counts as stale, and every model is read
back and checked (accessors inside the buffer, indices inside the vertices, finite positions). Prints what differs and
how to mend it. Exit code 0 when all match.
"""

import pathlib
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import build  # noqa: E402
import glb  # noqa: E402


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
