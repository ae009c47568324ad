#!/usr/bin/env python3
# Moves the pointer and clicks in a player's window as a user does, through
# the X server's test extension (libXtst): the events reach the window under
# the pointer as a mouse's do. The steps come from a file, one a line:
#   wait<tab><text>       until a line of the player's log holds the text
#   move<tab><x><tab><y>  the pointer to that point of the window (pixels from its top left)
#   click<tab><button>    press and release that button (1 left, 3 right) where the pointer is
# "#" starts a comment. Each wait is bounded; the player ending first ends the steps. The window is the
# one of the process or of a process below it (the player under timeout, say).
#   x11-pointer-steps.py <pid> <log> <steps file> <seconds each wait may take>
import ctypes, ctypes.util, os, sys, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from x11_windows import root_rect, viewable, windows_of, x11  # noqa: E402


def test_extension():
    try:
        xtst = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
    except OSError:
        sys.exit('libXtst (Debian package libxtst6) is not installed: no pointer can be moved')
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return xtst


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


def main():
    if len(sys.argv) != 5:
        sys.exit('usage: x11-pointer-steps.py <pid> <log> <steps file> <seconds each wait may take>')
    pid, log, steps, seconds = int(sys.argv[1]), sys.argv[2], sys.argv[3], float(sys.argv[4])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('no display')
    xtst = test_extension()
    window = None
    with open(steps) as listing:
        for text in listing:
            fields = text.rstrip('\n').split('\t')
            if not fields[0] or fields[0].startswith('#'):
                continue
            if fields[0] == 'wait':
                if not wait_for_text(log, fields[1], pid, seconds):
                    sys.exit('the player did not log "%s" within %g s' % (fields[1], seconds))
            elif fields[0] == 'move':
                window = window or player_window(display, pid, seconds)
                if window is None:
                    sys.exit('the player showed no window within %g s' % seconds)
                x, y, _, _ = root_rect(display, window)
                xtst.XTestFakeMotionEvent(display, -1, x + int(fields[1]), y + int(fields[2]), 0)
                x11.XSync(display, 0)
            elif fields[0] == 'click':
                for press in (1, 0):
                    xtst.XTestFakeButtonEvent(display, int(fields[1]), press, 0)
                    x11.XSync(display, 0)
            else:
                sys.exit('%s: unknown step "%s"' % (steps, text.strip()))
    print('pointer steps done')


if __name__ == '__main__':
    main()
