#!/usr/bin/env python3
# The player's quit question as a user meets it, through libX11: whether the
# X server has a font the message box can draw with, whether the box is on
# the screen, and a key on one of its buttons (Return: "Quit", the default;
# Escape: "Cancel").
#   x11-quit-question.py can-show              exit 0 when a font of the box's pattern loads
#   x11-quit-question.py shown <pid> <seconds> exit 0 once a box over the process's window is mapped
#   x11-quit-question.py answer <pid> quit|cancel
#                                              exit 0 once the key, pressed and released on each box
#                                              shown, has left none for a second
import ctypes, os, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import Event, top_level_windows, viewable, window_property, windows_of, x11  # noqa: E402

# The pattern SDL's X11 message box asks the server for.
BOX_FONT = b'-*-*-medium-r-normal--*-120-*-*-*-*-*-*'


def question_box(display, pid):
    # The box comes from a child process: it is the mapped window put over
    # one of the player's own.
    players = set(windows_of(display, pid))
    for window in top_level_windows(display):
        if window_property(display, window, b'WM_TRANSIENT_FOR') in players and viewable(display, window):
            return window
    return None


def press_key(display, box, keysym):
    for kind, mask in ((2, 1), (3, 2)):  # KeyPress with KeyPressMask, KeyRelease with KeyReleaseMask
        event = Event()
        event.key.type = kind
        event.key.window = box
        event.key.root = x11.XDefaultRootWindow(display)
        event.key.keycode = x11.XKeysymToKeycode(display, keysym)
        event.key.same_screen = 1
        x11.XSendEvent(display, box, 1, mask, ctypes.byref(event))
    x11.XSync(display, 0)


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('no display')
    command = sys.argv[1]
    if command == 'can-show':
        count = ctypes.c_int()
        names = x11.XListFonts(display, BOX_FONT, 1, ctypes.byref(count))
        if names:
            x11.XFreeFontNames(names)
        sys.exit(0 if count.value > 0 else 1)
    pid = int(sys.argv[2])
    if command == 'shown':
        deadline = time.time() + float(sys.argv[3])
        while time.time() < deadline:
            if question_box(display, pid):
                sys.exit(0)
            time.sleep(0.05)
        sys.exit(1)
    if command == 'answer':
        keysym = {'quit': 0xff0d, 'cancel': 0xff1b}[sys.argv[3]]  # XK_Return, XK_Escape
        # Pressed again, as a user would, while a box is up (a key that came
        # before the box was ready is lost); done once none has been seen
        # for a second, 20 s at most.
        if not question_box(display, pid):
            sys.exit(1)
        clear_since = None
        deadline = time.time() + 20
        while time.time() < deadline:
            box = question_box(display, pid)
            if box:
                clear_since = None
                press_key(display, box, keysym)
            elif clear_since is None:
                clear_since = time.time()
            elif time.time() - clear_since >= 1.0:
                sys.exit(0)
            time.sleep(0.25)
        sys.exit(1)
    sys.exit(__doc__)


main()
