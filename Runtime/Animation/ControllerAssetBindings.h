#pragma once
// The internal calls of the controller asset script classes
// RuntimeAnimatorController and AnimatorOverrideController; the parameter
// record reaches scripts only as a copy, so its unit registers nothing.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

void ExportAnimatorOverrideControllerBindings();
void ExportAnimatorControllerParameterBindings();
void ExportRuntimeAnimatorControllerBindings();

// The override controller's rows, in registration order.
const bindings::ICallEntry* GetAnimatorOverrideControllerICalls(size_t& count);
