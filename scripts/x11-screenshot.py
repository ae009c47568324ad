#!/usr/bin/env python3
# What the X server's screen shows, as the root window's pixels through
# libX11's XGetImage, written as an 8-bit RGB PNG: what a user sees, where
# the player's own screenshot is the frame the game drew.
#   x11-screenshot.py <png>
import ctypes, os, struct, sys, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import Attributes, x11  # noqa: E402

ALL_PLANES, Z_PIXMAP = 0xffffffff, 2


def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('no display')
    root = x11.XDefaultRootWindow(display)
    attributes = Attributes()
    x11.XGetWindowAttributes(display, root, ctypes.byref(attributes))
    image = x11.XGetImage(display, root, 0, 0, attributes.width, attributes.height, ALL_PLANES, Z_PIXMAP)
    if not image or image.contents.bits_per_pixel != 32:
        sys.exit('the screen is not 32 bits a pixel')
    picture = image.contents
    raw = ctypes.string_at(picture.data, picture.bytes_per_line * picture.height)
    rows = []
    for y in range(picture.height):
        line = raw[y * picture.bytes_per_line:y * picture.bytes_per_line + picture.width * 4]
        pixels = bytearray(picture.width * 3)
        pixels[0::3], pixels[1::3], pixels[2::3] = line[2::4], line[1::4], line[0::4]  # BGRX to RGB
        rows.append(b'\0' + bytes(pixels))
    header = struct.pack('>IIBBBBB', picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(sys.argv[1], 'wb') as out:
        out.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b''.join(rows))) +
                  chunk(b'IEND', b''))


main()
