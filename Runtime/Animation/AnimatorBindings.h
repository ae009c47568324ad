#pragma once
// The internal calls of the script class Animator that read its clip lists,
// and AnimatorClipInfo's clip lookup, in registration order. The rest of the
// Animator's script members join this table with the update pipeline.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

const bindings::ICallEntry* GetAnimatorICalls(size_t& count);

void ExportAnimatorBindings();
