"""Textures of the track: kerbs, the chequered finish, ramp arrows, hazard stripes, the sea's waves
and the desert's sand. (The lane lines are thin strips on the road, not a picture over all of it:
on a software rasteriser every pictured pixel pays a lookup.)

Each is tileable (its left edge meets its right, its top its bottom) and laid on a box by the game
in metres of the box per repeat (MeshRenderer.textureScale), tinted by the box's colour, so the
pictures are light and mostly grey: a red block stays red, a white line on it stays white.

On a box's top the picture's x runs across the road from its centre line (x = 0 at the centre: the
game repeats the arrows once per road width) and its y runs along the road, the picture's top
forward.
"""

import numpy as np

import glb

# Every picture is drawn from this seed, so a rerun writes the same bytes.
SEED = 20270101


def _noise(size, rng, octaves=((1, 0.5), (4, 0.3), (16, 0.2))):
    """Tileable value noise in 0..1: coarse random cells blown up (wrapping round) and summed."""
    out = np.zeros((size, size))
    for cells, weight in octaves:
        grid = rng.random_sample((cells, cells))
        t = np.arange(size) * cells / size
        i0 = np.floor(t).astype(int) % cells
        i1 = (i0 + 1) % cells
        f = (t - np.floor(t))[:, None]
        rows = grid[i0] * (1 - f) + grid[i1] * f  # (size, cells)
        out += (rows[:, i0] * (1 - f.T) + rows[:, i1] * f.T) * weight
    return out / sum(w for _, w in octaves)


def _grain(size, rng, amount):
    """Fine speckle, kept to a few levels so the PNG stays small."""
    g = rng.random_sample((size, size))
    return np.round(g * 3) / 3 * amount


def _rgb(grey_or_rgb):
    a = np.asarray(grey_or_rgb, dtype=np.float64)
    if a.ndim == 2:
        a = np.repeat(a[:, :, None], 3, axis=2)
    return np.clip(np.round(a * 255), 0, 255).astype(np.uint8)


def kerb(rng, size=64):
    """Red and white blocks along a bend's edge (red in the picture: kerbs are not tinted)."""
    y = (np.arange(size) + 0.5) / size
    red = (y < 0.5)[:, None].repeat(size, axis=1)
    shade = 0.92 + 0.08 * _noise(size, rng, ((4, 1),))
    img = np.where(red[:, :, None], np.array([0.85, 0.12, 0.1]), np.array([0.96, 0.96, 0.96]))
    return _rgb(img * shade[:, :, None])


def chequer(rng, size=64, squares=4):
    """Black and white squares of the finish line."""
    i = (np.arange(size) * squares // size)
    board = (i[:, None] + i[None, :]) % 2 == 0
    g = np.where(board, 0.95, 0.08) + _grain(size, rng, 0.03)
    return _rgb(g)


def arrows(rng, size=128):
    """Asphalt with two bold chevrons pointing up the picture: up the ramp."""
    g = 0.55 + 0.08 * _noise(size, rng) + _grain(size, rng, 0.05)
    x = (np.arange(size) + 0.5) / size
    y = (np.arange(size) + 0.5) / size
    X, Y = np.meshgrid(x, y)
    # Across the road the picture is centred on x = 0 (the road's middle): fold x into -0.5..0.5.
    u = np.where(X > 0.5, X - 1, X)
    for top in (0.1, 0.6):
        d = (Y - top) - np.abs(u) * 0.8  # a chevron: its tip at (0, top), arms going down and out
        g = np.where((d > 0) & (d < 0.12) & (np.abs(u) < 0.3), 0.95, g)
    return _rgb(g)


def hazard(rng, size=64, stripes=4):
    """White and near-black stripes at 45 degrees (tinted: a yellow hurdle shows yellow and black)."""
    i = np.arange(size)
    band = ((i[:, None] + i[None, :]) * stripes // size) % 2 == 0
    g = np.where(band, 0.95, 0.1) + _grain(size, rng, 0.03)
    return _rgb(g)


def waves(rng, size=128):
    """The sea seen from above: soft swells and a few bright crests (tinted by the water's colour)."""
    n = _noise(size, rng, ((2, 0.4), (6, 0.4), (12, 0.2)))
    y = np.arange(size) / size
    swell = 0.5 + 0.5 * np.sin((y[:, None] * 6 + n * 1.5) * 2 * np.pi)
    g = 0.72 + 0.16 * swell + 0.08 * n
    crest = swell > 0.93
    g = np.where(crest, 1.0, g)
    return _rgb(np.clip(g, 0, 1))


def sand(rng, size=128):
    """Wind-rippled sand for the desert floor (tinted by the ground's colour)."""
    n = _noise(size, rng, ((3, 0.5), (8, 0.5)))
    y = np.arange(size) / size
    ripple = 0.5 + 0.5 * np.sin((y[:, None] * 10 + n * 2.5) * 2 * np.pi)
    return _rgb(0.82 + 0.1 * ripple + 0.08 * n)


def windows(rng, cols=4, rows=8, cell=16):
    """A tower's face: rows of windows, a few lit, between light wall bands."""
    h, w = rows * cell, cols * cell
    img = np.empty((h, w, 3))
    img[:] = (0.78, 0.80, 0.84)
    lit = rng.random_sample((rows, cols))
    for r in range(rows):
        for c in range(cols):
            y0, x0 = r * cell + 3, c * cell + 3
            glass = (0.16, 0.26, 0.38) if lit[r, c] > 0.25 else (0.98, 0.86, 0.5)
            img[y0:y0 + cell - 6, x0:x0 + cell - 5] = glass
            img[y0:y0 + 2, x0:x0 + cell - 5] = np.array(glass) * 0.7 + 0.1  # a shaded lintel
    return _rgb(img)


TEXTURES = {"kerb": kerb, "chequer": chequer, "arrows": arrows, "hazard": hazard,
            "waves": waves, "sand": sand}


def generate(out, log):
    for name, make in TEXTURES.items():
        rng = np.random.RandomState(SEED + sum(map(ord, name)))
        data = glb.png(make(rng))
        path = out / "textures" / (name + ".png")
        path.write_bytes(data)
        log(path, len(data))
