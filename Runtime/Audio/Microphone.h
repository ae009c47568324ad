#pragma once
// Microphone recording helpers of the audio manager: how a recording sound
// is laid out for a device, and the unique names of the devices.
#include "Platform/AudioKit/AudioKitTypes.h"
#include <cstdint>
#include <map>
#include <string>

struct RecordSoundFormat
{
    audiokit::SoundFormat format;
    int bytesPerSample;
};

// The first of 16-bit, 8-bit, 24-bit, 32-bit and float PCM the device can
// record in; 16-bit when it names none.
RecordSoundFormat ChooseRecordSoundFormat(audiokit::Caps caps);

// Bytes of a mono recording; 64-bit, so long and fast recordings do not wrap.
uint64_t GetRecordSoundBytes(int lengthSeconds, int frequency, int bytesPerSample);

// The largest recording sound the kit accepts (its sample data is addressed
// with 32-bit offsets).
constexpr uint64_t kMaxRecordSoundBytes = 0xFFFFFFFFull;

// The reported name, or the name followed by " 1", " 2", ... when taken.
std::string MakeUniqueRecordDeviceName(const std::map<std::string, int>& taken, const std::string& reported);
