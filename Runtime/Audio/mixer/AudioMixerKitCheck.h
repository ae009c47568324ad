#pragma once
// The mixer run time's check of a kit call: a failure is printed to the
// console with the kit's code and text, and the caller goes on.
#include "Platform/AudioKit/AudioKitTypes.h"

namespace audio
{
namespace mixer
{
// True for success; otherwise prints "FMOD error in <file> line <line>: code=<text> (<code>)".
bool CheckMixerKitResult(int result, const char* file, int line);
}
}

#define MIXER_KIT_CHECK(call) ::audio::mixer::CheckMixerKitResult((call), __FILE__, __LINE__)
