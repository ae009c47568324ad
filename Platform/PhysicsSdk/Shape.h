#pragma once
// A collision shape on one actor. Released only through its actor
// (`RigidActor::detachShape`) or with it.
#include "Platform/PhysicsSdk/Geometry.h"
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class Material;
    class RigidActor;

    class Shape
    {
    public:
        // Never reused within a process, unlike the shape's address.
        virtual uint64_t getId() const = 0;
        virtual RigidActor* getActor() const = 0;

        virtual GeometryType getGeometryType() const = 0;
        virtual GeometryHolder getGeometry() const = 0;
        virtual bool getBoxGeometry(BoxGeometry& out) const = 0;
        virtual bool getSphereGeometry(SphereGeometry& out) const = 0;
        virtual bool getCapsuleGeometry(CapsuleGeometry& out) const = 0;
        // Only a geometry of the shape's own kind is taken.
        virtual void setGeometry(const Geometry& geometry) = 0;

        // Relative to the actor's frame.
        virtual void setLocalPose(const Pose& pose) = 0;
        virtual Pose getLocalPose() const = 0;

        virtual void setSimulationFilterData(const FilterData& data) = 0;
        virtual FilterData getSimulationFilterData() const = 0;
        virtual void setQueryFilterData(const FilterData& data) = 0;
        virtual FilterData getQueryFilterData() const = 0;
        // Makes the layer ask the filter shader again for every pair of this shape.
        virtual void resetFiltering() = 0;

        virtual void setMaterials(Material* const* materials, uint32_t count) = 0;
        virtual uint32_t getNbMaterials() const = 0;
        virtual uint32_t getMaterials(Material** out, uint32_t capacity) const = 0;

        virtual void setFlag(ShapeFlag flag, bool value) = 0;
        virtual void setFlags(uint32_t flags) = 0;
        virtual uint32_t getFlags() const = 0;

        virtual void setContactOffset(float offset) = 0;
        virtual float getContactOffset() const = 0;
        virtual void setRestOffset(float offset) = 0;
        virtual float getRestOffset() const = 0;

        // World box of the shape at its actor's current pose, grown by `inflation`.
        virtual Bounds3 getWorldBounds(float inflation = 1.01f) const = 0;
        // Whether a world point lies in the shape at its actor's current pose:
        // in the volume of a sphere, box, capsule or convex mesh, inside a
        // (closed) triangle mesh, or anywhere under a height field's surface. Planes
        // contain nothing. Safe from several threads while nothing moves.
        virtual bool containsPoint(const Vec3& point) const = 0;

        void* userData = nullptr;

    protected:
        virtual ~Shape() = default;
    };
}
