#!/usr/bin/env python3
# The window manager's side of a player's window, for the window checks:
# asks it for its own full screen or out of it (a _NET_WM_STATE request, as
# its keys and menus make) or for a size (a _NET_MOVERESIZE_WINDOW request,
# as a drag of the window's edge ends in), prints the window's size limits or
# its size, or waits for the game to draw.
#   x11-wm-full-screen.py on|off <pid>       true once the state holds (5 s at most)
#   x11-wm-full-screen.py resize <pid> <w> <h>
#                                            true once the window has that size (5 s at most)
#   x11-wm-full-screen.py limits <pid>       "<min w> <min h> <max w> <max h>", 0 for none
#   x11-wm-full-screen.py size <pid>         "<width> <height> <bottom>": the window's size, and the bottom
#                                            edge of its frame on the screen (the row below it)
#   x11-wm-full-screen.py frames <pid> <n>   true once the window's picture has changed n times: the game
#                                            drew at least n frames meanwhile (20 s at most)
import ctypes, hashlib, os, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import Atom, Window, root_rect, screen_pixels, viewable, window_property, x11  # noqa: E402


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', Window), ('message_type', Atom),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]


class Message(ctypes.Union):
    _fields_ = [('message', ClientMessage), ('pad', ctypes.c_long * 24)]


def atoms(display, window, name):
    """The atoms of a window's property (at most 64)."""
    kind, fmt, count, after, data = Atom(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    if x11.XGetWindowProperty(display, window, x11.XInternAtom(display, name, 0), 0, 64, 0, 0, ctypes.byref(kind),
                              ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 \
            or not data.value:
        return []
    values = [ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[i] for i in range(count.value)] \
        if fmt.value == 32 else []
    x11.XFree(data)
    return values


def client_windows(display, pid):
    """The windows the window manager lists as the process's, shown."""
    root = x11.XDefaultRootWindow(display)
    return [w for w in atoms(display, root, b'_NET_CLIENT_LIST')
            if window_property(display, w, b'_NET_WM_PID') == pid and viewable(display, w)]


def frame_of(display, window):
    """The window manager's frame round the window: its ancestor just below the root."""
    root, parent, children, count = Window(), Window(), ctypes.POINTER(Window)(), ctypes.c_uint()
    while x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                         ctypes.byref(count)):
        if count.value:
            x11.XFree(children)
        if parent.value in (0, root.value):
            return window
        window = parent.value
    return window


def send_to_root(display, window, kind, *values):
    """A client message to the window manager about the window."""
    request = Message()
    request.message.type = 33  # ClientMessage
    request.message.send_event = 1
    request.message.window = window
    request.message.message_type = x11.XInternAtom(display, kind, 0)
    request.message.format = 32
    for i, value in enumerate(values):
        request.message.data[i] = value
    # SubstructureRedirect and SubstructureNotify, as the standard asks.
    x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, (1 << 20) | (1 << 19), ctypes.byref(request))
    x11.XSync(display, 0)


def wait_until(condition, seconds):
    for _ in range(int(seconds / 0.05)):
        if condition():
            return 0
        time.sleep(0.05)
    return 1


def full_screen(display, window):
    return x11.XInternAtom(display, b'_NET_WM_STATE_FULLSCREEN', 0) in atoms(display, window, b'_NET_WM_STATE')


def main():
    what, pid = sys.argv[1], int(sys.argv[2])
    display = x11.XOpenDisplay(None)
    if not display:
        return 1
    windows = client_windows(display, pid)
    if not windows:
        print('no window of the process is listed by a window manager', file=sys.stderr)
        return 1
    window = windows[0]
    if what == 'limits':
        # WM_NORMAL_HINTS: flags, then x, y, width, height, min w, min h, max w, max h.
        hints = atoms(display, window, b'WM_NORMAL_HINTS')
        flags = hints[0] if hints else 0
        low = hints[5:7] if flags & 16 else [0, 0]
        high = hints[7:9] if flags & 32 else [0, 0]
        print(*(low + high))
        return 0
    if what == 'size':
        _, _, width, height = root_rect(display, window)
        _, top, _, frame_height = root_rect(display, frame_of(display, window))
        print(width, height, top + frame_height)
        return 0
    if what == 'resize':
        width, height = int(sys.argv[3]), int(sys.argv[4])
        # Gravity of the window, width and height given, from a pager (a user's tool).
        send_to_root(display, window, b'_NET_MOVERESIZE_WINDOW', 0 | (1 << 10) | (1 << 11) | (2 << 12), 0, 0,
                     width, height)
        return wait_until(lambda: root_rect(display, window)[2:] == (width, height), 5)
    if what == 'frames':
        wanted, seen, last = int(sys.argv[3]), 0, None
        deadline = time.time() + 20
        while seen < wanted and time.time() < deadline:
            pixels = screen_pixels(display, *root_rect(display, window))
            picture = hashlib.sha1(pixels).digest() if pixels else None
            if picture is not None and picture != last:
                seen += last is not None
                last = picture
            time.sleep(0.01)
        return 0 if seen >= wanted else 1
    wanted = what == 'on'
    send_to_root(display, window, b'_NET_WM_STATE', 1 if wanted else 0,
                 x11.XInternAtom(display, b'_NET_WM_STATE_FULLSCREEN', 0), 0, 1)  # from an application
    return wait_until(lambda: full_screen(display, window) == wanted, 5)


if __name__ == '__main__':
    sys.exit(main())
