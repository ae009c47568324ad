#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    float massNormalisedKineticEnergy(const btRigidBody& body)
    {
        const btVector3& v = body.getLinearVelocity();
        float energy = v.length2();
        // The body's frame is its mass frame: the angular part takes the
        // principal inertia, so a light arm turning fast holds little energy.
        const btScalar invMass = body.getInvMass();
        if (invMass > 0.0f)
        {
            const btVector3 w = body.getWorldTransform().getBasis().transpose() * body.getAngularVelocity();
            const btVector3& invInertia = body.getInvInertiaDiagLocal();
            for (int axis = 0; axis < 3; ++axis)
                if (invInertia[axis] > 0.0f)
                    energy += w[axis] * w[axis] * invMass / invInertia[axis];
        }
        return 0.5f * energy;
    }

    // Bullet's own pass compares the speeds with one number each, whatever
    // the inertia, and counts its global two seconds: a body here rests by
    // its energy per mass against its own threshold, for the scene's wake
    // counter. Whole islands still fall asleep through Bullet's island pass.
    void SceneImpl::updateSleep(float dt, int begin, int end)
    {
        btAlignedObjectArray<btRigidBody*>& bodies = m_World->getNonStaticRigidBodies();
        for (int i = begin; i < end; ++i)
        {
            btRigidBody& body = *bodies[i];
            const int state = body.getActivationState();
            if (state == DISABLE_DEACTIVATION || body.isStaticOrKinematicObject())
                continue;
            if (state == ISLAND_SLEEPING)
            {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            if (!(massNormalisedKineticEnergy(body) < bodySleepThreshold(body)))
            {
                body.setDeactivationTime(0.0f);
                body.setActivationState(ACTIVE_TAG);
                continue;
            }
            const float quiet = body.getDeactivationTime() + dt;
            body.setDeactivationTime(quiet);
            // A thousandth of a step spares the counter a float's rounding.
            if (quiet + 1e-3f * dt >= m_WakeCounterReset)
            {
                if (state == ACTIVE_TAG)
                    body.setActivationState(WANTS_DEACTIVATION);
            }
            else
                body.setActivationState(ACTIVE_TAG);
        }
    }
}
