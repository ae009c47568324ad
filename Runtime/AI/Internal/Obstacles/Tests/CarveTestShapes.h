#pragma once
// Carve data for tests: an obstacle of the given shape lined up with the
// world axes.
#include "Runtime/AI/Internal/Obstacles/NavMeshCarveData.h"

namespace carvetest
{
    inline NavMeshCarveData UprightCarve(int shape, const Vector3f& extents, const Vector3f& center = Vector3f::zero)
    {
        NavMeshCarveData carve;
        carve.shape = shape;
        carve.center = center;
        carve.extents = extents;
        carve.xAxis = Vector3f::xAxis;
        carve.yAxis = Vector3f::yAxis;
        carve.zAxis = Vector3f::zAxis;
        carve.boundsMin = center - extents;
        carve.boundsMax = center + extents;
        return carve;
    }
}
