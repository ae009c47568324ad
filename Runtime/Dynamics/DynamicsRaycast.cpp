/*
 * Answers raycast calls from other modules with the state of the 3D physics world, through one
 * instance registered as the raycast interface. Lone rays and ray-all are passed on to the physics
 * manager, while a batch of segments is handled here in two stages. First, one broad phase query
 * over the box of the whole batch collects candidate shapes. Then each segment is tested against
 * the candidates near it, either as a start point held by a shape or as a ray. The stages share
 * only lists that are local to the call.
 */
#include "Runtime/Dynamics/DynamicsRaycast.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Threads/CurrentThread.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Owned here: made by InitializeClass, deleted by CleanupClass, null before and after.
    DynamicsRaycast* gDynamicsRaycast = nullptr;

    // Widens the batch box and each shape's box, so that flat boxes and boxes that barely touch
    // still meet despite rounding.
    const float kBatchBoundsGrowth = 1e-5F;
    // A segment must be longer than this, because its direction is its span divided by its length.
    const float kShortestBatchSegment = 1e-6F;

    // Needs userData to be null or a Collider, as the cast is unchecked. A shape without a
    // collider is refused because a result reports the collider's ID. The shape's flag or the
    // collider's own setting is enough to make it a trigger.
    bool BatchShapeCanBeResult(const physicssdk::Shape& shape)
    {
        const Collider* collider = static_cast<const Collider*>(shape.userData);
        return collider != nullptr && (shape.getFlags() & physicssdk::kShapeTrigger) == 0 &&
               !(collider->SupportsTrigger() && collider->GetIsTrigger());
    }

    // What each segment asks of a candidate, worked out once per batch.
    struct BatchCandidate
    {
        // Borrowed from the scene, so it holds only while the world doesn't change.
        const physicssdk::Shape* shape;
        AABB bounds;
        // A flag rather than a reason to drop the shape: one that the filter admits takes a place
        // in the list even when this is false.
        bool canBeResult;
        bool heightField;  // holds everything under its surface, below its box too
    };

    // Shapes whose grown world box meets the batch box, found through the
    // broad phase: every height field (whatever its layer), then the others
    // the query filter admits, the height fields taking the places of the
    // last others when the maximum is reached.
    class BatchCandidateGatherer final : public physicssdk::ShapeVisitor
    {
    public:
        // Keeps references to the box, the filter and the output list, which must outlive the
        // gatherer. A negative maxShapes would become a huge size_t; BatchIntersect turns away
        // values under 1 beforehand.
        BatchCandidateGatherer(const AABB& batchBounds, int maxShapes, const Norvo::CastFilter& filter,
                               dynamic_array<BatchCandidate>& out)
            : m_BatchBounds(batchBounds), m_MaxShapes(size_t(maxShapes)), m_Filter(filter), m_Out(out), m_Terrains(kMemPhysics)
        {
        }

        // Returns true on every path, even with m_Out full, because a height field may still
        // follow and has a claim to a place.
        bool visit(physicssdk::Shape& shape) override
        {
            AABB bounds = ShapeWorldBounds(shape);
            bounds.Expand(kBatchBoundsGrowth);
            if (!IntersectAABBAABBInclusive(bounds, m_BatchBounds))
                return true;
            const bool heightField = shape.getGeometryType() == physicssdk::GeometryType::HeightField;
            BatchCandidate candidate = {&shape, bounds, BatchShapeCanBeResult(shape), heightField};
            if (heightField)
                m_Terrains.push_back(candidate);
            else if (m_Out.size() < m_MaxShapes && m_Filter.Admits(physicssdk::FilterData(), shape, shape.getActor()))
                m_Out.push_back(candidate);
            return true;
        }

        // Runs once, after the traversal. With a maximum of 2, two other shapes A and B and one
        // height field T, count is 2 and kept is 1, so T overwrites B and the list is A, T. With a
        // maximum of 64, count is 3 and nothing is lost: A, B, T. If the height fields alone reach
        // the maximum, they take every place.
        void PlaceTerrains()
        {
            size_t count = std::min(m_MaxShapes, m_Out.size() + m_Terrains.size());
            size_t kept = std::min(m_Terrains.size(), count);
            // No uninitialised entry survives: the list grows by at most kept places, and the loop
            // fills that many from the end.
            m_Out.resize_uninitialized(count);
            for (size_t k = 0; k < kept; ++k)
                m_Out[count - 1 - k] = m_Terrains[k];
        }

    private:
        const AABB& m_BatchBounds;
        size_t m_MaxShapes;
        const Norvo::CastFilter& m_Filter;
        dynamic_array<BatchCandidate>& m_Out;
        dynamic_array<BatchCandidate> m_Terrains;
    };

    void GatherBatchCandidates(const physicssdk::Scene& scene, const AABB& batchBounds, int maxShapes, bool includeDynamic,
                               const Norvo::CastFilter& filter, dynamic_array<BatchCandidate>& out)
    {
        physicssdk::Bounds3 bounds;
        bounds.minimum = ToSdk(batchBounds.GetMin());
        bounds.maximum = ToSdk(batchBounds.GetMax());
        BatchCandidateGatherer gatherer(batchBounds, maxShapes, filter, out);
        // Static shapes are searched either way. Dynamic ones are left out at this point, so later
        // steps needn't look at includeDynamic.
        scene.shapesInBoundsConcurrent(bounds, physicssdk::kQueryStatic | (includeDynamic ? physicssdk::kQueryDynamic : 0u), gatherer);
        gatherer.PlaceTerrains();
    }

    // The first candidate, in gathering order, that holds the point.
    const physicssdk::Shape* FindCandidateHoldingPoint(const dynamic_array<BatchCandidate>& candidates, const Vector3f& point)
    {
        // A box without extent stands for the point; the inclusive test can still match it.
        const AABB at(point, Vector3f::zero);
        // The cheap tests come first and the exact one, containsPoint, last.
        for (const BatchCandidate& candidate : candidates)
            if (candidate.canBeResult && (candidate.heightField || IntersectAABBAABBInclusive(candidate.bounds, at)) &&
                candidate.shape->containsPoint(ToSdk(point)))
                return candidate.shape;
        return nullptr;
    }

    // The candidates whose box meets the segment's box: the only ones it can hit.
    void CandidatesNearSegment(const dynamic_array<BatchCandidate>& candidates, const BatchedRaycast& segment,
                               dynamic_array<physicssdk::Shape*>& out)
    {
        out.resize_uninitialized(0);
        const Vector3f halfSpan = (segment.to - segment.from) * 0.5F;
        // Abs is needed because an extent can't be negative: from z = 10 to z = 5 the half span is
        // -2.5, which gives centre 7.5 and extent 2.5.
        const AABB segmentBox(segment.from + halfSpan, Abs(halfSpan));
        for (const BatchCandidate& candidate : candidates)
            if (candidate.canBeResult && IntersectAABBAABBInclusive(segmentBox, candidate.bounds))
                out.push_back(const_cast<physicssdk::Shape*>(candidate.shape));
    }

    // One segment's ray, cast at the candidates alone: never triggers or
    // shapes without a collider; without interior hits, not the shapes it
    // starts in.
    class BatchSegmentFilter : public physicssdk::QueryFilterCallback
    {
    public:
        explicit BatchSegmentFilter(bool interiorHits) : m_InteriorHits(interiorHits) {}
        ~BatchSegmentFilter() override = default;
        physicssdk::QueryHitType preFilter(const physicssdk::FilterData&, const physicssdk::Shape* shape,
                                           const physicssdk::RigidActor*, uint32_t&) override
        {
            return BatchShapeCanBeResult(*shape) ? physicssdk::QueryHitType::Block : physicssdk::QueryHitType::None;
        }
        // Expects hits that carry a distance, as ray hits do, because the cast is unchecked. A hit
        // at distance 0 lies at the segment's start: it is dropped without interior hits and kept
        // with them.
        physicssdk::QueryHitType postFilter(const physicssdk::FilterData&, const physicssdk::QueryHit& hit) override
        {
            float distance = static_cast<const physicssdk::LocationHit&>(hit).distance;
            bool keep = m_InteriorHits ? distance > -1.0F : distance > 0.0F;
            return keep ? physicssdk::QueryHitType::Block : physicssdk::QueryHitType::None;
        }

    private:
        bool m_InteriorHits;
    };
}

