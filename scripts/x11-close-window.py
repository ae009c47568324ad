#!/usr/bin/env python3
# Asks the mapped top-level windows of a process to close, as a window
# manager's close button does: a WM_DELETE_WINDOW client message through
# libX11. Hidden windows (the GL contexts' own) are not the user's to close.
#   x11-close-window.py <pid>   (exit 0 once sent, 1 when no window of it is mapped)
import ctypes, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import Atom, Window, viewable, windows_of, x11  # noqa: E402


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', Window), ('message_type', Atom), ('format', ctypes.c_int),
                ('data', ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [('client', ClientMessage), ('pad', ctypes.c_long * 24)]


def main():
    pid = int(sys.argv[1])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('no display')
    protocols = x11.XInternAtom(display, b'WM_PROTOCOLS', 0)
    delete = x11.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
    sent = 0
    for window in windows_of(display, pid):
        if not viewable(display, window):
            continue
        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = protocols
        event.client.format = 32
        event.client.data[0] = delete
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        sent += 1
    x11.XSync(display, 0)
    sys.exit(0 if sent else 1)


main()
