#!/usr/bin/env python3
"""Writes the frames of the capture scene's screen clip.

content/Resources/Video/OilFlow/frame_NNN.png: a small loop for the
billboard of the capture scene, an oil drop falling into a gauge that
fills up, in the game's palette. Pure Python (zlib only), so it runs on a
clean machine; run it again after changing it and commit the frames.
"""
import os
import struct
import zlib

WIDTH, HEIGHT, FRAMES = 96, 60, 16
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Resources", "Video", "OilFlow")

OIL = (0x2B, 0x2B, 0x33)
SHEEN = (0x4A, 0x4A, 0x5A)
YELLOW = (0xF5, 0xC5, 0x42)
ORANGE = (0xF0, 0x8A, 0x3C)
STEEL = (0x8F, 0xA3, 0xB8)


def png(pixels):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def frame(i):
    pixels = [[OIL for _ in range(WIDTH)] for _ in range(HEIGHT)]
    for x in range(WIDTH):  # frame of the screen
        pixels[0][x] = pixels[HEIGHT - 1][x] = SHEEN
    for y in range(HEIGHT):
        pixels[y][0] = pixels[y][WIDTH - 1] = SHEEN
    # The gauge: a steel trough whose yellow level rises over the loop.
    top = HEIGHT - 16
    for y in range(top, HEIGHT - 4):
        for x in range(8, WIDTH - 8):
            pixels[y][x] = STEEL
    level = 1 + (i * (WIDTH - 20)) // (FRAMES - 1)
    for y in range(top + 2, HEIGHT - 6):
        for x in range(10, 10 + level):
            pixels[y][x] = YELLOW
    # The drop falls from the top into the trough, once every four frames.
    phase = i % 4
    cy = 8 + phase * (top - 12) // 3
    for y in range(cy - 4, cy + 5):
        for x in range(WIDTH // 2 - 4, WIDTH // 2 + 5):
            if (x - WIDTH // 2) ** 2 + (y - cy) ** 2 <= 16:
                pixels[y][x] = ORANGE
    return pixels


def main():
    os.makedirs(OUT, exist_ok=True)
    for i in range(FRAMES):
        with open(os.path.join(OUT, "frame_%03d.png" % i), "wb") as f:
            f.write(png(frame(i)))


if __name__ == "__main__":
    main()
