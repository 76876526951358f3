#!/usr/bin/env python3
"""Draws the two built-in drop shadow pictures, shadow5.png and shadow10.png.

Each is 100 x 100 RGBA, black wherever it is not fully transparent. A band of 5 (or 10)
pixels runs along the four edges with fixed alphas from the outer edge inwards; the
inside of the band is transparent. Towards each corner the band fades out, and all of
that shading stays inside the 20-pixel corner squares, so that stretching the edges of
the picture to a window's size never distorts the corners.
"""
import math
import pathlib
import struct
import zlib

SIZE = 100


def smooth_ramp(start, end):
    """0 up to `start` pixels from the corner, 1 from `end` on, smooth in between."""
    def ramp(p):
        if p <= start:
            return 0.0
        if p >= end:
            return 1.0
        t = (p - start) / (end - start)
        return t * t * (3 - 2 * t)
    return ramp


def table_ramp(values):
    """A ramp given pixel by pixel from the corner; 1 past the end of the table."""
    return lambda p: values[p] if p < len(values) else 1.0


def draw(near, far, ramp):
    """Alphas of the picture. `near` holds the band's alphas from the outer edge inwards
    on the left and top edges, `far` those on the right and bottom edges."""
    band = len(near)
    alpha = [[0] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            # Depth into the band from the nearest outer edge, and the distance along
            # that edge from the nearer corner, for the vertical and horizontal edges.
            dx, ex = (x, near) if x < SIZE // 2 else (SIZE - 1 - x, far)
            dy, ey = (y, near) if y < SIZE // 2 else (SIZE - 1 - y, far)
            value = 0.0
            if dx < band:  # left or right edge
                value = max(value, ex[dx] * ramp(dy))
            if dy < band:  # top or bottom edge
                value = max(value, ey[dy] * ramp(dx))
            alpha[y][x] = int(math.floor(value + 0.5))
    return alpha


def write_png(path, alpha):
    rows = b"".join(b"\x00" + b"".join(struct.pack("4B", 0, 0, 0, a) for a in row) for row in alpha)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) +
                     chunk(b"IEND", b""))


def main():
    here = pathlib.Path(__file__).resolve().parent
    five = [15, 31, 53, 79, 111]
    # The outermost row reads 0, 0, 0, 0, 3, 6, 9, 12, 13, 14, 15 from the corner.
    five_ramp = table_ramp([0, 0, 0, 0, 3 / 15, 6 / 15, 9 / 15, 12 / 15, 13 / 15, 14 / 15])
    write_png(here / "shadow5.png", draw(five, five, five_ramp))
    ten = [11, 19, 28, 40, 53, 68, 85, 105, 122, 137]
    ten_far = ten[:-1] + [124]
    write_png(here / "shadow10.png", draw(ten, ten_far, smooth_ramp(4, 17)))


if __name__ == "__main__":
    main()
