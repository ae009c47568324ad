#!/usr/bin/env python3
"""Reads what SDL2's disk audio driver wrote during a jukebox run and checks
the song and the tone in it against the libraries' own output.

  check-jukebox-sound.py <raw file> <player log> <bank file> <norvo-audiokit-reference> <scratch folder>

The file is read as disk_audio.py describes. The bank's first entry is the
song (XM), its second the tone (MP3); each is written out and handed to the
reference tool, which renders the song with libopenmpt at the output's rate
and decodes the tone with libmpg123. The script logs the output frame each
clip was scheduled at; the check wants:
  - silence (every sample exactly 0) up to the song;
  - the song, every sample as libopenmpt renders it up to the length it
    estimates for the song (a kit sound's length; the render runs a few
    ticks on), from its scheduled frame plus the driver's silent start (found
    from the song's first sound, at most MAX_PRELUDE frames);
  - silence, then the tone, every sample as libmpg123 decodes it, from its
    scheduled frame plus the same start: the two clips lie exactly as far
    apart as scheduled;
  - then silence to the end of the file.
Prints what it found, or one line saying what is wrong and exits 1."""
import math
import os
import re
import struct
import subprocess
import sys

from disk_audio import first_sound, floats_of, read_stereo

# SDL2 writes a few silent buffers before the kit's first one.
MAX_PRELUDE = 16384
# Kit sound types of the bank's entries.
TYPE_MPEG = 13
TYPE_XM = 21
BANK_ENTRY = struct.Struct('<IIIIQQ')
MAX_BANK_ENTRIES = 64
REFERENCE_SECONDS = 60


def scheduled_frames(log_path):
    """{clip name: (frame, rate)} from the script's lines."""
    pattern = re.compile(r'(Song|Tone) scheduled at output frame ([0-9]+) of a ([0-9]+) Hz output')
    found = {}
    with open(log_path, errors='replace') as log:
        for line in log:
            match = pattern.fullmatch(line.rstrip('\n'))
            if match:
                found[match.group(1)] = (int(match.group(2)), int(match.group(3)))
    return found


def bank_entries(path):
    """[(type, bytes)] of our "NSB1" bank, or exits saying what is wrong."""
    try:
        bank = open(path, 'rb').read()
    except OSError as error:
        sys.exit('no sound bank %s (%s)' % (path, error.strerror))
    if len(bank) < 8 or bank[:4] != b'NSB1':
        sys.exit('%s is not a sound bank' % path)
    count = struct.unpack_from('<I', bank, 4)[0]
    if count > MAX_BANK_ENTRIES or 8 + count * BANK_ENTRY.size > len(bank):
        sys.exit('the bank claims %d entries in %d bytes' % (count, len(bank)))
    entries = []
    for index in range(count):
        kind, _, _, _, offset, size = BANK_ENTRY.unpack_from(bank, 8 + index * BANK_ENTRY.size)
        if offset > len(bank) or size > len(bank) - offset:
            sys.exit('the bank\'s entry %d runs outside its %d bytes' % (index, len(bank)))
        entries.append((kind, bank[offset:offset + size]))
    return entries


def reference(tool, scratch, name, kind, data, rate):
    """The library's stereo frames of one entry, interleaved, at `rate`."""
    source = os.path.join(scratch, name + ('.xm' if kind == TYPE_XM else '.mp3'))
    raw = os.path.join(scratch, name + '.reference.raw')
    with open(source, 'wb') as out:
        out.write(data)
    command = [tool, 'tracker', source, str(rate), raw] if kind == TYPE_XM else [tool, 'mpeg', source, raw]
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=REFERENCE_SECONDS)
    except subprocess.TimeoutExpired:
        sys.exit('the reference tool took over %d s on the %s' % (REFERENCE_SECONDS, name))
    if done.returncode != 0:
        sys.exit('the reference tool failed on the %s: %s' % (name, done.stderr.strip()))
    channels, library_rate, _ = (int(v) for v in done.stdout.split())
    if channels != 2 or library_rate != rate:
        sys.exit('the %s decodes to %d channels at %d Hz, not stereo at the output\'s %d Hz'
                 % (name, channels, library_rate, rate))
    with open(raw, 'rb') as samples:
        return floats_of(samples.read())


