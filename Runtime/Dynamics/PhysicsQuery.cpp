/*
 * Answers ray, sweep, overlap and body sweep queries against the physics scene and turns the
 * results into engine hits and colliders. A public query builds a geometry and pose, picks a
 * CastFilter and passes both to the scene, directly or through a shared helper. Closest and yes/no
 * queries have the filter report Block and read one result, while list and array queries report
 * Touch and collect hits through a callback. Those callbacks borrow touch buffers owned by
 * PhysicsQuery, and the list queries return references to its result members, so a later query of
 * the same kind overwrites an earlier answer.
 */
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ColliderPhysicsTypes.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Profiler/Profiler.h"
#include <cfloat>
#include <cmath>

namespace
{
    // Each public query opens its own marker, except that RaycastTest shares this one with
    // Raycast. RaycastConcurrent and the body sweeps open none here.
    ProfilerInformation gQueryRaycastMarker("Physics.Raycast", kGroupPhysics);
    ProfilerInformation gQueryRaycastAllMarker("Physics.RaycastAll", kGroupPhysics);
    ProfilerInformation gQueryRaycastNonAllocMarker("Physics.RaycastNonAlloc", kGroupPhysics);
    ProfilerInformation gQueryCapsuleCastMarker("Physics.CapsuleCast", kGroupPhysics);
    ProfilerInformation gQueryCapsuleCastAllMarker("Physics.CapsuleCastAll", kGroupPhysics);
    ProfilerInformation gQueryCapsuleCastNonAllocMarker("Physics.CapsuleCastNonAlloc", kGroupPhysics);
    ProfilerInformation gQueryBoxCastMarker("Physics.BoxCast", kGroupPhysics);
    ProfilerInformation gQueryBoxCastAllMarker("Physics.BoxCastAll", kGroupPhysics);
    ProfilerInformation gQueryBoxCastNonAllocMarker("Physics.BoxCastNonAlloc", kGroupPhysics);
    ProfilerInformation gQueryOverlapSphereMarker("Physics.OverlapSphere", kGroupPhysics);
    ProfilerInformation gQueryOverlapSphereNonAllocMarker("Physics.OverlapSphereNonAlloc", kGroupPhysics);
    ProfilerInformation gQueryOverlapBoxMarker("Physics.OverlapBox", kGroupPhysics);
    ProfilerInformation gQueryOverlapBoxNonAllocMarker("Physics.OverlapBoxNonAlloc", kGroupPhysics);
    ProfilerInformation gQueryTestSphereMarker("Physics.TestSphere", kGroupPhysics);
    ProfilerInformation gQueryCheckCapsuleMarker("Physics.CheckCapsule", kGroupPhysics);
    ProfilerInformation gQueryCheckBoxMarker("Physics.CheckBox", kGroupPhysics);

    using physicssdk::QueryHitType;

    // Asks for static and dynamic shapes and runs CastFilter::preFilter on them. Overlaps and the
    // multi-hit shape casts use this set as it is.
    constexpr uint32_t kQueryFiltered = physicssdk::kQueryStatic | physicssdk::kQueryDynamic | physicssdk::kQueryPreFilter;
    // Adds CastFilter::postFilter, which drops hits at distance 0. Despite the name, RaycastAll,
    // RaycastNonAlloc and SweepRigidbodyTestAll use it too.
    constexpr uint32_t kQueryFilteredClosest = kQueryFiltered | physicssdk::kQueryPostFilter;

    // The world takes no infinite ray length; the largest float reaches as far.
    float QueryRayLength(float maxDistance)
    {
        // Only positive infinity is replaced; a finite length such as 100 passes through
        // unchanged.
        return maxDistance == INFINITY ? FLT_MAX : maxDistance;
    }

