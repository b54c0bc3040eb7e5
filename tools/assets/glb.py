"""A small, deterministic glTF 2.0 binary (.glb) writer.

A Scene holds nodes; each node may carry one mesh made of primitives (triangles with positions,
normals, optional UVs and vertex colours) and each primitive one material (base colour, metal,
roughness, emission, an optional base-colour PNG, embedded in the file or referenced by name).

The same input always gives the same bytes: vertex data is rounded to a fixed grid before it is
stored, the JSON is written with sorted keys and fixed separators, and PNGs are compressed at a
fixed level with no time stamps. That lets the build compare a fresh run with the committed files.

    scene = Scene()
    red = scene.material("paint", color=(0.9, 0.1, 0.1, 1))
    scene.node("box", [box_primitive(red, (1, 1, 1))])
    scene.write("box.glb")
"""

import json
import struct
import zlib

import numpy as np

# Positions, normals and UVs are stored on this grid (0.1 mm for a car in metres), so a float that
# wobbles in its last bits between machines still writes the same bytes.
GRID = 1e-4
NORMAL_GRID = 1e-4

_FLOAT, _USHORT, _UINT, _UBYTE = 5126, 5123, 5125, 5121
_ARRAY_BUFFER, _ELEMENT_ARRAY_BUFFER = 34962, 34963


def _round(values, grid):
    out = np.round(np.asarray(values, dtype=np.float64) / grid) * grid
    out[out == 0] = 0.0  # no negative zeros: they would change the bytes and the min/max texts
    return out.astype("<f4")


def _num(x):
    """A float as a short, stable JSON number."""
    v = float(np.float32(x))
    r = round(v, 6)
    return 0 if r == 0 else (int(r) if r == int(r) and abs(r) < 1e9 else r)


def png(pixels):
    """PNG bytes of an RGB or RGBA uint8 image shaped (height, width, 3 or 4)."""
    img = np.ascontiguousarray(pixels, dtype=np.uint8)
    if img.ndim != 3 or img.shape[2] not in (3, 4):
        raise ValueError("png: pixels must be (height, width, 3|4) uint8")
    h, w, ch = img.shape
    raw = b"".join(b"\x00" + img[y].tobytes() for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", w, h, 8, 6 if ch == 4 else 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(
        b"IEND", b"")


class Primitive:
    """One draw: triangles of one material. Arrays are numpy-like: positions (n, 3), normals (n, 3),
    uvs (n, 2) or None, colors (n, 3|4) in 0..1 or None, indices (m*3,)."""

    def __init__(self, material, positions, normals, indices, uvs=None, colors=None):
        self.material = material
        self.positions = _round(positions, GRID).reshape(-1, 3)
        n = np.asarray(normals, dtype=np.float64).reshape(-1, 3)
        length = np.linalg.norm(n, axis=1, keepdims=True)
        self.normals = _round(n / np.where(length > 0, length, 1), NORMAL_GRID)
        self.indices = np.asarray(indices, dtype=np.int64).reshape(-1)
        count = len(self.positions)
        if len(self.normals) != count:
            raise ValueError("primitive: %d positions but %d normals" % (count, len(self.normals)))
        if len(self.indices) % 3 or (len(self.indices) and (self.indices.min() < 0 or self.indices.max() >= count)):
            raise ValueError("primitive: indices must be whole triangles within the %d vertices" % count)
        self.uvs = None if uvs is None else _round(uvs, GRID).reshape(-1, 2)
        self.colors = None
        if colors is not None:
            c = np.clip(np.asarray(colors, dtype=np.float64).reshape(count, -1), 0, 1)
            if c.shape[1] == 3:
                c = np.hstack([c, np.ones((count, 1))])
            self.colors = np.round(c * 255).astype(np.uint8)  # normalised bytes: a quarter the size

    @property
    def triangles(self):
        return len(self.indices) // 3


