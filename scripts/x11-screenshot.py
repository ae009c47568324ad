#!/usr/bin/env python3
# What the X server's screen shows, as the root window's pixels through
# libX11's XGetImage, written as an 8-bit RGB PNG: what a user sees, where
# the player's own screenshot is the frame the game drew. Given a process,
# only what its shown window's content shows (exit status 2 while it shows
# none).
#   x11-screenshot.py <png> [<pid>]
import ctypes, os, struct, sys, zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import Attributes, root_rect, viewable, windows_of, x11  # noqa: E402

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
    x, y, width, height = 0, 0, attributes.width, attributes.height
    if len(sys.argv) > 2:
        shown = [w for w in windows_of(display, int(sys.argv[2])) if viewable(display, w)]
        if not shown:
            print('no window of process %s is shown' % sys.argv[2], file=sys.stderr)
            sys.exit(2)
        left, top, width, height = root_rect(display, shown[0])
        # What lies off the screen shows nothing.
        x, y = max(left, 0), max(top, 0)
        width, height = min(left + width, attributes.width) - x, min(top + height, attributes.height) - y
        if width <= 0 or height <= 0:
            print('the window of process %s lies off the screen' % sys.argv[2], file=sys.stderr)
            sys.exit(2)
    image = x11.XGetImage(display, root, x, y, width, height, ALL_PLANES, Z_PIXMAP)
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
