#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // A sphere's centre or a capsule's axis, in world space, and the
        // radius round it: where any point of the surface is found from.
        struct RoundCore
        {
            btVector3 from, to;
            btScalar radius = 0.0f;
            bool round = false;
            bool isSphere() const { return from == to; }
            btVector3 closestTo(const btVector3& point) const
            {
                const btVector3 axis = to - from;
                const btScalar length2 = axis.length2();
                if (length2 <= 0.0f)
                    return from;
                return from + axis * btClamped((point - from).dot(axis) / length2, btScalar(0), btScalar(1));
            }
        };

        // The shape a point of `body` touched (a compound's child by the point's
        // index) and where it is.
        const btCollisionShape* touchedShape(const btCollisionObject& body, int index, btTransform& world)
        {
            const btCollisionShape* shape = body.getCollisionShape();
            world = body.getWorldTransform();
            if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE)
                return shape;
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            if (index < 0 || index >= compound->getNumChildShapes())
                return nullptr;
            world = world * compound->getChildTransform(index);
            return compound->getChildShape(index);
        }

        RoundCore roundCoreOf(const btCollisionShape* shape, const btTransform& world)
        {
            RoundCore core;
            if (shape == nullptr)
                return core;
            if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            {
                core.from = core.to = world.getOrigin();
                core.radius = static_cast<const btSphereShape*>(shape)->getRadius();
                core.round = true;
            }
            else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
            {
                const auto* capsule = static_cast<const btCapsuleShape*>(shape);
                btVector3 half(0, 0, 0);
                half[capsule->getUpAxis()] = capsule->getHalfHeight();
                core.from = world * -half;
                core.to = world * half;
                core.radius = capsule->getRadius();
                core.round = true;
            }
            return core;
        }

        // A sphere meets a convex shape or a plane at one place; a mesh's
        // triangles may each hold one.
        bool meetsAtOnePlace(const btCollisionShape* other)
        {
            return other != nullptr && (other->isConvex() || other->getShapeType() == STATIC_PLANE_PROXYTYPE);
        }
    }

    // Bullet keeps a contact's point on each shape as a point of that body,
    // carried round as it turns. On a round surface the touching point does
    // not turn with the body: a ball's rolls up behind it, and the normal
    // impulse there spins the ball on. Each step the round side's point is
    // put back where the surface faces the other shape, and a point whose
    // other side the surface has rolled away from is dropped.
    void refreshRoundContacts(btPersistentManifold& manifold)
    {
        const btCollisionObject& bodyA = *manifold.getBody0();
        const btCollisionObject& bodyB = *manifold.getBody1();
        if (manifold.getNumContacts() == 0 || !mayHoldRoundContacts(manifold))
            return;
        // A manifold is one pair of shapes (of a compound, one child's);
        // only a mesh's side changes from point to point, by its triangle.
        const btManifoldPoint& first = manifold.getContactPoint(0);
        btTransform worldA, worldB;
        const btCollisionShape* shapeA = touchedShape(bodyA, first.m_index0, worldA);
        const btCollisionShape* shapeB = touchedShape(bodyB, first.m_index1, worldB);
        const RoundCore coreA = roundCoreOf(shapeA, worldA);
        const RoundCore coreB = roundCoreOf(shapeB, worldB);
        if (!coreA.round && !coreB.round)
            return;
        const btScalar radius = btMin(coreA.round ? coreA.radius : BT_LARGE_FLOAT,
                                      coreB.round ? coreB.radius : BT_LARGE_FLOAT);
        // A tenth of the radius rolled since the point was found.
        const btScalar tolerance = 0.1f * radius;
        const bool onePlace = (coreA.round && coreA.isSphere() && meetsAtOnePlace(shapeB)) ||
                              (coreB.round && coreB.isSphere() && meetsAtOnePlace(shapeA));
        // Where each point's round side lies on the surface now, and how far
        // its other side is off the line from the core along the normal; a
        // point kept is moved onto that line, where the surfaces touch now.
        btVector3 onA[MANIFOLD_CACHE_SIZE], onB[MANIFOLD_CACHE_SIZE];
        btScalar drift[MANIFOLD_CACHE_SIZE];
        int nearest = 0;
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            const btManifoldPoint& point = manifold.getContactPoint(i);
            // The normal points from B to A.
            const btVector3& normal = point.m_normalWorldOnB;
            onA[i] = point.m_positionWorldOnA;
            onB[i] = point.m_positionWorldOnB;
            drift[i] = 0.0f;
            if (coreA.round)
            {
                const btVector3 centre = coreA.closestTo(onB[i]);
                const btVector3 off = onB[i] - centre;
                const btVector3 aside = off - normal * off.dot(normal);
                drift[i] = btMax(drift[i], aside.length());
                onA[i] = centre - normal * coreA.radius;
                onB[i] -= aside;
            }
            if (coreB.round)
            {
                const btVector3 centre = coreB.closestTo(onA[i]);
                const btVector3 off = onA[i] - centre;
                const btVector3 aside = off - normal * off.dot(normal);
                drift[i] = btMax(drift[i], aside.length());
                onB[i] = centre + normal * coreB.radius;
                onA[i] -= aside;
            }
            if (drift[i] < drift[nearest])
                nearest = i;
        }
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold.getContactPoint(i);
            point.m_positionWorldOnA = onA[i];
            point.m_positionWorldOnB = onB[i];
            point.m_localPointA = bodyA.getWorldTransform().invXform(onA[i]);
            point.m_localPointB = bodyB.getWorldTransform().invXform(onB[i]);
            point.m_distance1 = (onA[i] - onB[i]).dot(point.m_normalWorldOnB);
        }
        // The point nearest where the surfaces touch now always stays: the
        // detection's own may lie a little off the core's line when sunk in.
        for (int i = manifold.getNumContacts() - 1; i >= 0; --i)
        {
            if (i == nearest || drift[i] <= tolerance)
                continue;
            const int last = manifold.getNumContacts() - 1;
            manifold.removeContactPoint(i);
            // The last point moved into the dropped one's place.
            drift[i] = drift[last];
            if (nearest == last)
                nearest = i;
        }
        if (onePlace)
        {
            for (int i = manifold.getNumContacts() - 1; i >= 0; --i)
            {
                if (i == nearest)
                    continue;
                manifold.removeContactPoint(i);
                if (nearest == manifold.getNumContacts())
                    nearest = i;
            }
            return;
        }
        // A mesh's triangles that meet under the round side each give the
        // same place: one point stands for them.
        for (int i = manifold.getNumContacts() - 1; i > 0; --i)
        {
            const btVector3& at = coreA.round ? manifold.getContactPoint(i).m_positionWorldOnA
                                              : manifold.getContactPoint(i).m_positionWorldOnB;
            for (int j = 0; j < i; ++j)
            {
                const btManifoldPoint& other = manifold.getContactPoint(j);
                if ((at - (coreA.round ? other.m_positionWorldOnA : other.m_positionWorldOnB)).length2() <=
                    tolerance * tolerance)
                {
                    manifold.removeContactPoint(i);
                    break;
                }
            }
        }
    }
}
