#!/usr/bin/env python3
"""Runs the jukebox's sound check on planted audio files.

    test-check-jukebox-sound.py <bank file> <norvo-audiokit-reference>

From the libraries' own output of the bank's song and tone, each case writes
the raw stereo float file a run would leave (a silent start, the song, a
silence, the tone, a silent end) and the script's log lines, changes one
thing, runs check-jukebox-sound.py on them, and wants it to pass, or to fail
with a line that names the fault.
"""
import array
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, 'check-jukebox-sound.py')
RATE = 48000
PRELUDE = 1024
SONG_FRAME = 2000
GAP = 9600
TAIL = 4800


def library_output(tool, bank, scratch):
    """The song's and the tone's reference frames, through the check's own reading of the bank."""
    loader = importlib.util.spec_from_file_location('jukebox_sound', CHECK)
    check = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(check)
    entries = check.bank_entries(bank)
    song = check.reference(tool, scratch, 'song', check.TYPE_XM, entries[0][1], RATE)
    tone = check.reference(tool, scratch, 'tone', check.TYPE_MPEG, entries[1][1], RATE)
    return song, tone


def run_case(folder, bank, tool, frames, lines):
    raw = os.path.join(folder, 'out.raw')
    log = os.path.join(folder, 'player.log')
    samples = array.array('f', frames)
    if sys.byteorder != 'little':
        samples.byteswap()
    with open(raw, 'wb') as out:
        out.write(samples.tobytes())
    with open(log, 'w') as out:
        out.write(''.join(line + '\n' for line in lines))
    done = subprocess.run([sys.executable, CHECK, raw, log, bank, tool, folder], capture_output=True, text=True,
                          timeout=120)
    return done.returncode, (done.stdout + done.stderr).strip()


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: test-check-jukebox-sound.py <bank file> <norvo-audiokit-reference>')
    bank, tool = sys.argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        song, tone = library_output(tool, bank, folder)
        song_frames, tone_frames = len(song) // 2, len(tone) // 2
        tone_frame = SONG_FRAME + song_frames + GAP
        song_line = 'Song scheduled at output frame %d of a %d Hz output' % (SONG_FRAME, RATE)
        tone_line = 'Tone scheduled at output frame %d of a %d Hz output' % (tone_frame, RATE)

        def played(song_at=SONG_FRAME, tone_at=tone_frame, total=None):
            """A run's file: each clip from its frame after the silent start."""
            total = total if total is not None else PRELUDE + tone_frame + tone_frames + TAIL
            out = [0.0] * (2 * total)
            for clip, at in ((song, song_at), (tone, tone_at)):
                begin = 2 * (PRELUDE + at)
                for i, value in enumerate(clip[:max(0, len(out) - begin)]):
                    out[begin + i] = value
            return out

        def with_sample(frames, index, value):
            frames = list(frames)
            frames[index] = value
            return frames

        good = played()
        tone_start = 2 * (PRELUDE + tone_frame)
        cases = [
            ('the libraries\' output, each clip on its frame', good, [song_line, tone_line], None),
            ('one tone sample off by a thousandth', with_sample(good, tone_start + 501, good[tone_start + 501] + 1e-3),
             [song_line, tone_line], 'the tone differs from libmpg123'),
            ('the tone a frame late', played(tone_at=tone_frame + 1), [song_line, tone_line], 'the tone differs'),
            ('a click between the clips', with_sample(good, 2 * (PRELUDE + SONG_FRAME + song_frames + 10), 0.5),
             [song_line, tone_line], 'between the song'),
            ('a click after the tone', with_sample(good, len(good) - 20, -0.25), [song_line, tone_line],
             'after the tone ended'),
            ('a click before the song', with_sample(good, 2 * 100, 0.1), [song_line, tone_line],
             'before the song'),
            ('the song far after its frame', played(song_at=SONG_FRAME + 20000, tone_at=tone_frame + 20000),
             [song_line, tone_line], 'after the song\'s scheduled frame'),
            ('the file cut short in the tone', played(total=PRELUDE + tone_frame + tone_frames // 2),
             [song_line, tone_line], 'the file ends'),
            ('silence throughout', [0.0] * len(good), [song_line, tone_line], 'silent throughout'),
            ('no tone line in the log', good, [song_line], 'no "Tone scheduled'),
        ]
        failures = 0
        for name, frames, lines, expected in cases:
            status, output = run_case(folder, bank, tool, frames, lines)
            if expected is None:
                fine = status == 0
            else:
                fine = status != 0 and expected in output
            if not fine:
                failures += 1
                print('FAIL %s: exit %d, "%s"' % (name, status, output))
        if failures:
            sys.exit(1)
        print('ok   every planted file judged as expected')


if __name__ == '__main__':
    main()
