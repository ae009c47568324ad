#pragma once
// The kit-call check of the audio code: a failing kit call that the code
// tolerates is logged as an error naming the source line, the call and the
// kit's text, and the code goes on.
#include "Platform/AudioKit/AudioKitTypes.h"

// The kit's text for a result; "Unknown error." beyond its table.
const char* GetAudioKitErrorText(int result);

// True for success; otherwise logs "<file>(<line>) : Error executing <call> (<text>)".
bool CheckAudioKitResult(int result, const char* file, int line, const char* callText);

#define AUDIO_KIT_CHECK(call) CheckAudioKitResult((call), __FILE__, __LINE__, #call)
