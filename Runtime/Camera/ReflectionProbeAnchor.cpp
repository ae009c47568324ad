#include "Runtime/Camera/ReflectionProbeAnchor.h"
#include "Runtime/Graphics/Transform.h"

ProbeAnchorResult FindProbeFromAnchor(Transform* anchor, AABB& bounds)
{
    if (anchor != nullptr)
        bounds.GetCenter() = anchor->GetPosition();
    return ProbeAnchorResult();
}