class Scene:
    def __init__(self):
        self.materials = []
        self.nodes = []  # (name, primitives, translation)

    def material(self, name, color=(1, 1, 1, 1), metallic=0.0, roughness=0.8, emissive=(0, 0, 0), texture=None,
                 texture_uri=None, double_sided=False):
        """Adds a material and returns its index. `texture` is PNG bytes to embed; `texture_uri` names
        a PNG beside the model instead (e.g. "../textures/asphalt.png")."""
        self.materials.append(dict(name=name, color=tuple(color) if len(color) == 4 else tuple(color) + (1,),
                                   metallic=metallic, roughness=roughness, emissive=tuple(emissive),
                                   texture=texture, texture_uri=texture_uri, double_sided=double_sided))
        return len(self.materials) - 1

    def node(self, name, primitives, translation=(0, 0, 0)):
        self.nodes.append((name, [p for p in primitives if p.triangles], tuple(translation)))

    @property
    def triangles(self):
        return sum(p.triangles for _, prims, _ in self.nodes for p in prims)

    def to_bytes(self):
        doc = {"asset": {"version": "2.0", "generator": "skyway tools/assets"}, "scene": 0,
               "scenes": [{"nodes": list(range(len(self.nodes)))}], "nodes": [], "meshes": [],
               "materials": [], "accessors": [], "bufferViews": [], "buffers": []}
        blob = bytearray()

        def view(data, target=None):
            while len(blob) % 4:
                blob.append(0)
            v = {"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)}
            if target:
                v["target"] = target
            blob.extend(data)
            doc["bufferViews"].append(v)
            return len(doc["bufferViews"]) - 1

        def accessor(array, kind, component, target, normalized=False, bounds=False):
            a = {"bufferView": view(array.tobytes(), target), "componentType": component,
                 "count": int(array.shape[0]), "type": kind}
            if normalized:
                a["normalized"] = True
            if bounds:
                a["min"] = [_num(x) for x in array.min(axis=0)]
                a["max"] = [_num(x) for x in array.max(axis=0)]
            doc["accessors"].append(a)
            return len(doc["accessors"]) - 1

        images, textures = [], []
        for m in self.materials:
            pbr = {"baseColorFactor": [_num(c) for c in m["color"]], "metallicFactor": _num(m["metallic"]),
                   "roughnessFactor": _num(m["roughness"])}
            if m["texture"] is not None or m["texture_uri"] is not None:
                image = {"uri": m["texture_uri"]} if m["texture_uri"] else {
                    "bufferView": view(m["texture"]), "mimeType": "image/png"}
                images.append(image)
                textures.append({"source": len(images) - 1, "sampler": 0})
                pbr["baseColorTexture"] = {"index": len(textures) - 1}
            mat = {"name": m["name"], "pbrMetallicRoughness": pbr}
            if any(m["emissive"]):
                mat["emissiveFactor"] = [_num(c) for c in m["emissive"]]
            if m["double_sided"]:
                mat["doubleSided"] = True
            doc["materials"].append(mat)
        if images:
            doc["images"], doc["textures"] = images, textures
            # Linear filtering, repeating: what the road and the liveries want.
            doc["samplers"] = [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}]

        for name, prims, translation in self.nodes:
            node = {"name": name}
            if any(translation):
                node["translation"] = [_num(t) for t in translation]
            if prims:
                mesh = {"name": name, "primitives": []}
                for p in prims:
                    attrs = {"POSITION": accessor(p.positions, "VEC3", _FLOAT, _ARRAY_BUFFER, bounds=True),
                             "NORMAL": accessor(p.normals, "VEC3", _FLOAT, _ARRAY_BUFFER)}
                    if p.uvs is not None:
                        attrs["TEXCOORD_0"] = accessor(p.uvs, "VEC2", _FLOAT, _ARRAY_BUFFER)
                    if p.colors is not None:
                        attrs["COLOR_0"] = accessor(p.colors, "VEC4", _UBYTE, _ARRAY_BUFFER, normalized=True)
                    wide = len(p.positions) > 65535
                    idx = p.indices.astype("<u4" if wide else "<u2")
                    mesh["primitives"].append({"attributes": attrs, "material": p.material, "mode": 4,
                                               "indices": accessor(idx.reshape(-1, 1), "SCALAR",
                                                                   _UINT if wide else _USHORT,
                                                                   _ELEMENT_ARRAY_BUFFER)})
                doc["meshes"].append(mesh)
                node["mesh"] = len(doc["meshes"]) - 1
            doc["nodes"].append(node)
        while len(blob) % 4:
            blob.append(0)
        doc["buffers"] = [{"byteLength": len(blob)}]
        for key in ("meshes", "materials", "accessors", "bufferViews"):
            if not doc[key]:
                del doc[key]

        text = json.dumps(doc, sort_keys=True, separators=(",", ":")).encode("utf-8")
        text += b" " * (-len(text) % 4)
        out = bytearray(struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(text) + 8 + len(blob)))
        out += struct.pack("<II", len(text), 0x4E4F534A) + text
        out += struct.pack("<II", len(blob), 0x004E4942) + blob
        return bytes(out)

    def write(self, path):
        data = self.to_bytes()
        with open(path, "wb") as f:
            f.write(data)
        return len(data)


