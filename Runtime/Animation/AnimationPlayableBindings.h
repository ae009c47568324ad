#pragma once
// The internal calls of the animation playable classes of the script
// namespace NorvoEngine.Experimental.Director, one unit per class.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

void ExportAnimationPlayableBindings();
void ExportAnimationMixerPlayableBindings();
void ExportAnimationClipPlayableBindings();
void ExportAnimatorControllerPlayableBindings();

// A unit's rows, in registration order.
const bindings::ICallEntry* GetAnimationClipPlayableICalls(size_t& count);
const bindings::ICallEntry* GetAnimatorControllerPlayableICalls(size_t& count);
