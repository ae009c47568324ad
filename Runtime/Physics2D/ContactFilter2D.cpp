/*
 * Answers the solver's question about a pair by going from the fixtures to the Collider2D in their
 * user data, then asking the effector or the Physics2DManager. The tests run in a fixed order and
 * the first refusal ends them. Without a manager, the layer matrix and the ignored pairs are
 * skipped.
 */
#include "Runtime/Physics2D/ContactFilter2D.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"

namespace
{
    bool ServedByEffectorMask(const Collider2D& collider)
    {
        if (!collider.GetUsedByEffector())
            return false;
        return Effector2D::UsesColliderMask(collider.GetAttachedEffector());
    }

    int ColliderLayer2D(const Collider2D& collider)
    {
        const Norvo::GameObject* gameObject = collider.GetGameObjectPtr();
        return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
    }
}

bool ContactFilter2D::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    // Cheap tests first: this runs for every new broad-phase pair.
    if (fixtureA->GetBody()->GetType() != b2_dynamicBody && fixtureB->GetBody()->GetType() != b2_dynamicBody &&
        !fixtureA->IsSensor() && !fixtureB->IsSensor())
        return false;

    Collider2D* a = static_cast<Collider2D*>(fixtureA->GetUserData());
    Collider2D* b = static_cast<Collider2D*>(fixtureB->GetUserData());
    if (a == nullptr || b == nullptr || !a->GetEnabled() || !b->GetEnabled())
        return false;

    Physics2DManager* manager = GetPhysicsManager2D();
    // One collider with a mask-using effector is enough to take the pair out of the layer matrix.
    // The effector's mask decides instead, but ignored pairs still apply below.
    if (ServedByEffectorMask(*a) || ServedByEffectorMask(*b))
    {
        if (!Effector2D::CheckEffectorColliderMask(a, b))
            return false;
    }
    else if (manager != nullptr && manager->GetIgnoreLayerCollision(ColliderLayer2D(*a), ColliderLayer2D(*b)))
        return false;

    // Two fixtures of one collider are not looked up as an ignored pair.
    if (a == b)
        return true;
    if (manager == nullptr || !manager->HasIgnoredColliderPairs())
        return true;
    return !manager->GetIgnoreCollision(a, b);
}
