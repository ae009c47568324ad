#pragma once
// The polygon query behind both findNearestPoly operations: of the reported
// polygons that `accept` lets through, the one whose closest point to the
// centre is nearest (a later one wins only when strictly nearer).
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <cfloat>

template <typename Accept, typename ClosestPoint>
class dtNearestPolyQuery : public dtQueryCallback
{
public:
    dtNearestPolyQuery(const float* center, Accept accept, ClosestPoint closestPoint)
        : m_center(center), m_accept(accept), m_closestPoint(closestPoint)
    {
    }

    void processPolygons(const dtMeshTile* tile, const dtRef* refs, const dtPoly* const* polys, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            if (!m_accept(polys[i]))
                continue;
            float closest[3] = {0.0F, 0.0F, 0.0F};
            m_closestPoint(tile, polys[i], refs[i], m_center, closest);
            const float d = dtVdistSqr(m_center, closest);
            if (d < bestDistSqr)
            {
                bestDistSqr = d;
                bestRef = refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }

    dtRef bestRef = 0;
    float bestDistSqr = FLT_MAX;
    float bestPoint[3] = {0.0F, 0.0F, 0.0F};

private:
    const float* m_center;
    Accept m_accept;
    ClosestPoint m_closestPoint;
};

template <typename Accept, typename ClosestPoint>
dtNearestPolyQuery<Accept, ClosestPoint> dtMakeNearestPolyQuery(const float* center, Accept accept, ClosestPoint closestPoint)
{
    return dtNearestPolyQuery<Accept, ClosestPoint>(center, accept, closestPoint);
}
