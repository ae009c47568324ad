#!/usr/bin/env python3
# Moves the pointer, clicks, types and takes the focus in a player's window as
# a user does, through the X server's test extension (libXtst): the events
# reach the window as a mouse's and a keyboard's do. The steps come from a
# file, one a line:
#   wait<tab><text>       until a line of the player's log holds the text
#   move<tab><x><tab><y>  the pointer to that point of the window (pixels from its top left)
#   nudge<tab><dx><tab><dy>  the pointer that many pixels from where it is, as a mouse moves it
#   at<tab><x><tab><y>    the pointer must be at that point of the window (a locked cursor's), or the steps fail
#   click<tab><button>    press and release that button (1 left, 3 right) where the pointer is
#   press<tab><button>    press that button and hold it (a drag's start)
#   release<tab><button>  release it
#   key<tab><keysym>      press and release the key of that X key name (Right, Escape, Return, F1, a; a name
#                         the keymap lacks, such as eacute, is bound to a spare key first, until the steps
#                         end: a wait for the game's answer after it keeps its press from meeting the unbinding)
#   hold<tab><keysym>     press that key and hold it
#   lift<tab><keysym>     release it
#   focus<tab>away|back   give the keyboard's focus to the screen's root window, or back to the player's
#   cursor<tab>is|isnt<tab><width><tab><height><tab><hot x><tab><hot y>[<tab><x>,<y>=<rrggbb>]
#                         until the cursor the X server shows (XFixes) has that size and hot spot (and that
#                         colour at that pixel of its image, from its top left), or until it has not; bounded as
#                         a wait is
# "#" starts a comment. Each wait is bounded; the player ending first ends the steps. The window is the
# one of the process or of a process below it (the player under timeout, say); keys go to it once it has
# the focus, which the first key step gives it (no window manager gives it one under Xvfb).
#   x11-input-steps.py <pid> <log> <steps file> <seconds each wait may take>
import ctypes, ctypes.util, os, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import root_rect, viewable, windows_of, x11  # noqa: E402


def test_extension():
    try:
        xtst = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
    except OSError:
        sys.exit('libXtst (Debian package libxtst6) is not installed: no pointer can be moved')
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeRelativeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return xtst


x11.XStringToKeysym.restype = ctypes.c_ulong
x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
REVERT_TO_PARENT = 2
x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint)]


def pointer_in(display, window):
    # Where the pointer is, in pixels from the window's top left.
    root, child = ctypes.c_ulong(), ctypes.c_ulong()
    rootX, rootY, x, y, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
    x11.XQueryPointer(display, window, ctypes.byref(root), ctypes.byref(child), ctypes.byref(rootX),
                      ctypes.byref(rootY), ctypes.byref(x), ctypes.byref(y), ctypes.byref(mask))
    return x.value, y.value


x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_ulong),
                                       ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]


def spare_keycode(display):
    # A keycode the keymap leaves without symbols, or 0.
    low, high = ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    table = x11.XGetKeyboardMapping(display, low.value, high.value - low.value + 1, ctypes.byref(per))
    if not table:
        return 0
    try:
        for code in range(high.value, low.value - 1, -1):
            at = (code - low.value) * per.value
            if not any(table[at + i] for i in range(per.value)):
                return code
    finally:
        x11.XFree(table)
    return 0


# The spare keys bound on the way, given back at the end so the server's
# keymap is the one it started with.
bound_keys = []


def unbind_keys(display):
    for code in bound_keys:
        x11.XChangeKeyboardMapping(display, code, 1, (ctypes.c_ulong * 1)(0), 1)
    x11.XSync(display, 0)
    del bound_keys[:]


def keycode(display, name, steps):
    # A key name the keymap has no key for (a letter outside ASCII, such as
    # eacute, under Xvfb's default map) gets a spare key of its own, as a
    # keyboard of that layout would have it.
    keysym = x11.XStringToKeysym(name.encode())
    code = x11.XKeysymToKeycode(display, keysym) if keysym else 0
    if not code and keysym:
        code = spare_keycode(display)
        if code:
            x11.XChangeKeyboardMapping(display, code, 1, (ctypes.c_ulong * 1)(keysym), 1)
            x11.XSync(display, 0)
            bound_keys.append(code)
    if not code:
        sys.exit('%s: the X server has no key "%s"' % (steps, name))
    return code


class CursorImage(ctypes.Structure):
    _fields_ = [('x', ctypes.c_short), ('y', ctypes.c_short), ('width', ctypes.c_ushort),
                ('height', ctypes.c_ushort), ('xhot', ctypes.c_ushort), ('yhot', ctypes.c_ushort),
                ('cursor_serial', ctypes.c_ulong), ('pixels', ctypes.POINTER(ctypes.c_ulong)),
                ('atom', ctypes.c_ulong), ('name', ctypes.c_char_p)]


def fixes_extension():
    try:
        xfixes = ctypes.CDLL(ctypes.util.find_library('Xfixes') or 'libXfixes.so.3')
    except OSError:
        sys.exit('libXfixes (Debian package libxfixes3) is not installed: no cursor can be read')
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    return xfixes


def shown_cursor(display, xfixes):
    # The size, hot spot and ARGB pixels (rows from the top) of the cursor shown now.
    image = xfixes.XFixesGetCursorImage(display)
    if not image:
        return None
    try:
        shown = image.contents
        pixels = [shown.pixels[i] & 0xFFFFFFFF for i in range(shown.width * shown.height)]
        return shown.width, shown.height, shown.xhot, shown.yhot, pixels
    finally:
        x11.XFree(image)


