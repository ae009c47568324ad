#pragma once
// The internal calls of the script class Animator and AnimatorClipInfo's
// clip lookup, in registration order.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

const bindings::ICallEntry* GetAnimatorICalls(size_t& count);

void ExportAnimatorBindings();