    // A capsule between two points: the world's capsule lies along its local X.
    physicssdk::Pose QueryCapsulePose(const Vector3f& point1, const Vector3f& point2, float& halfHeight)
    {
        // For points (0, 0, 0) and (0, 2, 0) the length is 2, halfHeight becomes 1, the rotation
        // turns X onto Y and the centre is (0, 1, 0). halfHeight covers only the span between the
        // points; the radius is given to the geometry separately.
        Vector3f axis = point2 - point1;
        float length = Magnitude(axis);
        halfHeight = length * 0.5F;
        Quaternionf rotation = Quaternionf::identity();
        // Points that coincide give no direction, and the division by length would yield no usable
        // axis. The identity rotation stays, which does no harm as the capsule is then practically
        // a sphere.
        if (length > 1e-6F)
            rotation = FromToQuaternionSafe(Vector3f(1, 0, 0), axis / length);
        return ToSdkPose((point1 + point2) * 0.5F, rotation);
    }

    // Collects every hit of a multi-hit query in a growing list. The hit type selects the
    // PxToRaycastHit overload, so rays keep their uv and sweeps get their own treatment of
    // distance 0.
    template<class Hit>
    class QueryHitListCallback : public physicssdk::HitCallback<Hit>
    {
    public:
        // The base class is told that the buffer holds kTouchBufferSize hits, so touches must
        // point to at least that many.
        QueryHitListCallback(Hit* touches, dynamic_array<RaycastHit>& out)
            : physicssdk::HitCallback<Hit>(touches, Norvo::PhysicsQuery::kTouchBufferSize), m_Out(out)
        {
        }
        bool processTouches(const Hit* buffer, uint32_t count) override
        {
            // Hits are appended, never cleared here, so several batches add up in one list. The
            // caller has to empty the list before the query.
            for (uint32_t i = 0; i < count; ++i)
                {
                RaycastHit converted;
                Norvo::PxToRaycastHit(buffer[i], converted);
                m_Out.push_back(converted);
            }
            // The list has no limit, so there is never a reason to stop the query early.
            return true;
        }

    private:
        dynamic_array<RaycastHit>& m_Out;
    };

    // Writes hits into a caller's array of fixed size and never past its capacity. It keeps only
    // pointers, so the array must stay valid until the query has returned.
    template<class Hit>
    class QueryHitArrayCallback : public physicssdk::HitCallback<Hit>
    {
    public:
        QueryHitArrayCallback(Hit* touches, RaycastHit* out, int capacity)
            : physicssdk::HitCallback<Hit>(touches, Norvo::PhysicsQuery::kTouchBufferSize), m_Out(out), m_Capacity(capacity)
        {
        }
        bool processTouches(const Hit* buffer, uint32_t count) override
        {
            // m_Written carries on from batch to batch. With capacity 3 and a batch of 5, three
            // hits are written and the other two are dropped.
            for (uint32_t i = 0; i < count && m_Written < m_Capacity; ++i)
                Norvo::PxToRaycastHit(buffer[i], m_Out[m_Written++]);
            // False once the array is full, since further hits would have no place to go.
            return m_Written < m_Capacity;
        }
        int written() const { return m_Written; }

    private:
        RaycastHit* m_Out;
        int m_Capacity;
        int m_Written = 0;
    };

    // The cast from userData is unchecked, so a shape that queries can reach must carry a Collider
    // pointer there or null. A null shape gives a null collider.
    Collider* QueryShapeCollider(const physicssdk::Shape* shape)
    {
        return shape != nullptr ? static_cast<Collider*>(shape->userData) : nullptr;
    }

    // The overlap counterpart of the hit list. Overlap hits are reduced to their collider, one
    // entry per reported shape, and nothing here removes repeated colliders.
    class QueryColliderListCallback : public physicssdk::OverlapCallback
    {
    public:
        QueryColliderListCallback(physicssdk::OverlapHit* touches, dynamic_array<Collider*>& out)
            : physicssdk::OverlapCallback(touches, Norvo::PhysicsQuery::kTouchBufferSize), m_Out(out)
        {
        }
        bool processTouches(const physicssdk::OverlapHit* buffer, uint32_t count) override
        {
            for (uint32_t i = 0; i < count; ++i)
                m_Out.push_back(QueryShapeCollider(buffer[i].shape));
            return true;
        }

    private:
        dynamic_array<Collider*>& m_Out;
    };

