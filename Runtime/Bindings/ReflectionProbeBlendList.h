#pragma once
// Fills a script List<ReflectionProbeBlendInfo> with the probes that light
// a box: its storage is reused when it holds enough elements, else a new
// array of exactly the count takes its place; the count is set and the
// list's version moves on. Shared by every component that answers a
// closest-probes query.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class AABB;
class Transform;

namespace bindings
{
    // Raises System.NullReferenceException for a null list.
    void FillClosestReflectionProbes(MonoObject* list, const AABB& bounds, Transform* anchor, int usage);
}
