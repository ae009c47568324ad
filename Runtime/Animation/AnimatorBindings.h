#pragma once
// The internal calls of the script class Animator and AnimatorClipInfo's
// clip lookup, in registration order. The members over IK, body access and
// the per-call update join the table with those animator operations.
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

const bindings::ICallEntry* GetAnimatorICalls(size_t& count);

void ExportAnimatorBindings();
