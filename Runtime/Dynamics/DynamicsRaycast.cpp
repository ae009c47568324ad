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
    DynamicsRaycast* gDynamicsRaycast = nullptr;

    const float kBatchBoundsGrowth = 1e-5F;
    const float kShortestBatchSegment = 1e-6F;

    struct BatchCandidate
    {
        const physicssdk::Shape* shape;
        AABB bounds;
    };

    bool BatchCandidateShapeLess(const BatchCandidate& a, const BatchCandidate& b) { return a.shape < b.shape; }

    // Shapes whose grown world box meets the batch box: every height field
    // (whatever its layer), then the others the query filter admits, the
    // height fields taking the places of the last others when the maximum
    // is reached.
    void GatherBatchCandidates(const physicssdk::Scene& scene, const AABB& batchBounds, int maxShapes, bool includeDynamic,
                               const Norvo::CastFilter& filter, dynamic_array<BatchCandidate>& out)
    {
        uint32_t types = physicssdk::kSelectRigidStatic | (includeDynamic ? physicssdk::kSelectRigidDynamic : 0u);
        dynamic_array<BatchCandidate> terrains(kMemPhysics);
        physicssdk::Actor* actors[32];
        physicssdk::Shape* shapes[16];
        uint32_t actorCount = scene.getNbActors(types);
        for (uint32_t first = 0; first < actorCount; first += 32)
        {
            uint32_t gotActors = scene.getActors(types, actors, 32, first);
            for (uint32_t a = 0; a < gotActors; ++a)
            {
                physicssdk::RigidActor* actor = static_cast<physicssdk::RigidActor*>(actors[a]);
                uint32_t shapeCount = actor->getNbShapes();
                for (uint32_t s0 = 0; s0 < shapeCount; s0 += 16)
                {
                    uint32_t gotShapes = actor->getShapes(shapes, 16, s0);
                    for (uint32_t s = 0; s < gotShapes; ++s)
                    {
                        const physicssdk::Shape& shape = *shapes[s];
                        if ((shape.getFlags() & physicssdk::kShapeSceneQuery) == 0)
                            continue;
                        AABB bounds = ShapeWorldBounds(shape);
                        bounds.Expand(kBatchBoundsGrowth);
                        if (!IntersectAABBAABBInclusive(bounds, batchBounds))
                            continue;
                        BatchCandidate candidate = {&shape, bounds};
                        if (shape.getGeometryType() == physicssdk::GeometryType::HeightField)
                            terrains.push_back(candidate);
                        else if (out.size() < size_t(maxShapes) && filter.Admits(physicssdk::FilterData(), shape, actor))
                            out.push_back(candidate);
                    }
                }
            }
        }
        size_t count = std::min(size_t(maxShapes), out.size() + terrains.size());
        size_t kept = std::min(terrains.size(), count);
        out.resize_uninitialized(count);
        for (size_t k = 0; k < kept; ++k)
            out[count - 1 - k] = terrains[k];
    }

    bool BatchShapeCanBeResult(const physicssdk::Shape& shape)
    {
        const Collider* collider = static_cast<const Collider*>(shape.userData);
        return collider != nullptr && (shape.getFlags() & physicssdk::kShapeTrigger) == 0 &&
               !(collider->SupportsTrigger() && collider->GetIsTrigger());
    }

    // Whether the point lies in a sphere, box or capsule shape (the ray
    // reports no shape it starts in). Other kinds count as outside.
    bool BatchPointInsideShape(const physicssdk::Shape& shape, const Vector3f& point)
    {
        physicssdk::Pose actorPose = shape.getActor()->getGlobalPose();
        physicssdk::Pose localPose = shape.getLocalPose();
        Quaternionf actorRotation = FromSdk(actorPose.q);
        Quaternionf rotation = actorRotation * FromSdk(localPose.q);
        Vector3f position = FromSdk(actorPose.p) + actorRotation * FromSdk(localPose.p);
        Vector3f local = Inverse(rotation) * (point - position);
        physicssdk::BoxGeometry box;
        physicssdk::SphereGeometry sphere;
        physicssdk::CapsuleGeometry capsule;
        if (shape.getBoxGeometry(box))
            return std::fabs(local.x) <= box.halfExtents.x && std::fabs(local.y) <= box.halfExtents.y &&
                   std::fabs(local.z) <= box.halfExtents.z;
        if (shape.getSphereGeometry(sphere))
            return SqrMagnitude(local) <= sphere.radius * sphere.radius;
        if (shape.getCapsuleGeometry(capsule))
        {
            Vector3f axisPoint(std::fmin(std::fmax(local.x, -capsule.halfHeight), capsule.halfHeight), 0.0F, 0.0F);
            return SqrMagnitude(local - axisPoint) <= capsule.radius * capsule.radius;
        }
        return false;
    }

    // One segment's ray: only the candidates, never triggers or shapes
    // without a collider; without interior hits, not the shapes it starts in.
    class BatchSegmentFilter : public physicssdk::QueryFilterCallback
    {
    public:
        BatchSegmentFilter(const dynamic_array<BatchCandidate>& sorted, bool interiorHits)
            : m_Sorted(sorted), m_InteriorHits(interiorHits)
        {
        }
        ~BatchSegmentFilter() override = default;
        physicssdk::QueryHitType preFilter(const physicssdk::FilterData&, const physicssdk::Shape* shape,
                                           const physicssdk::RigidActor*, uint32_t&) override
        {
            BatchCandidate key = {shape, AABB()};
            if (!std::binary_search(m_Sorted.begin(), m_Sorted.end(), key, BatchCandidateShapeLess))
                return physicssdk::QueryHitType::None;
            return BatchShapeCanBeResult(*shape) ? physicssdk::QueryHitType::Block : physicssdk::QueryHitType::None;
        }
        physicssdk::QueryHitType postFilter(const physicssdk::FilterData&, const physicssdk::QueryHit& hit) override
        {
            float distance = static_cast<const physicssdk::LocationHit&>(hit).distance;
            bool keep = m_InteriorHits ? distance > -1.0F : distance > 0.0F;
            return keep ? physicssdk::QueryHitType::Block : physicssdk::QueryHitType::None;
        }

    private:
        const dynamic_array<BatchCandidate>& m_Sorted;
        bool m_InteriorHits;
    };
}

