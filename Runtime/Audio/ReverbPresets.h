#pragma once
// The 27 kit reverb records behind the reverb filter's and the reverb zone's
// presets 0 to 26; every other number is the user preset.
#include "Platform/AudioKit/AudioKitTypes.h"

constexpr int kReverbPresetCount = 27;
constexpr int kReverbUserPreset = 27;

extern const audiokit::ReverbProperties ReverbPresets[kReverbPresetCount];

// The row of a preset, or null for the user preset (above 26 or negative).
const audiokit::ReverbProperties* GetReverbPresetRow(int preset);
