#include <algorithm>
#include <new>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSphereSphereCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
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

        // The triangle of a mesh or height field nearest a convex shape, within a distance.
        struct NearestTriangle final : public btTriangleCallback
        {
            const btConvexShape& convex;
            btTransform convexWorld, meshWorld;
            btScalar within;
            bool found = false;
            btVector3 normal, onTriangle;
            btScalar distance = 0;
            int part = 0, index = 0;

            NearestTriangle(const btConvexShape& shape, const btTransform& shapeWorld, const btTransform& mesh,
                            btScalar reach)
                : convex(shape), convexWorld(shapeWorld), meshWorld(mesh), within(reach)
            {}
            void processTriangle(btVector3* corners, int partId, int triangleIndex) override
            {
                btTriangleShape triangle(corners[0], corners[1], corners[2]);
                triangle.setMargin(0);
                btGjkPairDetector::ClosestPointInput input;
                const btScalar reach = convex.getMargin() + within;
                input.m_maximumDistanceSquared = reach * reach;
                input.m_transformA = convexWorld;
                input.m_transformB = meshWorld;
                btVoronoiSimplexSolver simplex;
                btPointCollector closest;
                btGjkPairDetector(&convex, &triangle, &simplex, nullptr).getClosestPoints(input, closest, nullptr);
                if (!closest.m_hasResult || !(closest.m_distance > 0.0f) || closest.m_distance > within ||
                    (found && closest.m_distance >= distance))
                    return;
                found = true;
                normal = closest.m_normalOnBInWorld;
                onTriangle = closest.m_pointInWorld;
                distance = closest.m_distance;
                part = partId;
                index = triangleIndex;
            }
        };

        // Bullet's mesh and height-field pair looks for triangles within the
        // mesh's margin only. A convex shape apart from them that keeps no
        // point gets the nearest triangle's closest point within the
        // manifold's distance; once it touches, Bullet's own points take over.
        class OffsetConvexConcaveAlgorithm final : public btConvexConcaveCollisionAlgorithm
        {
        public:
            using btConvexConcaveCollisionAlgorithm::btConvexConcaveCollisionAlgorithm;
            void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                  const btDispatcherInfo& info, btManifoldResult* result) override
            {
                btConvexConcaveCollisionAlgorithm::processCollision(a, b, info, result);
                const btPersistentManifold* manifold = result->getPersistentManifold();
                if (!manifold || manifold->getNumContacts())
                    return;
                const bool meshFirst = a->getCollisionShape()->isConcave();
                const btCollisionObjectWrapper* convexSide = meshFirst ? b : a;
                const btCollisionObjectWrapper* meshSide = meshFirst ? a : b;
                if (!convexSide->getCollisionShape()->isConvex() || !meshSide->getCollisionShape()->isConcave())
                    return;
                const auto* convex = static_cast<const btConvexShape*>(convexSide->getCollisionShape());
                const auto* mesh = static_cast<const btConcaveShape*>(meshSide->getCollisionShape());
                const btScalar within = manifold->getContactBreakingThreshold();
                NearestTriangle nearest(*convex, convexSide->getWorldTransform(), meshSide->getWorldTransform(),
                                        within);
                btVector3 lo, hi;
                convex->getAabb(meshSide->getWorldTransform().inverse() * convexSide->getWorldTransform(), lo, hi);
                const btVector3 by(within, within, within);
                mesh->processAllTriangles(&nearest, lo - by, hi + by);
                if (!nearest.found)
                    return;
                // The result names the triangle on its own side; the point is
                // given as its manifold holds the pair, convex shape first.
                if (meshFirst)
                    result->setShapeIdentifiersA(nearest.part, nearest.index);
                else
                    result->setShapeIdentifiersB(nearest.part, nearest.index);
                result->addContactPoint(nearest.normal, nearest.onTriangle, nearest.distance);
            }
        };

        struct OffsetConvexConcaveCreateFunc final : public btCollisionAlgorithmCreateFunc
        {
            bool meshFirst;
            explicit OffsetConvexConcaveCreateFunc(bool first) : meshFirst(first) {}
            btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                           const btCollisionObjectWrapper* a,
                                                           const btCollisionObjectWrapper* b) override
            {
                void* block = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OffsetConvexConcaveAlgorithm));
                return new (block) OffsetConvexConcaveAlgorithm(ci, a, b, meshFirst);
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
        static OffsetConvexConcaveCreateFunc convexFirst(false), meshFirst(true);
        const int meshes[] = {TRIANGLE_MESH_SHAPE_PROXYTYPE, SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE,
                              TERRAIN_SHAPE_PROXYTYPE};
        for (int convex = 0; convex < CONCAVE_SHAPES_START_HERE; ++convex)
        {
            if (!btBroadphaseProxy::isConvex(convex))
                continue;
            for (int mesh : meshes)
            {
                dispatcher.registerCollisionCreateFunc(convex, mesh, &convexFirst);
                dispatcher.registerCollisionCreateFunc(mesh, convex, &meshFirst);
            }
        }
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
