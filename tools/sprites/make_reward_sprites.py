#!/usr/bin/env python3
"""Draws the reward pictures (hard hats, coins, key, chest lock) as small
anti-aliased PNGs under content/Resources/Sprites/. Run from the repository
root; the output is committed, so the build never runs this."""

import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join("content", "Resources", "Sprites")


def png(path, pixels, size=SIZE):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def hex_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def shade(rgb, k):
    return tuple(max(0, min(255, int(c * k))) for c in rgb)


def render(shapes, samples=4):
    """shapes: list of (inside(x, y) -> bool, colour(x, y) -> rgb), later on top."""
    img = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / SIZE
                    y = (py + (sy + 0.5) / samples) / SIZE
                    for inside, colour in reversed(shapes):
                        if inside(x, y):
                            c = colour(x, y)
                            acc[0] += c[0]
                            acc[1] += c[1]
                            acc[2] += c[2]
                            acc[3] += 255
                            break
            n = samples * samples
            a = acc[3] / n
            if a == 0:
                row.append((0, 0, 0, 0))
            else:
                cover = acc[3] / 255
                row.append((int(acc[0] / cover), int(acc[1] / cover), int(acc[2] / cover), int(a)))
        img.append(row)
    return img


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def solid(rgb):
    return lambda x, y: rgb


def helmet(colour):
    base = hex_rgb(colour)
    dark = shade(base, 0.72)
    light = shade(base, 1.18)
    outline = (51, 58, 64)
    dome = lambda x, y: y <= 0.66 and ellipse(0.5, 0.66, 0.34, 0.42)(x, y)
    dome_o = lambda x, y: y <= 0.68 and ellipse(0.5, 0.66, 0.37, 0.45)(x, y)
    brim = ellipse(0.5, 0.70, 0.46, 0.09)
    brim_o = ellipse(0.5, 0.70, 0.49, 0.12)
    ridge = lambda x, y: abs(x - 0.5) < 0.05 and 0.25 < y < 0.66
    shine = ellipse(0.37, 0.40, 0.06, 0.11)
    return render([
        (brim_o, solid(outline)), (dome_o, solid(outline)),
        (brim, solid(dark)), (dome, lambda x, y: base if x > 0.3 else shade(base, 0.92)),
        (ridge, solid(dark)), (shine, solid(light)),
    ])


def coins():
    gold = hex_rgb("#F5C542")
    rim = hex_rgb("#D89B1C")
    outline = (120, 80, 20)
    shapes = []
    for cx, cy in ((0.33, 0.62), (0.67, 0.62), (0.5, 0.40)):
        shapes += [(ellipse(cx, cy, 0.25, 0.25), solid(outline)), (ellipse(cx, cy, 0.22, 0.22), solid(rim)),
                   (ellipse(cx, cy, 0.16, 0.16), solid(gold)),
                   (rect(cx - 0.03, cy - 0.09, cx + 0.03, cy + 0.09), solid(rim))]
    return render(shapes)


def key():
    gold = hex_rgb("#F5C542")
    outline = (120, 80, 20)
    bow_o = ellipse(0.32, 0.5, 0.22, 0.22)
    bow = ellipse(0.32, 0.5, 0.17, 0.17)
    hole = ellipse(0.32, 0.5, 0.07, 0.07)
    shaft_o = rect(0.45, 0.43, 0.92, 0.57)
    shaft = rect(0.47, 0.46, 0.90, 0.54)
    teeth_o = [rect(0.70, 0.54, 0.79, 0.72), rect(0.83, 0.54, 0.92, 0.68)]
    teeth = [rect(0.72, 0.52, 0.77, 0.70), rect(0.85, 0.52, 0.90, 0.66)]
    transparent = lambda x, y: False
    shapes = [(bow_o, solid(outline)), (shaft_o, solid(outline))] + [(t, solid(outline)) for t in teeth_o]
    shapes += [(bow, solid(gold)), (shaft, solid(gold))] + [(t, solid(gold)) for t in teeth]
    # The hole is cut by drawing nothing over it: render keeps the first hit
    # from the top, so wrap the gold shapes to skip inside the hole.
    cut = lambda f: (lambda x, y: f(x, y) and not hole(x, y))
    shapes = [(cut(f), c) for f, c in shapes]
    del transparent
    return render(shapes)


def lock():
    body = (51, 58, 64)
    hole = hex_rgb("#F5C542")
    return render([
        (lambda x, y: ellipse(0.5, 0.42, 0.22, 0.22)(x, y) and not ellipse(0.5, 0.42, 0.13, 0.13)(x, y) and y < 0.5,
         solid(body)),
        (rect(0.22, 0.45, 0.78, 0.86), solid(body)),
        (ellipse(0.5, 0.62, 0.07, 0.07), solid(hole)),
        (rect(0.47, 0.62, 0.53, 0.76), solid(hole)),
    ])


def main():
    hats = {"HelmetYellow": "#F5C542", "HelmetOrange": "#F08A3C", "HelmetRed": "#D9483B",
            "HelmetBlue": "#3C7DD9", "HelmetGreen": "#4FA35B", "HelmetWhite": "#F4F4F4"}
    for name, colour in hats.items():
        png(os.path.join(OUT, "Cosmetics", name + ".png"), helmet(colour))
    png(os.path.join(OUT, "Rewards", "Coins.png"), coins())
    png(os.path.join(OUT, "Rewards", "Key.png"), key())
    png(os.path.join(OUT, "Rewards", "Lock.png"), lock())


if __name__ == "__main__":
    main()