    // The overlap counterpart of the fixed array, with the same rule: m_Written never exceeds
    // m_Capacity, and a full array ends the collecting.
    class QueryColliderArrayCallback : public physicssdk::OverlapCallback
    {
    public:
        QueryColliderArrayCallback(physicssdk::OverlapHit* touches, Collider** out, int capacity)
            : physicssdk::OverlapCallback(touches, Norvo::PhysicsQuery::kTouchBufferSize), m_Out(out), m_Capacity(capacity)
        {
        }
        bool processTouches(const physicssdk::OverlapHit* buffer, uint32_t count) override
        {
            for (uint32_t i = 0; i < count && m_Written < m_Capacity; ++i)
                m_Out[m_Written++] = QueryShapeCollider(buffer[i].shape);
            return m_Written < m_Capacity;
        }
        int written() const { return m_Written; }

    private:
        Collider** m_Out;
        int m_Capacity;
        int m_Written = 0;
    };

    // Gives the buffer a real size and not just reserved space, because the callbacks write
    // through data() and SweepRigidbodyTestAll indexes the elements directly.
    template<class Hit>
    void ResetQueryTouchBuffer(dynamic_array<Hit>& buffer)
    {
        buffer.resize_initialized(Norvo::PhysicsQuery::kTouchBufferSize);
    }
}

namespace Norvo
{
    // An explicit choice on the query wins over the global setting. Any other value, meaning
    // neither collide nor ignore, falls back to queriesHitTriggers.
    bool ResolveHitTriggers(QueryTriggerInteraction triggers, bool queriesHitTriggers)
    {
        if (triggers == kQueryTriggerCollide)
            return true;
        if (triggers == kQueryTriggerIgnore)
            return false;
        return queriesHitTriggers;
    }

    // hitType is what an accepted shape is reported as: Block for a single answer, Touch for
    // collecting many. The actor and manager are kept as plain pointers and must outlive the
    // query; a null ignoredActor excludes nobody.
    CastFilter::CastFilter(physicssdk::QueryHitType hitType, const physicssdk::RigidActor* ignoredActor, int layerMask,
                           bool hitTriggers, const PhysicsManager* manager)
        : m_HitType(hitType), m_IgnoredActor(ignoredActor), m_LayerMask(layerMask), m_HitTriggers(hitTriggers), m_Manager(manager)
    {
    }

    // A shape has to pass every test in turn: not the ignored actor, on a selected layer, not an
    // unwanted trigger, not on a body with collision detection off, and not an ignored pair.
    bool CastFilter::Admits(const physicssdk::FilterData& queryData, const physicssdk::Shape& shape,
                            const physicssdk::RigidActor* actor) const
    {
        // Keeps a swept body from hitting its own shapes. The null test comes first so that a
        // missing actor never equals an unset m_IgnoredActor.
        if (actor != nullptr && actor == m_IgnoredActor)
            return false;
        physicssdk::FilterData shapeData = shape.getQueryFilterData();
        // The low five bits of word0 are the layer. Layer 8 gives 1 << 8 = 256, so a mask of 256
        // admits it and 255 does not. Masking with 31 keeps the shift within 32 bits, and a mask
        // of -1 converts to all bits set.
        if (((1u << (shapeData.word0 & 31u)) & uint32_t(m_LayerMask)) == 0)
            return false;
        if (!m_HitTriggers && (shape.getFlags() & physicssdk::kShapeTrigger) != 0)
            return false;
        // IsDynamicActor must be checked before the cast, because userData is read as a Rigidbody
        // only for dynamic actors. Static actors and those without userData skip this test.
        if (actor != nullptr && actor->userData != nullptr && IsDynamicActor(*actor) &&
            !static_cast<const Rigidbody*>(actor->userData)->GetDetectCollisions())
            return false;
        // The pair test needs a collider named on both sides; queries name none.
        bool queryNamesCollider = (queryData.word1 | queryData.word3) != 0;
        // Without a manager the pair test is skipped and the shape is admitted.
        return !(queryNamesCollider && m_Manager != nullptr && m_Manager->GetIgnoreCollision(queryData, shapeData));
    }

