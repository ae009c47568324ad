#!/usr/bin/env python3
"""Reads what SDL2's disk audio driver wrote during a playground run and
checks the landing sound in it.

  check-landing-sound.py <raw file> <player log>

The file is read as disk_audio.py describes. The director logs the clock
just before it plays the sound; the check wants:
  - silence (every sample exactly 0) before that frame: nothing else in the
    scene sounds;
  - then the director's thud, whole, on both channels: its samples resampled
    linearly to the output rate, with a normalised correlation of at least
    0.99 and an energy within 10 % of the clip's (a centred 2-D source plays
    at full level on each channel);
  - then silence to the end of the file (the thud plays once, and the run
    ends only after it has played out).
Prints what it found, or one line saying what is wrong and exits 1."""
import array
import math
import re
import sys

from disk_audio import first_sound, read_stereo

# The director's clip (PlaygroundDirector.MakeThud): half a second at 22050 Hz
# of a tone falling from 180 Hz that dies away, stored as floats.
CLIP_RATE = 22050
CLIP_FRAMES = CLIP_RATE // 2


def clip_samples():
    samples = array.array('f')
    for i in range(CLIP_FRAMES):
        t = i / CLIP_RATE
        samples.append(math.sin(2.0 * math.pi * (180.0 - 120.0 * t) * t) * math.exp(-6.0 * t) * 0.8)
    return samples


def resampled(clip, rate):
    """The clip at the output rate, read between its samples linearly."""
    frames = int(math.ceil(len(clip) * rate / CLIP_RATE))
    step = CLIP_RATE / rate
    out = []
    for k in range(frames):
        pos = k * step
        i = int(pos)
        frac = pos - i
        a = clip[i] if i < len(clip) else 0.0
        b = clip[i + 1] if i + 1 < len(clip) else 0.0
        out.append(a + (b - a) * frac)
    return out


def landing_frame(log_path):
    pattern = re.compile(r'Landing sound played at DSP time ([0-9]+\.[0-9]+) s of a ([0-9]+) Hz output')
    with open(log_path, errors='replace') as log:
        for line in log:
            match = pattern.fullmatch(line.rstrip('\n'))
            if match:
                return int(round(float(match.group(1)) * int(match.group(2)))), int(match.group(2))
    return None, None


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: check-landing-sound.py <raw file> <player log>')
    raw_path, log_path = sys.argv[1], sys.argv[2]
    start, rate = landing_frame(log_path)
    if start is None:
        sys.exit('the log has no "Landing sound played at DSP time" line')
    left, right = read_stereo(raw_path)
    frames = len(left)

    first = first_sound(left, right)
    if first is None:
        sys.exit('the audio file (%d frames) is silent throughout' % frames)
    if first < start:
        sys.exit('sound at frame %d, before the landing at frame %d' % (first, start))
    # The clip's first sample is 0: the sound began a frame before the first
    # one heard.
    begin = first - 1
    reference = resampled(clip_samples(), rate)
    if begin + len(reference) > frames:
        sys.exit('the file ends %d frames into the thud of %d' % (frames - begin, len(reference)))
    reference_energy = math.sqrt(sum(x * x for x in reference))
    for name, channel in (('left', left), ('right', right)):
        played = channel[begin:begin + len(reference)]
        energy = math.sqrt(sum(x * x for x in played))
        correlation = sum(p * r for p, r in zip(played, reference)) / (energy * reference_energy) if energy else 0.0
        if correlation < 0.99:
            sys.exit('the %s channel is not the thud (correlation %.4f)' % (name, correlation))
        if abs(energy / reference_energy - 1.0) > 0.1:
            sys.exit('the %s channel plays the thud at %.3f of its level' % (name, energy / reference_energy))
    # The linear read reaches a frame or two past the clip's end.
    after = begin + len(reference) + 4
    loud = first_sound(left, right, after)
    if loud is not None:
        sys.exit('sound at frame %d, after the thud ended at frame %d' % (loud, after))
    print('silent up to the landing at frame %d, the thud from frame %d, then silent to frame %d (%d Hz)'
          % (start, begin, frames, rate))


if __name__ == '__main__':
    main()