def read(path_or_bytes):
    """The JSON and binary chunks of a .glb (for checks and tests): (dict, bytes)."""
    data = path_or_bytes if isinstance(path_or_bytes, bytes) else open(path_or_bytes, "rb").read()
    magic, version, length = struct.unpack_from("<III", data, 0)
    if magic != 0x46546C67 or version != 2 or length != len(data):
        raise ValueError("not a glTF 2.0 binary of the right length")
    jlen, jkind = struct.unpack_from("<II", data, 12)
    doc = json.loads(data[20:20 + jlen])
    blen, _ = struct.unpack_from("<II", data, 20 + jlen)
    return doc, data[28 + jlen:28 + jlen + blen]


def accessor_array(doc, blob, index):
    """The numbers of accessor `index` as a numpy array (rows of its type's width)."""
    a = doc["accessors"][index]
    v = doc["bufferViews"][a["bufferView"]]
    width = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4}[a["type"]]
    dtype = {_FLOAT: "<f4", _USHORT: "<u2", _UINT: "<u4", _UBYTE: "u1"}[a["componentType"]]
    start = v["byteOffset"] + a.get("byteOffset", 0)
    return np.frombuffer(blob, dtype=dtype, count=a["count"] * width, offset=start).reshape(-1, width)


def validate(data):
    """Problems of a .glb's content as lines (empty: sound): every accessor inside its buffer,
    every index inside its primitive's vertices, no position that is not a finite number."""
    try:
        doc, blob = read(data)
    except (ValueError, struct.error, json.JSONDecodeError) as e:
        return ["unreadable: %s" % e]
    problems = []
    for v in doc.get("bufferViews", []):
        if v["byteOffset"] + v["byteLength"] > len(blob):
            problems.append("a buffer view reads past the buffer")
    if problems:
        return problems
    for mesh in doc.get("meshes", []):
        for p in mesh["primitives"]:
            pos = accessor_array(doc, blob, p["attributes"]["POSITION"])
            if not np.isfinite(pos).all():
                problems.append("%s: a position is not a finite number" % mesh["name"])
            for name, a in p["attributes"].items():
                if doc["accessors"][a]["count"] != len(pos):
                    problems.append("%s: %s has another count than the positions" % (mesh["name"], name))
            idx = accessor_array(doc, blob, p["indices"])
            if len(idx) % 3 or (len(idx) and idx.max() >= len(pos)):
                problems.append("%s: indices outside the vertices or not whole triangles" % mesh["name"])
            if p.get("material", 0) >= len(doc.get("materials", [])):
                problems.append("%s: no such material" % mesh["name"])
    return problems


# --- shapes -----------------------------------------------------------------------------------