    // Runs before the exact hit is computed, so it can judge only by shape and actor. The last
    // parameter, a reference, is left unchanged.
    physicssdk::QueryHitType CastFilter::preFilter(const physicssdk::FilterData& queryData, const physicssdk::Shape* shape,
                                                   const physicssdk::RigidActor* actor, uint32_t&)
    {
        if (shape == nullptr || !Admits(queryData, *shape, actor))
            return QueryHitType::None;
        return m_HitType;
    }

    // Rejects shapes the ray or sweep starts inside: a hit at distance 0 becomes None, one at 0.01
    // keeps m_HitType. The downcast is valid only for hits with a distance, which is why the
    // overlap queries leave kQueryPostFilter out.
    physicssdk::QueryHitType CastFilter::postFilter(const physicssdk::FilterData&, const physicssdk::QueryHit& hit)
    {
        // Only rays and sweeps ask for it: their hits carry a distance.
        float distance = static_cast<const physicssdk::LocationHit&>(hit).distance;
        return distance > 0.0F ? m_HitType : QueryHitType::None;
    }

    // Fills the fields that ray and sweep hits have in common. It leaves uv alone, so the two
    // overloads below must set it.
    void PxLocationHitToRaycastHit(const physicssdk::LocationHit& from, RaycastHit& to)
    {
        to.collider = QueryShapeCollider(from.shape);
        to.point = FromSdk(from.position);
        to.normal = FromSdk(from.normal);
        to.faceID = from.faceIndex;
        to.distance = from.distance;
    }

    void PxToRaycastHit(const physicssdk::RaycastHit& from, RaycastHit& to)
    {
        PxLocationHitToRaycastHit(from, to);
        to.uv = Vector2f(from.u, from.v);
    }

    // Sweep hits bring no surface coordinates, so uv is set to zero rather than left with whatever
    // the caller's struct held.
    void PxToRaycastHit(const physicssdk::SweepHit& from, RaycastHit& to)
    {
        PxLocationHitToRaycastHit(from, to);
        to.uv = Vector2f(0.0F, 0.0F);
        // A sweep that starts inside a shape has no single contact point, so the one copied above
        // is replaced with zero. This has to follow the shared conversion. The negated test also
        // catches a distance that is not a number.
        if (!(from.distance > 0.0F))
            to.point = Vector3f(0.0F, 0.0F, 0.0F);
    }

    // Keeps a reference to the manager, which must outlive this object.
    PhysicsQuery::PhysicsQuery(const PhysicsManager& manager)
        : m_Manager(manager),
          m_SweepTouchBuffer(kMemPhysics),
          m_RaycastTouchBuffer(kMemPhysics),
          m_OverlapTouchBuffer(kMemPhysics),
          m_ColliderResults(kMemPhysics),
          m_HitResults(kMemPhysics)
    {
        // The touch buffers are sized in full because queries write into them, whereas the result
        // lists only reserve space and start out empty.
        ResetQueryTouchBuffer(m_SweepTouchBuffer);
        ResetQueryTouchBuffer(m_RaycastTouchBuffer);
        ResetQueryTouchBuffer(m_OverlapTouchBuffer);
        m_ColliderResults.reserve(kTouchBufferSize);
        m_HitResults.reserve(kTouchBufferSize);
    }

    // Reads the manager's setting anew for each query, so a change takes effect from the next one.
    bool PhysicsQuery::HitTriggers(QueryTriggerInteraction triggers) const
    {
        return ResolveHitTriggers(triggers, m_Manager.GetQueriesHitTriggers());
    }

    // --- Rays -------------------------------------------------------------

