#pragma once
// The up to eight nearest wall segments of the mesh around an agent, sorted
// by squared distance from the point they were collected at. Obstacle
// avoidance treats them as walls.
#include "Runtime/AI/Internal/NavMesh/NavMeshStatus.h"

class dtNavMeshQuery;
class dtQueryFilter;

class dtLocalBoundary
{
public:
    static constexpr int kMaxSegments = 8;

    struct Segment
    {
        float s[6]; // start and end point
        float d; // squared 2-D distance from the centre
    };

    dtLocalBoundary();

    void reset();
    void addSegment(float d, const float* segment);
    void update(dtRef ref, const float* position, float range, dtNavMeshQuery* query, const dtQueryFilter* filter);

    const float* getCenter() const { return m_center; }
    int getSegmentCount() const { return m_segmentCount; }
    const float* getSegment(int i) const { return m_segments[i].s; }
    float getSegmentDistance(int i) const { return m_segments[i].d; }

private:
    float m_center[3];
    Segment m_segments[kMaxSegments];
    int m_segmentCount;
};
