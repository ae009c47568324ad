#pragma once
// Hits handed to scripts.
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

// A script array of RaycastHit, one element per hit, each collider as its
// script object.
MonoArray* ConvertNativeRaycastHitsToManaged(const dynamic_array<RaycastHit>& hits);
// The texture coordinate at a hit in channel `texcoord`; (0, 0) where none can be read.
Vector2f CalculateRaycastTexcoord(const RaycastHit& hit, int texcoord);
