#pragma once
// A reference store whose owner is unknown: an out or ref argument may name a
// stack slot, a static, or a field or element of a managed object. The
// collector is told of the store wherever it lands.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

void scripting_gc_wbarrier_generic_store(void* address, MonoObject* value);
