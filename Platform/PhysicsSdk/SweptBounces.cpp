#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "Platform/PhysicsSdk/BulletLayer.h"

// Bounces of a body that met surfaces ahead in its step (ContinuousDetection.cpp)
// off the static and kinematic ones: none of its contacts with them bounces in
// the solve, which lets it reach them; after the solve it bounces off each
// surface it touches, one after another. Two bounces in one solve act
// together: a puck meeting a wedge of two bouncy walls in one step took one
// wall's bounce from the solve and the other's after it on the speed it came
// with, and left at 34.6 m/s of 24.
namespace physicssdk::detail
{
    namespace
    {
        // A surface the body touches after the step, as its bounce needs it.
        struct SweptSurface
        {
            btVector3 normal{0, 0, 0};   // out of the surface, towards the body
            btVector3 arm{0, 0, 0};      // from the body's centre of mass to the touch
            btVector3 velocity{0, 0, 0}; // of the surface at the touch
            btScalar restitution = 0;
            bool swept = false;
        };

        // The surfaces one body is seen to touch at most.
        constexpr int kMostSweptSurfaces = 16;
        // More reflections than a body in a narrow wedge makes in one step.
        constexpr int kMostSweptBounces = 8;
        // A point of a discrete contact this near its surface after the step touches it.
        constexpr btScalar kTouchingDistance = btScalar(1e-3);
        // Slower approaches are rounding.
        constexpr btScalar kLeastApproach = btScalar(1e-4);

        const ActorCore* sweptCoreOf(const btCollisionObject& object)
        {
            const btRigidBody* body = btRigidBody::upcast(&object);
            if (!body || body->isStaticOrKinematicObject())
                return nullptr;
            return static_cast<const ActorCore*>(body->getUserPointer());
        }
    }

    bool SceneImpl::bouncesAfterTheSolve(const btPersistentManifold& manifold) const
    {
        const btCollisionObject* bodies[2] = {manifold.getBody0(), manifold.getBody1()};
        for (int side = 0; side < 2; ++side)
        {
            const ActorCore* core = sweptCoreOf(*bodies[side]);
            if (core && core->sweptStep == m_StepIndex && bodies[1 - side]->isStaticOrKinematicObject())
                return true;
        }
        return false;
    }

