#pragma once
// What bodies and colliders say to the physics layer: the engine's math
// types across the boundary and the few layer questions they ask in many
// places.
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

inline physicssdk::Vec3 ToSdk(const Vector3f& v)
{
    return physicssdk::Vec3(v.x, v.y, v.z);
}

inline physicssdk::Quat ToSdk(const Quaternionf& q)
{
    return physicssdk::Quat(q.x, q.y, q.z, q.w);
}

inline Vector3f FromSdk(const physicssdk::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline Quaternionf FromSdk(const physicssdk::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline physicssdk::Pose ToSdkPose(const Vector3f& position, const Quaternionf& rotation)
{
    return physicssdk::Pose(ToSdk(position), ToSdk(rotation));
}

// Rotation from the matrix's 3x3 part, translation from its last column.
physicssdk::Pose PoseFromMatrix(const Matrix4x4f& matrix);

inline bool IsDynamicActor(const physicssdk::Actor& actor)
{
    return actor.getType() == physicssdk::ActorType::RigidDynamic;
}

inline bool IsKinematicActor(const physicssdk::RigidBody& body)
{
    return (body.getRigidBodyFlags() & physicssdk::kRigidBodyKinematic) != 0;
}

// Centre and extents of the shape's world box, without inflation.
AABB ShapeWorldBounds(const physicssdk::Shape& shape);
