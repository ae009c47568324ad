#!/usr/bin/env python3
# The player's quit question as a user meets it, through libX11: whether the
# X server has a font the message box can draw with, whether the box is on
# the screen and where, and a key on one of its buttons (Return: "Quit", the
# default; Escape: "Cancel"), typed through the server's test extension
# (libXtst) as a keyboard does: it reaches the window with the focus.
#   x11-quit-question.py can-show              exit 0 when a font of the box's pattern loads
#   x11-quit-question.py shown <pid> <seconds> exit 0 once a box over the process's window is mapped
#   x11-quit-question.py inside <pid>          exit 0 when the box shown lies inside the window it is
#                                              over; prints both places otherwise
#   x11-quit-question.py answer <pid> quit|cancel
#                                              exit 0 once the key, pressed and released while a box
#                                              is shown, has left none for a second
import ctypes, ctypes.util, os, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import root_rect, top_level_windows, viewable, window_property, windows_of, x11  # noqa: E402

# The pattern SDL's X11 message box asks the server for.
BOX_FONT = b'-*-*-medium-r-normal--*-120-*-*-*-*-*-*'


def question_box(display, pid):
    # The box comes from a child process: it is the mapped window put over
    # one of the player's own. Returns it and that window.
    players = set(windows_of(display, pid))
    for window in top_level_windows(display):
        over = window_property(display, window, b'WM_TRANSIENT_FOR')
        if over in players and viewable(display, window):
            return window, over
    return None, None


def keyboard():
    try:
        xtst = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
    except OSError:
        sys.exit('libXtst (Debian package libxtst6) is not installed: no key can be typed')
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return xtst


def type_key(display, xtst, keysym):
    keycode = x11.XKeysymToKeycode(display, keysym)
    xtst.XTestFakeKeyEvent(display, keycode, 1, 0)
    xtst.XTestFakeKeyEvent(display, keycode, 0, 0)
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
            if question_box(display, pid)[0]:
                sys.exit(0)
            time.sleep(0.05)
        sys.exit(1)
    if command == 'inside':
        box, over = question_box(display, pid)
        if not box:
            sys.exit('no box is shown')
        (x, y, w, h), (wx, wy, ww, wh) = root_rect(display, box), root_rect(display, over)
        if wx <= x and wy <= y and x + w <= wx + ww and y + h <= wy + wh:
            sys.exit(0)
        print(f'the box at {x},{y} {w} x {h}, the window at {wx},{wy} {ww} x {wh}')
        sys.exit(1)
    if command == 'answer':
        keysym = {'quit': 0xff0d, 'cancel': 0xff1b}[sys.argv[3]]  # XK_Return, XK_Escape
        # Pressed again, as a user would, while a box is up (a key that came
        # before the box was ready is lost); done once none has been seen
        # for a second, 20 s at most.
        xtst = keyboard()
        if not question_box(display, pid)[0]:
            sys.exit(1)
        clear_since = None
        deadline = time.time() + 20
        while time.time() < deadline:
            if question_box(display, pid)[0]:
                clear_since = None
                type_key(display, xtst, keysym)
            elif clear_since is None:
                clear_since = time.time()
            elif time.time() - clear_since >= 1.0:
                sys.exit(0)
            time.sleep(0.25)
        sys.exit(1)
    sys.exit(__doc__)


main()
