#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // Counts every surface a ray crosses, front or back.
        struct RayCrossingCounter final : btCollisionWorld::RayResultCallback
        {
            RayCrossingCounter() { m_flags = 0; }
            int crossings = 0;
            btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override
            {
                ++crossings;
                return 1.0f;  // keep going: every crossing counts
            }
        };

        int countRayCrossings(btCollisionObject& body, const btCollisionShape& shape, const btTransform& frame,
                              const btVector3& localFrom, const btVector3& localTo)
        {
            btTransform from(btQuaternion::getIdentity(), frame * localFrom), to(btQuaternion::getIdentity(), frame * localTo);
            RayCrossingCounter counter;
            btCollisionWorld::rayTestSingle(from, to, &body, &shape, frame, counter);
            return counter.crossings;
        }

        // Skewed off every axis so that a ray from a grid-aligned point meets
        // no mesh edge or vertex exactly.
        const btVector3 kParityRayDirection = btVector3(0.2718f, 0.9130f, 0.3043f).normalized();
    }

    bool ShapeImpl::containsPoint(const Vec3& point) const
    {
        if (!finite(point))
            return false;
        const btTransform frame = toBt(m_Actor->getGlobalPose()) * toBt(m_LocalPose);
        const btVector3 local = frame.invXform(toBt(point));
        btVector3 lo, hi;
        m_BulletShape->getAabb(btTransform::getIdentity(), lo, hi);
        // A height field is solid all the way down below its surface.
        const GeometryType type = m_Geometry.getType();
        const bool bottomless = type == GeometryType::HeightField;
        if (type != GeometryType::Plane && (local.x() < lo.x() || (!bottomless && local.y() < lo.y()) || local.z() < lo.z() ||
                                            local.x() > hi.x() || local.y() > hi.y() || local.z() > hi.z()))
            return false;
        switch (type)
        {
            case GeometryType::Sphere:
            {
                const float r = m_Geometry.sphere().radius;
                return local.length2() <= r * r;
            }
            case GeometryType::Box:
            {
                const Vec3& half = m_Geometry.box().halfExtents;
                return std::fabs(local.x()) <= half.x && std::fabs(local.y()) <= half.y && std::fabs(local.z()) <= half.z;
            }
            case GeometryType::Capsule:
            {
                const CapsuleGeometry& capsule = m_Geometry.capsule();
                const btVector3 axis(btClamped(local.x(), -capsule.halfHeight, capsule.halfHeight), 0, 0);
                return (local - axis).length2() <= capsule.radius * capsule.radius;
            }
            case GeometryType::Plane: return local.x() <= 0.0f;
            case GeometryType::ConvexMesh:
            {
                // The hull's own points, without Bullet's collision margin.
                btGjkEpaSolver2::sResults results;
                const btScalar distance = btGjkEpaSolver2::SignedDistance(
                    toBt(point), 0.0f, static_cast<const btConvexShape*>(m_BulletShape), frame, results);
                return distance <= 0.0f;
            }
            case GeometryType::TriangleMesh:
            {
                // An odd number of crossings on the way out: inside a closed mesh.
                const btVector3 out = local + kParityRayDirection * ((hi - lo).length() + 1.0f);
                return (countRayCrossings(m_Actor->body(), *m_BulletShape, frame, local, out) & 1) != 0;
            }
            case GeometryType::HeightField:
            {
                // Under the surface: a ray from above the field down to the point meets it.
                const btVector3 above(local.x(), hi.y() + 1.0f, local.z());
                return countRayCrossings(m_Actor->body(), *m_BulletShape, frame, above, local) > 0;
            }
            default: return false;
        }
    }
}
