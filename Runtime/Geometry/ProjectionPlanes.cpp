#include "Runtime/Geometry/ProjectionPlanes.h"

#include "Runtime/Math/Matrix4x4.h"

namespace
{
// A clip-space half-space w ± coordinate >= 0 is the plane row 3 ± row k.
Plane PlaneFromRows(const Vector4f& row3, const Vector4f& rowK, float sign)
{
    Plane plane(row3.x + sign * rowK.x, row3.y + sign * rowK.y, row3.z + sign * rowK.z, row3.w + sign * rowK.w);
    // A degenerate matrix has no direction to normalise to; leave it as it is
    // rather than fill the plane with NaN.
    const float length = Magnitude(plane.normal);
    if (length > 0.0F)
    {
        const float invLength = 1.0F / length;
        plane.normal *= invLength;
        plane.distance *= invLength;
    }
    return plane;
}
} // namespace

void ExtractProjectionPlanes(const Matrix4x4f& projection, Plane* outPlanes)
{
    const Vector4f row3 = projection.GetRow(3);
    for (int axis = 0; axis < 3; ++axis)
    {
        const Vector4f row = projection.GetRow(axis);
        outPlanes[axis * 2] = PlaneFromRows(row3, row, 1.0F);
        outPlanes[axis * 2 + 1] = PlaneFromRows(row3, row, -1.0F);
    }
}
