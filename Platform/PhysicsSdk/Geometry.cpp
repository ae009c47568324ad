#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk
{
    void GeometryHolder::storeAny(const Geometry& geometry)
    {
        switch (geometry.getType())
        {
            case GeometryType::Sphere: m_Sphere = static_cast<const SphereGeometry&>(geometry); break;
            case GeometryType::Box: m_Box = static_cast<const BoxGeometry&>(geometry); break;
            case GeometryType::Capsule: m_Capsule = static_cast<const CapsuleGeometry&>(geometry); break;
            case GeometryType::Plane: m_Plane = static_cast<const PlaneGeometry&>(geometry); break;
            case GeometryType::ConvexMesh: m_Convex = static_cast<const ConvexMeshGeometry&>(geometry); break;
            case GeometryType::TriangleMesh: m_Triangles = static_cast<const TriangleMeshGeometry&>(geometry); break;
            case GeometryType::HeightField: m_HeightField = static_cast<const HeightFieldGeometry&>(geometry); break;
            default: m_Any = Invalid(); break;
        }
    }

    namespace
    {
        bool physicsGeometryPositive(float value) { return detail::finite(value) && value > 0.0f; }
    }

    bool isGeometryValid(const Geometry& geometry)
    {
        switch (geometry.getType())
        {
            case GeometryType::Sphere: return physicsGeometryPositive(static_cast<const SphereGeometry&>(geometry).radius);
            case GeometryType::Box:
            {
                const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
                return physicsGeometryPositive(h.x) && physicsGeometryPositive(h.y) && physicsGeometryPositive(h.z);
            }
            case GeometryType::Capsule:
            {
                const auto& c = static_cast<const CapsuleGeometry&>(geometry);
                return physicsGeometryPositive(c.radius) && detail::finite(c.halfHeight) && c.halfHeight >= 0.0f;
            }
            case GeometryType::Plane: return true;
            default: return detail::meshGeometryValid(geometry);
        }
    }

    namespace
    {
        bool sameMeshScale(const MeshScale& a, const MeshScale& b)
        {
            return a.scale == b.scale && a.rotation == b.rotation;
        }
    }

    bool isSameGeometry(const Geometry& geometry, const GeometryHolder& held)
    {
        if (geometry.getType() != held.getType())
            return false;
        switch (geometry.getType())
        {
            case GeometryType::Sphere:
                return static_cast<const SphereGeometry&>(geometry).radius == held.sphere().radius;
            case GeometryType::Box:
                return static_cast<const BoxGeometry&>(geometry).halfExtents == held.box().halfExtents;
            case GeometryType::Capsule:
            {
                const auto& capsule = static_cast<const CapsuleGeometry&>(geometry);
                return capsule.radius == held.capsule().radius && capsule.halfHeight == held.capsule().halfHeight;
            }
            case GeometryType::Plane: return true;
            case GeometryType::ConvexMesh:
            {
                const auto& convex = static_cast<const ConvexMeshGeometry&>(geometry);
                return convex.convexMesh == held.convexMesh().convexMesh &&
                       sameMeshScale(convex.scale, held.convexMesh().scale);
            }
            case GeometryType::TriangleMesh:
            {
                const auto& triangles = static_cast<const TriangleMeshGeometry&>(geometry);
                return triangles.triangleMesh == held.triangleMesh().triangleMesh &&
                       sameMeshScale(triangles.scale, held.triangleMesh().scale);
            }
            default: return false;
        }
    }

    namespace detail
    {
        bool isGeometryThin(const Geometry& geometry)
        {
            const float thin = 1e-4f;
            switch (geometry.getType())
            {
                case GeometryType::Sphere: return static_cast<const SphereGeometry&>(geometry).radius < thin;
                case GeometryType::Box:
                {
                    const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
                    return std::min(h.x, std::min(h.y, h.z)) < thin;
                }
                case GeometryType::Capsule: return static_cast<const CapsuleGeometry&>(geometry).radius < thin;
                default: return false;
            }
        }

        btCollisionShape* createBulletShape(const Geometry& geometry)
        {
            if (!isGeometryValid(geometry))
                return nullptr;
            if (isGeometryThin(geometry))
                PHYSICSSDK_REPORT(kErrorDebugWarning, "Shape geometry thinner than 0.0001: contacts with it are unreliable");
            switch (geometry.getType())
            {
                case GeometryType::Sphere: return new btSphereShape(static_cast<const SphereGeometry&>(geometry).radius);
                case GeometryType::Box:
                {
                    const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
                    auto* box = new btBoxShape(btVector3(h.x, h.y, h.z));
                    // Bullet's margin lies inside the box: thin boxes need a thinner one.
                    float smallest = std::min(h.x, std::min(h.y, h.z));
                    if (smallest < 4.0f * box->getMargin())
                    {
                        box->setMargin(smallest * 0.25f);
                    }
                    return box;
                }
                case GeometryType::Capsule:
                {
                    const auto& c = static_cast<const CapsuleGeometry&>(geometry);
                    return new btCapsuleShapeX(c.radius, 2.0f * c.halfHeight);
                }
                case GeometryType::Plane: return new btStaticPlaneShape(btVector3(1, 0, 0), 0);
                default: return createMeshBulletShape(geometry);
            }
        }

        bool geometryMassProperties(const Geometry& geometry, float& volume, Vec3& unitInertia)
        {
            const float pi = 3.14159265358979f;
            switch (geometry.getType())
            {
                case GeometryType::Sphere:
                {
                    float r = static_cast<const SphereGeometry&>(geometry).radius;
                    volume = 4.0f / 3.0f * pi * r * r * r;
                    float i = 0.4f * r * r;
                    unitInertia = Vec3(i, i, i);
                    return true;
                }
                case GeometryType::Box:
                {
                    const Vec3& h = static_cast<const BoxGeometry&>(geometry).halfExtents;
                    volume = 8.0f * h.x * h.y * h.z;
                    unitInertia = Vec3((h.y * h.y + h.z * h.z) / 3.0f, (h.x * h.x + h.z * h.z) / 3.0f, (h.x * h.x + h.y * h.y) / 3.0f);
                    return true;
                }
                case GeometryType::Capsule:
                {
                    const auto& c = static_cast<const CapsuleGeometry&>(geometry);
                    float r = c.radius, h = c.halfHeight;
                    float cylinder = pi * r * r * 2.0f * h;
                    float caps = 4.0f / 3.0f * pi * r * r * r;
                    volume = cylinder + caps;
                    if (!(volume > 0.0f))
                        return false;
                    // Cylinder plus two half balls, each shifted out by h along X.
                    float axial = cylinder * r * r * 0.5f + caps * 0.4f * r * r;
                    float across = cylinder * (r * r / 4.0f + (2.0f * h) * (2.0f * h) / 12.0f) + caps * (0.4f * r * r + h * h + 0.75f * h * r);
                    unitInertia = Vec3(axial / volume, across / volume, across / volume);
                    return true;
                }
                default: return false;
            }
        }
    }
}
