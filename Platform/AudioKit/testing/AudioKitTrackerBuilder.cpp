/*
 * Writes one TrackerSong as a MOD, XM, S3M or IT file in memory, and lets libopenmpt load module
 * bytes to render them, time them or measure their heap. The four writers share StoredSample for
 * the looped wave and NoteAt for the cells, and append fields strictly in file order. S3M and IT
 * headers point forward to blocks not yet written, so those fields go out as zero and are patched
 * once the block's position is known.
 */
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Platform/AudioKit/testing/AudioKitByteWriting.h"
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace audiokit_testing
{
namespace
{
// An even count keeps the stored length even for any wave, as MOD counts it in 16-bit words: a
// 32-byte wave gives 2048 bytes, or 1024 words.
constexpr int kTrackerSampleRepeats = 64; // the stored sample holds this many periods, looped

std::vector<int8_t> StoredSample(const TrackerSong& song)
{
    std::vector<int8_t> data;
    for (int i = 0; i < kTrackerSampleRepeats; ++i)
        data.insert(data.end(), song.wave.begin(), song.wave.end());
    if (data.size() % 2)
        data.push_back(0);
    return data;
}

// Null means an empty cell. If two notes share a cell, the first in the list wins.
const TrackerNote* NoteAt(const TrackerSong& song, int row, int channel)
{
    for (const TrackerNote& note : song.notes)
        if (note.row == row && note.channel == channel)
            return &note;
    return nullptr;
}

// An XM instrument holding `sample` on every key, after the patterns.
void PutXmInstrument(std::vector<uint8_t>& out, const std::vector<int8_t>& sample);
} // namespace

TrackerSong SimpleTrackerSong(int channels)
{
    TrackerSong song;
    song.channels = channels;
    song.rows = 32;
    for (int c = 0; c < channels; ++c)
        song.notes.push_back(TrackerNote{c * 4, c, 12 + c * 4});
    for (int i = 0; i < 32; ++i)
        song.wave.push_back(int8_t(i < 16 ? 90 : -90));
    return song;
}

// Four channels are written whatever song.channels says, and notes on higher channels are dropped.
// The header and the pattern have fixed sizes (1084 and 1024 bytes), so the sample data starts at
// byte 2108 without any pointer to it.
std::vector<uint8_t> MakeMod(const TrackerSong& song)
{
    // Amiga periods of octaves 1-3 (C-1 .. B-3).
    static const unsigned kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                          428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                          214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
    const std::vector<int8_t> sample = StoredSample(song);
    std::vector<uint8_t> out;
    PutText(out, "norvo test", 20);
    for (int s = 0; s < 31; ++s)
    {
        PutText(out, s == 0 ? "wave" : "", 22);
        const unsigned words = s == 0 ? unsigned(sample.size() / 2) : 0;
        PutBE16(out, words);
        out.push_back(0);                 // finetune
        out.push_back(s == 0 ? 48 : 0);   // volume
        PutBE16(out, 0);                  // loop start
        PutBE16(out, s == 0 ? words : 1); // loop length (1: none)
    }
    out.push_back(1);   // positions
    out.push_back(127); // restart
    for (int i = 0; i < 128; ++i)
        out.push_back(0);
    PutText(out, "M.K.", 4);
    for (int row = 0; row < 64; ++row)
        for (int c = 0; c < 4; ++c)
        {
            const TrackerNote* note = NoteAt(song, row, c);
            // Pitch 12 picks period 428; the clamp keeps a pitch outside 0..35 inside the table.
            unsigned period = note ? kPeriods[std::clamp(note->pitch, 0, 35)] : 0;
            unsigned instrument = note ? 1 : 0;
            unsigned effect = 0, param = 0;
            // The MOD header has no speed field, so the first row sets it by an effect. The break
            // sits on channel 2, so the two do not collide even in a one-row song. With 64 rows
            // the pattern ends by itself and needs no break.
            if (row == 0 && c == 3)
                effect = 0xF, param = unsigned(song.speed); // set speed
            else if (row == song.rows - 1 && c == 2 && song.rows < 64)
                effect = 0xD; // pattern break: the song ends here
            // A cell holds a 12-bit period and an instrument number split over two bytes: period
            // 428 (0x1AC) with instrument 1 and no effect gives 01 AC 10 00.
            out.push_back(uint8_t((instrument & 0xF0) | (period >> 8)));
            out.push_back(uint8_t(period));
            out.push_back(uint8_t(((instrument & 0x0F) << 4) | effect));
            out.push_back(uint8_t(param));
        }
    out.insert(out.end(), sample.begin(), sample.end());
    return out;
}

std::vector<uint8_t> MakeXm(const TrackerSong& song)
{
    const std::vector<int8_t> sample = StoredSample(song);
    std::vector<uint8_t> out;
    PutText(out, "Extended Module: ", 17);
    PutText(out, "norvo test", 20);
    out.push_back(0x1A);
    PutText(out, "norvo writer", 20);
    PutLE16(out, 0x0104);
    // 4 bytes for this field, eight 16-bit fields and the 256 orders make 276; a field added here
    // must change it.
    PutLE32(out, 276);        // header size from this field
    PutLE16(out, unsigned(std::clamp(song.orders, 1, 256))); // song length: pattern 0 every time
    PutLE16(out, 0);          // restart
    PutLE16(out, unsigned(song.channels));
    PutLE16(out, 1);          // patterns
    const int instruments = std::clamp(song.instruments, 1, 128);
    PutLE16(out, unsigned(instruments));
    PutLE16(out, 1);          // linear frequencies
    PutLE16(out, unsigned(song.speed));
    PutLE16(out, unsigned(song.bpm));
    for (int i = 0; i < 256; ++i)
        out.push_back(0);
    // The pattern, unpacked: note, instrument, volume, effect, parameter.
    std::vector<uint8_t> cells;
    for (int row = 0; row < song.rows; ++row)
        for (int c = 0; c < song.channels; ++c)
        {
            const TrackerNote* note = NoteAt(song, row, c);
            // Pitch 12 gives note 49 (C-4), where a sample with relative note 0 plays at 8363 Hz,
            // so a 32-byte wave sounds at about 261 Hz.
            cells.push_back(note ? uint8_t(37 + std::clamp(note->pitch, 0, 35)) : 0); // from C-3
            // Notes name instrument 1 only, so further instruments add to the file and its memory
            // but not to the sound.
            cells.push_back(note ? 1 : 0);
            cells.push_back(0);
            cells.push_back(0);
            cells.push_back(0);
        }
    // The pattern header's own length: 4 + 1 + 2 + 2. The cells after it take 5 bytes each, 640
    // for 32 rows of 4 channels.
    PutLE32(out, 9);
    out.push_back(0);
    PutLE16(out, unsigned(song.rows));
    PutLE16(out, unsigned(cells.size()));
    out.insert(out.end(), cells.begin(), cells.end());
    // Each instrument: one sample on every key, no envelopes.
    for (int instrument = 0; instrument < instruments; ++instrument)
        PutXmInstrument(out, sample);
    return out;
}

namespace
{
// Writes an instrument header, one sample header and the sample's data. The two header sizes are
// constants that tell a reader where the next part begins, so a field added or removed must change
// them too.
void PutXmInstrument(std::vector<uint8_t>& out, const std::vector<int8_t>& sample)
{
    // 4 + 22 + 1 + 2 + 4 + 96 + 96 + 14 + 2 + 22: everything up to the sample header.
    PutLE32(out, 263);
    PutText(out, "wave", 22);
    out.push_back(0);
    PutLE16(out, 1);
    PutLE32(out, 40); // sample header size
    for (int i = 0; i < 96; ++i)
        out.push_back(0);
    for (int i = 0; i < 96; ++i)
        out.push_back(0); // volume and panning envelopes
    for (int i = 0; i < 14; ++i)
        out.push_back(0);
    PutLE16(out, 0); // fadeout
    for (int i = 0; i < 22; ++i)
        out.push_back(0);
    PutLE32(out, uint32_t(sample.size()));
    PutLE32(out, 0);
    PutLE32(out, uint32_t(sample.size()));
    out.push_back(48);  // volume
    out.push_back(0);   // finetune
    out.push_back(1);   // forward loop, 8-bit
    out.push_back(128); // panning
    out.push_back(0);   // relative note
    out.push_back(0);
    PutText(out, "wave", 22);
    int8_t previous = 0;
    // XM stores differences modulo 256: after 90, a value of -90 is stored as 76 (-180 + 256), and
    // the reader's 8-bit sum wraps back to -90.
    for (int8_t value : sample)
    {
        out.push_back(uint8_t(int8_t(value - previous)));
        previous = value;
    }
}

// S3M pointers count 16-byte units, so a block that a pointer names must start on a multiple of
// 16.
void PadTo16(std::vector<uint8_t>& out)
{
    while (out.size() % 16)
        out.push_back(0);
}
void PatchLE16(std::vector<uint8_t>& out, size_t at, unsigned v)
{
    out[at] = uint8_t(v);
    out[at + 1] = uint8_t(v >> 8);
}
void PatchLE32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    PatchLE16(out, at, v & 0xFFFF);
    PatchLE16(out, at + 2, v >> 16);
}
} // namespace

