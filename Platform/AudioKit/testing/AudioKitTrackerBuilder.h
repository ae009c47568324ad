#pragma once
// Tests only: tiny tracker modules of our own making - one looped 8-bit
// wave sample, one pattern of notes - as ProTracker MOD ("M.K.", 4
// channels), FastTracker XM, ScreamTracker S3M and Impulse Tracker IT files, and libopenmpt's own render of a
// module, the reference the kit's output is compared with.
#include <cstdint>
#include <vector>

namespace audiokit_testing
{
struct TrackerNote
{
    int row = 0;     // 0..63
    int channel = 0;
    int pitch = 0;   // semitones above the format's lowest note the writer uses (0..35)
};

struct TrackerSong
{
    int channels = 4;          // MOD: always 4
    int rows = 64;             // rows of the one pattern, at most 64
    int speed = 3;             // ticks per row
    int bpm = 125;             // XM: the tempo (32..255)
    int orders = 1;            // XM: how many times the order list plays the pattern (1..256)
    int instruments = 1;       // XM: instruments, each with its own copy of the sample; notes play the first
    std::vector<TrackerNote> notes;
    std::vector<int8_t> wave;  // the sample's one looped period
};

// A song with a square wave sample and a note on each channel, rows apart.
TrackerSong SimpleTrackerSong(int channels);
std::vector<uint8_t> MakeMod(const TrackerSong& song);
std::vector<uint8_t> MakeXm(const TrackerSong& song);
std::vector<uint8_t> MakeS3m(const TrackerSong& song);
// IT patterns hold at least 32 rows.
std::vector<uint8_t> MakeIt(const TrackerSong& song);

// Stereo float frames libopenmpt renders from `module` at `rate`, played
// once, or only its first `maxFrames`.
std::vector<float> RenderModuleWithLibrary(const std::vector<uint8_t>& module, int rate, int* channels = nullptr,
                                           uint64_t maxFrames = UINT64_MAX);
// The heap one libopenmpt module instance of `module` holds once made (0
// without a sanitizer's heap hooks).
int64_t ModuleHeapWithLibrary(const std::vector<uint8_t>& module);
// The song's length in frames at `rate` as libopenmpt estimates it, played
// once (its render may run a few ticks past it); 0 when it cannot read it.
uint64_t ModuleFramesWithLibrary(const std::vector<uint8_t>& module, int rate);
} // namespace audiokit_testing
