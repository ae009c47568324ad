#pragma once
// Every 3D scene query: rays, capsule and box sweeps, sphere and box
// overlaps, yes/no checks, and sweeps of a body's own shapes. Each runs one
// query of the world through one shape filter and turns the world's hits
// into RaycastHit records. The list-returning queries share two lists kept
// here: a returned list is valid until the next query that fills the same
// list. Main thread only; directions must be of unit length.
#include "Platform/PhysicsSdk/Query.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

class Collider;
class PhysicsManager;
class Ray;
namespace physicssdk
{
    class RigidBody;
}

namespace Norvo
{
    // The shape filter of every query: the swept body's own shapes, triggers
    // (as asked), bodies that detect no collisions, ignored pairs and layers
    // outside the mask are never hit; hits a ray or sweep starts inside are
    // dropped by the post-filter.
    class CastFilter : public physicssdk::QueryFilterCallback
    {
    public:
        CastFilter(physicssdk::QueryHitType hitType, const physicssdk::RigidActor* ignoredActor, int layerMask,
                   bool hitTriggers, const PhysicsManager* manager);
        ~CastFilter() override = default;
        physicssdk::QueryHitType preFilter(const physicssdk::FilterData& queryData, const physicssdk::Shape* shape,
                                           const physicssdk::RigidActor* actor, uint32_t& hitFlags) override;
        physicssdk::QueryHitType postFilter(const physicssdk::FilterData& queryData, const physicssdk::QueryHit& hit) override;
        // Rules of the pre-filter without its answer: whether the shape may be hit.
        bool Admits(const physicssdk::FilterData& queryData, const physicssdk::Shape& shape,
                    const physicssdk::RigidActor* actor) const;

    private:
        physicssdk::QueryHitType m_HitType;
        const physicssdk::RigidActor* m_IgnoredActor;
        int m_LayerMask;
        bool m_HitTriggers;
        const PhysicsManager* m_Manager;
    };

    // Whether triggers are hit under the interaction, given the manager's setting.
    bool ResolveHitTriggers(QueryTriggerInteraction triggers, bool queriesHitTriggers);

    // What a ray query asks of each hit, Physics.Raycast's and a collider's own.
    constexpr uint32_t kQueryHitData = physicssdk::kHitPosition | physicssdk::kHitNormal | physicssdk::kHitDistance |
                                       physicssdk::kHitUv;

    // The engine form of the world's hits.
    void PxToRaycastHit(const physicssdk::RaycastHit& from, RaycastHit& to);
    // Sweeps: uv (0, 0), and point (0, 0, 0) for a sweep that starts inside.
    void PxToRaycastHit(const physicssdk::SweepHit& from, RaycastHit& to);
    // Collider, point, normal, face and distance; uv stays.
    void PxLocationHitToRaycastHit(const physicssdk::LocationHit& from, RaycastHit& to);

    class PhysicsQuery
    {
    public:
        enum { kTouchBufferSize = 128 };

        explicit PhysicsQuery(const PhysicsManager& manager);
        PhysicsQuery(const PhysicsQuery&) = delete;
        PhysicsQuery& operator=(const PhysicsQuery&) = delete;

        bool Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers);
        bool RaycastTest(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers);
        // Raycast's answer, safe from several threads at once while the world
        // neither changes nor steps: it keeps nothing here (and is slower).
        bool RaycastConcurrent(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask,
                               QueryTriggerInteraction triggers) const;
        const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                    QueryTriggerInteraction triggers);
        // Writes at most `capacity` hits; a capacity below 1 makes no query.
        int RaycastNonAlloc(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance, int layerMask,
                            QueryTriggerInteraction triggers);

        bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                         float maxDistance, RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers);
        const dynamic_array<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                        const Vector3f& direction, float maxDistance, int layerMask,
                                                        QueryTriggerInteraction triggers);
        int CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                RaycastHit* buffer, int capacity, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers);

        bool BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                     const Quaternionf& orientation, float maxDistance, RaycastHit& outHit, int layerMask,
                     QueryTriggerInteraction triggers);
        const dynamic_array<RaycastHit>& BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                                    const Vector3f& direction, const Quaternionf& orientation,
                                                    float maxDistance, int layerMask, QueryTriggerInteraction triggers);
        int BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                            RaycastHit* buffer, int capacity, const Quaternionf& orientation, float maxDistance,
                            int layerMask, QueryTriggerInteraction triggers);

        const dynamic_array<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                      QueryTriggerInteraction triggers);
        int OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** buffer, int capacity, int layerMask,
                                  QueryTriggerInteraction triggers);
        const dynamic_array<Collider*>& OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                                   const Quaternionf& orientation, int layerMask,
                                                   QueryTriggerInteraction triggers);
        int OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation,
                               Collider** buffer, int capacity, int layerMask, QueryTriggerInteraction triggers);

        bool SphereTest(const Vector3f& center, float radius, int layerMask, QueryTriggerInteraction triggers);
        bool CapsuleTest(const Vector3f& point1, const Vector3f& point2, float radius, int layerMask,
                         QueryTriggerInteraction triggers);
        bool BoxTest(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation, int layerMask,
                     QueryTriggerInteraction triggers);

        // Sweeps of the body's shapes; its own shapes are never hit.
        bool SweepRigidbodyTest(physicssdk::RigidBody& actor, const Vector3f& direction, float maxDistance,
                                RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers);
        // At most 128 hits.
        const dynamic_array<RaycastHit>& SweepRigidbodyTestAll(physicssdk::RigidBody& actor, const Vector3f& direction,
                                                               float maxDistance, int layerMask,
                                                               QueryTriggerInteraction triggers);

    private:
        bool HitTriggers(QueryTriggerInteraction triggers) const;
        bool SweepInternal(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose, const Vector3f& direction,
                           float maxDistance, physicssdk::SweepCallback& callback, int layerMask,
                           QueryTriggerInteraction triggers);
        bool OverlapInternal(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose,
                             physicssdk::OverlapCallback& callback, int layerMask, QueryTriggerInteraction triggers);
        bool SweepClosest(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose, const Vector3f& direction,
                          float maxDistance, RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers);
        bool OverlapAny(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose, int layerMask,
                        QueryTriggerInteraction triggers);

        const PhysicsManager& m_Manager;
        dynamic_array<physicssdk::SweepHit> m_SweepTouchBuffer;
        dynamic_array<physicssdk::RaycastHit> m_RaycastTouchBuffer;
        dynamic_array<physicssdk::OverlapHit> m_OverlapTouchBuffer;
        dynamic_array<Collider*> m_ColliderResults;
        dynamic_array<RaycastHit> m_HitResults;
    };
}

// The texture coordinate at a hit on triangle `faceID` of the mesh (the
// mesh's own triangle order): the barycentric mix of its corners' coordinates
// in channel `texcoord`, or the nearest lower channel the mesh has. (0, 0)
// when none can be read: no such triangle, a corner outside the vertices,
// or a channel that is not 32-bit floats of at least two components.
class Mesh;
Vector2f CalculateMeshTexcoord(const Mesh& mesh, uint32_t faceID, const Vector2f& barycentric, int texcoord);
// The same for a hit on a mesh collider's mesh; on a terrain, the point over the terrain's size in x and z;
// (0, 0) for other colliders.
Vector2f CalculateRaycastTexcoord(const RaycastHit& hit, int texcoord);
