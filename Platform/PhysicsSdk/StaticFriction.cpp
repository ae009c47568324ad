#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // Slower than this past each other at a point, two bodies resting
        // there stick: a body held on a slope keeps no more than the solver's residue.
        constexpr float kStickingSpeed = 0.05f;

        btVector3 pointVelocity(const btCollisionObject* object, const btVector3& point)
        {
            const btRigidBody* body = btRigidBody::upcast(object);
            if (!body)
                return btVector3(0, 0, 0);
            return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
        }
    }

    // Bullet's contacts carry one friction coefficient, which the step sets
    // to the pair's dynamic friction before the solve. A point
    // whose bodies stick takes the pair's static friction for the step
    // instead: they stick where they barely slide, or where the static
    // friction of the push that stops their approach would stop their
    // sliding too (a box landing on a slope). A box then stays on a slope
    // its static friction holds and slides once it moves. Pairs whose
    // materials have one friction pay two reads.
    void applyStaticFriction(btPersistentManifold& manifold, const ShapeImpl& shapeA, const ShapeImpl& shapeB)
    {
        const MaterialImpl* a = shapeA.firstMaterial();
        const MaterialImpl* b = shapeB.firstMaterial();
        if (!a || !b)
            return;
        if (a->getStaticFriction() == a->getDynamicFriction() && b->getStaticFriction() == b->getDynamicFriction())
            return;
        if (((a->getFlags() | b->getFlags()) & kMaterialDisableFriction) != 0)
            return;
        const float sticking = combineMaterialValues(a->getStaticFriction(), a->getFrictionCombineMode(),
                                                     b->getStaticFriction(), b->getFrictionCombineMode());
        const float sliding = combineMaterialValues(a->getDynamicFriction(), a->getFrictionCombineMode(),
                                                    b->getDynamicFriction(), b->getFrictionCombineMode());
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold.getContactPoint(i);
            const btVector3 relative = pointVelocity(manifold.getBody0(), point.getPositionWorldOnA()) -
                                       pointVelocity(manifold.getBody1(), point.getPositionWorldOnB());
            const btVector3& normal = point.m_normalWorldOnB;
            const btVector3 tangential = relative - normal * normal.dot(relative);
            const float approach = std::max(0.0f, -normal.dot(relative));
            const float held = std::max(kStickingSpeed, sticking * approach);
            point.m_combinedFriction = tangential.length2() <= held * held ? sticking : sliding;
        }
    }
}
