#include <algorithm>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // The cap of a body the solve may push: none for static and kinematic ones.
        float bodyDepenetrationCap(const btCollisionObject* object)
        {
            const btRigidBody* body = btRigidBody::upcast(object);
            if (!body || body->isStaticOrKinematicObject())
                return BT_LARGE_FLOAT;
            const auto* core = static_cast<const ActorCore*>(body->getUserPointer());
            return core ? core->maxDepenetrationVelocity : BT_LARGE_FLOAT;
        }
    }

    // Bullet pushes sunk-in bodies apart at erp x depth / dt, however deep;
    // there is no per-body bound on it. The depth a point shows the solve is
    // cut to the one whose push is the lower cap of its two bodies.
    void prepareDepenetrationCaps(btPersistentManifold& manifold, const btContactSolverInfo& info,
                                  btAlignedObjectArray<HeldDepth>& held)
    {
        const float cap = std::min(bodyDepenetrationCap(manifold.getBody0()),
                                   bodyDepenetrationCap(manifold.getBody1()));
        if (!(cap < BT_LARGE_FLOAT))
            return;
        const float erp = std::max(info.m_erp, info.m_erp2);
        if (!(erp > 0.0f))
            return;
        const float deepest = -cap * info.m_timeStep / erp - info.m_linearSlop;
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold.getContactPoint(i);
            if (point.getDistance() < deepest)
            {
                held.push_back(HeldDepth{&point, point.m_distance1});
                point.m_distance1 = deepest;
            }
        }
    }

    void restoreDepenetrationCaps(btAlignedObjectArray<HeldDepth>& held)
    {
        for (int i = 0; i < held.size(); ++i)
            held[i].point->m_distance1 = held[i].distance;
        held.resize(0);
    }
}