def cursor_matches(cursor, fields):
    width, height, xhot, yhot = (int(f) for f in fields[:4])
    if cursor is None or cursor[:4] != (width, height, xhot, yhot):
        return False
    if len(fields) < 5:
        return True
    at, colour = fields[4].split('=')
    x, y = (int(f) for f in at.split(','))
    return x < width and y < height and cursor[4][y * width + x] & 0xFFFFFF == int(colour, 16)


def wait_for_cursor(display, xfixes, fields, pid, seconds):
    wanted = fields[0] == 'is'
    end = time.monotonic() + seconds
    cursor = None
    while time.monotonic() < end:
        cursor = shown_cursor(display, xfixes)
        if cursor_matches(cursor, fields[1:]) == wanted:
            return True, cursor
        if not alive(pid):
            break
        time.sleep(0.05)
    return False, cursor


def alive(pid):
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def wait_for_text(log, text, pid, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        with open(log, errors='replace') as lines:
            if any(text in line for line in lines):
                return True
        if not alive(pid):
            return False
        time.sleep(0.05)
    return False


def family(pid):
    # The process and every process below it: the player may run under a
    # bounding command such as timeout.
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        try:
            for task in os.listdir('/proc/%d/task' % current):
                with open('/proc/%d/task/%s/children' % (current, task)) as children:
                    todo.extend(int(child) for child in children.read().split())
        except OSError:
            pass
    return found


def player_window(display, pid, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        shown = [w for member in family(pid) for w in windows_of(display, member) if viewable(display, w)]
        if shown:
            return shown[0]
        time.sleep(0.05)
    return None


class Player:
    # The player's window, found at the first step that needs it.
    def __init__(self, display, pid, seconds):
        self.display, self.pid, self.seconds = display, pid, seconds
        self.found = None
        self.focused = False

    def window(self):
        self.found = self.found or player_window(self.display, self.pid, self.seconds)
        if self.found is None:
            sys.exit('the player showed no window within %g s' % self.seconds)
        return self.found

    def focus(self, where):
        target = self.window() if where == 'back' else x11.XDefaultRootWindow(self.display)
        x11.XSetInputFocus(self.display, target, REVERT_TO_PARENT, 0)
        x11.XSync(self.display, 0)
        self.focused = where == 'back'

    def give_keys_focus(self):
        if not self.focused:
            self.focus('back')


def main():
    if len(sys.argv) != 5:
        sys.exit('usage: x11-input-steps.py <pid> <log> <steps file> <seconds each wait may take>')
    pid, log, steps, seconds = int(sys.argv[1]), sys.argv[2], sys.argv[3], float(sys.argv[4])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('no display')
    xtst = test_extension()
    player = Player(display, pid, seconds)

    def button(number, presses):
        for press in presses:
            xtst.XTestFakeButtonEvent(display, int(number), press, 0)
            x11.XSync(display, 0)

    # SDL's X11 backend takes a key's release followed at once by a press
    # of the same key for the server's auto-repeat and passes on neither
    # edge: when the steps were held up between a key's press and its
    # release, the game had already asked for the next press of it, which
    # then went out right after the release and reached the game as none
    # (Blockfall's second turn, on a busy machine). A hand never presses a
    # key again that fast; the steps leave at least 20 ms.
    released_at = {}
    least_repress_gap = 0.02

    def key(name, presses):
        player.give_keys_focus()
        code = keycode(display, name, steps)
        for press in presses:
            if press and code in released_at:
                wait = least_repress_gap - (time.monotonic() - released_at[code])
                if wait > 0:
                    time.sleep(wait)
            xtst.XTestFakeKeyEvent(display, code, press, 0)
            x11.XSync(display, 0)
            if not press:
                released_at[code] = time.monotonic()

    try:
        with open(steps) as listing:
            for text in listing:
                fields = text.rstrip('\n').split('\t')
                kind = fields[0]
                if not kind or kind.startswith('#'):
                    continue
                if kind == 'wait':
                    if not wait_for_text(log, fields[1], pid, seconds):
                        sys.exit('the player did not log "%s" within %g s' % (fields[1], seconds))
                elif kind == 'move':
                    x, y, _, _ = root_rect(display, player.window())
                    xtst.XTestFakeMotionEvent(display, -1, x + int(fields[1]), y + int(fields[2]), 0)
                    x11.XSync(display, 0)
                elif kind == 'nudge':
                    xtst.XTestFakeRelativeMotionEvent(display, int(fields[1]), int(fields[2]), 0)
                    x11.XSync(display, 0)
                elif kind == 'at':
                    place = pointer_in(display, player.window())
                    if place != (int(fields[1]), int(fields[2])):
                        sys.exit('the pointer is at %d, %d of the window, not at %s, %s' % (place + tuple(fields[1:3])))
                elif kind in ('click', 'press', 'release'):
                    button(fields[1], {'click': (1, 0), 'press': (1,), 'release': (0,)}[kind])
                elif kind in ('key', 'hold', 'lift'):
                    key(fields[1], {'key': (1, 0), 'hold': (1,), 'lift': (0,)}[kind])
                elif kind == 'focus' and len(fields) > 1 and fields[1] in ('away', 'back'):
                    player.focus(fields[1])
                elif kind == 'cursor' and len(fields) in (6, 7) and fields[1] in ('is', 'isnt'):
                    done, cursor = wait_for_cursor(display, fixes_extension(), fields[1:], pid, seconds)
                    if not done:
                        seen = 'none' if cursor is None else '%d x %d, hot spot %d, %d' % cursor[:4]
                        sys.exit('the cursor shown %s %s within %g s: %s' % (
                            'is not' if fields[1] == 'is' else 'is still', ' '.join(fields[2:]), seconds, seen))
                else:
                    sys.exit('%s: unknown step "%s"' % (steps, text.strip()))
    finally:
        unbind_keys(display)
    print('input steps done')


if __name__ == '__main__':
    main()
