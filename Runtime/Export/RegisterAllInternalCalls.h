#pragma once
// Registers every internal call of the player: the core table, then the
// callbacks the modules added, in the order they were added.
#include "Runtime/Core/Callbacks/CallbackArray.h"

typedef void (*InternalCallRegistrationFunc)();

void RegisterAllInternalCalls();

// The module manager's list of internal-call registration callbacks: at most
// 64, each module adds one when it registers.
CallbackArray<InternalCallRegistrationFunc>& GetModuleICallRegistrations();
