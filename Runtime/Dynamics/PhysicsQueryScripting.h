#pragma once
// Hits handed to scripts.
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// A script array of RaycastHit, one element per hit, each collider as its
// script object.
MonoArray* ConvertNativeRaycastHitsToManaged(const dynamic_array<RaycastHit>& hits);
