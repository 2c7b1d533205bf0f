#!/usr/bin/env python3
"""Writes the program's 32 x 32, 16-colour icon (window/win32/txrv.ico): the picture the Qt
window draws for itself (window/qt/app_icon.cpp), a ruled sheet with a green tick."""
import struct
import sys

# The 16 colours of the standard palette; the picture uses five of them.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
           (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
           (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
GREEN, NAVY, TEAL, GREY, WHITE = 2, 4, 6, 8, 15
SIZE = 32


def picture():
    pixels = [[None] * SIZE for _ in range(SIZE)]  # None: transparent

    def put(x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            pixels[y][x] = colour

    for y in range(1, 30):  # the sheet, framed
        for x in range(3, 26):
            edge = x in (3, 25) or y in (1, 29)
            put(x, y, NAVY if edge else WHITE)
    for y in range(2, 7):  # its header row
        for x in range(4, 25):
            put(x, y, TEAL)
    for y in range(10, 29, 4):  # ruled rows and two columns
        for x in range(5, 24):
            put(x, y, GREY)
    for x in (11, 17):
        for y in range(8, 29):
            put(x, y, GREY)
    tick = [(14, 22), (20, 29), (31, 13)]  # a thick green tick over the corner
    for (x0, y0), (x1, y1) in zip(tick, tick[1:]):
        steps = max(abs(x1 - x0), abs(y1 - y0)) * 2
        for i in range(steps + 1):
            cx = x0 + (x1 - x0) * i / steps
            cy = y0 + (y1 - y0) * i / steps
            for dy in range(-2, 3):
                for dx in range(-2, 3):
                    if dx * dx + dy * dy <= 4:
                        put(round(cx + dx), round(cy + dy), GREEN)
    return pixels


def ico(pixels):
    xor = b''.join(
        bytes((row[x] or 0) << 4 | (row[x + 1] or 0) for x in range(0, SIZE, 2))
        for row in reversed(pixels))
    mask = b''.join(
        int(''.join('1' if p is None else '0' for p in row), 2).to_bytes(4, 'big')
        for row in reversed(pixels))
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, 2 * SIZE, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    image = header + palette + xor + mask
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', SIZE, SIZE, 16, 0, 1, 4,
                                                      len(image), 22) + image


if __name__ == '__main__':
    with open(sys.argv[1] if len(sys.argv) > 1 else 'window/win32/txrv.ico', 'wb') as out:
        out.write(ico(picture()))