    void SceneImpl::bounceSweptBodies()
    {
        m_SweptSides.resize(0);
        btDispatcher* dispatcher = m_World->getDispatcher();
        btPersistentManifold** manifolds = dispatcher->getInternalManifoldPointer();
        for (int i = 0, n = dispatcher->getNumManifolds(); i < n; ++i)
        {
            btPersistentManifold* manifold = manifolds[i];
            if (manifold->getNumContacts() == 0 || manifold->getContactProcessingThreshold() < 0)
                continue;
            const btCollisionObject* bodies[2] = {manifold->getBody0(), manifold->getBody1()};
            for (int side = 0; side < 2; ++side)
            {
                const ActorCore* core = sweptCoreOf(*bodies[side]);
                if (core && core->sweptStep == m_StepIndex && bodies[1 - side]->isStaticOrKinematicObject())
                    m_SweptSides.push_back(SweptSide{manifold, bodies[side], side});
            }
        }
        if (m_SweptSides.size() == 0)
            return;
        // A body's manifolds side by side, in the world's order.
        SweptSide* first = &m_SweptSides[0];
        std::stable_sort(first, first + m_SweptSides.size(),
                         [](const SweptSide& a, const SweptSide& b) { return a.body < b.body; });
        for (int begin = 0, end = 0; begin < m_SweptSides.size(); begin = end)
        {
            for (end = begin + 1; end < m_SweptSides.size() && first[end].body == first[begin].body;)
                ++end;
            auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(first[begin].body));
            bounceSweptBody(*body, *static_cast<ActorCore*>(body->getUserPointer()), first + begin, end - begin);
        }
    }

    // The velocity the body would have without its contacts with the
    // surfaces (their impulses taken back out) and without the step's own
    // forces is bounced off each surface it touches and approaches, the
    // fastest approached first, each a single impulse at the touch: with a
    // restitution of at most 1 none adds energy. Slower than the bounce
    // threshold, a touch only takes the approach away. The step's forces then
    // join the motion, but not into a surface it touches. A step in which
    // nothing bounces keeps the solve's velocity, less what still approaches
    // a surface met ahead.
    void SceneImpl::bounceSweptBody(btRigidBody& body, ActorCore& core, const SweptSide* sides, int count)
    {
        SweptSurface surfaces[kMostSweptSurfaces];
        int touched = 0;
        const btVector3 linearFactor = body.getLinearFactor();
        const btVector3 angularFactor = body.getAngularFactor();
        const btMatrix3x3& inverseInertia = body.getInvInertiaTensorWorld();
        const btScalar inverseMass = body.getInvMass();
        const btVector3 centre = body.getCenterOfMassPosition();
        const btVector3 stepChange = core.sweptStartVelocity - core.preSolverVelocity +
                                     body.getGravity() * linearFactor * m_StepDt;
        btVector3 linear = body.getLinearVelocity() - stepChange;
        // The solve's turning is the surfaces' impulses' for the most part, and
        // the spin cap has cut it since: the turning the step began with.
        btVector3 angular = core.sweptStartAngularVelocity;
        // Where the solve saw the body: the step moved it by the solved velocity.
        const btVector3 solvedCentre = centre - body.getLinearVelocity() * m_StepDt;
        bool bouncing = false;
        for (int s = 0; s < count; ++s)
        {
            const btPersistentManifold& manifold = *sides[s].manifold;
            const int side = sides[s].side;
            const btCollisionObject* other = side == 0 ? manifold.getBody1() : manifold.getBody0();
            const btTransform& ownFrame = body.getWorldTransform();
            const btTransform& otherFrame = other->getWorldTransform();
            const bool swept = isSweptManifold(manifold);
            int nearest = -1;
            btScalar nearestDistance = BT_LARGE_FLOAT;
            btVector3 nearestNormal(0, 0, 0), nearestArm(0, 0, 0);
            for (int p = 0; p < manifold.getNumContacts(); ++p)
            {
                const btManifoldPoint& point = manifold.getContactPoint(p);
                const btVector3 normal = side == 0 ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
                const btVector3 onBody = ownFrame * (side == 0 ? point.m_localPointA : point.m_localPointB);
                const btVector3 onOther = otherFrame * (side == 0 ? point.m_localPointB : point.m_localPointA);
                // A swept point lies on the centre's line along the normal: it only moves the body.
                const btVector3 arm = swept ? btVector3(0, 0, 0)
                                            : (side == 0 ? point.m_positionWorldOnA : point.m_positionWorldOnB) -
                                                  solvedCentre;
                linear -= normal * linearFactor * (point.m_appliedImpulse * inverseMass);
                const btScalar distance = swept ? point.m_distance1 : (onBody - onOther).dot(normal);
                if (distance < nearestDistance)
                    nearest = p, nearestDistance = distance, nearestNormal = normal, nearestArm = arm;
            }
            // A swept manifold keeps only the points the body reached.
            if (nearest < 0 || (!swept && nearestDistance > kTouchingDistance) || touched == kMostSweptSurfaces)
                continue;
            SweptSurface& surface = surfaces[touched++];
            surface.normal = nearestNormal;
            surface.arm = nearestArm;
            surface.swept = swept;
            if (const btRigidBody* moving = btRigidBody::upcast(other))
                surface.velocity = moving->getVelocityInLocalPoint(centre + nearestArm -
                                                                   moving->getCenterOfMassPosition());
            const btManifoldPoint& point = manifold.getContactPoint(nearest);
            // A swept point holds no bounce of its own: the pair's is read here.
            surface.restitution = point.m_combinedRestitution;
            ShapeImpl* ownShape = shapeOfContact(&body, side == 0 ? point.m_index0 : point.m_index1);
            ShapeImpl* otherShape = shapeOfContact(other, side == 0 ? point.m_index1 : point.m_index0);
            if (swept && ownShape && otherShape)
            {
                btManifoldPoint combined = point;
                btCollisionObjectWrapper ownWrap(nullptr, ownShape->bulletShape(), &body, ownFrame, -1, point.m_index0);
                btCollisionObjectWrapper otherWrap(nullptr, otherShape->bulletShape(), other, otherFrame, -1,
                                                   point.m_index1);
                if (combineContactMaterials(combined, &ownWrap, -1, point.m_index0, &otherWrap, -1, point.m_index1))
                    surface.restitution = combined.m_combinedRestitution;
            }
        }
        const auto approachOf = [&](const SweptSurface& surface) {
            return (linear + angular.cross(surface.arm) - surface.velocity).dot(surface.normal);
        };
        for (int k = 0; k < touched; ++k)
            bouncing = bouncing || (surfaces[k].restitution > 0 && -approachOf(surfaces[k]) > m_BounceThreshold);
        if (!bouncing)
        {
            // As the discrete contact would at the next step.
            btVector3 velocity = body.getLinearVelocity();
            for (int k = 0; k < touched; ++k)
            {
                const SweptSurface& surface = surfaces[k];
                const btScalar approach = (velocity - surface.velocity).dot(surface.normal);
                if (surface.swept && approach < 0)
                    velocity -= surface.normal * approach;
            }
            body.setLinearVelocity(velocity);
            return;
        }
        for (int pass = 0; pass <= kMostSweptBounces; ++pass)
        {
            int fastest = -1;
            btScalar fastestApproach = -kLeastApproach;
            for (int k = 0; k < touched; ++k)
            {
                const btScalar approach = approachOf(surfaces[k]);
                if (approach < fastestApproach)
                    fastest = k, fastestApproach = approach;
            }
            if (fastest < 0)
                break;
            const SweptSurface& surface = surfaces[fastest];
            // Past the most reflections, what still approaches stops there.
            const bool bounces = pass < kMostSweptBounces && -fastestApproach > m_BounceThreshold;
            const btScalar e = bounces ? surface.restitution : 0;
            const btVector3 turning = surface.arm.cross(surface.normal);
            const btScalar inverse = (surface.normal * linearFactor).dot(surface.normal) * inverseMass +
                                     (inverseInertia * turning * angularFactor).dot(turning);
            if (!(inverse > 0))
                break;
            const btScalar impulse = -(1 + e) * fastestApproach / inverse;
            linear += surface.normal * linearFactor * (impulse * inverseMass);
            angular += inverseInertia * turning * angularFactor * impulse;
        }
        btVector3 velocity = linear + stepChange;
        for (int k = 0; k < touched; ++k)
        {
            const btScalar into = stepChange.dot(surfaces[k].normal);
            if (into < 0)
                velocity -= surfaces[k].normal * into;
        }
        body.setLinearVelocity(velocity);
        body.setAngularVelocity(angular);
        capAngularVelocity(core);
    }
}
