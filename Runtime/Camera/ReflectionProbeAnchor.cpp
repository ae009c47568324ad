#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
    ProbeAnchorLookup s_Lookup = nullptr;
}

ProbeAnchorLookup SetProbeAnchorLookup(ProbeAnchorLookup lookup)
{
    const ProbeAnchorLookup previous = s_Lookup;
    s_Lookup = lookup;
    return previous;
}

ProbeAnchorResult FindProbeFromAnchor(Transform* anchor, AABB& bounds)
{
    if (anchor == nullptr)
        return ProbeAnchorResult();
    if (s_Lookup != nullptr)
        return s_Lookup(*anchor, bounds);
    bounds.GetCenter() = anchor->GetPosition();
    return ProbeAnchorResult();
}
