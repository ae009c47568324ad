#pragma once
// Every loaded object of a managed type, as scripts ask for them.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

namespace Scripting
{
    enum FindMode
    {
        kFindIncludingAssets = 0,
        kFindActiveSceneObjects = 1,
        kFindAllIncludingHidden = 2
    };

    // Null (with an error) for a bad type; empty when nothing is found.
    MonoArray* FindObjectsOfType(MonoObject* systemType, FindMode mode);
}