def flat(material, triangles, colors=None, uvs=None):
    """A primitive of separate triangles (n, 3, 3) with face normals: crisp edges, no shared corners.
    `colors` and `uvs` are per corner ((n, 3, 3|4) / (n, 3, 2)) or one per triangle ((n, 3|4))."""
    tri = np.asarray(triangles, dtype=np.float64).reshape(-1, 3, 3)
    n = np.cross(tri[:, 1] - tri[:, 0], tri[:, 2] - tri[:, 0])
    normals = np.repeat(n[:, None, :], 3, axis=1)
    if colors is not None:
        colors = np.asarray(colors, dtype=np.float64)
        if colors.ndim == 2:
            colors = np.repeat(colors[:, None, :], 3, axis=1)
        colors = colors.reshape(-1, colors.shape[-1])
    if uvs is not None:
        uvs = np.asarray(uvs, dtype=np.float64).reshape(-1, 2)
    return welded(material, tri.reshape(-1, 3), normals.reshape(-1, 3), uvs, colors)


def welded(material, positions, normals, uvs=None, colors=None):
    """A primitive of triangle corners (3 per triangle, in order) where corners alike in every
    attribute are stored once: a flat quad's two triangles share two corners."""
    n = np.asarray(normals, dtype=np.float64)
    n = n / np.where(np.linalg.norm(n, axis=1, keepdims=True) > 0, np.linalg.norm(n, axis=1, keepdims=True), 1)
    columns = [np.round(np.asarray(positions, dtype=np.float64) / GRID), np.round(n / NORMAL_GRID)]
    if uvs is not None:
        columns.append(np.round(np.asarray(uvs, dtype=np.float64) / GRID))
    if colors is not None:
        c = np.asarray(colors, dtype=np.float64)
        columns.append(np.round(np.clip(c, 0, 1) * 255))
    key = np.hstack(columns)
    # First appearance order, so the output follows the input (and stays the same run to run).
    _, first, inverse = np.unique(key, axis=0, return_index=True, return_inverse=True)
    order = np.argsort(first, kind="stable")
    rank = np.empty_like(order)
    rank[order] = np.arange(len(order))
    keep = first[order]
    pick = lambda a: None if a is None else np.asarray(a, dtype=np.float64)[keep]  # noqa: E731
    return Primitive(material, np.asarray(positions, dtype=np.float64)[keep], n[keep], rank[inverse.reshape(-1)],
                     pick(uvs), pick(colors))


def quads_to_triangles(quads):
    """Quads (n, 4, 3) in winding order -> triangles (2n, 3, 3)."""
    q = np.asarray(quads, dtype=np.float64).reshape(-1, 4, 3)
    return np.concatenate([q[:, [0, 1, 2]], q[:, [0, 2, 3]]], axis=0)


def orient(tris, hints, uvs=None):
    """Turns every triangle (n, 3, 3) to face along its hint (n, 3), the way out, by reversing the
    corners of those that face in; per-corner `uvs` (n, 3, 2) are reversed with them."""
    t = np.array(tris, dtype=np.float64)
    n = np.cross(t[:, 1] - t[:, 0], t[:, 2] - t[:, 0])
    flip = np.einsum("ij,ij->i", n, np.asarray(hints, dtype=np.float64)) < 0
    t[flip] = t[flip][:, ::-1]
    if uvs is None:
        return t
    uvs = np.array(uvs, dtype=np.float64)
    uvs[flip] = uvs[flip][:, ::-1]
    return t, uvs


def box_triangles(size, centre=(0, 0, 0)):
    """The 12 outward triangles of an axis-aligned box."""
    c = np.asarray(centre, dtype=np.float64)
    h = np.asarray(size, dtype=np.float64) / 2
    corners = np.array([[x, y, z] for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)], dtype=np.float64) * h + c
    faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    return quads_to_triangles(np.array([[corners[i] for i in f] for f in faces]))


def box_primitive(material, size, centre=(0, 0, 0), color=None):
    """An axis-aligned box, outward faces, flat shaded."""
    tris = box_triangles(size, centre)
    cols = None if color is None else np.tile(np.asarray(color, dtype=np.float64), (len(tris), 1))
    return flat(material, tris, cols)
