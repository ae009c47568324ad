#pragma once
// Tests only: builds audio files the kit reads - WAV (PCM 8/16/24, float),
// Ogg Vorbis (libvorbisenc) and the kit's "NSB1" sound bank - and simple
// signals to fill them with.
#include "Platform/AudioKit/AudioKitTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace audiokit_testing
{
// Interleaved frames of a sine of `hz` at `amplitude` (same on every channel).
std::vector<float> SineFrames(int channels, int rate, uint64_t frames, float hz, float amplitude);

// A WAV file of interleaved float samples in -1..1, written as PCM of
// `bitsPerSample` (8, 16, 24) or as IEEE float (32), saturating.
std::vector<uint8_t> MakeWav(int channels, int rate, int bitsPerSample, const std::vector<float>& interleaved);
// A 16-bit WAV of exact samples.
std::vector<uint8_t> MakeWav16(int channels, int rate, const std::vector<int16_t>& interleaved);

// An Ogg Vorbis file (VBR at `quality`, -0.1..1.0).
std::vector<uint8_t> MakeOggVorbis(int channels, int rate, const std::vector<float>& interleaved,
                                   float quality = 0.4f);

// One sub-sound of a bank: its bytes as a file of `type` (WAV, Ogg Vorbis) or,
// for kSoundTypeRaw, raw samples of `format`, `channels` and `rate`.
struct BankEntry
{
    audiokit::SoundType type = audiokit::kSoundTypeWAV;
    audiokit::SoundFormat format = audiokit::kSoundFormatPCM16;
    int channels = 0;
    int rate = 0;
    std::vector<uint8_t> data;
};
// "NSB1", u32 count, count x {u32 type, format, channels, rate; u64 offset, size},
// then the entries' bytes; offsets count from the start of the bank.
std::vector<uint8_t> MakeBank(const std::vector<BankEntry>& entries);

// Writes `bytes` to `path`; false on failure.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// The samples of a float WAV the kit's WAV writer wrote (interleaved), and its
// channel count and rate; empty when the file is not such a WAV.
std::vector<float> ReadFloatWav(const std::string& path, int* channels = nullptr, int* rate = nullptr);
} // namespace audiokit_testing
