#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <LinearMath/btTransformUtil.h>

#include "Platform/PhysicsSdk/BulletLayer.h"

// Continuous detection: a body that asks for it (and the pair's filter verdict
// says swept contacts) is swept along the motion its step would make before
// the narrow phase runs. Each surface met on the way becomes a contact point
// at its distance ahead, in a manifold of the world's predictive list: the
// solver lets the body close that distance and no more, Bullet unites the
// pair's islands and frees the manifold at the next step.
namespace physicssdk::detail
{
    namespace
    {
        // The shapes of an actor as Bullet places them, walked as the queries
        // walk them: child i of the body's compound is shape i; a lone shape
        // is the body's own. `visit(actor, shape, index, world frame)` returns
        // false to stop. Queries.cpp keeps a copy of its own: one shared
        // header changed how its ray loops compiled, 3-5 % slower.
        template<class Visit>
        void forEachBodyShape(const btCollisionObject& object, Visit&& visit)
        {
            auto* core = (ActorCore*)object.getUserPointer();
            if (!core)
                return;
            const btCollisionShape* bodyShape = object.getCollisionShape();
            const auto& shapes = core->shapes();
            if (shapes.size() == 1 && bodyShape == shapes[0]->bulletShape())
                visit(*core, *shapes[0], 0, object.getWorldTransform());
            else if (bodyShape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
            {
                auto* compound = static_cast<const btCompoundShape*>(bodyShape);
                int n = std::min(compound->getNumChildShapes(), shapes.size());
                for (int i = 0; i < n; ++i)
                    if (!visit(*core, *shapes[i], i, object.getWorldTransform() * compound->getChildTransform(i)))
                        return;
            }
        }

        // Below a third of its smallest half extent a step cannot carry a
        // body through anything the discrete contacts would miss.
        btScalar sweptMotionThreshold(const btCollisionShape& shape)
        {
            btVector3 lo, hi;
            shape.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 half = (hi - lo) * btScalar(0.5);
            return std::max(btScalar(1e-3), half[half.minAxis()] / btScalar(3));
        }

        struct SweptProbe final : btCollisionWorld::ConvexResultCallback
        {
            btTransform frame;
            btVector3 normal{0, 0, 0}, point{0, 0, 0};
            bool hit = false;
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
            {
                if (r.m_hitFraction > m_closestHitFraction)
                    return m_closestHitFraction;
                m_closestHitFraction = r.m_hitFraction;
                normal = normalInWorldSpace ? r.m_hitNormalLocal : frame.getBasis() * r.m_hitNormalLocal;
                point = r.m_hitPointLocal;
                hit = true;
                return m_closestHitFraction;
            }
        };

        // The nearest surfaces a body meets on one step's way, at most.
        constexpr int kMaxSweptHitsPerBody = 4;
        // Sunk into a moving body less than this, a swept body stays where the step left it.
        constexpr btScalar kSweptPushSlop = btScalar(1e-3);

        // Where a cast meets a shape: the fraction of its way, the world
        // normal out of the shape and the point on it.
        struct ShapeHit
        {
            btScalar fraction = 1;
            btVector3 normal{0, 0, 0}, point{0, 0, 0};
        };

        // The nearest hits of a cast, one a face direction: a mesh's faces
        // in a V are each met (a puck stopped at one face slid through the other).
        struct ShapeHits
        {
            ShapeHit hits[kMaxSweptHitsPerBody];
            int count = 0;
            void add(const ShapeHit& hit)
            {
                int slot = -1;
                for (int i = 0; i < count && slot < 0; ++i)
                    if (hits[i].normal.dot(hit.normal) > btScalar(0.999))
                        slot = hit.fraction < hits[i].fraction ? i : kMaxSweptHitsPerBody;
                if (slot == kMaxSweptHitsPerBody)
                    return;
                if (slot < 0 && count < kMaxSweptHitsPerBody)
                    slot = count++;
                for (int i = 0; slot < 0 && i < count; ++i)
                    if (hit.fraction < hits[i].fraction && (slot < 0 || hits[i].fraction > hits[slot].fraction))
                        slot = i;
                if (slot >= 0)
                    hits[slot] = hit;
            }
        };

        // The triangles of a mesh, height field or plane near the way, each
        // cast as the convex pairs are: Bullet's own cast at triangles lets a
        // box 10 cm through a wall of them before it meets it.
        struct SweptTriangles final : btTriangleCallback
        {
            const btConvexShape* cast = nullptr;
            btTransform from, to; // the cast's frames in the target's frame
            ShapeHits found;      // in the target's frame
            void processTriangle(btVector3* corners, int, int) override
            {
                btTriangleShape triangle(corners[0], corners[1], corners[2]);
                triangle.setMargin(0);
                btVoronoiSimplexSolver simplex;
                btGjkEpaPenetrationDepthSolver penetration;
                btContinuousConvexCollision caster(cast, &triangle, &simplex, &penetration);
                btConvexCast::CastResult result;
                result.m_fraction = 1;
                const btTransform& still = btTransform::getIdentity();
                if (!caster.calcTimeOfImpact(from, to, still, still, result) || result.m_fraction >= 1 ||
                    result.m_normal.length2() < btScalar(1e-4))
                    return;
                ShapeHit hit;
                hit.fraction = result.m_fraction;
                hit.normal = result.m_normal.normalized();
                hit.point = result.m_hitPoint;
                found.add(hit);
            }
        };

        // The nearest hits of `cast` moved from `from` to `to` (world frames)
        // on `target` placed at `frame`.
        ShapeHits sweepShape(const btConvexShape& cast, const btTransform& from, const btTransform& to,
                             btCollisionObject* other, const btCollisionShape& target, const btTransform& frame)
        {
            ShapeHits hits;
            if (target.isConcave())
            {
                SweptTriangles triangles;
                triangles.cast = &cast;
                const btTransform toTarget = frame.inverse();
                triangles.from = toTarget * from;
                triangles.to = toTarget * to;
                btVector3 lo, hi, endLo, endHi;
                cast.getAabb(triangles.from, lo, hi);
                cast.getAabb(triangles.to, endLo, endHi);
                lo.setMin(endLo);
                hi.setMax(endHi);
                static_cast<const btConcaveShape&>(target).processAllTriangles(&triangles, lo, hi);
                hits = triangles.found;
                for (int i = 0; i < hits.count; ++i)
                {
                    hits.hits[i].normal = frame.getBasis() * hits.hits[i].normal;
                    hits.hits[i].point = frame * hits.hits[i].point;
                }
                return hits;
            }
            SweptProbe probe;
            probe.frame = frame;
            btCollisionWorld::objectQuerySingle(&cast, from, to, other, &target, frame, probe, 0);
            if (!probe.hit || probe.normal.fuzzyZero())
                return hits;
            ShapeHit hit;
            hit.fraction = probe.m_closestHitFraction;
            hit.normal = probe.normal.normalized();
            hit.point = probe.point;
            hits.add(hit);
            return hits;
        }

        // The points of a swept manifold where the step left its bodies: kept
        // while the gap along the normal is within the breaking threshold.
        // Bullet's own refresh also drops a point whose two ends drifted
        // apart across the normal, which a body meeting a surface at a slant
        // (or a kinematic surface moving on) always does: the touch went
        // unreported and its approach stayed, so the next step carried the
        // body into a shape whose discrete pair only sees overlaps.
        void refreshSweptPoints(btPersistentManifold& manifold)
        {
            const btTransform& frameA = manifold.getBody0()->getWorldTransform();
            const btTransform& frameB = manifold.getBody1()->getWorldTransform();
            for (int i = manifold.getNumContacts() - 1; i >= 0; --i)
            {
                btManifoldPoint& point = manifold.getContactPoint(i);
                point.m_positionWorldOnA = frameA(point.m_localPointA);
                const btVector3 onB = frameB(point.m_localPointB);
                point.m_distance1 = (point.m_positionWorldOnA - onB).dot(point.m_normalWorldOnB);
                if (point.m_distance1 > manifold.getContactBreakingThreshold())
                {
                    manifold.removeContactPoint(i);
                    continue;
                }
                // The touch on the other's surface, under where this body is now.
                point.m_positionWorldOnB = point.m_positionWorldOnA - point.m_normalWorldOnB * point.m_distance1;
                point.m_localPointB = frameB.invXform(point.m_positionWorldOnB);
            }
        }

        struct SweptCandidates final : btBroadphaseAabbCallback
        {
            const btBroadphaseProxy* own = nullptr;
            btAlignedObjectArray<btCollisionObject*> objects;
            bool process(const btBroadphaseProxy* proxy) override
            {
                if (proxy != own && (proxy->m_collisionFilterGroup & own->m_collisionFilterMask) != 0 &&
                    (own->m_collisionFilterGroup & proxy->m_collisionFilterMask) != 0)
                    objects.push_back((btCollisionObject*)proxy->m_clientObject);
                return true;
            }
        };

        struct SweptHit
        {
            const btCollisionObject* other = nullptr;
            ShapeImpl* shapes[2] = {nullptr, nullptr};
            int indices[2] = {0, 0};
            btScalar fraction = 1;
            btVector3 travel{0, 0, 0}; // relative to the other body, up to the touch
            btVector3 point{0, 0, 0};  // on the other shape at the touch
            btVector3 normal{0, 0, 0}; // out of the other shape
        };

        // Where the other body goes this step: a moving body by its predicted
        // pose; static, kinematic (already at its target) and resting ones stay.
        btVector3 otherBodyMotion(const btCollisionObject& other)
        {
            const btRigidBody* body = btRigidBody::upcast(&other);
            if (!body || body->isStaticOrKinematicObject() || !body->isActive())
                return btVector3(0, 0, 0);
            return body->getInterpolationWorldTransform().getOrigin() - body->getWorldTransform().getOrigin();
        }

        // Where a body's frame goes this step: a moving body to its predicted
        // pose, turning included; anything else stays.
        btTransform bodyFrameAfterStep(const btCollisionObject& object)
        {
            const btRigidBody* body = btRigidBody::upcast(&object);
            if (!body || body->isStaticOrKinematicObject() || !body->isActive())
                return object.getWorldTransform();
            return body->getInterpolationWorldTransform();
        }

        // How far the step's turning carries a body's farthest point. A ball
        // about its centre turns in place: a rolling one is swept as it moves.
        btScalar turningReach(const btCollisionObject& object)
        {
            if (object.getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
                return 0;
            btVector3 axis;
            btScalar angle = 0;
            btTransformUtil::calculateDiffAxisAngle(object.getWorldTransform(), bodyFrameAfterStep(object), axis,
                                                    angle);
            return std::fabs(angle) * object.getCollisionShape()->getAngularMotionDisc();
        }

        // Where `cast` and `target` are nearest now, when their bodies' step
        // may carry them together: within `reach` (the relative motion of
        // the centres and how far each turn carries its farthest point, and
        // as much again: a joint's or a drive's solve turns a body farther
        // than its velocity before it foretells). A turning body's points
        // follow arcs the centre's cast does not, so the pair meets where it
        // is nearest, and the solve lets the points close that gap and no
        // more, at the velocities the solve gives them.
        bool nearestWithin(const btConvexShape& cast, const btTransform& castFrame, const btConvexShape& target,
                           const btTransform& targetFrame, btScalar reach, SweptHit& hit)
        {
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver penetration;
            btGjkPairDetector pair(&cast, &target, &simplex, &penetration);
            btGjkPairDetector::ClosestPointInput input;
            input.m_transformA = castFrame;
            input.m_transformB = targetFrame;
            btPointCollector nearest;
            pair.getClosestPoints(input, nearest, nullptr);
            if (!nearest.m_hasResult || !(nearest.m_distance <= 2 * reach) ||
                nearest.m_normalOnBInWorld.length2() < btScalar(1e-4))
                return false;
            // Touching already (or sunk in), the pair still meets: the turn
            // carries on into the body, and the step puts it back out.
            const btScalar gap = std::max(nearest.m_distance, btScalar(0));
            hit.normal = nearest.m_normalOnBInWorld.normalized();
            hit.point = nearest.m_pointInWorld + hit.normal * (gap - nearest.m_distance);
            hit.travel = -hit.normal * gap;
            hit.fraction = gap / (2 * reach);
            return true;
        }

        void keepNearest(btAlignedObjectArray<SweptHit>& hits, const SweptHit& hit)
        {
            if (hits.size() < kMaxSweptHitsPerBody)
            {
                hits.push_back(hit);
                return;
            }
            int farthest = 0;
            for (int i = 1; i < hits.size(); ++i)
                if (hits[i].fraction > hits[farthest].fraction)
                    farthest = i;
            if (hit.fraction < hits[farthest].fraction)
                hits[farthest] = hit;
        }
    }

    void SceneImpl::updateSweptBody(ActorCore& core)
    {
        const bool wanted = core.scene() == this && core.isDynamic() &&
                            (core.rigidBodyFlags & kRigidBodyEnableCcd) != 0;
        if (wanted == (core.sweptIndex >= 0))
            return;
        if (wanted)
        {
            core.sweptIndex = m_SweptActors.size();
            m_SweptActors.push_back(&core);
            return;
        }
        forgetSweptBody(core);
    }

    void SceneImpl::forgetSweptBody(ActorCore& core)
    {
        const int index = core.sweptIndex;
        if (index < 0 || index >= m_SweptActors.size() || m_SweptActors[index] != &core)
            return;
        ActorCore* last = m_SweptActors[m_SweptActors.size() - 1];
        m_SweptActors[index] = last;
        last->sweptIndex = index;
        m_SweptActors.pop_back();
        core.sweptIndex = -1;
    }

    void SceneImpl::gatherSweptMovers()
    {
        m_SweptMovers.resize(0);
        btAlignedObjectArray<btRigidBody*>& moving = m_World->getNonStaticRigidBodies();
        for (int i = 0; i < moving.size(); ++i)
        {
            const btRigidBody& body = *moving[i];
            if (body.isStaticOrKinematicObject() || !body.isActive() || body.getBroadphaseHandle() == nullptr)
                continue;
            const btTransform& from = body.getWorldTransform();
            const btTransform& to = body.getInterpolationWorldTransform();
            const btScalar turning = turningReach(body);
            const btScalar reach = (to.getOrigin() - from.getOrigin()).length() + turning;
            if (reach <= btScalar(1e-3))
                continue;
            SweptMover mover;
            mover.object = &body;
            mover.reach = reach;
            btVector3 lo, hi;
            body.getCollisionShape()->getAabb(from, mover.lo, mover.hi);
            body.getCollisionShape()->getAabb(to, lo, hi);
            // A turn's arc may bulge past both ends' boxes.
            const btVector3 bulge(turning, turning, turning);
            mover.lo.setMin(lo);
            mover.hi.setMax(hi);
            mover.lo -= bulge;
            mover.hi += bulge;
            m_SweptMovers.push_back(mover);
        }
    }

    void SceneImpl::createSweptContacts(btAlignedObjectArray<btPersistentManifold*>& predictive)
    {
        m_SweptManifolds = &predictive;
        if (m_SweptActors.size() == 0 || (m_Flags & kSceneEnableCcd) == 0)
            return;
        gatherSweptMovers();
        btAlignedObjectArray<SweptHit> hits;
        SweptCandidates candidates;
        for (int a = 0; a < m_SweptActors.size(); ++a)
        {
            ActorCore& core = *m_SweptActors[a];
            btRigidBody& body = core.body();
            btBroadphaseProxy* proxy = body.getBroadphaseHandle();
            if (core.kinematic || !body.isActive() || body.getInvMass() == 0 || proxy == nullptr)
                continue;
            core.sweptStartVelocity = body.getLinearVelocity();
            core.sweptStartAngularVelocity = body.getAngularVelocity();
            const btTransform& from = body.getWorldTransform();
            const btTransform& to = body.getInterpolationWorldTransform();
            const btVector3 motion = to.getOrigin() - from.getOrigin();
            const btScalar threshold = sweptMotionThreshold(*body.getCollisionShape());
            const btScalar ownTurning = turningReach(body);
            const bool moves = motion.length2() > threshold * threshold || ownTurning > threshold;

            // The boxes the body's step covers from `offset` off its pose, moving by `ownMotion`.
            const auto sweptBox = [&](const btVector3& offset, const btVector3& ownMotion, btVector3& lo,
                                      btVector3& hi) {
                body.getCollisionShape()->getAabb(from, lo, hi);
                lo += offset;
                hi += offset;
                btVector3 endLo = lo + ownMotion, endHi = hi + ownMotion;
                lo.setMin(endLo);
                hi.setMax(endHi);
                const btVector3 bulge(ownTurning, ownTurning, ownTurning);
                lo -= bulge;
                hi += bulge;
            };
            // The surfaces of the candidates met moving by `ownMotion` from
            // `offset` off the body's pose, their fractions mapped into
            // [fractionFrom, fractionFrom + fractionSpan] of the step. From
            // the pose itself a pair that turns (either body) is swept as
            // both its bodies' shapes move and turn.
            const auto sweepCandidates = [&](const btVector3& offset, const btVector3& ownMotion, bool stillOnly,
                                             btScalar fractionFrom, btScalar fractionSpan, const SweptHit* passed) {
                const bool fromThePose = offset.isZero();
                for (int c = 0; c < candidates.objects.size(); ++c)
                {
                    btCollisionObject* other = candidates.objects[c];
                    if (other == &body || !m_CollisionDispatcher->needsCollision(&body, other))
                        continue;
                    // In the other body's frame: it holds still, this one moves by the difference.
                    const btVector3 otherMotion = otherBodyMotion(*other);
                    if (stillOnly && !otherMotion.isZero())
                        continue;
                    const btVector3 relative = ownMotion - otherMotion;
                    const btScalar otherTurning = fromThePose ? turningReach(*other) : 0;
                    const bool turning = fromThePose && (ownTurning > threshold || otherTurning > threshold);
                    const btScalar turningPairReach = relative.length() + ownTurning + otherTurning;
                    forEachBodyShape(body, [&](ActorCore&, ShapeImpl& own, int ownIndex, const btTransform& ownFrame) {
                        if (!own.bulletShape()->isConvex())
                            return true;
                        const auto& cast = *static_cast<const btConvexShape*>(own.bulletShape());
                        const btTransform castFrom(ownFrame.getBasis(), ownFrame.getOrigin() + offset);
                        const btTransform castTo(ownFrame.getBasis(), castFrom.getOrigin() + relative);
                        forEachBodyShape(*other, [&](ActorCore&, ShapeImpl& target, int targetIndex,
                                                     const btTransform& targetFrame) {
                            const PairDecision& decision = decide(own, target);
                            if (!decision.collides() || decision.trigger ||
                                (decision.pairFlags & kPairResolveContacts) == 0 ||
                                (decision.pairFlags & kPairDetectCcdContact) == 0)
                                return true;
                            SweptHit hit;
                            hit.other = other;
                            hit.shapes[0] = &own;
                            hit.shapes[1] = &target;
                            hit.indices[0] = ownIndex;
                            hit.indices[1] = targetIndex;
                            if (turning && target.bulletShape()->isConvex())
                            {
                                if (nearestWithin(cast, ownFrame,
                                                  *static_cast<const btConvexShape*>(target.bulletShape()), targetFrame,
                                                  turningPairReach, hit))
                                    keepNearest(hits, hit);
                                return true;
                            }
                            const ShapeHits met = sweepShape(cast, castFrom, castTo, other, *target.bulletShape(),
                                                             targetFrame);
                            for (int m = 0; m < met.count; ++m)
                            {
                                hit.normal = met.hits[m].normal;
                                hit.point = met.hits[m].point;
                                // The face the slide runs along is met already.
                                if (passed && passed->other == other && passed->shapes[0] == &own &&
                                    passed->shapes[1] == &target && passed->normal.dot(hit.normal) > btScalar(0.999))
                                    continue;
                                hit.travel = offset + relative * met.hits[m].fraction;
                                // Touching already, or moving apart: the discrete contacts have it.
                                if (-hit.travel.dot(hit.normal) <= 0 || relative.dot(hit.normal) >= 0)
                                    continue;
                                hit.fraction = fractionFrom + fractionSpan * met.hits[m].fraction;
                                keepNearest(hits, hit);
                            }
                            return true;
                        });
                        return true;
                    });
                }
            };

            btVector3 lo, hi;
            sweptBox(btVector3(0, 0, 0), motion, lo, hi);
            candidates.own = proxy;
            candidates.objects.resize(0);
            if (moves)
                m_Broadphase->aabbTest(lo, hi, candidates);
            // A body moving or turning far enough in the step to pass this one
            // meets it wherever it goes (a flipper swinging at a resting ball).
            const int found = candidates.objects.size();
            for (int m = 0; m < m_SweptMovers.size(); ++m)
            {
                const SweptMover& mover = m_SweptMovers[m];
                if (mover.object == &body || mover.reach <= threshold ||
                    !TestAabbAgainstAabb2(lo, hi, mover.lo, mover.hi))
                    continue;
                bool listed = false;
                for (int c = 0; c < found && !listed; ++c)
                    listed = candidates.objects[c] == mover.object;
                if (!listed)
                    candidates.objects.push_back(const_cast<btCollisionObject*>(mover.object));
            }
            if (candidates.objects.size() == 0)
                continue;
            hits.resize(0);
            sweepCandidates(btVector3(0, 0, 0), motion, false, 0, 1, nullptr);
            // Stopped at the nearest surface, the rest of the step's motion
            // slides along it (a frictionless puck into a wedge): what that
            // slide meets, the step meets too.
            int nearest = -1;
            for (int h = 0; h < hits.size(); ++h)
                if (otherBodyMotion(*hits[h].other).isZero() &&
                    (nearest < 0 || hits[h].fraction < hits[nearest].fraction))
                    nearest = h;
            if (nearest >= 0)
            {
                const SweptHit first = hits[nearest];
                const btVector3 rest = motion * (1 - first.fraction);
                const btVector3 slide = rest - first.normal * rest.dot(first.normal);
                if (slide.length2() > threshold * threshold)
                {
                    sweptBox(first.travel, slide, lo, hi);
                    candidates.objects.resize(0);
                    m_Broadphase->aabbTest(lo, hi, candidates);
                    sweepCandidates(first.travel, slide, true, first.fraction, 1 - first.fraction, &first);
                }
            }
            // Its bounces off static and kinematic surfaces wait for the solve (SweptBounces.cpp).
            if (hits.size() > 0)
                core.sweptStep = m_StepIndex;
            for (int h = 0; h < hits.size(); ++h)
                addSweptContact(body, hits[h].other, hits[h].shapes, hits[h].indices, hits[h].point, hits[h].travel,
                                hits[h].normal, predictive);
        }
    }

    void SceneImpl::addSweptContact(btRigidBody& body, const btCollisionObject* other, ShapeImpl* const shapes[2],
                                    const int indices[2], const btVector3& pointOnOther, const btVector3& travel,
                                    const btVector3& normal, btAlignedObjectArray<btPersistentManifold*>& predictive)
    {
        btPersistentManifold* manifold = m_CollisionDispatcher->getNewManifold(&body, other);
        predictive.push_back(manifold);
        // The touch is taken on the line through the centre of mass along the
        // normal: a point off that line (a box's edge on a wall of triangles)
        // would let the body turn through the surface instead of stopping.
        const btVector3 centreAtTouch = body.getWorldTransform().getOrigin() + travel;
        const btVector3 touch = centreAtTouch + normal * (pointOnOther - centreAtTouch).dot(normal);
        // The point of this body that meets the other's surface, where it is now.
        const btVector3 pointOnBody = touch - travel;
        btManifoldPoint point(body.getWorldTransform().inverse() * pointOnBody,
                              other->getWorldTransform().inverse() * touch, normal, -travel.dot(normal));
        point.m_positionWorldOnA = pointOnBody;
        point.m_positionWorldOnB = touch;
        point.m_index0 = indices[0];
        point.m_index1 = indices[1];
        btCollisionObjectWrapper ownWrap(nullptr, shapes[0]->bulletShape(), &body, body.getWorldTransform(), -1,
                                         indices[0]);
        btCollisionObjectWrapper otherWrap(nullptr, shapes[1]->bulletShape(), other, other->getWorldTransform(), -1,
                                           indices[1]);
        if (!combineContactMaterials(point, &ownWrap, -1, indices[0], &otherWrap, -1, indices[1]))
            point.m_combinedFriction = btManifoldResult::calculateCombinedFriction(&body, other);
        // Bullet's solver would add the bounce before the gap is closed: the
        // body arrives with no bounce here, and leaves with it after the solve.
        point.m_combinedRestitution = 0;
        manifold->addManifoldPoint(point, true);
    }

    // A moving body's turn (a flipper's) is not the straight motion the
    // solve's contact row takes it for: a step of half a radian carried its
    // face centimetres into the swept body it had met ahead. The swept body
    // is put back out of it along the way out where the step left them, and
    // leaves at least at the speed the other's surface comes on at there.
    void SceneImpl::pushOutOfMovingBody(btPersistentManifold& manifold)
    {
        const btCollisionObject* other = manifold.getBody1();
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(manifold.getBody0()));
        const btRigidBody* mover = btRigidBody::upcast(other);
        if (manifold.getNumContacts() == 0 || !body || !mover || mover->isStaticOrKinematicObject())
            return;
        const btManifoldPoint& point = manifold.getContactPoint(0);
        const btConvexShape* shapes[2] = {nullptr, nullptr};
        btTransform frames[2];
        const btCollisionObject* objects[2] = {body, other};
        const int indices[2] = {point.m_index0, point.m_index1};
        for (int side = 0; side < 2; ++side)
            forEachBodyShape(*objects[side], [&](ActorCore&, ShapeImpl& shape, int index, const btTransform& frame) {
                if (index != indices[side] && indices[side] >= 0)
                    return true;
                if (shape.bulletShape()->isConvex())
                    shapes[side] = static_cast<const btConvexShape*>(shape.bulletShape());
                frames[side] = frame;
                return false;
            });
        if (!shapes[0] || !shapes[1])
            return;
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver penetration;
        btGjkPairDetector pair(shapes[0], shapes[1], &simplex, &penetration);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = frames[0];
        input.m_transformB = frames[1];
        btPointCollector nearest;
        pair.getClosestPoints(input, nearest, nullptr);
        if (!nearest.m_hasResult || !(nearest.m_distance < -kSweptPushSlop) ||
            nearest.m_normalOnBInWorld.length2() < btScalar(1e-4))
            return;
        const btVector3 out = nearest.m_normalOnBInWorld.normalized();
        btTransform moved = body->getWorldTransform();
        moved.setOrigin(moved.getOrigin() - out * nearest.m_distance);
        body->setWorldTransform(moved);
        body->setInterpolationWorldTransform(moved);
        const btVector3 surface = mover->getVelocityInLocalPoint(nearest.m_pointInWorld -
                                                                 mover->getCenterOfMassPosition());
        const btScalar approach = (body->getLinearVelocity() - surface).dot(out);
        if (approach < 0)
            body->setLinearVelocity(body->getLinearVelocity() - out * approach);
    }

