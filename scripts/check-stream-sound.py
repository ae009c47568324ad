#!/usr/bin/env python3
"""Reads what SDL2's disk audio driver wrote during a jukebox run with a
stream and checks that what the script heard before the download ended was
the streamed tone.

  check-stream-sound.py <raw file> <player log>

The file is read as disk_audio.py describes. The script logs how many frames
of the streamed clip its source had played by an output frame, while the
server still held the rest of the file. From the file's first sound on, those
frames must hold the tone (TONE_HZ on both channels at TONE_LEVEL, as the
sample builder wrote it), in every span of a tenth of a second, and they must
lie before that output frame. Prints what it found, or one line saying what is
wrong and exits 1."""
import math
import re
import sys

from disk_audio import first_sound, read_stereo

TONE_HZ = 1000.0
TONE_LEVEL = 0.5
# Vorbis at the builder's quality keeps the tone's level within this.
LEVEL_TOLERANCE = 0.05
# SDL2 writes a few silent buffers before the kit's first one.
MAX_PRELUDE = 16384


def heard_line(log_path):
    """(frames heard, output frame, rate) from the script's line."""
    pattern = re.compile(r'Stream heard ([0-9]+) frames by output frame ([0-9]+) of a ([0-9]+) Hz output,'
                         r' [0-9.]+ % of its download in')
    with open(log_path, errors='replace') as log:
        for line in log:
            match = pattern.fullmatch(line.rstrip('\n'))
            if match:
                return int(match.group(1)), int(match.group(2)), int(match.group(3))
    sys.exit('the log has no "Stream heard ... frames by output frame" line')


def level(samples, start, count, rate):
    """The amplitude of TONE_HZ in samples[start:start + count] (a single-bin DFT)."""
    step = 2.0 * math.pi * TONE_HZ / rate
    real = sum(samples[start + i] * math.cos(step * i) for i in range(count))
    imaginary = sum(samples[start + i] * math.sin(step * i) for i in range(count))
    return 2.0 * math.hypot(real, imaginary) / count


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: check-stream-sound.py <raw file> <player log>')
    raw_path, log_path = sys.argv[1:]
    frames, output_frame, rate = heard_line(log_path)
    span = rate // 10
    if frames < span:
        sys.exit('the script heard only %d frames of the stream' % frames)
    left, right = read_stereo(raw_path)
    start = first_sound(left, right)
    if start is None:
        sys.exit('the audio file (%d frames) is silent throughout' % len(left))
    if start + frames > output_frame + MAX_PRELUDE:
        sys.exit('the stream sounds from frame %d: its %d frames end after output frame %d' % (start, frames, output_frame))
    if start + frames > len(left):
        sys.exit('the file ends %d frames into the %d heard' % (len(left) - start, frames))
    for at in range(start, start + frames - span + 1, span):
        for name, channel in (('left', left), ('right', right)):
            found = level(channel, at, span, rate)
            if abs(found - TONE_LEVEL) > LEVEL_TOLERANCE:
                sys.exit('at frame %d the %s channel holds the %g Hz tone at %.3f, not %.2f'
                         % (at, name, TONE_HZ, found, TONE_LEVEL))
    print('the streamed tone from frame %d for the %d frames heard by output frame %d, before the download ended'
          ' (%d Hz)' % (start, frames, output_frame, rate))


if __name__ == '__main__':
    main()
