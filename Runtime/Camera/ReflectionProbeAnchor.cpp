/*
 * Sends the anchor to the installed lookup; without a lookup, only the centre of the bounds moves
 * and the slot stays -1.
 */
#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Graphics/Transform.h"

constinit HookSlot<ProbeAnchorLookup> gProbeAnchorLookupHook;

ProbeAnchorResult FindProbeFromAnchor(Transform* anchor, AABB& bounds)
{
    if (anchor == nullptr)
        return ProbeAnchorResult();
    if (const ProbeAnchorLookup lookup = gProbeAnchorLookupHook.Get())
        return lookup(*anchor, bounds);
    bounds.GetCenter() = anchor->GetPosition();
    return ProbeAnchorResult();
}
