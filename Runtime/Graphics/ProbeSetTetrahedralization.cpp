/*
 * Clear gives back the memory of both arrays; GetHash seeds each element's hash with the result
 * before it, so the order of elements counts as well.
 */
#include "Runtime/Graphics/ProbeSetTetrahedralization.h"
#include "Runtime/Utilities/SpookyV2.h"

void ProbeSetTetrahedralization::Clear()
{
    m_HullRays.clear_and_free();
    m_Tetrahedra.clear_and_free();
}

Hash128 ProbeSetTetrahedralization::GetHash() const
{
    uint64_t first = 0;
    uint64_t second = 0;
    for (const Tetrahedron& cell : m_Tetrahedra)
        SpookyHash::Hash128(&cell, sizeof(cell), &first, &second);
    for (const Vector3f& ray : m_HullRays)
        SpookyHash::Hash128(&ray, sizeof(ray), &first, &second);
    return Hash128(first, second);
}
