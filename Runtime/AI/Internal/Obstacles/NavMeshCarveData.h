#pragma once
// One obstacle as carving sees it, in world space: its shape (0 capsule,
// 1 box), centre, half extents, own axes and world bounds.
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct NavMeshCarveData
{
    int32_t shape;
    Vector3f center;
    Vector3f extents;
    Vector3f xAxis;
    Vector3f yAxis;
    Vector3f zAxis;
    Vector3f boundsMin;
    Vector3f boundsMax;
};
