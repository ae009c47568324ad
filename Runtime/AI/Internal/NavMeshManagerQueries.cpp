// The spatial questions asked of the loaded mesh, all through the manager's
// one query object.
#include "Runtime/AI/Internal/HeightMesh/HeightMeshQuery.h"
#include "Runtime/AI/Internal/NavMesh/NavMesh.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshQuery.h"
#include "Runtime/AI/Internal/NavMeshHit.h"
#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshPath.h"

#include <cmath>

static_assert(sizeof(Vector3f) == 3 * sizeof(float), "positions are handed to the query as float triples");

bool NavMeshManager::Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter)
{
    if (m_NavMeshQuery == nullptr)
    {
        InvalidateNavMeshHit(hit);
        return false;
    }
    dtRef start = 0;
    Vector3f nearest;
    m_NavMeshQuery->findNearestPoly(source.GetPtr(), m_QueryExtents.GetPtr(), &filter, &start, nearest.GetPtr());
    if (start == 0)
    {
        InvalidateNavMeshHit(hit);
        return false;
    }
    dtRaycastResult ray;
    int visited = 0;
    if (dtStatusFailed(m_NavMeshQuery->raycast(start, nearest.GetPtr(), target.GetPtr(), &filter, &ray, nullptr, &visited, 0)))
    {
        InvalidateNavMeshHit(hit);
        return false;
    }

    const float t = ray.t;
    Vector3f position(nearest.x * (1.0F - t) + target.x * t, nearest.y * (1.0F - t) + target.y * t,
                      nearest.z * (1.0F - t) + target.z * t);
    float height = 0.0F;
    if (dtStatusSucceed(m_NavMeshQuery->getPolyHeight(ray.lastPoly, position.GetPtr(), &height)))
        position.y = height;
    m_HeightMeshQuery->SetPositionHeight(position.GetPtr());

    hit.position = position;
    hit.normal = Vector3f(ray.hitNormalX, 0.0F, ray.hitNormalZ);
    hit.distance = Magnitude(source - position);
    hit.mask = ray.hitPoly != 0 ? m_NavMesh->getPolyFlags(ray.hitPoly) : 0;
    hit.hit = t < 1.0F ? 1 : 0;
    return hit.hit != 0;
}

bool NavMeshManager::SamplePosition(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter, float maxDistance)
{
    dtRef polygon = 0;
    Vector3f nearest;
    const Vector3f extents(maxDistance, maxDistance, maxDistance);
    if (m_NavMeshQuery != nullptr)
        m_NavMeshQuery->findNearestPoly(position.GetPtr(), extents.GetPtr(), &filter, &polygon, nearest.GetPtr());
    // Written so that a NaN distance fails too.
    const float distance = polygon != 0 ? Magnitude(position - nearest) : 0.0F;
    if (polygon == 0 || !(distance <= maxDistance))
    {
        InvalidateNavMeshHit(hit);
        return false;
    }
    m_HeightMeshQuery->SetPositionHeight(nearest.GetPtr());
    hit.position = nearest;
    hit.normal = Vector3f::zero;
    hit.distance = distance;
    hit.mask = m_NavMesh->getPolyFlags(polygon);
    hit.hit = 1;
    return true;
}

bool NavMeshManager::DistanceToEdge(NavMeshHit& hit, const Vector3f& position, const dtQueryFilter& filter)
{
    dtRef polygon = 0;
    Vector3f nearest;
    if (m_NavMeshQuery != nullptr)
        m_NavMeshQuery->findNearestPoly(position.GetPtr(), m_QueryExtents.GetPtr(), &filter, &polygon, nearest.GetPtr());
    if (polygon == 0)
    {
        InvalidateNavMeshHit(hit);
        return false;
    }
    NavMeshHit found;
    if (dtStatusFailed(m_NavMeshQuery->findDistanceToWall(polygon, nearest.GetPtr(), &filter, &found.distance,
                                                          found.position.GetPtr(), found.normal.GetPtr(), &found.mask)))
    {
        InvalidateNavMeshHit(hit);
        return false;
    }
    found.hit = 1;
    hit = found;
    return true;
}

bool NavMeshManager::MapPosition(dtRef& reference, Vector3f& nearest, const Vector3f& position, const Vector3f& extents,
                                 const dtQueryFilter& filter)
{
    reference = 0;
    if (m_NavMeshQuery == nullptr)
        return false;
    m_NavMeshQuery->findNearestPoly(position.GetPtr(), extents.GetPtr(), &filter, &reference, nearest.GetPtr());
    return reference != 0;
}

