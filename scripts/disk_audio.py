"""What SDL2's disk audio driver wrote during a player run, for the sound
checks: interleaved stereo 32-bit floats as the audio kit opened the device
(AUDIO_F32SYS, little-endian here), one buffer after the other from the
device's start, so a frame's index in the file is the kit's output clock plus
the few silent buffers SDL2 may write before the device is unpaused."""
import array
import sys


def floats_of(data):
    """The little-endian floats of whole 4-byte words of data."""
    samples = array.array('f')
    samples.frombytes(data[:len(data) - len(data) % 4])
    if sys.byteorder != 'little':
        samples.byteswap()
    return samples


def read_stereo(path):
    """The left and right channels of the driver's file, or exits with one
    line saying what is wrong with it."""
    try:
        data = open(path, 'rb').read()
    except OSError as error:
        sys.exit('SDL2 wrote no audio file (%s): the player did not open its output' % error.strerror)
    if len(data) == 0 or len(data) % 8:
        sys.exit('the audio file holds %d bytes, not whole stereo float frames' % len(data))
    samples = floats_of(data)
    return samples[0::2], samples[1::2]


def first_sound(left, right, start=0, end=None):
    """The first frame from start (to end) that is not silent, or None."""
    end = len(left) if end is None else min(end, len(left))
    return next((i for i in range(start, end) if left[i] != 0.0 or right[i] != 0.0), None)