void DynamicsRaycast::InitializeClass()
{
    if (gDynamicsRaycast == nullptr)
        gDynamicsRaycast = new DynamicsRaycast();
    SetRaycastInterface(gDynamicsRaycast);
}

void DynamicsRaycast::CleanupClass()
{
    if (GetRaycastInterface() == gDynamicsRaycast)
        SetRaycastInterface(nullptr);
    delete gDynamicsRaycast;
    gDynamicsRaycast = nullptr;
}

bool DynamicsRaycast::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
                              RaycastHit& outHit) const
{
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
    if (outHits.capacity() < hits.size())
        outHits.reserve(hits.size());
    for (const RaycastHit& hit : hits)
        outHits.push_back(hit);
}

Norvo::GameObject* DynamicsRaycast::GetGameObjectForRaycastHit(const RaycastHit& hit) const
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody* body = hit.collider->GetRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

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
    dynamic_array<AABB> boxes(kMemPhysics);
    boxes.reserve(candidates.size());
    for (const BatchCandidate& candidate : candidates)
        boxes.push_back(candidate.bounds);
    dynamic_array<BatchCandidate> inOrder(kMemPhysics);
    if (interiorHits)
        inOrder = candidates;
    std::sort(candidates.begin(), candidates.end(), BatchCandidateShapeLess);

    BatchSegmentFilter segmentFilter(candidates, interiorHits);
    const uint32_t flags = physicssdk::kQueryStatic | physicssdk::kQueryDynamic | physicssdk::kQueryPreFilter |
                           physicssdk::kQueryPostFilter;
    int written = 0;
    for (size_t r = 0; r < batch.size() && size_t(written) < results.size(); ++r)
    {
        const BatchedRaycast& segment = batch[r];
        if (!IntersectAny(segment, boxes.data(), boxes.size()))
            continue;
        Vector3f span = segment.to - segment.from;
        float length = Magnitude(span);
        if (!(length > kShortestBatchSegment))
            continue;
        Vector3f direction = span / length;
        const physicssdk::Shape* inside = nullptr;
        // A segment starting in a shape meets it at its start, nearer than any ray hit.
        for (size_t i = 0; i < inOrder.size() && inside == nullptr; ++i)
        {
            const BatchCandidate& candidate = inOrder[i];
            if (IntersectAABBAABBInclusive(candidate.bounds, AABB(segment.from, Vector3f::zero)) &&
                BatchShapeCanBeResult(*candidate.shape) && BatchPointInsideShape(*candidate.shape, segment.from))
                inside = candidate.shape;
        }
        physicssdk::RaycastHit hit;
        if (inside != nullptr)
        {
            hit.shape = const_cast<physicssdk::Shape*>(inside);
            hit.position = ToSdk(segment.from);
            hit.normal = ToSdk(-direction);
        }
        else if (!scene->raycastClosestConcurrent(ToSdk(segment.from), ToSdk(direction), length, hit,
                                             physicssdk::kHitPosition | physicssdk::kHitNormal | physicssdk::kHitDistance,
                                             physicssdk::QueryFilterData(flags), &segmentFilter))
            continue;
        const Collider* collider = static_cast<const Collider*>(hit.shape->userData);
        BatchedRaycastResult& result = results[written++];
        result.index = uint32_t(r);
        result.point = FromSdk(hit.position);
        result.normal = FromSdk(hit.normal);
        result.colliderInstanceID = collider->GetInstanceID();
        const Rigidbody* body = collider->GetRigidbody();
        result.rigidbodyInstanceID = body != nullptr ? body->GetInstanceID() : collider->GetInstanceID();
    }
    return written;
}
