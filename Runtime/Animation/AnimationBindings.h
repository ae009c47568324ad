#pragma once
// The internal calls of the legacy animation script classes AnimationClip,
// Animation and AnimationState, in registration order.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

void ExportAnimationsBindings();