std::vector<uint8_t> MakeS3m(const TrackerSong& song)
{
    const std::vector<int8_t> sample = StoredSample(song);
    std::vector<uint8_t> out;
    PutText(out, "norvo test", 28);
    out.push_back(0x1A);
    out.push_back(16); // module
    PutLE16(out, 0);
    PutLE16(out, 2);      // orders
    PutLE16(out, 1);      // instruments
    PutLE16(out, 1);      // patterns
    PutLE16(out, 0);      // flags
    PutLE16(out, 0x1320); // tracker version
    PutLE16(out, 2);      // unsigned samples
    PutText(out, "SCRM", 4);
    out.push_back(64);                        // global volume
    out.push_back(uint8_t(song.speed));
    out.push_back(125);                       // tempo
    out.push_back(0x80 | 48);                 // stereo, master volume
    out.push_back(0);
    out.push_back(0);                         // no panning table
    for (int i = 0; i < 10; ++i)
        out.push_back(0);
    // Settings 0-7 are left channels and 8-15 right ones, so the sides alternate: channels 0, 1,
    // 2, 3 become 0, 8, 1, 9. 255 marks an unused channel.
    for (int c = 0; c < 32; ++c)
        out.push_back(c < song.channels ? uint8_t(c % 2 ? 8 + c / 2 : c / 2) : 255);
    out.push_back(0);
    out.push_back(255);
    const size_t instrumentPointer = out.size();
    PutLE16(out, 0);
    const size_t patternPointer = out.size();
    PutLE16(out, 0);
    PadTo16(out);
    // The instrument: one looped 8-bit sample.
    const size_t instrument = out.size();
    PatchLE16(out, instrumentPointer, unsigned(instrument / 16));
    out.push_back(1);
    PutText(out, "wave.raw", 12);
    const size_t memseg = out.size();
    for (int i = 0; i < 3; ++i)
        out.push_back(0);
    PutLE32(out, uint32_t(sample.size()));
    PutLE32(out, 0);
    PutLE32(out, uint32_t(sample.size()));
    out.push_back(48); // volume
    out.push_back(0);
    out.push_back(0);  // not packed
    out.push_back(1);  // looped
    PutLE32(out, 8363);
    for (int i = 0; i < 12; ++i)
        out.push_back(0);
    PutText(out, "wave", 28);
    PutText(out, "SCRS", 4);
    PadTo16(out);
    // The pattern: 64 packed rows; a break ends the song after `rows`.
    const size_t pattern = out.size();
    PatchLE16(out, patternPointer, unsigned(pattern / 16));
    PutLE16(out, 0);
    // All 64 rows are written even for a shorter song, as an S3M pattern has no row count.
    for (int row = 0; row < 64; ++row)
    {
        for (int c = 0; c < song.channels; ++c)
        {
            const TrackerNote* note = NoteAt(song, row, c);
            const bool breaks = row == song.rows - 1 && c == 0 && song.rows < 64;
            // Without this skip an empty cell on channel 0 would write a zero byte, which ends the
            // row.
            if (!note && !breaks)
                continue;
            // The low five bits hold the channel; 0x20 says that note and instrument bytes follow,
            // 0x80 a command and its parameter.
            out.push_back(uint8_t(c | (note ? 0x20 : 0) | (breaks ? 0x80 : 0)));
            if (note)
            {
                const int pitch = std::clamp(note->pitch, 0, 35);
                // Octave in the high nibble, semitone in the low one: pitch 14 gives 0x52.
                out.push_back(uint8_t((4 + pitch / 12) << 4 | (pitch % 12)));
                out.push_back(1);
            }
            if (breaks)
            {
                out.push_back(3); // C: pattern break
                out.push_back(0);
            }
        }
        out.push_back(0);
    }
    // This length counts its own two bytes as well as the rows.
    PatchLE16(out, pattern, unsigned(out.size() - pattern));
    PadTo16(out);
    const size_t data = out.size();
    // The 24-bit sample pointer puts its top byte first, then the low word in little-endian order:
    // offset 0x930 is unit 0x93, stored as 00 93 00.
    out[memseg] = uint8_t((data / 16) >> 16);
    PatchLE16(out, memseg + 1, unsigned((data / 16) & 0xFFFF));
    // The header declares unsigned samples, so 90 is stored as 218 and -90 as 38.
    for (int8_t value : sample)
        out.push_back(uint8_t(value + 128));
    return out;
}