void DynamicsRaycast::InitializeClass()
{
    // A second call keeps the existing instance and merely installs it again.
    if (gDynamicsRaycast == nullptr)
        gDynamicsRaycast = new DynamicsRaycast();
    SetRaycastInterface(gDynamicsRaycast);
}

void DynamicsRaycast::CleanupClass()
{
    // Another implementation may have been installed since, and that one is left in place. Ours is
    // taken out before the delete, so the interface never points to a deleted object.
    if (GetRaycastInterface() == gDynamicsRaycast)
        SetRaycastInterface(nullptr);
    delete gDynamicsRaycast;
    gDynamicsRaycast = nullptr;
}

bool DynamicsRaycast::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                              RaycastHit& outHit) const
{
    // Without a physics manager the ray counts as a miss and outHit stays as it was.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return false;
    // Jobs the main thread waits for (flare occlusion) cast at once.
    if (!CurrentThread::IsMainThread())
        return manager->GetPhysicsQuery().RaycastConcurrent(ray, maxDistance, outHit, layerMask, triggers);
    return manager->Raycast(ray, maxDistance, outHit, layerMask, triggers);
}

void DynamicsRaycast::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                                 dynamic_array<RaycastHit>& outHits) const
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return;
    const dynamic_array<RaycastHit>& hits = manager->RaycastAll(ray, maxDistance, layerMask, triggers);
    // New hits go behind what outHits already holds. The reserve counts the new hits alone, so
    // push_back may still grow the array.
    if (outHits.capacity() < hits.size())
        outHits.reserve(hits.size());
    for (const RaycastHit& hit : hits)
        outHits.push_back(hit);
}

