#!/usr/bin/env python3
# Gives the keyboard focus to the root window, as a click on another
# program's window does: the window that had it loses it.
#   x11-take-focus.py   (exit 0 once done)
import ctypes, ctypes.util, sys

x11 = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit('no display')
REVERT_TO_PARENT, CURRENT_TIME = 2, 0
x11.XSetInputFocus(display, x11.XDefaultRootWindow(display), REVERT_TO_PARENT, CURRENT_TIME)
x11.XSync(display, 0)
