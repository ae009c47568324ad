#pragma once
// The reflection probe a renderer's probe anchor names. Reflection probes do
// not exist yet: the lookup re-centres the sampling bounds on the anchor and
// finds no probe.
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
