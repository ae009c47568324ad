#!/usr/bin/env python3
"""Runs the landing-sound check on planted audio files.

    test-check-landing-sound.py

Each case writes a raw stereo float file and a player log line, runs
check-landing-sound.py on them, and wants it to pass, or to fail with a line
that names the fault: no file, silence, a sound before the landing, another
sound, the thud too quiet or on one channel only, cut short, a sound after
it, no landing line, a file of broken frames.
"""
import importlib.util
import math
import os

from planted_audio import judge, silence, stereo

HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, 'check-landing-sound.py')
probe_loader = importlib.util.spec_from_file_location('landing_sound', PROBE)
landing_sound = importlib.util.module_from_spec(probe_loader)
probe_loader.loader.exec_module(landing_sound)

RATE = 48000
LANDING = 4096
LOG_LINE = 'Landing sound played at DSP time %.6f s of a %d Hz output\n' % (LANDING / RATE, RATE)
THUD = landing_sound.resampled(landing_sound.clip_samples(), RATE)


def scaled(samples, factor):
    return [x * factor for x in samples]


# Another tone under the same envelope: as loud, not the thud.
OTHER = [math.sin(2.0 * math.pi * 440.0 * k / RATE) * math.exp(-6.0 * k / RATE) * 0.8 for k in range(len(THUD))]
CLICK = silence(LANDING - 10) + [0.5] + silence(9)

# name, file bytes (None: no file), log text, expected fault (None: passes)
CASES = [
    ('the thud right at the landing', stereo(silence(LANDING) + THUD + silence(2000)), LOG_LINE, None),
    ('the thud two buffers later, nothing after it', stereo(silence(LANDING + 2048) + THUD), LOG_LINE, None),
    ('no file', None, LOG_LINE, 'no audio file'),
    ('silence throughout', stereo(silence(LANDING + 30000)), LOG_LINE, 'silent throughout'),
    ('a click before the landing', stereo(CLICK + THUD + silence(100)), LOG_LINE, 'before the landing'),
    ('another sound', stereo(silence(LANDING) + OTHER + silence(100)), LOG_LINE, 'is not the thud'),
    ('the thud at half level', stereo(silence(LANDING) + scaled(THUD, 0.5) + silence(100)), LOG_LINE, 'of its level'),
    ('the thud on the left only',
     stereo(silence(LANDING) + THUD + silence(100), silence(LANDING) + scaled(THUD, 0.0) + silence(100)), LOG_LINE,
     'right channel'),
    ('the file cut inside the thud', stereo(silence(LANDING) + THUD[:12000]), LOG_LINE, 'into the thud'),
    ('a sound after the thud', stereo(silence(LANDING) + THUD + silence(500) + [0.25] + silence(10)), LOG_LINE,
     'after the thud'),
    ('no landing line', stereo(silence(LANDING) + THUD), 'Ball landed on Floor\n', 'no "Landing sound played'),
    ('a broken frame', stereo(silence(LANDING) + THUD) + b'\0\0\0\0', LOG_LINE, 'not whole stereo float frames'),
]


if __name__ == '__main__':
    judge(PROBE, CASES)
