#!/usr/bin/env python3
"""Reads the player's screenshots (8-bit RGB or RGBA PNG) for the window checks.

  png-probe.py size <png>             width and height
  png-probe.py scene <png>            pixels unlike the clear colour (the top-left pixel), as a share of the
                                      picture, the bright and dim ends (95th and 5th percentile of
                                      luminance) among them, and 1 when all four corners show the clear
                                      colour (a centred object), else 0
  png-probe.py bounds <png>           the smallest rectangle holding every pixel unlike the clear colour, as
                                      x0 y0 x1 y1 (inclusive, from the top left); "none" when there is none
  png-probe.py bounds-in <png> <x0> <y0> <x1> <y1>
                                      the same within the rectangle (inclusive, from the top left), in the
                                      picture's coordinates
  png-probe.py checksum <png>         an 8 x 8 grid of cell averages, each quantised to 16 levels
  png-probe.py grid-distance <png> <grid>
                                      the most levels a cell of the checksum grid differs from the given one
  png-probe.py difference <a> <b>     mean absolute channel difference over the pixels unlike the clear
                                      colour in either picture
  png-probe.py share <png> <x0> <y0> <x1> <y1> <low r,g,b> <high r,g,b>
                                      the share of the rectangle's pixels (x0..x1, y0..y1 inclusive, from
                                      the top left, clipped to the picture) whose channels all lie in the
                                      range; 0 for a rectangle wholly outside
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour = header[:4]
    if depth != 8 or colour not in (2, 6):
        raise ValueError(path + ': only 8-bit RGB and RGBA are read')
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def unlike_clear(rows):
    clear = rows[0][0]
    return [[sum(abs(a - b) for a, b in zip(pixel, clear)) > 24 for pixel in row] for row in rows]


def luminance(pixel):
    return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]


def checksum(width, height, rows):
    cells = []
    for cy in range(8):
        for cx in range(8):
            total, count = 0.0, 0
            for y in range(cy * height // 8, (cy + 1) * height // 8):
                for x in range(cx * width // 8, (cx + 1) * width // 8):
                    total += luminance(rows[y][x])
                    count += 1
            cells.append('%x' % min(15, int(total / max(count, 1)) // 16))
    return ''.join(cells)


def main():
    command, paths = sys.argv[1], sys.argv[2:]
    width, height, rows = read_png(paths[0])
    if command == 'size':
        print(width, height)
    elif command == 'scene':
        mask = unlike_clear(rows)
        corners_clear = int(not any(mask[y][x] for y in (0, height - 1) for x in (0, width - 1)))
        values = sorted(luminance(rows[y][x]) for y in range(height) for x in range(width) if mask[y][x])
        if not values:
            print('0 0 0 %d' % corners_clear)
            return
        print('%.4f %.1f %.1f %d' % (len(values) / float(width * height), values[int(len(values) * 0.95)],
                                     values[int(len(values) * 0.05)], corners_clear))
    elif command in ('bounds', 'bounds-in'):
        mask = unlike_clear(rows)
        x0, y0, x1, y1 = (int(v) for v in paths[1:5]) if command == 'bounds-in' else (0, 0, width - 1, height - 1)
        xs = [x for y in range(max(y0, 0), min(y1, height - 1) + 1) for x in range(max(x0, 0), min(x1, width - 1) + 1)
              if mask[y][x]]
        ys = [y for y in range(max(y0, 0), min(y1, height - 1) + 1) if any(mask[y][max(x0, 0):min(x1, width - 1) + 1])]
        print('%d %d %d %d' % (min(xs), min(ys), max(xs), max(ys)) if xs else 'none')
    elif command == 'checksum':
        print(checksum(width, height, rows))
    elif command == 'grid-distance':
        grid, reference = checksum(width, height, rows), paths[1].strip()
        if len(reference) != len(grid):
            raise SystemExit('grid-distance: the grid has %d cells, not %d' % (len(reference), len(grid)))
        print(max(abs(int(a, 16) - int(b, 16)) for a, b in zip(grid, reference)))
    elif command == 'difference':
        other_width, other_height, other = read_png(paths[1])
        if (other_width, other_height) != (width, height):
            print('size')
            return
        mine, theirs = unlike_clear(rows), unlike_clear(other)
        total, count = 0, 0
        for y in range(height):
            for x in range(width):
                if mine[y][x] or theirs[y][x]:
                    total += sum(abs(a - b) for a, b in zip(rows[y][x], other[y][x]))
                    count += 3
        print('%.2f' % (total / float(max(count, 1))))
    elif command == 'share':
        if len(paths) != 7:
            raise SystemExit(__doc__)
        x0, y0, x1, y1 = (int(round(float(v))) for v in paths[1:5])
        low, high = ([int(c) for c in v.split(',')] for v in paths[5:7])
        if len(low) != 3 or len(high) != 3:
            raise SystemExit('share: colours are r,g,b')
        inside = [rows[y][x] for y in range(max(y0, 0), min(y1, height - 1) + 1)
                  for x in range(max(x0, 0), min(x1, width - 1) + 1)]
        hits = sum(all(lo <= c <= hi for c, lo, hi in zip(pixel, low, high)) for pixel in inside)
        print('%.4f' % (hits / float(len(inside)) if inside else 0.0))
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main()
