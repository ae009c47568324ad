/*
 * Converts between engine and physics layer types for whole values: a matrix becomes a pose, and a
 * shape's minimum and maximum corners become centre and extents.
 */
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"

physicssdk::Pose PoseFromMatrix(const Matrix4x4f& matrix)
{
    Quaternionf rotation;
    MatrixToQuaternion(matrix, rotation);
    return ToSdkPose(matrix.GetPosition(), rotation);
}

AABB ShapeWorldBounds(const physicssdk::Shape& shape)
{
    physicssdk::Bounds3 bounds = shape.getWorldBounds(1.0F);
    Vector3f minimum = FromSdk(bounds.minimum);
    Vector3f maximum = FromSdk(bounds.maximum);
    return AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
}
