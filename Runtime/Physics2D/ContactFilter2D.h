#pragma once
// Decides, for the solver, which fixture pairs may touch: body types and
// sensors, enabled colliders, the layer matrix or an effector's mask, then
// the pairs scripts told to ignore each other.
#include "External/Box2D/Box2D/Dynamics/b2WorldCallbacks.h"

class ContactFilter2D : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
};
