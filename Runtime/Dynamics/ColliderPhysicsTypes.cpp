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

Vector3f ShapeLocalPosition(const physicssdk::Shape& shape)
{
    return FromSdk(shape.getLocalPose().p);
}

Vector3f ShapeBoxHalfExtents(const physicssdk::Shape& shape)
{
    physicssdk::BoxGeometry box;
    return shape.getBoxGeometry(box) ? FromSdk(box.halfExtents) : Vector3f::zero;
}

float ShapeSphereRadius(const physicssdk::Shape& shape)
{
    physicssdk::SphereGeometry sphere;
    return shape.getSphereGeometry(sphere) ? sphere.radius : 0.0F;
}

Vector2f ShapeCapsuleRadiusAndHalfHeight(const physicssdk::Shape& shape)
{
    physicssdk::CapsuleGeometry capsule;
    return shape.getCapsuleGeometry(capsule) ? Vector2f(capsule.radius, capsule.halfHeight) : Vector2f(0.0F, 0.0F);
}