// IT pointers are plain byte offsets, so blocks need no padding. No pattern break is written: a
// 16-row song plays on through empty rows and lasts 32 rows here.
std::vector<uint8_t> MakeIt(const TrackerSong& song)
{
    const std::vector<int8_t> sample = StoredSample(song);
    const int rows = std::max(song.rows, 32);
    std::vector<uint8_t> out;
    PutText(out, "IMPM", 4);
    PutText(out, "norvo test", 26);
    PutLE16(out, 0x1004);
    PutLE16(out, 2);      // orders
    PutLE16(out, 0);      // instruments
    PutLE16(out, 1);      // samples
    PutLE16(out, 1);      // patterns
    PutLE16(out, 0x0214); // made with
    PutLE16(out, 0x0200); // compatible with
    PutLE16(out, 1);      // stereo, samples without instruments
    PutLE16(out, 0);
    out.push_back(128);   // global volume
    out.push_back(48);    // mixing volume
    out.push_back(uint8_t(song.speed));
    out.push_back(125);   // tempo
    out.push_back(128);   // separation
    out.push_back(0);
    PutLE16(out, 0);
    PutLE32(out, 0);
    PutLE32(out, 0);
    for (int c = 0; c < 64; ++c)
        out.push_back(c < song.channels ? 32 : 0xA0); // centre, or off
    for (int c = 0; c < 64; ++c)
        out.push_back(64);
    out.push_back(0);
    out.push_back(255);
    const size_t samplePointer = out.size();
    PutLE32(out, 0);
    const size_t patternPointer = out.size();
    PutLE32(out, 0);
    // The sample header.
    const size_t header = out.size();
    PatchLE32(out, samplePointer, uint32_t(header));
    PutText(out, "IMPS", 4);
    PutText(out, "wave.raw", 12);
    out.push_back(0);
    out.push_back(64);          // global volume
    out.push_back(0x01 | 0x10); // present, looped, 8-bit
    out.push_back(48);          // volume
    PutText(out, "wave", 26);
    out.push_back(1);           // signed
    out.push_back(0);
    PutLE32(out, uint32_t(sample.size()));
    PutLE32(out, 0);
    PutLE32(out, uint32_t(sample.size()));
    // The rate at which note 60 (C-5) plays the sample; pitch 12 becomes that note in the pattern.
    PutLE32(out, 8363);
    PutLE32(out, 0);
    PutLE32(out, 0);
    const size_t dataPointer = out.size();
    PutLE32(out, 0);
    for (int i = 0; i < 4; ++i)
        out.push_back(0);
    // The pattern: packed rows with a full mask before each event.
    const size_t pattern = out.size();
    PatchLE32(out, patternPointer, uint32_t(pattern));
    // The packed length, patched after the rows; unlike the S3M one it leaves out its own 8-byte
    // header.
    PutLE16(out, 0);
    PutLE16(out, unsigned(rows));
    PutLE32(out, 0);
    const size_t packed = out.size();
    for (int row = 0; row < rows; ++row)
    {
        for (int c = 0; c < song.channels; ++c)
            if (const TrackerNote* note = NoteAt(song, row, c))
            {
                // Channels count from 1 here because a zero byte ends the row; 0x80 says that a
                // mask byte follows.
                out.push_back(uint8_t((c + 1) | 0x80));
                out.push_back(0x01 | 0x02); // note and sample
                out.push_back(uint8_t(48 + std::clamp(note->pitch, 0, 35)));
                out.push_back(1);
            }
        out.push_back(0);
    }
    PatchLE16(out, pattern, unsigned(out.size() - packed));
    PatchLE32(out, dataPointer, uint32_t(out.size()));
    for (int8_t value : sample)
        out.push_back(uint8_t(value));
    return out;
}

