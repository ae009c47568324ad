#include "Runtime/AI/Internal/NavMeshPath.h"

namespace
{
    const size_t kPolygonStep = 32;
    // The largest multiple of the step a path array can hold.
    const size_t kMaxPolygons = 0x7FFFFFE0u;
}

bool NavMeshPath::ReservePolygons(size_t count)
{
    // Checked before rounding up, so the rounding cannot wrap.
    if (count > kMaxPolygons)
        return false;
    const size_t rounded = (count + kPolygonStep - 1) / kPolygonStep * kPolygonStep;
    if (m_Polygons.capacity() < rounded)
        m_Polygons.reserve(rounded);
    return m_Polygons.capacity() >= rounded;
}

void NavMeshPath::SetPolygonCount(size_t count)
{
    m_Polygons.resize_uninitialized(count);
}
