#!/usr/bin/env python3
"""Prints how many distinct colours an 8-bit RGB or RGBA PNG file holds, or,
given points as X,Y after the file, the colour at each point as R G B, a line
each.

The Windows CI run uses it to tell a screenshot that shows a scene from an
empty (one-colour) frame, and to probe what lies at known places, without any
image library on the machine.
"""
import struct
import sys
import zlib


def rows(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB/RGBA, non-interlaced")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + pred) & 255
        yield [bytes(row[x:x + 3]) for x in range(0, stride, bpp)]
        prev = row


if __name__ == "__main__":
    picture = list(rows(sys.argv[1]))
    if len(sys.argv) == 2:
        print(len({p for row in picture for p in row}))
    for point in sys.argv[2:]:
        x, y = (int(v) for v in point.split(","))
        if not (0 <= y < len(picture) and 0 <= x < len(picture[y])):
            raise SystemExit(f"{sys.argv[1]}: {x},{y} lies outside the picture")
        print(*picture[y][x])
