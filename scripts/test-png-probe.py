#!/usr/bin/env python3
"""png-probe.py's reading on planted images of known pixels: every PNG filter
type, RGB and RGBA, with and without an sRGB chunk, and with a gamma chunk
(read without libpng). Each reads back as written, through libpng and through
the pure reading alike. Questions asked together ("many") get the answers
each gets asked alone, and one that cannot be answered is named."""
import importlib.util
import os
import random
import struct
import sys
import tempfile
import zlib

here = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location('png_probe', os.path.join(here, 'png-probe.py'))
probe = importlib.util.module_from_spec(found)
found.loader.exec_module(probe)


def paeth(left, up, corner):
    p = left + up - corner
    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
    return left if pa <= pb and pa <= pc else up if pb <= pc else corner


def filtered(kind, line, previous, channels):
    out = bytearray(len(line))
    for i, value in enumerate(line):
        left = line[i - channels] if i >= channels else 0
        corner = previous[i - channels] if i >= channels else 0
        guess = (0, left, previous[i], (left + previous[i]) // 2, paeth(left, previous[i], corner))[kind]
        out[i] = (value - guess) & 255
    return bytes(out)


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))


def planted(path, width, height, channels, extra_chunks):
    """Random pixels over flat runs, each row under the next filter type; returns the pixels as rows."""
    rng = random.Random(width * 31 + channels)
    rows, raw, previous = [], b'', bytes(width * channels)
    for y in range(height):
        line = bytearray()
        for x in range(width):
            flat = (x // 7 + y // 5) % 3 == 0
            line += bytes([20, 24, 36, 255][:channels]) if flat else bytes(rng.randrange(256) for _ in range(channels))
        kind = y % 5
        raw += bytes([kind]) + filtered(kind, line, previous, channels)
        previous = bytes(line)
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
    header = struct.pack('>IIBBBBB', width, height, 8, 2 if channels == 3 else 6, 0, 0, 0)
    with open(path, 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + b''.join(extra_chunks) +
                  chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
    return rows


def main():
    failures = 0
    cases = [('RGB', 3, []), ('RGBA', 4, []), ('RGB with sRGB', 3, [chunk(b'sRGB', b'\0')]),
             ('RGB with gamma', 3, [chunk(b'gAMA', struct.pack('>I', 100000))])]
    libpng_reading = probe.read_with_libpng
    with tempfile.TemporaryDirectory() as folder:
        for name, channels, extra in cases:
            path = os.path.join(folder, name.replace(' ', '-') + '.png')
            expected = planted(path, 53, 21, channels, extra)
            for reading in ('libpng', 'pure'):
                probe.read_with_libpng = libpng_reading if reading == 'libpng' else (lambda *unused: None)
                width, height, rows = probe.read_png(path)
                if (width, height, rows) != (53, 21, expected):
                    print('FAIL %s (%s reading): the pixels differ from those written' % (name, reading))
                    failures += 1
                else:
                    print('ok   %s (%s reading)' % (name, reading))
        failures += check_many(folder)
    return 1 if failures else 0


def check_many(folder):
    """The batch answers against the one-question answers, and a bad question's error."""
    first, second = (os.path.join(folder, name) for name in ('RGB.png', 'RGBA.png'))
    questions = [['size', first], ['checksum', second], ['grid-distance', first, '0' * 64],
                 ['difference', first, second], ['difference', first, first], ['scene', second],
                 ['bounds-in', first, '3', '2', '40', '19'], ['share', second, '0', '0', '30', '10', '0,0,0', '128,128,128']]
    alone = [probe.answer(question[0], question[1:]) for question in questions]
    together = list(probe.answer_many('\t'.join(question) + '\n' for question in questions))
    failures = 0
    if together != alone:
        print('FAIL many: %r, asked alone %r' % (together, alone))
        failures += 1
    else:
        print('ok   many: the answers asked alone')
    missing = os.path.join(folder, 'missing.png')
    try:
        list(probe.answer_many(['size\t%s\n' % missing]))
        print('FAIL many: a missing picture was answered')
        failures += 1
    except SystemExit as error:
        if missing in str(error):
            print('ok   many: a missing picture names its question')
        else:
            print('FAIL many: a missing picture said %r' % str(error))
            failures += 1
    return failures


if __name__ == '__main__':
    sys.exit(main())