Norvo::GameObject* DynamicsRaycast::GetGameObjectForRaycastHit(const RaycastHit& hit) const
{
    if (hit.collider == nullptr)
        return nullptr;
    // The body comes before the collider's own object, so a hit on a child's collider yields the
    // object that carries the body.
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

// Returns how many results were written. They are packed in batch order: a segment that hits
// nothing leaves no gap, so callers match results to segments by index. Entries past the returned
// count are not touched.
int DynamicsRaycast::BatchIntersect(const dynamic_array<BatchedRaycast>& batch, dynamic_array<BatchedRaycastResult>& results,
                                    uint32_t layerMask, bool includeDynamic, int maxShapes,
                                    QueryTriggerInteraction triggers, bool interiorHits) const
{
    physicssdk::Scene* scene = DynamicsSceneIfStarted();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (maxShapes < 1 || batch.empty() || results.empty() || scene == nullptr || manager == nullptr)
        return 0;
    MinMaxAABB box = ComputeBatchAABB(batch);
    AABB batchBounds(box);
    // One sum tests six numbers: an infinite or NaN component leaves it infinite or NaN, and
    // opposite infinities add up to NaN. Such a batch gives no results.
    if (!std::isfinite(batchBounds.GetCenter().x + batchBounds.GetCenter().y + batchBounds.GetCenter().z +
                       batchBounds.GetExtent().x + batchBounds.GetExtent().y + batchBounds.GetExtent().z))
        return 0;
    batchBounds.Expand(kBatchBoundsGrowth);

    // The caller's maximum sizes nothing: the candidate list grows with the shapes found.
    Norvo::CastFilter filter(physicssdk::QueryHitType::Touch, nullptr, int(layerMask),
                             Norvo::ResolveHitTriggers(triggers, manager->GetQueriesHitTriggers()), manager);
    dynamic_array<BatchCandidate> candidates(kMemPhysics);
    GatherBatchCandidates(*scene, batchBounds, maxShapes, includeDynamic, filter, candidates);
    if (candidates.empty())
        return 0;
    // One list serves all segments, with room for every candidate reserved before the loop.
    dynamic_array<physicssdk::Shape*> near(kMemPhysics);
    near.reserve(candidates.size());

    BatchSegmentFilter segmentFilter(interiorHits);
    // Both kinds are allowed here whatever includeDynamic says, because it has already decided
    // which candidates exist.
    const uint32_t flags = physicssdk::kQueryStatic | physicssdk::kQueryDynamic | physicssdk::kQueryPreFilter |
                           physicssdk::kQueryPostFilter;
    int written = 0;
    // Stops once results is full; the segments after that are not cast.
    for (size_t r = 0; r < batch.size() && size_t(written) < results.size(); ++r)
    {
        const BatchedRaycast& segment = batch[r];
        Vector3f span = segment.to - segment.from;
        float length = Magnitude(span);
        // The negated comparison also skips a NaN length, along with a segment whose ends
        // coincide.
        if (!(length > kShortestBatchSegment))
            continue;
        Vector3f direction = span / length;
        // A segment starting in a shape meets it at its start, nearer than any ray hit.
        const physicssdk::Shape* inside = interiorHits ? FindCandidateHoldingPoint(candidates, segment.from) : nullptr;
        physicssdk::RaycastHit hit;
        if (inside != nullptr)
        {
            // This hit is made from the segment itself: its start, and a normal facing back along
            // it. Distance stays unset since no result field is filled from it.
            hit.shape = const_cast<physicssdk::Shape*>(inside);
            hit.position = ToSdk(segment.from);
            hit.normal = ToSdk(-direction);
        }
        else
        {
            CandidatesNearSegment(candidates, segment, near);
            if (near.empty() ||
                !scene->raycastShapesConcurrent(near.data(), uint32_t(near.size()), ToSdk(segment.from), ToSdk(direction), length, hit,
                                                physicssdk::kHitPosition | physicssdk::kHitNormal | physicssdk::kHitDistance,
                                                physicssdk::QueryFilterData(flags), &segmentFilter))
                continue;
        }
        // Never null: in both branches the shape has passed BatchShapeCanBeResult.
        const Collider* collider = static_cast<const Collider*>(hit.shape->userData);
        BatchedRaycastResult& result = results[written++];
        // The segment's place in the batch, not the index field that the segment carries.
        result.index = uint32_t(r);
        result.point = FromSdk(hit.position);
        result.normal = FromSdk(hit.normal);
        result.colliderInstanceID = collider->GetInstanceID();
        const Rigidbody* body = collider->GetRigidbody();
        // Without a body the collider's ID goes into both fields.
        result.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    }
    return written;
}
