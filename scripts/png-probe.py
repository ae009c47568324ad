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
  png-probe.py many                   questions on standard input, one a line, a command and its arguments
                                      parted by tabs; prints each answer on a line of its own, in order, and
                                      reads each picture once
"""
import ctypes
import ctypes.util
import os
import struct
import sys
import zlib
from itertools import accumulate, chain, compress
from operator import add, or_

# (a + b) & 255 for sums up to 510, looked up in C rather than computed per byte in Python.
BYTE_OF_SUM = bytes(i & 255 for i in range(511))


def unfilter(kind, line, previous, channels):
    """One row's bytes with its PNG filter undone; the whole-row filters run as C-level maps."""
    if kind == 0:
        return bytearray(line)
    if kind == 2:
        return bytearray(map(BYTE_OF_SUM.__getitem__, map(add, line, previous)))
    out = bytearray(line)
    if kind == 1:
        for c in range(channels):
            out[c::channels] = bytes(map((255).__and__, accumulate(line[c::channels])))
        return out
    # The first pixel has no left neighbour: Average adds half of up, Paeth up itself.
    for i in range(min(channels, len(out))):
        out[i] = (out[i] + (previous[i] // 2 if kind == 3 else previous[i])) & 255
    if kind == 3:
        for i in range(channels, len(out)):
            out[i] = (out[i] + (out[i - channels] + previous[i]) // 2) & 255
        return out
    for i in range(channels, len(out)):
        left, up, corner = out[i - channels], previous[i], previous[i - channels]
        # |p - left|, |p - up|, |p - corner| for p = left + up - corner.
        pa, pb = up - corner, left - corner
        pc = pa + pb
        pa, pb, pc = -pa if pa < 0 else pa, -pb if pb < 0 else pb, -pc if pc < 0 else pc
        out[i] = (out[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
    return out


class PngImage(ctypes.Structure):
    """libpng's simplified reading interface (png_image, PNG_IMAGE_VERSION 1)."""
    _fields_ = [('opaque', ctypes.c_void_p), ('version', ctypes.c_uint32), ('width', ctypes.c_uint32),
                ('height', ctypes.c_uint32), ('format', ctypes.c_uint32), ('flags', ctypes.c_uint32),
                ('colormap_entries', ctypes.c_uint32), ('warning_or_error', ctypes.c_uint32),
                ('message', ctypes.c_char * 64)]


# Chunks that change no pixel as libpng reads 8-bit sRGB out (sRGB itself
# says the bytes are that already); with any other (gamma, colour profiles,
# transparency) the file is read here instead, byte for byte.
PLAIN_CHUNKS = {b'IHDR', b'IDAT', b'IEND', b'sRGB', b'tEXt', b'zTXt', b'iTXt', b'tIME', b'pHYs'}


def read_with_libpng(path, width, height, channels):
    """The image's bytes as libpng gives them, or None where it cannot."""
    name = ctypes.util.find_library('png16')
    if name is None:
        return None
    try:
        png = ctypes.CDLL(name)
    except OSError:
        return None
    image = PngImage(version=1)
    if not png.png_image_begin_read_from_file(ctypes.byref(image), os.fsencode(path)):
        return None
    # The file's own layout: RGB (colour) or RGBA (colour and alpha).
    image.format = 0x02 if channels == 3 else 0x03
    pixels = ctypes.create_string_buffer(width * height * channels)
    done = png.png_image_finish_read(ctypes.byref(image), None, pixels, 0, None)
    png.png_image_free(ctypes.byref(image))
    return pixels.raw if done else None


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ': not a PNG file')
    pos, idat, header, plain = 8, b'', None, True
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        plain = plain and kind in PLAIN_CHUNKS
        pos += 12 + length
    width, height, depth, colour = header[:4]
    if depth != 8 or colour not in (2, 6):
        raise ValueError(path + ': only 8-bit RGB and RGBA are read')
    channels = 3 if colour == 2 else 4
    # Interlaced files and files with pixel-changing chunks are read here.
    pixels = read_with_libpng(path, width, height, channels) if plain and header[6] == 0 else None
    if pixels is not None:
        stride = width * channels
        rows = []
        for y in range(height):
            line = pixels[y * stride:(y + 1) * stride]
            rows.append(list(zip(line[0::channels], line[1::channels], line[2::channels])))
        return width, height, rows
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytes(stride), 0
    for _ in range(height):
        line = unfilter(raw[at], raw[at + 1:at + 1 + stride], previous, channels)
        at += 1 + stride
        rows.append(list(zip(line[0::channels], line[1::channels], line[2::channels])))
        previous = line
    return width, height, rows


def per_colour(rows, judge):
    """judge(pixel) for each distinct colour once: a picture holds far fewer colours than pixels."""
    verdicts = {}
    for row in rows:
        for pixel in set(row).difference(verdicts):
            verdicts[pixel] = judge(pixel)
    return verdicts


def unlike_clear(rows):
    cr, cg, cb = rows[0][0]
    unlike = per_colour(rows, lambda p: abs(p[0] - cr) + abs(p[1] - cg) + abs(p[2] - cb) > 24)
    return [list(map(unlike.__getitem__, row)) for row in rows]


def luminance(pixel):
    return 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2]


def checksum(width, height, rows):
    of = per_colour(rows, luminance).__getitem__
    cells = []
    for cy in range(8):
        for cx in range(8):
            x0, x1 = cx * width // 8, (cx + 1) * width // 8
            ys = range(cy * height // 8, (cy + 1) * height // 8)
            # Added in the order of the pixels, as a running total.
            total = sum(chain.from_iterable(map(of, rows[y][x0:x1]) for y in ys), 0.0)
            count = len(ys) * max(x1 - x0, 0)
            cells.append('%x' % min(15, int(total / max(count, 1)) // 16))
    return ''.join(cells)


def answer(command, paths, read=read_png):
    """The answer to one question, as the command line form prints it."""
    width, height, rows = read(paths[0])
    if command == 'size':
        return '%d %d' % (width, height)
    if command == 'scene':
        mask = unlike_clear(rows)
        corners_clear = int(not any(mask[y][x] for y in (0, height - 1) for x in (0, width - 1)))
        of = per_colour(rows, luminance).__getitem__
        values = sorted(chain.from_iterable(map(of, compress(row, marks)) for row, marks in zip(rows, mask)))
        if not values:
            return '0 0 0 %d' % corners_clear
        return '%.4f %.1f %.1f %d' % (len(values) / float(width * height), values[int(len(values) * 0.95)],
                                      values[int(len(values) * 0.05)], corners_clear)
    if command in ('bounds', 'bounds-in'):
        mask = unlike_clear(rows)
        x0, y0, x1, y1 = (int(v) for v in paths[1:5]) if command == 'bounds-in' else (0, 0, width - 1, height - 1)
        left, right = max(x0, 0), min(x1, width - 1) + 1
        xs, ys = [], []
        for y in range(max(y0, 0), min(y1, height - 1) + 1):
            marks = mask[y][left:right]
            if True in marks:
                ys.append(y)
                xs += [left + marks.index(True), right - 1 - marks[::-1].index(True)]
        return '%d %d %d %d' % (min(xs), min(ys), max(xs), max(ys)) if xs else 'none'
    if command == 'checksum':
        return checksum(width, height, rows)
    if command == 'grid-distance':
        grid, reference = checksum(width, height, rows), paths[1].strip()
        if len(reference) != len(grid):
            raise SystemExit('grid-distance: the grid has %d cells, not %d' % (len(reference), len(grid)))
        return str(max(abs(int(a, 16) - int(b, 16)) for a, b in zip(grid, reference)))
    if command == 'difference':
        other_width, other_height, other = read(paths[1])
        if (other_width, other_height) != (width, height):
            return 'size'
        mine, theirs = unlike_clear(rows), unlike_clear(other)
        total, count = 0, 0
        for row, other_row, my_marks, their_marks in zip(rows, other, mine, theirs):
            for (r, g, b), (r2, g2, b2) in compress(zip(row, other_row), map(or_, my_marks, their_marks)):
                total += abs(r - r2) + abs(g - g2) + abs(b - b2)
                count += 3
        return '%.2f' % (total / float(max(count, 1)))
    if command == 'share':
        if len(paths) != 7:
            raise SystemExit(__doc__)
        x0, y0, x1, y1 = (int(round(float(v))) for v in paths[1:5])
        low, high = ([int(c) for c in v.split(',')] for v in paths[5:7])
        if len(low) != 3 or len(high) != 3:
            raise SystemExit('share: colours are r,g,b')
        inside = [rows[y][max(x0, 0):min(x1, width - 1) + 1] for y in range(max(y0, 0), min(y1, height - 1) + 1)]
        within = per_colour(inside, lambda p: all(lo <= c <= hi for c, lo, hi in zip(p, low, high))).__getitem__
        hits = sum(sum(map(within, part)) for part in inside)
        count = sum(map(len, inside))
        return '%.4f' % (hits / float(count) if count else 0.0)
    raise SystemExit(__doc__)


def answer_many(lines):
    """Each question's answer, each picture read once; a question that cannot be answered is named."""
    pictures = {}

    def read(path):
        if path not in pictures:
            pictures[path] = read_png(path)
        return pictures[path]

    for line in lines:
        question = line.rstrip('\n').split('\t')
        if len(question) < 2:
            raise SystemExit('many: not a question: %r' % line)
        try:
            yield answer(question[0], question[1:], read)
        except (OSError, ValueError) as error:
            raise SystemExit('many: %r: %s' % (line.rstrip('\n'), error))


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    if sys.argv[1] == 'many':
        for line in answer_many(sys.stdin):
            print(line, flush=True)
        return
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    print(answer(sys.argv[1], sys.argv[2:]))


if __name__ == '__main__':
    main()