int NavMeshManager::CalculatePolygonPath(NavMeshPath& path, const Vector3f& source, const Vector3f& target,
                                         const dtQueryFilter& filter)
{
    if (m_NavMeshQuery == nullptr || !IsFinite(source) || !IsFinite(target))
        return 0;
    dtRef targetPolygon = 0, sourcePolygon = 0;
    Vector3f targetPoint, sourcePoint;
    m_NavMeshQuery->findNearestPoly(target.GetPtr(), m_QueryExtents.GetPtr(), &filter, &targetPolygon, targetPoint.GetPtr());
    if (targetPolygon == 0)
        return 0;
    m_NavMeshQuery->findNearestPoly(source.GetPtr(), m_QueryExtents.GetPtr(), &filter, &sourcePolygon, sourcePoint.GetPtr());
    if (sourcePolygon == 0)
        return 0;

    int count = 0;
    dtStatusCode status = m_NavMeshQuery->initSlicedFindPath(sourcePolygon, targetPolygon, sourcePoint.GetPtr(),
                                                             targetPoint.GetPtr(), &filter);
    if (!dtStatusFailed(status))
        status = m_NavMeshQuery->updateSlicedFindPath(kPathSearchIterations, nullptr);
    if (!dtStatusFailed(status))
    {
        status = m_NavMeshQuery->finalizeSlicedFindPath(&count);
        if (count < 0 || !path.ReservePolygons((size_t)count))
            count = 0;
        if (dtStatusSucceed(status))
        {
            path.SetPolygonCount(path.GetPolygonCapacity());
            status = m_NavMeshQuery->getPath(path.GetPolygonPath(), &count, (int)path.GetPolygonCapacity());
        }
    }
    else
        path.ReservePolygons(0);
    if (dtStatusFailed(status))
        count = 0;

    path.SetTimeStamp(m_NavMesh->timeStamp());
    path.SetPolygonCount((size_t)count);
    path.SetSourcePosition(sourcePoint);
    path.SetTargetPosition(targetPoint);

    if (dtStatusFailed(status) || count == 0)
    {
        path.SetStatus(kPathInvalid);
        return 0;
    }
    if (!dtStatusDetail(status, kStatusPartialResult))
    {
        path.SetStatus(kPathComplete);
        return count;
    }
    Vector3f closest;
    if (dtStatusFailed(m_NavMeshQuery->closestPointOnPoly(path.GetPolygonPath()[count - 1], targetPoint.GetPtr(),
                                                          closest.GetPtr())))
    {
        path.SetStatus(kPathInvalid);
        return 0;
    }
    path.SetStatus(kPathPartial);
    path.SetTargetPosition(closest);
    return count;
}

int NavMeshManager::CalculatePathCorners(Vector3f* corners, int capacity, const NavMeshPath& path)
{
    if (capacity < 2 || corners == nullptr || m_NavMeshQuery == nullptr || path.GetPolygonCount() == 0)
        return 0;
    int written = 0;
    const dtStatusCode status =
        m_NavMeshQuery->findStraightPath(path.GetSourcePosition().GetPtr(), path.GetTargetPosition().GetPtr(),
                                         path.GetPolygonPath(), path.GetPolygonCount(), corners[0].GetPtr(), nullptr,
                                         nullptr, &written, capacity);
    if (dtStatusFailed(status))
        return 0;
    // Never more than the caller's buffer holds, whatever the search says.
    return written < 0 ? 0 : (written > capacity ? capacity : written);
}

void NavMeshManager::Triangulate(Triangulation& triangulation) const
{
    triangulation.areas.clear_and_free();
    triangulation.indices.clear_and_free();
    triangulation.vertices.clear_and_free();
    if (m_NavMesh == nullptr)
        return;

    for (int slot = 0; slot < m_NavMesh->getMaxTiles(); ++slot)
    {
        const dtMeshTile* tile = m_NavMesh->getTile(slot);
        if (tile->header == nullptr)
            continue;
        const dtRef base = m_NavMesh->getPolyRefBase(tile);
        for (int p = 0; p < tile->header->polyCount; ++p)
        {
            const dtPoly& polygon = tile->polys[p];
            const int vertexCount = polygon.vertCount;
            if (vertexCount < 3)
                continue;
            // Per polygon: a shared tile vertex is written once for each
            // polygon that uses it, at that polygon's height.
            int32_t tileVertex[kMaxVertsPerPoly];
            int32_t outputVertex[kMaxVertsPerPoly];
            int mapped = 0;
            int32_t polygonIndices[kMaxVertsPerPoly];
            for (int v = 0; v < vertexCount; ++v)
            {
                const int32_t index = polygon.vertexIndices[v];
                int found = -1;
                for (int m = 0; m < mapped; ++m)
                    if (tileVertex[m] == index)
                        found = m;
                if (found < 0)
                {
                    const float* source = &tile->verts[index * 3];
                    Vector3f position(source[0], source[1], source[2]);
                    float height = 0.0F;
                    if (dtStatusSucceed(m_NavMeshQuery->getPolyHeight(base | (dtRef)p, position.GetPtr(), &height)))
                        position.y = height;
                    tileVertex[mapped] = index;
                    outputVertex[mapped] = (int32_t)triangulation.vertices.size();
                    triangulation.vertices.push_back(position);
                    found = mapped++;
                }
                polygonIndices[v] = outputVertex[found];
            }
            for (int k = 2; k < vertexCount; ++k)
            {
                triangulation.indices.push_back(polygonIndices[0]);
                triangulation.indices.push_back(polygonIndices[k - 1]);
                triangulation.indices.push_back(polygonIndices[k]);
                triangulation.areas.push_back(polygon.area);
            }
        }
    }
}
