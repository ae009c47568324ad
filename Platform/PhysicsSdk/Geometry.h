#pragma once
// Shape geometry records. Capsules lie along the local X axis.
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class TriangleMesh;
    class ConvexMesh;
    class HeightField;

    enum class GeometryType : uint32_t
    {
        Sphere = 0,
        Plane = 1,
        Capsule = 2,
        Box = 3,
        ConvexMesh = 4,
        TriangleMesh = 5,
        HeightField = 6,
        Invalid = 0xFFFFFFFFu
    };

    struct Geometry
    {
        GeometryType getType() const { return type; }

    protected:
        explicit constexpr Geometry(GeometryType t) : type(t) {}
        GeometryType type;
    };

    struct SphereGeometry : Geometry
    {
        float radius;
        explicit constexpr SphereGeometry(float r = 0.0f) : Geometry(GeometryType::Sphere), radius(r) {}
    };

    struct BoxGeometry : Geometry
    {
        Vec3 halfExtents;
        explicit constexpr BoxGeometry(const Vec3& h = Vec3()) : Geometry(GeometryType::Box), halfExtents(h) {}
        constexpr BoxGeometry(float hx, float hy, float hz) : Geometry(GeometryType::Box), halfExtents(hx, hy, hz) {}
    };

    // Half the straight part between the two cap centres, along X.
    struct CapsuleGeometry : Geometry
    {
        float radius;
        float halfHeight;
        constexpr CapsuleGeometry(float r = 0.0f, float hh = 0.0f) : Geometry(GeometryType::Capsule), radius(r), halfHeight(hh) {}
    };

    // The plane x = 0 of the shape's frame, solid on the negative side.
    struct PlaneGeometry : Geometry
    {
        constexpr PlaneGeometry() : Geometry(GeometryType::Plane) {}
    };

    struct MeshScale
    {
        Vec3 scale{1.0f, 1.0f, 1.0f};
        Quat rotation;
    };

    struct ConvexMeshGeometry : Geometry
    {
        MeshScale scale;
        ConvexMesh* convexMesh;
        explicit constexpr ConvexMeshGeometry(ConvexMesh* mesh = nullptr) : Geometry(GeometryType::ConvexMesh), convexMesh(mesh) {}
    };

    struct TriangleMeshGeometry : Geometry
    {
        MeshScale scale;
        TriangleMesh* triangleMesh;
        explicit constexpr TriangleMeshGeometry(TriangleMesh* mesh = nullptr) : Geometry(GeometryType::TriangleMesh), triangleMesh(mesh) {}
    };

    struct HeightFieldGeometry : Geometry
    {
        HeightField* heightField;
        float heightScale, rowScale, columnScale;
        explicit constexpr HeightFieldGeometry(HeightField* field = nullptr, float h = 1.0f, float r = 1.0f, float c = 1.0f)
            : Geometry(GeometryType::HeightField), heightField(field), heightScale(h), rowScale(r), columnScale(c) {}
    };

    // Any one geometry by value, as a shape hands its own out.
    class GeometryHolder
    {
    public:
        GeometryHolder() : m_Any() {}
        explicit GeometryHolder(const Geometry& geometry) { storeAny(geometry); }
        GeometryType getType() const { return m_Any.getType(); }
        const Geometry& any() const { return m_Any; }
        const SphereGeometry& sphere() const { return m_Sphere; }
        const BoxGeometry& box() const { return m_Box; }
        const CapsuleGeometry& capsule() const { return m_Capsule; }
        const PlaneGeometry& plane() const { return m_Plane; }
        const ConvexMeshGeometry& convexMesh() const { return m_Convex; }
        const TriangleMeshGeometry& triangleMesh() const { return m_Triangles; }
        const HeightFieldGeometry& heightField() const { return m_HeightField; }
        void storeAny(const Geometry& geometry);

    private:
        struct Invalid : Geometry
        {
            constexpr Invalid() : Geometry(GeometryType::Invalid) {}
        };
        union
        {
            Invalid m_Any;
            SphereGeometry m_Sphere;
            BoxGeometry m_Box;
            CapsuleGeometry m_Capsule;
            PlaneGeometry m_Plane;
            ConvexMeshGeometry m_Convex;
            TriangleMeshGeometry m_Triangles;
            HeightFieldGeometry m_HeightField;
        };
    };

    // A geometry whose sizes are finite and positive and whose kind this layer builds.
    bool isGeometryValid(const Geometry& geometry);

    // The same kind and values as the held geometry: a shape given it builds
    // the very shape it has. A height field never counts as the same, as its
    // samples may have changed in place.
    bool isSameGeometry(const Geometry& geometry, const GeometryHolder& held);
}
