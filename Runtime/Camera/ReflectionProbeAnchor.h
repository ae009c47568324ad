#pragma once
// The reflection probe a renderer's probe anchor names, looked up when the
// renderer is queued as a render node. The probes live above the render
// nodes: their manager installs the lookup at start-up. Without it the
// sampling bounds move to the anchor and no probe is found.
#include "Runtime/Core/Hook.h"
#include "Runtime/Geometry/AABB.h"
#include <cstdint>

class Transform;

struct ProbeAnchorResult
{
    int32_t slot = -1;
    int32_t importance = -1;
};

// anchor may be null (bounds left as they are).
ProbeAnchorResult FindProbeFromAnchor(Transform* anchor, AABB& bounds);

typedef ProbeAnchorResult (*ProbeAnchorLookup)(Transform& anchor, AABB& bounds);
extern HookSlot<ProbeAnchorLookup> gProbeAnchorLookupHook;