    bool PhysicsQuery::Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask,
                               QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryRaycastMarker);
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        // Block makes the scene deliver one hit in buffer.block, so no touch buffer is needed.
        CastFilter filter(QueryHitType::Block, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        physicssdk::RaycastBuffer buffer;
        scene->raycast(ToSdk(ray.GetOrigin()), ToSdk(ray.GetDirection()), QueryRayLength(maxDistance), buffer, kQueryHitData,
                       physicssdk::QueryFilterData(kQueryFilteredClosest), &filter);
        if (!buffer.hasBlock)
            return false;
        PxToRaycastHit(buffer.block, outHit);
        return true;
    }

    // Gives the same answer as Raycast but is const and works on local variables alone: it uses
    // none of the shared touch buffers or result lists and opens no profiler marker.
    bool PhysicsQuery::RaycastConcurrent(const Ray& ray, float maxDistance, RaycastHit& outHit, int layerMask,
                                         QueryTriggerInteraction triggers) const
    {
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        CastFilter filter(QueryHitType::Block, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        physicssdk::RaycastHit hit;
        if (!scene->raycastClosestConcurrent(ToSdk(ray.GetOrigin()), ToSdk(ray.GetDirection()), QueryRayLength(maxDistance), hit,
                                             kQueryHitData, physicssdk::QueryFilterData(kQueryFilteredClosest), &filter))
            return false;
        PxToRaycastHit(hit, outHit);
        return true;
    }

    bool PhysicsQuery::RaycastTest(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryRaycastMarker);
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        CastFilter filter(QueryHitType::Block, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        physicssdk::RaycastBuffer buffer;
        // The caller learns only whether something was hit, so no hit data is requested and any
        // hit will do, not just the nearest. The post-filter still applies, so a shape around the
        // ray's origin does not count.
        scene->raycast(ToSdk(ray.GetOrigin()), ToSdk(ray.GetDirection()), QueryRayLength(maxDistance), buffer, 0,
                       physicssdk::QueryFilterData(kQueryFilteredClosest | physicssdk::kQueryAnyHit), &filter);
        return buffer.hasBlock;
    }

    // The returned reference is to m_HitResults, which the other list-returning casts and
    // SweepRigidbodyTestAll also fill. Read or copy it before the next of those calls. Hits are in
    // the order the scene delivered them; nothing here sorts by distance.
    const dynamic_array<RaycastHit>& PhysicsQuery::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                              QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryRaycastAllMarker);
        // Emptied before the scene check, so a missing scene yields an empty list and not the hits
        // of an earlier query.
        m_HitResults.resize_uninitialized(0);
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return m_HitResults;
        CastFilter filter(QueryHitType::Touch, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        QueryHitListCallback<physicssdk::RaycastHit> callback(m_RaycastTouchBuffer.data(), m_HitResults);
        scene->raycast(ToSdk(ray.GetOrigin()), ToSdk(ray.GetDirection()), QueryRayLength(maxDistance), callback,
                       kQueryHitData, physicssdk::QueryFilterData(kQueryFilteredClosest), &filter);
        return m_HitResults;
    }

    int PhysicsQuery::RaycastNonAlloc(const Ray& ray, RaycastHit* buffer, int capacity, float maxDistance, int layerMask,
                                      QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryRaycastNonAllocMarker);
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        // Rejecting a capacity below 1 means the callback starts with room for at least one hit.
        if (scene == nullptr || buffer == nullptr || capacity < 1)
            return 0;
        CastFilter filter(QueryHitType::Touch, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        QueryHitArrayCallback<physicssdk::RaycastHit> callback(m_RaycastTouchBuffer.data(), buffer, capacity);
        scene->raycast(ToSdk(ray.GetOrigin()), ToSdk(ray.GetDirection()), QueryRayLength(maxDistance), callback,
                       kQueryHitData, physicssdk::QueryFilterData(kQueryFilteredClosest), &filter);
        // Never more than capacity. When more shapes are hit, the order of delivery decides which
        // are kept, and these need not be the nearest.
        return callback.written();
    }

    // --- Sweeps -----------------------------------------------------------

    bool PhysicsQuery::SweepClosest(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose,
                                    const Vector3f& direction, float maxDistance, RaycastHit& outHit, int layerMask,
                                    QueryTriggerInteraction triggers)
    {
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        CastFilter filter(QueryHitType::Block, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        physicssdk::SweepBuffer buffer;
        scene->sweep(geometry, pose, ToSdk(direction), maxDistance, buffer, physicssdk::kHitDefault,
                     physicssdk::QueryFilterData(kQueryFilteredClosest), &filter);
        if (!buffer.hasBlock)
            return false;
        PxToRaycastHit(buffer.block, outHit);
        return true;
    }

    // Shared by the list and array versions of the shape casts. Its callers ignore the returned
    // flag and read the callback's output, which stays empty when there is no scene.
    bool PhysicsQuery::SweepInternal(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose,
                                     const Vector3f& direction, float maxDistance, physicssdk::SweepCallback& callback,
                                     int layerMask, QueryTriggerInteraction triggers)
    {
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        // No post-filter: the shapes a sweep starts inside are reported at distance 0.
        CastFilter filter(QueryHitType::Touch, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        // kQueryFiltered carries no post-filter flag, so a box that starts inside a wall lists
        // that wall at distance 0 with a zero point, while BoxCast skips it.
        return scene->sweep(geometry, pose, ToSdk(direction), maxDistance, callback,
                            physicssdk::kHitDefault | physicssdk::kHitMeshBothSides,
                            physicssdk::QueryFilterData(kQueryFiltered), &filter);
    }

    // The points are the centres of the capsule's round ends, so its full length is their distance
    // plus twice the radius: points 2 apart with radius 0.5 give 3.
    bool PhysicsQuery::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                                   float maxDistance, RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryCapsuleCastMarker);
        float halfHeight = 0.0F;
        physicssdk::Pose pose = QueryCapsulePose(point1, point2, halfHeight);
        return SweepClosest(physicssdk::CapsuleGeometry(radius, halfHeight), pose, direction, maxDistance, outHit, layerMask,
                            triggers);
    }

    const dynamic_array<RaycastHit>& PhysicsQuery::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                                  float radius, const Vector3f& direction,
                                                                  float maxDistance, int layerMask,
                                                                  QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryCapsuleCastAllMarker);
        // SweepInternal may return without touching the callback, so the list has to be cleared
        // here first.
        m_HitResults.resize_uninitialized(0);
        float halfHeight = 0.0F;
        physicssdk::Pose pose = QueryCapsulePose(point1, point2, halfHeight);
        QueryHitListCallback<physicssdk::SweepHit> callback(m_SweepTouchBuffer.data(), m_HitResults);
        SweepInternal(physicssdk::CapsuleGeometry(radius, halfHeight), pose, direction, maxDistance, callback, layerMask,
                      triggers);
        return m_HitResults;
    }

    int PhysicsQuery::CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius,
                                          const Vector3f& direction, RaycastHit* buffer, int capacity, float maxDistance,
                                          int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryCapsuleCastNonAllocMarker);
        // Only the array is checked here. A missing scene is handled in SweepInternal, after which
        // written() is still 0.
        if (buffer == nullptr || capacity < 1)
            return 0;
        float halfHeight = 0.0F;
        physicssdk::Pose pose = QueryCapsulePose(point1, point2, halfHeight);
        QueryHitArrayCallback<physicssdk::SweepHit> callback(m_SweepTouchBuffer.data(), buffer, capacity);
        SweepInternal(physicssdk::CapsuleGeometry(radius, halfHeight), pose, direction, maxDistance, callback, layerMask,
                      triggers);
        return callback.written();
    }

    // halfExtents are measured from the centre, so (1, 1, 1) is a box two units wide on each axis.
    bool PhysicsQuery::BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                               const Quaternionf& orientation, float maxDistance, RaycastHit& outHit, int layerMask,
                               QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryBoxCastMarker);
        return SweepClosest(physicssdk::BoxGeometry(ToSdk(halfExtents)), ToSdkPose(center, orientation), direction,
                            maxDistance, outHit, layerMask, triggers);
    }

    // Fills the same m_HitResults as RaycastAll and CapsuleCastAll, so its reference is subject to
    // the same reuse.
    const dynamic_array<RaycastHit>& PhysicsQuery::BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                                              const Vector3f& direction, const Quaternionf& orientation,
                                                              float maxDistance, int layerMask,
                                                              QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryBoxCastAllMarker);
        m_HitResults.resize_uninitialized(0);
        QueryHitListCallback<physicssdk::SweepHit> callback(m_SweepTouchBuffer.data(), m_HitResults);
        SweepInternal(physicssdk::BoxGeometry(ToSdk(halfExtents)), ToSdkPose(center, orientation), direction, maxDistance,
                      callback, layerMask, triggers);
        return m_HitResults;
    }

    int PhysicsQuery::BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                                      RaycastHit* buffer, int capacity, const Quaternionf& orientation, float maxDistance,
                                      int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryBoxCastNonAllocMarker);
        if (buffer == nullptr || capacity < 1)
            return 0;
        QueryHitArrayCallback<physicssdk::SweepHit> callback(m_SweepTouchBuffer.data(), buffer, capacity);
        SweepInternal(physicssdk::BoxGeometry(ToSdk(halfExtents)), ToSdkPose(center, orientation), direction, maxDistance,
                      callback, layerMask, triggers);
        return callback.written();
    }

    // --- Overlaps and checks ------------------------------------------------

    bool PhysicsQuery::OverlapInternal(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose,
                                       physicssdk::OverlapCallback& callback, int layerMask,
                                       QueryTriggerInteraction triggers)
    {
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        CastFilter filter(QueryHitType::Touch, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        return scene->overlap(geometry, pose, callback, physicssdk::QueryFilterData(kQueryFiltered), &filter);
    }

    // Block is required here, as the answer is read from hasBlock. kQueryAnyHit fits because one
    // admitted shape already settles it.
    bool PhysicsQuery::OverlapAny(const physicssdk::Geometry& geometry, const physicssdk::Pose& pose, int layerMask,
                                  QueryTriggerInteraction triggers)
    {
        physicssdk::Scene* scene = DynamicsSceneIfStarted();
        if (scene == nullptr)
            return false;
        CastFilter filter(QueryHitType::Block, nullptr, layerMask, HitTriggers(triggers), &m_Manager);
        physicssdk::OverlapBuffer buffer;
        scene->overlap(geometry, pose, buffer, physicssdk::QueryFilterData(kQueryFiltered | physicssdk::kQueryAnyHit),
                       &filter);
        return buffer.hasBlock;
    }

    // Returns a reference to m_ColliderResults, which OverlapBox fills as well, so the next call
    // to either replaces the contents. The cast lists are kept apart and are not affected.
    const dynamic_array<Collider*>& PhysicsQuery::OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                                QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryOverlapSphereMarker);
        m_ColliderResults.resize_uninitialized(0);
        QueryColliderListCallback callback(m_OverlapTouchBuffer.data(), m_ColliderResults);
        // A sphere looks the same from all sides, so the identity rotation is enough.
        OverlapInternal(physicssdk::SphereGeometry(radius), ToSdkPose(center, Quaternionf::identity()), callback, layerMask,
                        triggers);
        return m_ColliderResults;
    }

    int PhysicsQuery::OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** buffer, int capacity,
                                            int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryOverlapSphereNonAllocMarker);
        if (buffer == nullptr || capacity < 1)
            return 0;
        QueryColliderArrayCallback callback(m_OverlapTouchBuffer.data(), buffer, capacity);
        OverlapInternal(physicssdk::SphereGeometry(radius), ToSdkPose(center, Quaternionf::identity()), callback, layerMask,
                        triggers);
        return callback.written();
    }

    const dynamic_array<Collider*>& PhysicsQuery::OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                                             const Quaternionf& orientation, int layerMask,
                                                             QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryOverlapBoxMarker);
        m_ColliderResults.resize_uninitialized(0);
        QueryColliderListCallback callback(m_OverlapTouchBuffer.data(), m_ColliderResults);
        OverlapInternal(physicssdk::BoxGeometry(ToSdk(halfExtents)), ToSdkPose(center, orientation), callback, layerMask,
                        triggers);
        return m_ColliderResults;
    }

    // Returns the number of entries written, at most capacity. Slots beyond that number are not
    // touched.
    int PhysicsQuery::OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation,
                                         Collider** buffer, int capacity, int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryOverlapBoxNonAllocMarker);
        if (buffer == nullptr || capacity < 1)
            return 0;
        QueryColliderArrayCallback callback(m_OverlapTouchBuffer.data(), buffer, capacity);
        OverlapInternal(physicssdk::BoxGeometry(ToSdk(halfExtents)), ToSdkPose(center, orientation), callback, layerMask,
                        triggers);
        return callback.written();
    }

    bool PhysicsQuery::SphereTest(const Vector3f& center, float radius, int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryTestSphereMarker);
        return OverlapAny(physicssdk::SphereGeometry(radius), ToSdkPose(center, Quaternionf::identity()), layerMask, triggers);
    }

    // Builds its pose with the same helper as the capsule casts, so equal points are accepted here
    // too and test what amounts to a sphere.
    bool PhysicsQuery::CapsuleTest(const Vector3f& point1, const Vector3f& point2, float radius, int layerMask,
                                   QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryCheckCapsuleMarker);
        float halfHeight = 0.0F;
        physicssdk::Pose pose = QueryCapsulePose(point1, point2, halfHeight);
        return OverlapAny(physicssdk::CapsuleGeometry(radius, halfHeight), pose, layerMask, triggers);
    }

    bool PhysicsQuery::BoxTest(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& orientation,
                               int layerMask, QueryTriggerInteraction triggers)
    {
        PROFILER_AUTO(gQueryCheckBoxMarker);
        return OverlapAny(physicssdk::BoxGeometry(ToSdk(halfExtents)), ToSdkPose(center, orientation), layerMask, triggers);
    }

    // --- Body sweeps --------------------------------------------------------

    bool PhysicsQuery::SweepRigidbodyTest(physicssdk::RigidBody& actor, const Vector3f& direction, float maxDistance,
                                          RaycastHit& outHit, int layerMask, QueryTriggerInteraction triggers)
    {
        // The scene comes from the body itself, not from the started dynamics scene, so a body
        // that is in no scene simply hits nothing.
        physicssdk::Scene* scene = actor.getScene();
        if (scene == nullptr)
            return false;
        // Passing the body as ignored actor is essential: its own shapes lie where the sweep
        // starts.
        CastFilter filter(QueryHitType::Block, &actor, layerMask, HitTriggers(triggers), &m_Manager);
        physicssdk::SweepHit hit;
        // Required by the sweep call; which of the body's shapes made the hit is not passed on.
        uint32_t shapeIndex = 0;
        if (!physicssdk::linearSweepSingle(actor, *scene, ToSdk(direction), maxDistance, physicssdk::kHitDefault, hit,
                                           shapeIndex, physicssdk::QueryFilterData(kQueryFilteredClosest), &filter))
            return false;
        PxToRaycastHit(hit, outHit);
        return true;
    }

    // Unlike the callback queries, this makes one call with a fixed buffer, so the list holds at
    // most kTouchBufferSize hits. It shares m_HitResults with the list-returning casts.
    const dynamic_array<RaycastHit>& PhysicsQuery::SweepRigidbodyTestAll(physicssdk::RigidBody& actor,
                                                                         const Vector3f& direction, float maxDistance,
                                                                         int layerMask, QueryTriggerInteraction triggers)
    {
        m_HitResults.resize_uninitialized(0);
        physicssdk::Scene* scene = actor.getScene();
        if (scene == nullptr)
            return m_HitResults;
        CastFilter filter(QueryHitType::Touch, &actor, layerMask, HitTriggers(triggers), &m_Manager);
        // Runs parallel to m_SweepTouchBuffer, so both need room for kTouchBufferSize entries, the
        // limit given to the call.
        uint32_t shapeIndices[kTouchBufferSize];
        physicssdk::SweepHit block;
        int32_t blockShape = -1;
        bool overflow = false;
        // The filter reports Touch, so the hits arrive in the buffer and only those are converted.
        // With the post-filter on, shapes the body already overlaps are left out.
        uint32_t count = physicssdk::linearSweepMultiple(actor, *scene, ToSdk(direction), maxDistance, physicssdk::kHitDefault,
                                                         m_SweepTouchBuffer.data(), shapeIndices, kTouchBufferSize, block,
                                                         blockShape, overflow,
                                                         physicssdk::QueryFilterData(kQueryFilteredClosest), &filter);
        // Only the first count elements belong to this sweep; the rest of the buffer may still
        // hold hits from earlier ones.
        for (uint32_t i = 0; i < count; ++i)
        {
            RaycastHit converted;
            PxToRaycastHit(m_SweepTouchBuffer[i], converted);
            m_HitResults.push_back(converted);
        }
        return m_HitResults;
    }
}