// A module that cannot be loaded gives an empty result and leaves `channels` as it was. `channels`
// gets the module's own channel count, while the frames are stereo whatever that is.
std::vector<float> RenderModuleWithLibrary(const std::vector<uint8_t>& module, int rate, int* channels,
                                           uint64_t maxFrames)
{
    std::vector<float> frames;
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), openmpt_log_func_silent,
                                                             nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                             nullptr, nullptr);
    if (mod == nullptr)
        return frames;
    if (channels)
        *channels = openmpt_module_get_num_channels(mod);
    openmpt_module_set_repeat_count(mod, 0);
    float block[4096 * 2];
    for (;;)
    {
        // Two floats make one frame. With maxFrames 5000 the reads ask for 4096, 904 and then 0,
        // which ends the loop just as the end of the song does.
        const size_t want = size_t(std::min<uint64_t>(4096, maxFrames - frames.size() / 2));
        size_t got = want ? openmpt_module_read_interleaved_float_stereo(mod, rate, want, block) : 0;
        if (got == 0)
            break;
        frames.insert(frames.end(), block, block + got * 2);
    }
    openmpt_module_destroy(mod);
    return frames;
}

int64_t ModuleHeapWithLibrary(const std::vector<uint8_t>& module)
{
    HeapPeakMeter meter;
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), openmpt_log_func_silent,
                                                             nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                             nullptr, nullptr);
    // Read while the module is still alive, against a meter started before it was made, so the
    // difference is what the instance holds.
    const int64_t held = meter.LiveAboveStart();
    if (mod != nullptr)
        openmpt_module_destroy(mod);
    return held;
}

uint64_t ModuleFramesWithLibrary(const std::vector<uint8_t>& module, int rate)
{
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), openmpt_log_func_silent,
                                                             nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                             nullptr, nullptr);
    if (mod == nullptr)
        return 0;
    openmpt_module_set_repeat_count(mod, 0);
    const double seconds = openmpt_module_get_duration_seconds(mod);
    openmpt_module_destroy(mod);
    // 32 rows of 3 ticks at 125 BPM (20 ms a tick) last 1.92 s, or 92160 frames at 48000.
    return seconds > 0.0 ? uint64_t(std::llround(seconds * rate)) : 0;
}
} // namespace audiokit_testing