    void SceneImpl::finishSweptContacts()
    {
        if (m_SweptManifolds == nullptr)
            return;
        // What the step closed is a touch now (reported with this step); a
        // gap it left open drops the point.
        btAlignedObjectArray<btPersistentManifold*>& manifolds = *m_SweptManifolds;
        for (int i = 0; i < manifolds.size(); ++i)
        {
            pushOutOfMovingBody(*manifolds[i]);
            refreshSweptPoints(*manifolds[i]);
        }
        if (manifolds.size() > 0)
            bounceSweptBodies();
    }

    void SceneImpl::sortSweptManifolds()
    {
        m_SweptLookup.resize(0);
        if (m_SweptManifolds == nullptr)
            return;
        for (int i = 0; i < m_SweptManifolds->size(); ++i)
            m_SweptLookup.push_back((*m_SweptManifolds)[i]);
        std::sort(&m_SweptLookup[0], &m_SweptLookup[0] + m_SweptLookup.size());
    }

    bool SceneImpl::isSweptManifold(const btPersistentManifold& manifold) const
    {
        if (m_SweptLookup.size() == 0)
            return false;
        const btPersistentManifold* const* first = &m_SweptLookup[0];
        return std::binary_search(first, first + m_SweptLookup.size(), &manifold);
    }

    void SceneImpl::dropSweptContactsOf(const btCollisionObject& body)
    {
        if (m_SweptManifolds == nullptr)
            return;
        btAlignedObjectArray<btPersistentManifold*>& manifolds = *m_SweptManifolds;
        for (int i = manifolds.size() - 1; i >= 0; --i)
        {
            btPersistentManifold* manifold = manifolds[i];
            if (manifold->getBody0() != &body && manifold->getBody1() != &body)
                continue;
            m_CollisionDispatcher->releaseManifold(manifold);
            manifolds.swap(i, manifolds.size() - 1);
            manifolds.pop_back();
        }
    }
}
