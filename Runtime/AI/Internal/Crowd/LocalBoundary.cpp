/*
 * Collects the wall segments near a point on the navmesh and keeps the closest ones in order of
 * distance. An update gathers the polygons in range, asks each for its wall segments, drops
 * openings the filter lets the agent through and segments out of range, and passes the rest to a
 * sorted insert. The set is rebuilt from nothing on each update, so results stay valid until the
 * next update or reset.
 */
#include "Runtime/AI/Internal/Crowd/LocalBoundary.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"

#include <cfloat>
#include <cstring>

namespace
{
    const int kMaxLocalPolys = 16;
    const int kMaxPolySegments = 18;
}

dtLocalBoundary::dtLocalBoundary() : m_segmentCount(0)
{
    std::memset(m_segments, 0, sizeof(m_segments));
    reset();
}

void dtLocalBoundary::reset()
{
    // FLT_MAX puts the centre far from any real position; the origin could be mistaken for a place
    // on the mesh.
    dtVset(m_center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_segmentCount = 0;
}

// Inserts in ascending order of d. A full set drops the new segment when it is no nearer than the
// last one, and otherwise loses its farthest entry.
void dtLocalBoundary::addSegment(float d, const float* segment)
{
    Segment* slot = nullptr;
    if (m_segmentCount == 0)
    {
        slot = &m_segments[0];
    }
    else if (d >= m_segments[m_segmentCount - 1].d)
    {
        if (m_segmentCount >= kMaxSegments)
            return;
        slot = &m_segments[m_segmentCount];
    }
    else
    {
        int i = 0;
        while (i < m_segmentCount && d > m_segments[i].d)
            ++i;
        // With 8 stored and an insert at 2, 8 - 2 - 1 = 5 entries shift to slots 3 to 7 and the
        // old last one is overwritten. Without the extra 1 the move would run past the array.
        const int moved = m_segmentCount - i - (m_segmentCount >= kMaxSegments ? 1 : 0);
        if (moved > 0)
            std::memmove(&m_segments[i + 1], &m_segments[i], (size_t)moved * sizeof(Segment));
        slot = &m_segments[i];
    }
    slot->d = d;
    std::memcpy(slot->s, segment, sizeof(slot->s));
    if (m_segmentCount < kMaxSegments)
        ++m_segmentCount;
}

void dtLocalBoundary::update(dtRef ref, const float* position, float range, dtNavMeshQuery* query,
                             const dtQueryFilter* filter)
{
    if (ref == 0)
    {
        reset();
        return;
    }
    dtVcopy(m_center, position);
    m_segmentCount = 0;

    dtRef polys[kMaxLocalPolys];
    int polyCount = 0;
    query->findLocalNeighbourhood(ref, position, range, filter, polys, nullptr, &polyCount, kMaxLocalPolys);
    if (polyCount > kMaxLocalPolys)
        polyCount = kMaxLocalPolys;

    const dtNavMesh* mesh = query->getAttachedNavMesh();
    // Squared once, since the distances below are squared too: a range of 3 compares against 9.
    const float rangeSqr = range * range;
    float segments[kMaxPolySegments * 6];
    dtRef behind[kMaxPolySegments];
    for (int p = 0; p < polyCount; ++p)
    {
        int segmentCount = 0;
        query->getPolyWallSegments(polys[p], filter, segments, behind, &segmentCount, kMaxPolySegments);
        if (segmentCount > kMaxPolySegments)
            segmentCount = kMaxPolySegments;
        for (int k = 0; k < segmentCount; ++k)
        {
            // An opening into a polygon the agent may enter is no wall; one
            // into an excluded polygon is.
            if (behind[k] != 0 && mesh != nullptr && filter->passFilter(mesh->getPolyFlags(behind[k])))
                continue;
            // Six floats per segment: the start point, then the end point at s + 3.
            const float* s = &segments[k * 6];
            float t = 0.0F;
            const float d = dtDistancePtSegSqr2D(position, s, s + 3, t);
            if (d > rangeSqr)
                continue;
            addSegment(d, s);
        }
    }
}
