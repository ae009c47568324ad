#!/usr/bin/env python3
# The window manager's side of a player's window, for the window checks:
# asks it for its own full screen or out of it (a _NET_WM_STATE request, as
# its keys and menus make), or prints the window's size limits.
#   x11-wm-full-screen.py on|off <pid>   true once the state holds (5 s at most)
#   x11-wm-full-screen.py limits <pid>   "<min w> <min h> <max w> <max h>", 0 for none
import ctypes, os, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import Atom, Window, viewable, window_property, x11  # noqa: E402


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
    wanted = what == 'on'
    request = Message()
    request.message.type = 33  # ClientMessage
    request.message.send_event = 1
    request.message.window = window
    request.message.message_type = x11.XInternAtom(display, b'_NET_WM_STATE', 0)
    request.message.format = 32
    request.message.data[0] = 1 if wanted else 0
    request.message.data[1] = x11.XInternAtom(display, b'_NET_WM_STATE_FULLSCREEN', 0)
    request.message.data[3] = 1  # from an application
    # SubstructureRedirect and SubstructureNotify, as the standard asks.
    x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, (1 << 20) | (1 << 19), ctypes.byref(request))
    x11.XSync(display, 0)
    for _ in range(100):
        if full_screen(display, window) == wanted:
            return 0
        time.sleep(0.05)
    return 1


if __name__ == '__main__':
    sys.exit(main())
