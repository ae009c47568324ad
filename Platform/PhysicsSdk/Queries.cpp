/*
 * Answers ray, sweep, overlap and bounds queries by letting the broad phase offer objects and
 * testing their shapes one by one, inside the callbacks Bullet uses to ask about an object. A
 * collector goes with each ray, sweep and overlap: it screens a shape before the narrow test,
 * records the hit after it and, in finish, hands over the touches and closes the caller's
 * callback. Rays and sweeps are first clipped to the broad phase's bounds, and rays shorten their
 * reach as blocks are found. The body sweeps at the end run one convex sweep per convex shape and
 * merge the results.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

#include "Platform/PhysicsSdk/Actors.h"
#include "Platform/PhysicsSdk/BulletLayer.h"
#include "Platform/PhysicsSdk/PrimitiveRays.h"
#include "Platform/PhysicsSdk/Query.h"

namespace physicssdk::detail
{
    namespace
    {
        // The shapes of an actor as Bullet places them: child i of the body's
        // compound is shape i; a lone shape is the body's own.
        template <class Visit>
        void forEachQueryShape(const btCollisionObject& object, Visit&& visit)
        {
            auto* core = (ActorCore*)object.getUserPointer();
            // An object that carries no ActorCore has no shapes to offer and is passed over.
            if (!core)
                return;
            const btCollisionShape* bodyShape = object.getCollisionShape();
            const auto& shapes = core->shapes();
            // The pointers are compared because a single shape may also sit in a compound with a
            // transform of its own; that case belongs to the branch below.
            if (shapes.size() == 1 && bodyShape == shapes[0]->bulletShape())
                visit(*core, *shapes[0], 0, object.getWorldTransform());
            else if (bodyShape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
            {
                auto* compound = static_cast<const btCompoundShape*>(bodyShape);
                // The lesser of the two counts keeps i valid in both the compound and the shape
                // list.
                int n = std::min(compound->getNumChildShapes(), shapes.size());
                for (int i = 0; i < n; ++i)
                    if (!visit(*core, *shapes[i], i, object.getWorldTransform() * compound->getChildTransform(i)))
                        return;
            }
        }

        float hitDistanceOf(const LocationHit& hit) { return hit.distance; }
        // With 0 for every overlap, the first block found stays and no touch counts as lying
        // behind it.
        float hitDistanceOf(const OverlapHit&) { return 0.0f; }

        // One query's screening and bookkeeping: the closest block, the touches found.
        template <class Hit>
        class QueryHitCollector
        {
        public:
            QueryHitCollector(HitCallback<Hit>& out, const QueryFilterData& data, QueryFilterCallback* filter, const ActorCore* ignored)
                : m_Out(out), m_Data(data), m_Filter(filter), m_Ignored(ignored)
            {
                // Cleared up front, so a query that ends before testing a shape does not show the
                // results of an earlier one.
                out.hasBlock = false;
                out.nbTouches = 0;
            }

            bool stopped() const { return m_Stopped; }
            // FLT_MAX means that no block is known yet. Touches never shorten the reach, as those
            // in front of the block are still wanted.
            float reach() const { return m_Out.hasBlock ? m_BlockDistance : FLT_MAX; }

            QueryHitType screen(const ShapeImpl& shape, uint32_t& hitFlags) const
            {
                // A stopped collector answers None as well, so a caller that gets None still has
                // to ask stopped(). m_Ignored is null for queries that leave no actor out, and
                // then matches no shape.
                if (m_Stopped || !(shape.getFlags() & kShapeSceneQuery) || &shape.actor() == m_Ignored)
                    return QueryHitType::None;
                if (!(m_Data.flags & (shape.actor().isDynamic() ? kQueryDynamic : kQueryStatic)))
                    return QueryHitType::None;
                // Without a pre-filter, each shape that passes the flags counts as a block. The
                // filter is asked last, so it sees only shapes the query could report.
                QueryHitType type = QueryHitType::Block;
                if (m_Filter && (m_Data.flags & kQueryPreFilter))
                    type = m_Filter->preFilter(m_Data.data, &shape, &shape.actor().rigidOwner(), hitFlags);
                return blockOrTouch(type);
            }

            void accept(const Hit& hit, QueryHitType type, bool stopOnBlock)
            {
                // The post-filter's answer replaces the earlier type: a touch may become a block,
                // and None drops the hit. It goes through blockOrTouch again so that kQueryNoBlock
                // still holds.
                if (m_Filter && (m_Data.flags & kQueryPostFilter))
                    type = blockOrTouch(m_Filter->postFilter(m_Data.data, hit));
                float distance = hitDistanceOf(hit);
                if (type == QueryHitType::Block)
                {
                    // Strictly nearer, so of two blocks at one distance the first tested stays.
                    if (!m_Out.hasBlock || distance < m_BlockDistance)
                    {
                        m_Out.block = hit;
                        m_Out.hasBlock = true;
                        m_BlockDistance = distance;
                    }
                    // Only a block ends the query early; an any-hit query that has met just
                    // touches goes on.
                    if (stopOnBlock || (m_Data.flags & kQueryAnyHit))
                        m_Stopped = true;
                }
                else if (type == QueryHitType::Touch)
                    m_Touches.push_back(hit);
            }

            // Hands over the touches nearer than the block, a buffer at a time.
            bool finish()
            {
                // n counts what is in the buffer now, delivered what went out in all. With room
                // for 2 and five touches before the block, the loop sends two full buffers and the
                // step after it sends the fifth.
                uint32_t delivered = 0, n = 0;
                bool go = true;
                // Touches are compared with the block only now because its final distance is
                // unknown while shapes are still being tested. With maxNbTouches at 0 the loop
                // never runs, and only a block can make the result true.
                for (int i = 0; i < m_Touches.size() && go && m_Out.maxNbTouches; ++i)
                {
                    if (m_Out.hasBlock && hitDistanceOf(m_Touches[i]) > m_BlockDistance)
                        continue;
                    m_Out.touches[n++] = m_Touches[i];
                    ++delivered;
                    if (n == m_Out.maxNbTouches)
                    {
                        m_Out.nbTouches = n;
                        go = m_Out.processTouches(m_Out.touches, n);
                        // If the callback wants no more, n keeps its value, and go stops the last
                        // step from sending the same buffer again.
                        n = go ? 0 : n;
                    }
                }
                if (go && n)
                {
                    m_Out.nbTouches = n;
                    m_Out.processTouches(m_Out.touches, n);
                }
                // Reached even when nothing was tested, so the callback still learns that its
                // query is over.
                m_Out.finalizeQuery();
                return m_Out.hasBlock || delivered > 0;
            }

        private:
            QueryHitType blockOrTouch(QueryHitType type) const
            {
                // With blocks turned into touches, no hit shortens the query and no touch is
                // dropped for lying behind a block.
                if (type == QueryHitType::Block && (m_Data.flags & kQueryNoBlock))
                    return QueryHitType::Touch;
                return type;
            }

            // The callback and the filter data are held by reference, so both must outlive the
            // collector.
            HitCallback<Hit>& m_Out;
            const QueryFilterData& m_Data;
            QueryFilterCallback* m_Filter;
            const ActorCore* m_Ignored;
            btAlignedObjectArray<Hit> m_Touches;
            float m_BlockDistance = FLT_MAX;
            bool m_Stopped = false;
        };

        // triangle is -1 where the test names none, as for overlaps and for rays met by the
        // primitive tests.
        void fillQueryHit(QueryHit& hit, ShapeImpl& shape, int triangle)
        {
            hit.actor = &shape.actor().rigidOwner();
            hit.shape = &shape;
            hit.faceIndex = shapeFaceIndex(shape, triangle);
        }

        // ---- the segment of a ray or sweep inside the scene, in double so the
        // largest float or +inf never reach Bullet
        struct QuerySegment
        {
            // The clipped ends in world space. The two frames carry the same points without
            // rotation, in the form Bullet's single-object cast takes.
            btVector3 from, to;
            btTransform fromFrame, toFrame;
            // A fraction f along the clipped segment lies at start + length * f on the caller's
            // ray.
            double start = 0.0, length = 0.0;  // along the direction
        };

        bool clipQuerySegment(const btCollisionWorld& world, const Vec3& origin, const Vec3& dir, float distance, float grow,
                              bool clipStart, QuerySegment& out)
        {
            // NaN, a negative distance and an empty world end here. An infinite distance passes
            // and is cut to a finite one below by any axis the direction moves along.
            if (!finite(origin) || !finite(dir) || std::isnan(distance) || !(distance >= 0.0f) || world.getNumCollisionObjects() == 0)
                return false;
            btVector3 lo, hi;
            world.getBroadphase()->getBroadphaseAabb(lo, hi);
            double o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
            double t0 = 0.0, t1 = (double)distance;
            for (int a = 0; a < 3; ++a)
            {
                // One unit of room on each side, plus grow for a sweep, whose shape reaches beyond
                // the point being traced. Bounds from 0 to 10 with grow = 2 give a slab from -3 to
                // 13.
                double mn = (double)lo[a] - 1.0 - grow, mx = (double)hi[a] + 1.0 + grow;
                // Inverted, infinite or NaN bounds cannot cut the segment, so the query finds
                // nothing.
                if (!(mn <= mx) || !std::isfinite(mn) || !std::isfinite(mx))
                    return false;
                // A direction without a part along this axis never crosses the slab: the origin is
                // within it throughout or not at all.
                if (d[a] == 0.0)
                {
                    if (o[a] < mn || o[a] > mx)
                        return false;
                    continue;
                }
                // From x = -100 along +x, a slab from -1 to 11 gives ta = 99 and tb = 111, so an
                // infinite ray becomes start = 99 and length = 12.
                double ta = (mn - o[a]) / d[a], tb = (mx - o[a]) / d[a];
                if (ta > tb)
                    std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
            }
            // Bounds behind the origin, or farther away than the distance, end here as well.
            if (t0 > t1)
                return false;
            // A sweep keeps its true start, because the shape may already overlap something there
            // and its distances are counted from the pose. Only its far end is cut.
            if (!clipStart)
                t0 = 0.0;
            out.start = t0;
            out.length = t1 - t0;
            out.from = btVector3(btScalar(o[0] + d[0] * t0), btScalar(o[1] + d[1] * t0), btScalar(o[2] + d[2] * t0));
            out.to = btVector3(btScalar(o[0] + d[0] * t1), btScalar(o[1] + d[1] * t1), btScalar(o[2] + d[2] * t1));
            out.fromFrame.setIdentity();
            out.fromFrame.setOrigin(out.from);
            out.toFrame.setIdentity();
            out.toFrame.setOrigin(out.to);
            return true;
        }

        // ---- rays
        struct QueryRayProbe final : btCollisionWorld::RayResultCallback
        {
            // Must be set before the cast: it turns a normal given in the shape's space into a
            // world one.
            btTransform frame;
            btVector3 normal{0, 0, 0};
            int triangle = -1;
            bool hit = false;
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
            {
                hit = true;
                // Lowering the fraction makes the cast look only for nearer hits from here on, so
                // the last hit reported for a mesh is its closest.
                m_closestHitFraction = r.m_hitFraction;
                normal = normalInWorldSpace ? r.m_hitNormalLocal : frame.getBasis() * r.m_hitNormalLocal;
                triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                return m_closestHitFraction;
            }
        };

        // The part of the segment a hit may still lie on: up to the closest
        // block, with a little room so that a hit at the block's distance stays.
        btScalar queryReachFraction(const QuerySegment& seg, const QueryHitCollector<RaycastHit>& collector)
        {
            // A block at 30 with start = 10 and length = 40 gives 0.5, which the slack raises to
            // about 0.5000006. The absolute part of the slack still counts when the fraction is 0.
            // The length must be above 0, which the caller checks.
            double fraction = ((double)collector.reach() - seg.start) / seg.length;
            return btScalar(std::min(1.0, std::max(0.0, fraction) * (1.0 + 1e-6) + 1e-7));
        }

        constexpr double kQueryReachSlack = 0.1;

        // Whether the segment enters the object's box only beyond the closest
        // block found: none of its shapes can then be nearer, and their narrow
        // tests (most of a ray's cost) are skipped. The box is the shapes' own
        // at the object's pose now, since the broad phase's lags a resize or
        // move until the next step.
        bool queryObjectBeyondReach(const QuerySegment& seg, const btVector3& inverse, const unsigned int signs[3],
                                    const btCollisionObject& object, const QueryHitCollector<RaycastHit>& collector)
        {
            // Without a block there is nothing to be beyond, and a segment of no length has no
            // order along it.
            if (!(collector.reach() < FLT_MAX) || !(seg.length > 0.0))
                return false;
            btVector3 bounds[2];
            object.getCollisionShape()->getAabb(object.getWorldTransform(), bounds[0], bounds[1]);
            btScalar entry = 0;
            // A box the ray misses is not judged here; the object goes on to the tests of its
            // shapes.
            if (!btRayAabb2(seg.from, inverse, signs, bounds, entry, 0, 1))
                return false;
            // Bullet's ray casts may place a hit a little in front of the
            // surface: only a box entered clearly beyond the block is skipped.
            double reach = (double)collector.reach();
            // With a block at 10 the slack is max(0.1, 0.001) = 0.1: a box entered at 10.05 is
            // still tested, one entered at 10.2 is skipped. The relative part takes over once the
            // block is farther than 1000.
            return seg.start + seg.length * (double)entry > reach + std::max(kQueryReachSlack, reach * 1e-4);
        }

        void querySegmentInverse(const QuerySegment& seg, btVector3& inverse, unsigned int signs[3])
        {
            // The whole segment is inverted rather than a unit direction, so btRayAabb2 yields
            // entries as fractions of the segment, in keeping with the limits 0 and 1 its callers
            // pass.
            btVector3 d = seg.to - seg.from;
            // The large value stands in for a division by zero: a start within that slab is left
            // unbounded by it, and one outside it misses.
            for (int a = 0; a < 3; ++a)
                inverse[a] = d[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / d[a];
            // signs picks the corner met first on an axis: 1 takes the upper bound, for a ray
            // heading down that axis.
            for (int a = 0; a < 3; ++a)
                signs[a] = inverse[a] < 0;
        }

        // Tests one shape of an object at its frame, if the collector lets it through.
        bool rayTestQueryShape(btCollisionObject* object, ShapeImpl& shape, const btTransform& frame, const QuerySegment& seg,
                               uint32_t hitFlags, QueryHitCollector<RaycastHit>& collector)
        {
            // A copy, because screen hands it to the filter by way of a reference, and whatever
            // changes there must end with this shape.
            uint32_t flags = hitFlags;
            QueryHitType type = collector.screen(shape, flags);
            // None may mean that this shape is left out or that the query is over. True asks for
            // the next shape, so the answer comes from stopped().
            if (type == QueryHitType::None)
                return !collector.stopped();
            QueryRayProbe probe;
            probe.frame = frame;
            // Only the Bullet cast below reads this flag. Triangles are met from behind only when
            // kHitMeshBothSides asks for it.
            probe.m_flags = (flags & kHitMeshBothSides) ? 0u : (unsigned)btTriangleRaycastCallback::kF_FilterBackfaces;
            // Nothing beyond the closest block is reported: Bullet's casts give up early past it.
            if (collector.reach() < FLT_MAX && seg.length > 0.0)
                probe.m_closestHitFraction = queryReachFraction(seg, collector);
            // Primitives and hulls are met where their surface is; the rest through Bullet.
            btVector3 localNormal;
            // Moving both ends into the shape's frame leaves fractions as they are, so
            // m_closestHitFraction can serve as limit and result for the exact tests and for
            // Bullet's cast alike.
            const btVector3 localFrom = frame.invXform(seg.from), localTo = frame.invXform(seg.to);
            const GeometryHolder geometry = shape.getGeometry();
            PrimitiveRay met = rayPrimitive(geometry, localFrom, localTo, probe.m_closestHitFraction, localNormal);
            // A hull comes out of rayPrimitive as NotPrimitive with the fraction untouched, and is
            // then tested by its faces. If convexMeshFaces gives null, NotPrimitive stands and the
            // hull goes to Bullet.
            if (geometry.getType() == GeometryType::ConvexMesh)
                if (const btConvexPolyhedron* hull = convexMeshFaces(*shape.bulletShape()))
                    met = rayHullFaces(*hull, shape.bulletShape()->getMargin(), localFrom, localTo,
                                       probe.m_closestHitFraction, localNormal);
            switch (met)
            {
                // Nothing was accepted, so the collector cannot have stopped since it let this
                // shape through.
                case PrimitiveRay::Miss: return true;
                case PrimitiveRay::Hit:
                    probe.hit = true;
                    probe.normal = frame.getBasis() * localNormal;
                    break;
                case PrimitiveRay::NotPrimitive:
                    // The child shape is cast at its own world frame, never the compound as a
                    // whole, so the hit belongs to a known ShapeImpl.
                    btCollisionWorld::rayTestSingle(seg.fromFrame, seg.toFrame, object, shape.bulletShape(), frame,
                                                    probe);
                    break;
            }
            if (!probe.hit)
                return true;
            RaycastHit hit;
            fillQueryHit(hit, shape, probe.triangle);
            // Of the flags, only those that name parts of the result are passed on with the hit.
            hit.flags = flags & (kHitPosition | kHitNormal | kHitDistance | kHitUv);
            // start puts back what was clipped off in front: with start = 99, length = 12 and a
            // fraction of 0.25 the distance is 102.
            hit.distance = float(seg.start + seg.length * probe.m_closestHitFraction);
            hit.position = fromBt(seg.from.lerp(seg.to, probe.m_closestHitFraction));
            // A zero normal is handed on as it is, since normalising it would divide by zero.
            btVector3 n = probe.normal.fuzzyZero() ? probe.normal : probe.normal.normalized();
            hit.normal = fromBt(n);
            // u and v are worked out from the hit point in the shape's own frame, hence the way
            // back through invXform.
            if (flags & kHitUv)
                shapeTriangleUv(shape, probe.triangle, frame.invXform(seg.from.lerp(seg.to, probe.m_closestHitFraction)), hit.u, hit.v);
            // A later shape may still hold a nearer block, so a ray does not stop at its first one
            // unless the query's own flags say so.
            collector.accept(hit, type, false);
            return !collector.stopped();
        }

        // Tests each shape of one object the collector lets through.
        void rayTestQueryObject(btCollisionObject* object, const QuerySegment& seg, uint32_t hitFlags,
                                QueryHitCollector<RaycastHit>& collector)
        {
            forEachQueryShape(*object, [&](ActorCore&, ShapeImpl& shape, int, const btTransform& frame) {
                return rayTestQueryShape(object, shape, frame, seg, hitFlags, collector);
            });
        }

        // A shape's frame as its object places it.
        bool queryShapeFrame(ShapeImpl& shape, btTransform& frame)
        {
            bool found = false;
            // Walks the body's shapes until it meets this one. A shape that its body's Bullet
            // shape does not place gives false and leaves frame as it was.
            forEachQueryShape(shape.actor().body(), [&](ActorCore&, ShapeImpl& visited, int, const btTransform& placed) {
                if (&visited != &shape)
                    return true;
                frame = placed;
                found = true;
                return false;
            });
            return found;
        }

        struct QueryRayCandidates final : btCollisionWorld::RayResultCallback
        {
            const QuerySegment* seg;
            btVector3 inverse;
            unsigned int signs[3];
            uint32_t hitFlags;
            QueryHitCollector<RaycastHit>* collector;
            // Bullet asks this for an object whose broad-phase box the ray crosses, and the whole
            // test is done within the question. The false answer keeps Bullet from casting against
            // the object a second time. Its own closest fraction is therefore never lowered, and
            // it is the reach test that turns away objects behind the block.
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                auto* object = (btCollisionObject*)proxy->m_clientObject;
                if (!collector->stopped() && !queryObjectBeyondReach(*seg, inverse, signs, *object, *collector))
                    rayTestQueryObject(object, *seg, hitFlags, *collector);
                return false;  // tested above, shape by shape
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1.0f; }
        };

        // Broad-phase boxes crossing a segment, gathered without the broad
        // phase's shared ray stack.
        struct QueryRayBoxes final : btBroadphaseAabbCallback
        {
            const QuerySegment* seg;
            btVector3 inverse;
            unsigned int signs[3];
            uint32_t hitFlags;
            QueryHitCollector<RaycastHit>* collector;
            bool process(const btBroadphaseProxy* proxy) override
            {
                // The broad phase is asked about the box around the whole segment, which for a
                // slanting ray may hold many objects the segment never comes near. This test drops
                // them before their shapes are looked at.
                btVector3 bounds[2] = {proxy->m_aabbMin, proxy->m_aabbMax};
                btScalar lambda = 0;
                if (!btRayAabb2(seg->from, inverse, signs, bounds, lambda, 0, 1))
                    return true;
                auto* object = (btCollisionObject*)proxy->m_clientObject;
                if (queryObjectBeyondReach(*seg, inverse, signs, *object, *collector))
                    return true;
                rayTestQueryObject(object, *seg, hitFlags, *collector);
                // False asks the broad phase to end its walk. Should it offer more boxes all the
                // same, screen turns their shapes away.
                return !collector->stopped();
            }
        };

        // The scene-query shapes of the broad-phase boxes a box query meets.
        struct QueryBoundsShapes final : btBroadphaseAabbCallback
        {
            uint32_t queryFlags;
            ShapeVisitor* visitor;
            bool stopped = false;
            bool process(const btBroadphaseProxy* proxy) override
            {
                // Only the object's broad-phase box has been compared with the bounds. The shapes
                // of a compound are therefore visited together, including those that lie outside
                // the bounds themselves.
                auto* object = (const btCollisionObject*)proxy->m_clientObject;
                forEachQueryShape(*object, [&](ActorCore& core, ShapeImpl& shape, int, const btTransform&) {
                    if (!(queryFlags & (core.isDynamic() ? kQueryDynamic : kQueryStatic)) || !(shape.getFlags() & kShapeSceneQuery))
                        return true;
                    stopped = !visitor->visit(shape);
                    return !stopped;
                });
                return !stopped;
            }
        };

        // ---- overlaps
        // A sweep starts inside a shape only where the two overlap deeper than
        // rounding: a shape it merely touches (a character's foot on its
        // ground) is cast against like any other, so moving away is free.
        constexpr btScalar kSweepStartOverlap = 1e-5f;

        struct QueryTouchResult final : btManifoldResult
        {
            bool touching = false;
            btScalar deeperThan = 0;
            QueryTouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
            void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
            {
                // Bullet's depth is a signed distance, negative where shapes overlap. With
                // deeperThan at 1e-5 a depth of -0.001 touches and one of 0 does not; with
                // deeperThan at 0, bare contact is enough.
                if (depth <= -deeperThan)
                    touching = true;
            }
        };

        bool queryShapesTouch(btCollisionDispatcher& dispatcher, const btDispatcherInfo& info,
                              const btCollisionObject& queryObject, const btCollisionObject& object,
                              const btCollisionShape& shape, int index, const btTransform& frame,
                              btScalar deeperThan = 0)
        {
            // Both sides are wrapped by hand without a parent, so a child of a compound is tested
            // alone, at its own world frame.
            btCollisionObjectWrapper a(nullptr, queryObject.getCollisionShape(), &queryObject, queryObject.getWorldTransform(), -1, -1);
            btCollisionObjectWrapper b(nullptr, &shape, &object, frame, -1, index);
            btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
            // A pair of shape types without an algorithm counts as not touching.
            if (!algorithm)
                return false;
            QueryTouchResult result(&a, &b);
            result.deeperThan = deeperThan;
            // A threshold of 0 asks for contacts, not for the closest points of shapes that lie
            // apart.
            result.m_closestPointDistanceThreshold = 0;
            algorithm->processCollision(&a, &b, info, &result);
            // The algorithm was built in memory the dispatcher handed out, so it is destroyed in
            // place and the memory given back. Using delete would pass that memory to the wrong
            // allocator.
            algorithm->~btCollisionAlgorithm();
            dispatcher.freeCollisionAlgorithm(algorithm);
            return result.touching;
        }

        struct QueryOverlapCandidates final : btCollisionWorld::ContactResultCallback
        {
            btCollisionDispatcher* dispatcher;
            const btDispatcherInfo* info;
            const btCollisionObject* queryObject;
            QueryHitCollector<OverlapHit>* collector;
            // Does the narrow tests itself and answers false throughout, as the ray candidates do,
            // so contactTest reports no contacts of its own.
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                auto* object = (btCollisionObject*)proxy->m_clientObject;
                if (object == queryObject || collector->stopped())
                    return false;
                forEachQueryShape(*object, [&](ActorCore&, ShapeImpl& shape, int index, const btTransform& frame) {
                    uint32_t flags = 0;
                    QueryHitType type = collector->screen(shape, flags);
                    // screen runs before the narrow test, so the user's pre-filter is also asked
                    // about shapes that then turn out not to touch.
                    if (type != QueryHitType::None && queryShapesTouch(*dispatcher, *info, *queryObject, *object, *shape.bulletShape(), index, frame))
                    {
                        OverlapHit hit;
                        fillQueryHit(hit, shape, -1);
                        // Overlaps have no nearer or farther, so the first block settles the query
                        // and the rest need no test.
                        collector->accept(hit, type, true);
                    }
                    return !collector->stopped();
                });
                return false;
            }
            btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override
            {
                return 0;
            }
        };

        // ---- sweeps
        struct QuerySweepProbe final : btCollisionWorld::ConvexResultCallback
        {
            btTransform frame;
            btVector3 normal{0, 0, 0}, point{0, 0, 0};
            int triangle = -1;
            bool hit = false;
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
            {
                // One cast may report several hits, as on a mesh. A farther one changes nothing,
                // and the fraction kept so far is returned.
                if (r.m_hitFraction > m_closestHitFraction)
                    return m_closestHitFraction;
                m_closestHitFraction = r.m_hitFraction;
                normal = normalInWorldSpace ? r.m_hitNormalLocal : frame.getBasis() * r.m_hitNormalLocal;
                point = r.m_hitPointLocal;
                triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                hit = true;
                return m_closestHitFraction;
            }
        };

        struct QuerySweepCandidates final : btCollisionWorld::ConvexResultCallback
        {
            btCollisionDispatcher* dispatcher;
            const btDispatcherInfo* info;
            const btCollisionObject* startObject;  // the geometry at its start, for the overlap test
            const btConvexShape* castShape;
            // The two poses share one rotation. to has its origin at the clipped end of the
            // segment, so a hit's fraction is a fraction of seg->length.
            btTransform from, to;
            const QuerySegment* seg;
            Vec3 direction;
            uint32_t hitFlags;
            QueryHitCollector<SweepHit>* collector;
            bool needsCollision(btBroadphaseProxy* proxy) const override
            {
                auto* object = (btCollisionObject*)proxy->m_clientObject;
                if (collector->stopped())
                    return false;
                forEachQueryShape(*object, [&](ActorCore&, ShapeImpl& shape, int index, const btTransform& frame) {
                    // As with rays, each shape gets its own copy for the filter to work on.
                    uint32_t flags = hitFlags;
                    QueryHitType type = collector->screen(shape, flags);
                    if (type == QueryHitType::None)
                        return !collector->stopped();
                    SweepHit hit;
                    hit.flags = flags & (kHitPosition | kHitNormal | kHitDistance);
                    // Bullet's casts miss what they start in: such shapes are met at once.
                    if (queryShapesTouch(*dispatcher, *info, *startObject, *object, *shape.bulletShape(), index, frame,
                                         kSweepStartOverlap))
                    {
                        fillQueryHit(hit, shape, -1);
                        hit.distance = 0.0f;
                        // No surface was met on the way, so the hit is made up from the sweep
                        // itself: its own starting point, and a normal straight back against the
                        // motion.
                        hit.position = fromBt(from.getOrigin());
                        hit.normal = Vec3(-direction.x, -direction.y, -direction.z);
                        collector->accept(hit, type, false);
                        return !collector->stopped();
                    }
                    QuerySweepProbe probe;
                    probe.frame = frame;
                    // A new probe starts at the full fraction, so unlike a ray's test this cast is
                    // not shortened by the closest block. A hit behind it is sorted out by the
                    // collector: a block in accept, a touch in finish.
                    btCollisionWorld::objectQuerySingle(castShape, from, to, object, shape.bulletShape(), frame, probe, 0);
                    if (!probe.hit)
                        return true;
                    fillQueryHit(hit, shape, probe.triangle);
                    // The front of a sweep is never clipped, so seg->start is 0 and has no part in
                    // the distance.
                    hit.distance = float(seg->length * probe.m_closestHitFraction);
                    hit.position = fromBt(probe.point);
                    hit.normal = fromBt(probe.normal.fuzzyZero() ? probe.normal : probe.normal.normalized());
                    collector->accept(hit, type, false);
                    return !collector->stopped();
                });
                return false;
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override { return 1.0f; }
        };

        // A temporary Bullet shape for a query geometry: spheres, boxes, capsules.
        btConvexShape* createQueryShape(const Geometry& geometry)
        {
            // The result is a new shape that the caller must delete. It is null for other geometry
            // types and for sizes that isGeometryValid turns down, and both callers then find
            // nothing.
            switch (geometry.getType())
            {
                case GeometryType::Sphere:
                case GeometryType::Box:
                case GeometryType::Capsule:
                    if (isGeometryValid(geometry))
                        return static_cast<btConvexShape*>(createBulletShape(geometry));
                    return nullptr;
                default: return nullptr;
            }
        }

        // Half the diagonal of the shape's box in this pose: a 2 by 2 by 2 box without rotation
        // gives sqrt(12) / 2, about 1.73. A sweep widens the scene's bounds by it, so that a shape
        // whose centre passes outside them can still meet what is inside.
        btScalar queryShapeReach(const btCollisionShape& shape, const btTransform& pose)
        {
            btVector3 lo, hi;
            shape.getAabb(pose, lo, hi);
            return (hi - lo).length() * 0.5f;
        }
    }

    // Goes through the broad phase's shared ray stack, so two of these must not run on one scene
    // at the same time; the concurrent variants below avoid that stack.
    bool SceneImpl::raycast(const Vec3& origin, const Vec3& unitDir, float distance, RaycastCallback& hits, uint32_t hitFlags,
                            const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const
    {
        QueryHitCollector<RaycastHit> collector(hits, filterData, filterCallback, nullptr);
        QuerySegment seg;
        if (clipQuerySegment(*m_World, origin, unitDir, distance, 0.0f, true, seg))
        {
            QueryRayCandidates candidates;
            candidates.seg = &seg;
            querySegmentInverse(seg, candidates.inverse, candidates.signs);
            candidates.hitFlags = hitFlags;
            candidates.collector = &collector;
            m_World->rayTest(seg.from, seg.to, candidates);
        }
        return collector.finish();
    }

    bool SceneImpl::raycastClosestConcurrent(const Vec3& origin, const Vec3& unitDir, float distance, RaycastHit& hit,
                                             uint32_t hitFlags, const QueryFilterData& filterData,
                                             QueryFilterCallback* filterCallback) const
    {
        // The result is gathered in a buffer of this call's own. hit is written only when there is
        // a block and otherwise keeps its old value; touches alone count as nothing found.
        RaycastBuffer buffer;
        QueryHitCollector<RaycastHit> collector(buffer, filterData, filterCallback, nullptr);
        QuerySegment seg;
        if (clipQuerySegment(*m_World, origin, unitDir, distance, 0.0f, true, seg))
        {
            QueryRayBoxes boxes;
            boxes.seg = &seg;
            querySegmentInverse(seg, boxes.inverse, boxes.signs);
            boxes.hitFlags = hitFlags;
            boxes.collector = &collector;
            // The box around the segment, with its corners sorted per axis: from (5, 0, 0) to (1,
            // 2, 0) gives lo = (1, 0, 0) and hi = (5, 2, 0).
            btVector3 lo = seg.from, hi = seg.from;
            lo.setMin(seg.to);
            hi.setMax(seg.to);
            // The broad phase's box walk keeps its stack per call.
            const_cast<btBroadphaseInterface*>(m_World->getBroadphase())->aabbTest(lo, hi, boxes);
        }
        collector.finish();
        if (!buffer.hasBlock)
            return false;
        hit = buffer.block;
        return true;
    }

    bool SceneImpl::raycastShapesConcurrent(Shape* const* shapes, uint32_t count, const Vec3& origin, const Vec3& unitDir,
                                            float distance, RaycastHit& hit, uint32_t hitFlags, const QueryFilterData& filterData,
                                            QueryFilterCallback* filterCallback) const
    {
        RaycastBuffer buffer;
        QueryHitCollector<RaycastHit> collector(buffer, filterData, filterCallback, nullptr);
        QuerySegment seg;
        if (shapes && count && clipQuerySegment(*m_World, origin, unitDir, distance, 0.0f, true, seg))
        {
            btVector3 inverse;
            unsigned int signs[3];
            querySegmentInverse(seg, inverse, signs);
            for (uint32_t i = 0; i < count && !collector.stopped(); ++i)
            {
                auto* shape = static_cast<ShapeImpl*>(shapes[i]);
                btTransform frame;
                // Null entries, shapes whose actor is not in this scene and shapes their body does
                // not place are passed over without an error. The scene is checked before the body
                // is walked.
                if (!shape || shape->actor().scene() != this || !queryShapeFrame(*shape, frame))
                    continue;
                btVector3 bounds[2];
                // The broad phase has no part in choosing these shapes, so a box at the shape's
                // present frame stands in as the cheap first test.
                shape->bulletShape()->getAabb(frame, bounds[0], bounds[1]);
                btScalar entry = 0;
                if (!btRayAabb2(seg.from, inverse, signs, bounds, entry, 0, 1))
                    continue;
                // Query flags and filters apply here as in a ray through the whole scene, and a
                // block on an earlier shape shortens the cast against the later ones.
                rayTestQueryShape(&shape->actor().body(), *shape, frame, seg, hitFlags, collector);
            }
        }
        collector.finish();
        if (!buffer.hasBlock)
            return false;
        hit = buffer.block;
        return true;
    }

    void SceneImpl::shapesInBoundsConcurrent(const Bounds3& bounds, uint32_t queryFlags, ShapeVisitor& visitor) const
    {
        if (!finite(bounds.minimum) || !finite(bounds.maximum) || m_World->getNumCollisionObjects() == 0)
            return;
        QueryBoundsShapes shapes;
        shapes.queryFlags = queryFlags;
        // The visitor runs in the middle of the broad phase's walk, so it must not add objects to
        // the scene or take them out.
        shapes.visitor = &visitor;
        const_cast<btBroadphaseInterface*>(m_World->getBroadphase())->aabbTest(toBt(bounds.minimum), toBt(bounds.maximum), shapes);
    }

    bool SceneImpl::sweepConvex(const btConvexShape& shape, const Pose& pose, const Vec3& unitDir, float distance, SweepCallback& hits,
                                uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filterCallback,
                                const ActorCore* ignored) const
    {
        // Made before the pose is checked, so that an invalid pose also clears the result and
        // closes the callback.
        QueryHitCollector<SweepHit> collector(hits, filterData, filterCallback, ignored);
        if (!validPose(pose))
            return collector.finish();
        btTransform start = toBt(pose);
        QuerySegment seg;
        if (clipQuerySegment(*m_World, pose.p, unitDir, distance, queryShapeReach(shape, start), false, seg))
        {
            // Serves only the overlap test at the start. It is never added to the world and does
            // not own the shape, which stays the caller's.
            btCollisionObject startObject;
            startObject.setCollisionShape(const_cast<btConvexShape*>(&shape));
            startObject.setWorldTransform(start);
            QuerySweepCandidates candidates;
            candidates.dispatcher = m_CollisionDispatcher;
            candidates.info = &m_World->getDispatchInfo();
            candidates.startObject = &startObject;
            candidates.castShape = &shape;
            candidates.from = start;
            candidates.to = btTransform(start.getBasis(), seg.to);
            candidates.seg = &seg;
            candidates.direction = unitDir;
            candidates.hitFlags = hitFlags;
            candidates.collector = &collector;
            m_World->convexSweepTest(&shape, candidates.from, candidates.to, candidates, 0);
        }
        return collector.finish();
    }

    bool SceneImpl::sweep(const Geometry& geometry, const Pose& pose, const Vec3& unitDir, float distance, SweepCallback& hits,
                          uint32_t hitFlags, const QueryFilterData& filterData, QueryFilterCallback* filterCallback) const
    {
        btConvexShape* shape = createQueryShape(geometry);
        if (!shape)
        {
            // A collector that is given nothing still clears the result and closes the callback,
            // so an unsupported geometry looks like a sweep that met nothing.
            QueryHitCollector<SweepHit> nothing(hits, filterData, filterCallback, nullptr);
            return nothing.finish();
        }
        bool any = sweepConvex(*shape, pose, unitDir, distance, hits, hitFlags, filterData, filterCallback, nullptr);
        // The hits name the scene's shapes and not this one, so it can go before the caller reads
        // them.
        delete shape;
        return any;
    }

    bool SceneImpl::overlap(const Geometry& geometry, const Pose& pose, OverlapCallback& hits, const QueryFilterData& filterData,
                            QueryFilterCallback* filterCallback) const
    {
        QueryHitCollector<OverlapHit> collector(hits, filterData, filterCallback, nullptr);
        // An invalid pose is caught before a shape is made. With a null shape the test is skipped,
        // and the delete below does nothing.
        btConvexShape* shape = validPose(pose) ? createQueryShape(geometry) : nullptr;
        if (shape && m_World->getNumCollisionObjects() > 0)
        {
            btCollisionObject queryObject;
            queryObject.setCollisionShape(shape);
            queryObject.setWorldTransform(toBt(pose));
            QueryOverlapCandidates candidates;
            candidates.dispatcher = m_CollisionDispatcher;
            candidates.info = &m_World->getDispatchInfo();
            candidates.queryObject = &queryObject;
            candidates.collector = &collector;
            m_World->contactTest(&queryObject, candidates);
        }
        delete shape;
        return collector.finish();
    }
}

namespace physicssdk
{
    namespace
    {
        // Every sweepable shape of the body, swept through `visit(shape index, hits)`.
        template <class Visit>
        bool sweepBodyShapes(RigidBody& body, Scene& scene, const Vec3& unitDir, float distance, uint32_t hitFlags,
                             const QueryFilterData& filterData, QueryFilterCallback* filterCallback, Visit&& visit)
        {
            detail::ActorCore& core = detail::coreOf(body);
            auto& sceneImpl = static_cast<detail::SceneImpl&>(scene);
            // A body outside this scene sweeps nothing, and visit is never called. The callers set
            // their results to not found beforehand.
            if (core.scene() != &sceneImpl)
                return false;
            Pose bodyPose = core.getGlobalPose();
            btTransform actorFrame = detail::toBt(bodyPose);
            const auto& shapes = core.shapes();
            for (int i = 0; i < shapes.size(); ++i)
            {
                btCollisionShape* shape = shapes[i]->bulletShape();
                // Only convex shapes can be cast. The others are skipped but still counted by i,
                // so the index given to visit is the one in the actor's shape list.
                if (!shape->isConvex())
                    continue;
                // The body's pose comes first, then the shape's: an unrotated body at x = 10 with
                // a shape at a local x of 2 sweeps it from x = 12.
                Pose pose = detail::fromBt(actorFrame * detail::toBt(shapes[i]->getLocalPose()));
                // visit is handed a function that runs the sweep, so it chooses the callback to
                // fill and says whether the next shape is swept. core goes along as the ignored
                // actor; otherwise the body's own shapes would be met at distance 0.
                if (!visit((uint32_t)i, [&](SweepCallback& hits) {
                        return sceneImpl.sweepConvex(*static_cast<btConvexShape*>(shape), pose, unitDir, distance, hits, hitFlags,
                                                     filterData, filterCallback, &core);
                    }))
                    return false;
            }
            return true;
        }

        class BodySweepTouches final : public SweepCallback
        {
        public:
            // Touches arrive in batches of up to 64 and are copied on to the caller's arrays. The
            // base receives the address of m_Buffer before that member is constructed, so its
            // constructor may keep the address but must not use what it points to.
            BodySweepTouches(SweepHit* out, uint32_t* indices, uint32_t capacity) : SweepCallback(m_Buffer, 64), m_Out(out), m_Indices(indices), m_Capacity(capacity) {}
            bool processTouches(const SweepHit* buffer, uint32_t count) override
            {
                for (uint32_t i = 0; i < count; ++i)
                {
                    // Overflow means that a touch came with no room left, not that the arrays are
                    // full: exactly 3 touches with a capacity of 3 leave it false.
                    if (written >= m_Capacity)
                    {
                        overflow = true;
                        return false;
                    }
                    // Either array may be null. written still counts on, and the capacity holds
                    // all the same.
                    if (m_Out)
                        m_Out[written] = buffer[i];
                    if (m_Indices)
                        m_Indices[written] = shapeIndex;
                    ++written;
                }
                return true;
            }
            // Set before each sweep, as a hit does not tell which of the body's shapes was moving.
            uint32_t shapeIndex = 0;
            // written and overflow run on across all of the body's shapes, while the collector
            // clears hasBlock at the start of each sweep.
            uint32_t written = 0;
            bool overflow = false;

        private:
            SweepHit m_Buffer[64];
            SweepHit* m_Out;
            uint32_t* m_Indices;
            uint32_t m_Capacity;
        };
    }

    bool linearSweepSingle(RigidBody& body, Scene& scene, const Vec3& unitDir, float distance, uint32_t hitFlags, SweepHit& closestHit,
                           uint32_t& shapeIndex, const QueryFilterData& filterData, QueryFilterCallback* filterCallback)
    {
        bool found = false;
        sweepBodyShapes(body, scene, unitDir, distance, hitFlags, filterData, filterCallback, [&](uint32_t index, auto&& run) {
            // A new buffer for each shape. closestHit and shapeIndex are written only for a block,
            // so they keep their old values when nothing is found.
            SweepBuffer hits;
            run(hits);
            // found guards the first comparison, because closestHit holds no distance of this
            // sweep until then. At equal distances the lower shape index stays.
            if (hits.hasBlock && (!found || hits.block.distance < closestHit.distance))
            {
                closestHit = hits.block;
                shapeIndex = index;
                found = true;
            }
            return true;
        });
        return found;
    }

    uint32_t linearSweepMultiple(RigidBody& body, Scene& scene, const Vec3& unitDir, float distance, uint32_t hitFlags,
                                 SweepHit* touchHits, uint32_t* touchShapeIndices, uint32_t touchCapacity, SweepHit& block,
                                 int32_t& blockShapeIndex, bool& overflow, const QueryFilterData& filterData,
                                 QueryFilterCallback* filterCallback)
    {
        BodySweepTouches touches(touchHits, touchShapeIndices, touchCapacity);
        // -1 means no block, in which case block is left as it was. It is set before the sweep,
        // which may end without visiting a shape.
        blockShapeIndex = -1;
        sweepBodyShapes(body, scene, unitDir, distance, hitFlags, filterData, filterCallback, [&](uint32_t index, auto&& run) {
            touches.shapeIndex = index;
            // The touches handed over are limited by the block this one shape met, not by the
            // nearest block of the whole body.
            run(touches);
            if (touches.hasBlock && (blockShapeIndex < 0 || touches.block.distance < block.distance))
            {
                block = touches.block;
                blockShapeIndex = (int32_t)index;
            }
            // The current shape's block has been taken before an overflow ends the loop. Shapes
            // after it are not swept, so block is then the nearest among those that were.
            return !touches.overflow;
        });
        overflow = touches.overflow;
        return touches.written;
    }
}
