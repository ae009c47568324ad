#pragma once
// Scene queries: rays, sweeps of a convex geometry, overlaps, and sweeps of a
// body's own shapes. Only shapes with `kShapeSceneQuery` are candidates.
//
// Hits are blocking or touching. A query keeps its closest blocking hit in
// `HitCallback::block` and hands the touching hits nearer than it to
// `processTouches`, a buffer at a time, in the order they were found.
// A query whose origin, direction, pose or geometry is not finite finds
// nothing; rays and sweeps are clipped to the scene's bounds, so the largest
// float or +inf are fine as distances.
#include <cfloat>

#include "Platform/PhysicsSdk/Geometry.h"
#include "Platform/PhysicsSdk/PhysicsSdkTypes.h"

namespace physicssdk
{
    class RigidActor;
    class RigidBody;
    class Scene;
    class Shape;

    enum QueryFlag : uint32_t
    {
        kQueryStatic = 1,
        kQueryDynamic = 2,
        kQueryPreFilter = 4,
        kQueryPostFilter = 8,
        kQueryAnyHit = 16,   // stop at the first blocking hit
        kQueryNoBlock = 32,  // every blocking verdict counts as touching
        kQueryDefault = kQueryStatic | kQueryDynamic
    };

    enum HitFlag : uint32_t
    {
        kHitPosition = 1,
        kHitNormal = 2,
        kHitDistance = 4,
        kHitUv = 8,
        kHitMeshBothSides = 128,
        kHitDefault = kHitPosition | kHitNormal | kHitDistance
    };

    enum class QueryHitType : uint32_t
    {
        None = 0,
        Touch = 1,
        Block = 2
    };

    inline constexpr uint32_t kNoFace = 0xFFFFFFFFu;

    // Receives the shapes of a box query; false stops it.
    class ShapeVisitor
    {
    public:
        virtual bool visit(Shape& shape) = 0;

    protected:
        ~ShapeVisitor() = default;
    };

    struct QueryHit
    {
        RigidActor* actor = nullptr;
        Shape* shape = nullptr;
        // Triangle of a mesh shape (the cooked mesh's remap applied), else kNoFace.
        uint32_t faceIndex = kNoFace;
    };

    struct LocationHit : QueryHit
    {
        uint32_t flags = 0;  // `HitFlag` bits of the fields set
        Vec3 position, normal;
        float distance = FLT_MAX;
    };

    // (u, v): the hit point = (1 - u - v) * p0 + u * p1 + v * p2 of the hit triangle.
    struct RaycastHit : LocationHit
    {
        float u = 0.0f, v = 0.0f;
    };

    // A sweep starting inside a shape reports it at distance 0 with the normal
    // against the sweep direction and the sweep's start as position.
    struct SweepHit : LocationHit
    {
    };

    struct OverlapHit : QueryHit
    {
    };

    struct QueryFilterData
    {
        FilterData data;
        uint32_t flags = kQueryDefault;
        constexpr QueryFilterData() = default;
        constexpr explicit QueryFilterData(uint32_t f) : flags(f) {}
        constexpr QueryFilterData(const FilterData& d, uint32_t f) : data(d), flags(f) {}
    };

    // Asked for each candidate shape (`preFilter`, with kQueryPreFilter) and for
    // each hit found (`postFilter`, with kQueryPostFilter). Without a pre-filter
    // every candidate blocks. Called on the querying thread, within the query.
    class QueryFilterCallback
    {
    public:
        virtual QueryHitType preFilter(const FilterData& queryData, const Shape* shape, const RigidActor* actor, uint32_t& hitFlags) = 0;
        virtual QueryHitType postFilter(const FilterData& queryData, const QueryHit& hit) = 0;

    protected:
        virtual ~QueryFilterCallback() = default;
    };

    template <class Hit>
    class HitCallback
    {
    public:
        Hit block;
        bool hasBlock = false;
        Hit* touches;
        uint32_t maxNbTouches;
        uint32_t nbTouches = 0;

        HitCallback(Hit* touchBuffer, uint32_t touchCapacity) : touches(touchBuffer), maxNbTouches(touchBuffer ? touchCapacity : 0) {}
        // A full buffer (and the rest at the end); false ends the query.
        virtual bool processTouches(const Hit* buffer, uint32_t count) = 0;
        virtual void finalizeQuery() {}
        bool hasAnyHits() const { return hasBlock || nbTouches > 0; }

    protected:
        virtual ~HitCallback() = default;
    };

    // Keeps the blocking hit and the first buffer of touches.
    template <class Hit>
    class HitBuffer : public HitCallback<Hit>
    {
    public:
        explicit HitBuffer(Hit* touchBuffer = nullptr, uint32_t touchCapacity = 0) : HitCallback<Hit>(touchBuffer, touchCapacity) {}
        bool processTouches(const Hit*, uint32_t) override { return false; }
        ~HitBuffer() override = default;
    };

    using RaycastCallback = HitCallback<RaycastHit>;
    using SweepCallback = HitCallback<SweepHit>;
    using OverlapCallback = HitCallback<OverlapHit>;
    using RaycastBuffer = HitBuffer<RaycastHit>;
    using SweepBuffer = HitBuffer<SweepHit>;
    using OverlapBuffer = HitBuffer<OverlapHit>;

    // Sweeps of the body's sphere, box, capsule and convex shapes from their
    // current poses along `unitDir`. The body's own shapes are never hit.
    // Single: the closest hit over all shapes and the index of the shape that made it.
    bool linearSweepSingle(RigidBody& body, Scene& scene, const Vec3& unitDir, float distance, uint32_t hitFlags,
                           SweepHit& closestHit, uint32_t& shapeIndex, const QueryFilterData& filterData = QueryFilterData(),
                           QueryFilterCallback* filterCallback = nullptr);
    // Multiple: touching hits of all shapes into `touchHits` (with their shape
    // index), at most `touchCapacity` (`overflow` tells if more were found); the
    // closest blocking hit in `block` with its shape in `blockShapeIndex` (-1: none).
    // Returns the number of touches written.
    uint32_t linearSweepMultiple(RigidBody& body, Scene& scene, const Vec3& unitDir, float distance, uint32_t hitFlags,
                                 SweepHit* touchHits, uint32_t* touchShapeIndices, uint32_t touchCapacity, SweepHit& block,
                                 int32_t& blockShapeIndex, bool& overflow, const QueryFilterData& filterData = QueryFilterData(),
                                 QueryFilterCallback* filterCallback = nullptr);
}
