#!/usr/bin/env python3
"""Runs the stream-sound check on planted audio files.

    test-check-stream-sound.py

Each case writes a raw stereo float file and the script's line, runs
check-stream-sound.py on them, and wants it to pass, or to fail with a line
that names the fault: no line, silence, another tone, the tone too quiet or on
one channel only, a gap in it, the heard frames ending after the output frame
logged, the file cut short.
"""
import math
import os

from planted_audio import judge, silence, stereo

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, 'check-stream-sound.py')
RATE = 48000
START = 4096
HEARD = 24000
LINE = 'Stream heard %d frames by output frame %d of a %d Hz output, 33.0 %% of its download in\n' % (
    HEARD, START + HEARD, RATE)


def tone(frames, hz=1000.0, level=0.5):
    return [level * math.cos(2.0 * math.pi * hz * k / RATE) for k in range(frames)]


def played(samples):
    return silence(START) + samples + silence(2000)


TONE = tone(HEARD + RATE // 10)
GAP = TONE[:9600] + silence(4800) + TONE[14400:]

# name, file bytes (None: no file), log text, expected fault (None: passes)
CASES = [
    ('the tone from the first sound on', stereo(played(TONE)), LINE, None),
    ('the tone one buffer later', stereo(silence(1024) + played(TONE)), LINE, None),
    ('no line', stereo(played(TONE)), 'Stream download finished\n', 'no "Stream heard'),
    ('no file', None, LINE, 'no audio file'),
    ('silence throughout', stereo(silence(START + HEARD)), LINE, 'silent throughout'),
    ('another tone', stereo(played(tone(HEARD, hz=440.0))), LINE, 'holds the 1000 Hz tone at 0.000'),
    ('the tone at a fifth of its level', stereo(played(tone(HEARD, level=0.1))), LINE, 'not 0.50'),
    ('the tone on the left only', stereo(played(TONE), played(silence(len(TONE)))), LINE, 'right channel'),
    ('a gap in the tone', stereo(played(GAP)), LINE, 'at frame 13696'),
    ('heard after the output frame', stereo(silence(START + 20000) + TONE), LINE, 'end after output frame'),
    ('the file cut short', stereo(silence(START) + TONE[:12000]), LINE, 'into the 24000 heard'),
]

if __name__ == '__main__':
    judge(CHECK, CASES)
