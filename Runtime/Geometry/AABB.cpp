/*
 * Answers point queries and moves boxes between spaces for both box forms. The closest-point and
 * distance queries share one clamp done relative to the box centre, so they agree on where inside
 * ends. Transforms take one of two routes: sum absolute matrix terms to size the new extent
 * directly, or push eight corners through the matrix and bound them again. The transforms finish
 * reading the box before they overwrite what they still need, so box and result may be the same
 * object.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

// Goes through corner form and back: centre 0, extent 1 and point 3 give -1..3 on an axis, then
// centre 1, extent 2. A point already inside takes the same trip, so rounding can still shift the
// box slightly.
void AABB::Encapsulate(const Vector3f& point)
{
    MinMaxAABB corners(*this);
    corners.Encapsulate(point);
    FromMinMaxAABB(corners);
}

bool AABB::IsInside(const Vector3f& point) const
{
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < m_Center[axis] - m_Extent[axis])
            return false;
        if (point[axis] > m_Center[axis] + m_Extent[axis])
            return false;
    }
    return true;
}

void AABB::CalculateVertices(Vector3f outVertices[8]) const
{
    const Vector3f& c = m_Center;
    const Vector3f& e = m_Extent;
    // The bits of i pick the signs: i = 5 (binary 101) is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
    {
        outVertices[i] = Vector3f((i & 1) ? c.x + e.x : c.x - e.x,
                                  (i & 2) ? c.y + e.y : c.y - e.y,
                                  (i & 4) ? c.z + e.z : c.z - e.z);
    }
}

bool MinMaxAABB::IsInside(const Vector3f& point) const
{
    // An empty box has min at +infinity, so a finite point already fails on x.
    for (int axis = 0; axis < 3; ++axis)
    {
        if (point[axis] < m_Min[axis] || point[axis] > m_Max[axis])
            return false;
    }
    return true;
}

void MinMaxAABB::CalculateVertices(Vector3f outVertices[8]) const
{
    // Index 2 is (max, max, min) here but (-x, +y, -z) in AABB's order, so code that relies on
    // indices cannot swap the two forms.
    outVertices[0].Set(m_Min.x, m_Min.y, m_Min.z);
    outVertices[1].Set(m_Max.x, m_Min.y, m_Min.z);
    outVertices[2].Set(m_Max.x, m_Max.y, m_Min.z);
    outVertices[3].Set(m_Min.x, m_Max.y, m_Min.z);
    outVertices[4].Set(m_Min.x, m_Min.y, m_Max.z);
    outVertices[5].Set(m_Max.x, m_Min.y, m_Max.z);
    outVertices[6].Set(m_Max.x, m_Max.y, m_Max.z);
    outVertices[7].Set(m_Min.x, m_Max.y, m_Max.z);
}

namespace
{
// Per axis, the offset of the point from the centre clamped to the box, and
// the squared gap it was clamped across.
float ClampToBox(const Vector3f& point, const AABB& box, Vector3f& clampedOffset)
{
    float sqrDistance = 0.0F;
    for (int axis = 0; axis < 3; ++axis)
    {
        float offset = point[axis] - box.m_Center[axis];
        const float extent = box.m_Extent[axis];
        // Centre 1, extent 0.5 and point -1.5 give offset -2.5 and gap -2, which adds 4 and leaves
        // offset -0.5. The comparisons are strict, so an offset equal to the extent adds nothing.
        if (offset < -extent)
        {
            const float gap = offset + extent;
            sqrDistance += gap * gap;
            offset = -extent;
        }
        else if (offset > extent)
        {
            const float gap = offset - extent;
            sqrDistance += gap * gap;
            offset = extent;
        }
        clampedOffset[axis] = offset;
    }
    return sqrDistance;
}

Vector3f RotatedExtent(const Matrix3x3f& rotation, const Vector3f& extent)
{
    Vector3f result;
    for (int row = 0; row < 3; ++row)
    {
        // The furthest corner along an output axis is the one whose three terms share a sign,
        // hence the sum of absolute values.
        result[row] = std::fabs(rotation.Get(row, 0) * extent.x) + std::fabs(rotation.Get(row, 1) * extent.y) +
                      std::fabs(rotation.Get(row, 2) * extent.z);
    }
    return result;
}

// Works for both box forms because corner order does not affect a running min and max.
template<class Box>
MinMaxAABB TransformedCornerBounds(const Box& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.CalculateVertices(corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        bounds.Encapsulate(matrix.MultiplyPoint3(corner));
    return bounds;
}
} // namespace

void CalculateClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outClosestPoint, float& outSqrDistance)
{
    Vector3f clampedOffset;
    const float sqrDistance = ClampToBox(point, box, clampedOffset);
    // Inside, the point itself is exact; rebuilding it from centre + offset
    // could round it off the face it lies on.
    if (sqrDistance == 0.0F)
    {
        outClosestPoint = point;
        outSqrDistance = 0.0F;
        return;
    }
    outClosestPoint = box.m_Center + clampedOffset;
    outSqrDistance = sqrDistance;
}

float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    Vector3f clampedOffset;
    return ClampToBox(point, box, clampedOffset);
}

void TransformAABB(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    const Vector3f& e = box.m_Extent;
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
    {
        extent[row] = std::fabs(matrix.Get(row, 0) * e.x) + std::fabs(matrix.Get(row, 1) * e.y) +
                      std::fabs(matrix.Get(row, 2) * e.z);
    }
    // The translation enters through the centre alone; the extent above used just the 3x3 part.
    result.m_Center = matrix.MultiplyPoint3(box.m_Center);
    result.m_Extent = extent;
}

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    QuaternionToMatrix(rotation, m);
    const Vector3f extent = RotatedExtent(m, box.m_Extent);
    result.m_Center = m.MultiplyPoint3(box.m_Center) + position;
    result.m_Extent = extent;
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& result)
{
    Matrix3x3f m;
    // The conjugate equals the inverse only for a unit quaternion.
    QuaternionToMatrix(Conjugate(rotation), m);
    const Vector3f extent = RotatedExtent(m, box.m_Extent);
    // Undoes the forward transform in reverse order, so the position comes off before the
    // rotation.
    result.m_Center = m.MultiplyPoint3(box.m_Center - position);
    result.m_Extent = extent;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& matrix, AABB& result)
{
    result.FromMinMaxAABB(TransformedCornerBounds(box, matrix));
}

void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& result)
{
    result = TransformedCornerBounds(box, matrix);
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // Phrased as a negated <= so that a NaN face counts as not contained.
        if (!(inner.m_Center[axis] + inner.m_Extent[axis] <= outer.m_Center[axis] + outer.m_Extent[axis]))
            return false;
        if (!(outer.m_Center[axis] - outer.m_Extent[axis] <= inner.m_Center[axis] - inner.m_Extent[axis]))
            return false;
    }
    return true;
}