def compare(name, library, left, right, start, frames):
    """Exits unless every sample from `start` is the library's."""
    count = len(frames) // 2
    if start + count > len(left):
        sys.exit('the file ends %d frames into the %s of %d' % (len(left) - start, name, count))
    played = [value for pair in zip(left[start:start + count], right[start:start + count]) for value in pair]
    differing = [abs(p - r) for p, r in zip(played, frames) if p != r]
    if differing:
        energy = math.sqrt(sum(p * p for p in played))
        reference_energy = math.sqrt(sum(r * r for r in frames))
        correlation = sum(p * r for p, r in zip(played, frames)) / (energy * reference_energy) if energy else 0.0
        sys.exit('the %s differs from %s\'s output in %d of %d samples (largest difference %.3g, correlation %.4f,'
                 ' level %.3f)' % (name, library, len(differing), len(played), max(differing), correlation,
                                   energy / reference_energy if reference_energy else 0.0))


def main():
    if len(sys.argv) != 6:
        sys.exit('usage: check-jukebox-sound.py <raw file> <player log> <bank file> <norvo-audiokit-reference> <scratch folder>')
    raw_path, log_path, bank_path, tool, scratch = sys.argv[1:]
    scheduled = scheduled_frames(log_path)
    for name in ('Song', 'Tone'):
        if name not in scheduled:
            sys.exit('the log has no "%s scheduled at output frame" line' % name)
    (song_frame, rate), (tone_frame, tone_rate) = scheduled['Song'], scheduled['Tone']
    if tone_rate != rate or tone_frame <= song_frame:
        sys.exit('the tone is scheduled at frame %d of %d Hz, the song at %d of %d Hz'
                 % (tone_frame, tone_rate, song_frame, rate))
    entries = bank_entries(bank_path)
    if len(entries) != 2 or entries[0][0] != TYPE_XM or entries[1][0] != TYPE_MPEG:
        sys.exit('the bank holds entries of types %s, not an XM and an MP3' % [kind for kind, _ in entries])
    song = reference(tool, scratch, 'song', TYPE_XM, entries[0][1], rate)
    tone = reference(tool, scratch, 'tone', TYPE_MPEG, entries[1][1], rate)
    song_first, tone_first = first_sound(song[0::2], song[1::2]), first_sound(tone[0::2], tone[1::2])
    if song_first is None or tone_first is None:
        sys.exit('a library\'s output is silent throughout')

    left, right = read_stereo(raw_path)
    heard = first_sound(left, right)
    if heard is None:
        sys.exit('the audio file (%d frames) is silent throughout' % len(left))
    prelude = heard - song_first - song_frame
    if prelude < 0:
        sys.exit('sound at frame %d, before the song\'s frame %d' % (heard, song_frame + song_first))
    if prelude > MAX_PRELUDE:
        sys.exit('the first sound, at frame %d, comes %d frames after the song\'s scheduled frame %d'
                 % (heard, heard - song_frame, song_frame))
    song_start, tone_start = song_frame + prelude, tone_frame + prelude
    song_end, tone_end = song_start + len(song) // 2, tone_start + len(tone) // 2
    if song_end > tone_start:
        sys.exit('the song (to frame %d) runs into the tone scheduled at frame %d' % (song_end, tone_start))
    compare('song', 'libopenmpt', left, right, song_start, song)
    loud = first_sound(left, right, song_end, tone_start)
    if loud is not None:
        sys.exit('sound at frame %d, between the song\'s end at frame %d and the tone at frame %d'
                 % (loud, song_end, tone_start))
    compare('tone', 'libmpg123', left, right, tone_start, tone)
    loud = first_sound(left, right, tone_end)
    if loud is not None:
        sys.exit('sound at frame %d, after the tone ended at frame %d' % (loud, tone_end))
    print('the song as libopenmpt renders it from frame %d (scheduled %d), the tone as libmpg123 decodes it from'
          ' frame %d (scheduled %d), silent round them to frame %d (%d Hz)'
          % (song_start, song_frame, tone_start, tone_frame, len(left), rate))


if __name__ == '__main__':
    main()
