#pragma once
// Pose arithmetic the physics layer's suites check bodies with: the layer's
// records are plain data and carry none of it.
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk::testing
{
    inline Vec3 RotatedBy(const Quat& q, const Vec3& v)
    {
        // v + 2 w (u x v) + 2 u x (u x v)
        const Vec3 u(q.x, q.y, q.z);
        const Vec3 t(2 * (u.y * v.z - u.z * v.y), 2 * (u.z * v.x - u.x * v.z), 2 * (u.x * v.y - u.y * v.x));
        return Vec3(v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
                    v.z + q.w * t.z + (u.x * t.y - u.y * t.x));
    }

    // A point of a body's own frame where the pose puts it in the world.
    inline Vec3 PlacedBy(const Pose& pose, const Vec3& local)
    {
        const Vec3 turned = RotatedBy(pose.q, local);
        return Vec3(turned.x + pose.p.x, turned.y + pose.p.y, turned.z + pose.p.z);
    }
}
