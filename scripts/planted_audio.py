"""Planted cases for the sound checks that read SDL2's disk audio file and
the player's log: raw stereo float files made from lists of samples, and a
runner that wants each case passed, or refused with a line naming its fault."""
import array
import os
import subprocess
import sys
import tempfile


def stereo(left, right=None):
    """The bytes of a raw file of the two channels (the same on both by default)."""
    right = left if right is None else right
    frames = array.array('f', [0.0] * (2 * len(left)))
    frames[0::2] = array.array('f', left)
    frames[1::2] = array.array('f', right)
    if sys.byteorder != 'little':
        frames.byteswap()
    return frames.tobytes()


def silence(frames):
    return [0.0] * frames


def judge(check, cases):
    """Runs `check <raw file> <log>` on each case (name, file bytes or None for
    no file, log text, the fault it must name or None to pass) and exits 1,
    listing each case judged otherwise."""
    wrong = []
    with tempfile.TemporaryDirectory() as work:
        for index, (name, data, log_text, fault) in enumerate(cases):
            raw = os.path.join(work, '%d.raw' % index)
            log = os.path.join(work, '%d.log' % index)
            if data is not None:
                with open(raw, 'wb') as out:
                    out.write(data)
            with open(log, 'w') as out:
                out.write(log_text)
            run = subprocess.run([sys.executable, check, raw, log], capture_output=True, text=True)
            said = (run.stdout + run.stderr).strip()
            if fault is None and run.returncode != 0:
                wrong.append('%s: refused (%s)' % (name, said))
            elif fault is not None and (run.returncode == 0 or fault not in said):
                wrong.append('%s: exit code %d, said "%s", wanted "%s"' % (name, run.returncode, said, fault))
    for line in wrong:
        print('FAIL ' + line)
    if wrong:
        sys.exit(1)
    print('ok   every planted file judged as expected')
