#pragma once
// The kit as the sound layer uses it, and the kit numbers it compares.
#include "Platform/AudioKit/AudioKit.h"

using audiokit::kTimeUnitMS;
using audiokit::kTimeUnitPCM;
constexpr audiokit::Mode kSoundModeLoopOff = audiokit::kModeLoopOff;
constexpr audiokit::Mode kSoundModeLoopNormal = audiokit::kModeLoopNormal;
