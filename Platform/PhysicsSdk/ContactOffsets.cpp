#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // Bullet's sphere pair makes a point only once the spheres overlap,
        // whatever the manifold's distance; it makes one within the distance
        // it is asked for as closest points. (Derived algorithms hold no
        // members of their own: they share the dispatcher's pool blocks.)
        class OffsetSphereSphereAlgorithm final : public btSphereSphereCollisionAlgorithm
        {
        public:
            using btSphereSphereCollisionAlgorithm::btSphereSphereCollisionAlgorithm;
            void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                  const btDispatcherInfo& info, btManifoldResult* result) override
            {
                const btScalar asked = result->m_closestPointDistanceThreshold;
                result->m_closestPointDistanceThreshold = std::max(
                    asked, pairContactDistance(*a->getCollisionObject(), *b->getCollisionObject()));
                btSphereSphereCollisionAlgorithm::processCollision(a, b, info, result);
                result->m_closestPointDistanceThreshold = asked;
            }
        };

        // The points a box pair's detector gives, kept to be handed on.
        struct CollectedPoints final : public btDiscreteCollisionDetectorInterface::Result
        {
            struct Point
            {
                btVector3 normal, onB;
                btScalar depth;
            };
            Point points[8];
            int count = 0;
            void setShapeIdentifiersA(int, int) override {}
            void setShapeIdentifiersB(int, int) override {}
            void addContactPoint(const btVector3& normal, const btVector3& onB, btScalar depth) override
            {
                if (count < int(sizeof(points) / sizeof(points[0])))
                    points[count++] = {normal, onB, depth};
            }
        };

        // Bullet's box pair finds points only where the boxes overlap. Boxes
        // apart that keep no point, within the manifold's distance, get the
        // points the box pair finds with the first moved onto the second
        // along their closest direction, each as far apart as that move: a
        // box falling flat meets a face with its whole face, as it does
        // sunk in. Once they overlap the box pair's own points take over.
        class OffsetBoxBoxAlgorithm final : public btBoxBoxCollisionAlgorithm
        {
        public:
            using btBoxBoxCollisionAlgorithm::btBoxBoxCollisionAlgorithm;
            void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                  const btDispatcherInfo& info, btManifoldResult* result) override
            {
                btBoxBoxCollisionAlgorithm::processCollision(a, b, info, result);
                // The box pair hands the result its own manifold.
                const btPersistentManifold* manifold = result->getPersistentManifold();
                if (!manifold || manifold->getNumContacts())
                    return;
                const auto* box0 = static_cast<const btBoxShape*>(a->getCollisionShape());
                const auto* box1 = static_cast<const btBoxShape*>(b->getCollisionShape());
                const btScalar distance = manifold->getContactBreakingThreshold();
                btGjkPairDetector::ClosestPointInput input;
                const btScalar reach = box0->getMargin() + box1->getMargin() + distance;
                input.m_maximumDistanceSquared = reach * reach;
                input.m_transformA = a->getWorldTransform();
                input.m_transformB = b->getWorldTransform();
                btVoronoiSimplexSolver simplex;
                btPointCollector closest;
                // No depth solver: overlapping boxes are the box pair's.
                btGjkPairDetector(box0, box1, &simplex, nullptr).getClosestPoints(input, closest, nullptr);
                if (!closest.m_hasResult || !(closest.m_distance > 0.0f) || closest.m_distance > distance)
                    return;
                // A little past touching, so that the box pair sees them meet.
                const btVector3 normal = closest.m_normalOnBInWorld;
                const btScalar moved = closest.m_distance * 1.01f + 1e-4f;
                input.m_transformA.getOrigin() -= normal * moved;
                CollectedPoints points;
                btBoxBoxDetector(box0, box1).getClosestPoints(input, points, nullptr);
                for (int i = 0; i < points.count; ++i)
                {
                    const CollectedPoints::Point& p = points.points[i];
                    result->addContactPoint(p.normal, p.onB, p.depth + moved * normal.dot(p.normal));
                }
            }
        };

        template<class Algorithm>
        struct OffsetAlgorithmCreateFunc final : public btCollisionAlgorithmCreateFunc
        {
            btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                           const btCollisionObjectWrapper* a,
                                                           const btCollisionObjectWrapper* b) override
            {
                void* block = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
                return new (block) Algorithm(nullptr, ci, a, b);
            }
        };

        const ActorCore* actorOfObject(const btCollisionObject& object)
        {
            return static_cast<const ActorCore*>(object.getUserPointer());
        }
    }

    float objectContactOffset(const btCollisionObject& object)
    {
        const ActorCore* core = actorOfObject(object);
        return core ? core->contactOffset : 0.0f;
    }

    float pairContactDistance(const btCollisionObject& a, const btCollisionObject& b)
    {
        const float distance = objectContactOffset(a) + objectContactOffset(b);
        // Objects the layer does not own keep Bullet's own distance.
        return distance > 0.0f ? distance : gContactBreakingThreshold;
    }

    void installContactOffsetAlgorithms(btCollisionDispatcher& dispatcher)
    {
        // The dispatcher keeps the pointers: one of each serves every scene.
        static OffsetAlgorithmCreateFunc<OffsetSphereSphereAlgorithm> spheres;
        static OffsetAlgorithmCreateFunc<OffsetBoxBoxAlgorithm> boxes;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &spheres);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxes);
    }

    void SceneImpl::refreshBounds(btCollisionObject& object)
    {
        // Two objects pair in the broad phase within the sum of their
        // offsets; moving ones reach at least as far as Bullet's own bounds.
        btScalar widen = objectContactOffset(object);
        if (!object.isStaticObject())
            widen = std::max(widen, gContactBreakingThreshold);
        const btVector3 by(widen, widen, widen);
        btVector3 lo, hi;
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        lo -= by;
        hi += by;
        if (m_World->getDispatchInfo().m_useContinuous &&
            object.getInternalType() == btCollisionObject::CO_RIGID_BODY && !object.isStaticOrKinematicObject())
        {
            btVector3 lo2, hi2;
            object.getCollisionShape()->getAabb(object.getInterpolationWorldTransform(), lo2, hi2);
            lo.setMin(lo2 - by);
            hi.setMax(hi2 + by);
        }
        if (object.isStaticObject() || (hi - lo).length2() < btScalar(1e12))
            m_World->getBroadphase()->setAabb(object.getBroadphaseHandle(), lo, hi, m_World->getDispatcher());
        else
            // As Bullet does: a body gone too far to bound stops simulating.
            object.setActivationState(DISABLE_SIMULATION);
    }

    bool ActorCore::recountContactOffset()
    {
        float largest = 0.0f;
        for (int i = 0; i < m_Shapes.size(); ++i)
            largest = std::max(largest, m_Shapes[i]->getContactOffset());
        const bool changed = largest != contactOffset;
        contactOffset = largest;
        return changed;
    }

    void SceneImpl::contactOffsetChanged(ActorCore& core)
    {
        btRigidBody& body = core.body();
        btBroadphaseProxy* proxy = body.getBroadphaseHandle();
        if (m_Simulating || !proxy)
            return;
        refreshBounds(body);
        // The body's manifolds make and keep their points at the new
        // distance from the next step; only its own pairs hold them.
        const btAlignedObjectArray<btBroadphaseProxy*>* partners = m_PairCache->partnersOf(proxy);
        btManifoldArray manifolds;
        for (int i = 0; partners != nullptr && i < partners->size(); ++i)
        {
            btBroadphasePair* pair = m_PairCache->findPair(proxy, (*partners)[i]);
            if (pair == nullptr || pair->m_algorithm == nullptr)
                continue;
            manifolds.resize(0);
            pair->m_algorithm->getAllContactManifolds(manifolds);
            for (int j = 0; j < manifolds.size(); ++j)
                manifolds[j]->setContactBreakingThreshold(
                    pairContactDistance(*manifolds[j]->getBody0(), *manifolds[j]->getBody1()));
        }
    }
}
