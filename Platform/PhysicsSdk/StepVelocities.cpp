#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // The spin `w` no faster than `cap`, as capAngularVelocity leaves a body's.
        btVector3 cappedSpin(const btVector3& w, float cap)
        {
            const float speed2 = w.length2();
            return speed2 > cap * cap && speed2 > 0.0f ? w * (cap / std::sqrt(speed2)) : w;
        }
    }

    void integrateStepForces(ActorCore& core, float dt)
    {
        // Without forces and damping the velocity stays: only the cap may act.
        if (!core.hasStepForces && !(core.linearDamping > 0.0f) && !(core.angularDamping > 0.0f))
        {
            capAngularVelocity(core);
            return;
        }
        btRigidBody& body = core.body();
        btVector3 v = body.getLinearVelocity();
        btVector3 w = body.getAngularVelocity();
        // Bullet would add the forces inside its solve, after the damping
        // and the cap: a torque of one step then spins a body far past its
        // cap. Gravity stays with the solver, which bounces take against.
        if (core.hasStepForces)
        {
            const btVector3 total = body.getTotalForce();
            const btVector3 torque = body.getTotalTorque();
            body.clearForces();
            body.applyGravity();
            v += (total - body.getTotalForce()) * body.getInvMass() * dt;
            w += torque * body.getInvInertiaTensorWorld() * dt;
            core.hasStepForces = false;
        }
        // Damping as a linear drop per second, never reversing the motion.
        if (core.linearDamping > 0.0f)
            v *= std::max(0.0f, 1.0f - dt * core.linearDamping);
        if (core.angularDamping > 0.0f)
            w *= std::max(0.0f, 1.0f - dt * core.angularDamping);
        body.setLinearVelocity(v);
        body.setAngularVelocity(cappedSpin(w, core.maxAngularVelocity));
    }

    void capAngularVelocity(ActorCore& core)
    {
        btRigidBody& body = core.body();
        const btVector3& w = body.getAngularVelocity();
        const float cap = core.maxAngularVelocity;
        const float speed2 = w.length2();
        // Written only when it caps: most bodies turn slower.
        if (speed2 > cap * cap && speed2 > 0.0f)
            body.setAngularVelocity(cappedSpin(w, cap));
    }
}
