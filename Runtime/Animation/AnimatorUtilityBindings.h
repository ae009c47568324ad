#pragma once
// The internal calls of the script class AnimatorUtility, in registration
// order: flattening and restoring a character's transform hierarchy.
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

#include <cstddef>
#include <vector>

const bindings::ICallEntry* GetAnimatorUtilityICalls(size_t& count);

void ExportAnimatorUtilityBindings();

// Makes names a copy of the managed string array: empty for a null array,
// an empty name for a null element.
void StringScriptingToVector(MonoArray* array, std::vector<NorvoStr>& names);
