#include <algorithm>
#include <cmath>

#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // The point's velocity before the step's forces, and the change those
        // forces bring over the step (as Bullet's solver adds them).
        struct PointMotion
        {
            btVector3 velocity{0, 0, 0};
            btVector3 forcesChange{0, 0, 0};
        };

        PointMotion pointMotion(const btCollisionObject* object, const btVector3& point, float dt)
        {
            PointMotion motion;
            const btRigidBody* body = btRigidBody::upcast(object);
            if (!body)
                return motion;
            const btVector3 arm = point - body->getCenterOfMassPosition();
            motion.velocity = body->getVelocityInLocalPoint(arm);
            if (body->isStaticOrKinematicObject())
                return motion;
            const btVector3 linear = body->getTotalForce() * body->getInvMass() * dt;
            const btVector3 angular = body->getTotalTorque() * body->getInvInertiaTensorWorld() * dt;
            motion.forcesChange = linear + angular.cross(arm);
            return motion;
        }
    }

    // Bullet meets a contact once the bodies are within the margin of each
    // other, or already sunk into each other by a step's travel, and takes
    // the bounce against the velocity before the step's forces while it
    // also closes the gap or pushes the bodies apart through their
    // velocity. A ball then loses height where its contact is found early
    // (small steps) and gains it where it is found sunk in (large steps).
    //
    // Here a bounce happens at the step in which the bodies would meet, as if
    // they met where they are now, and its speed keeps the motion the fixed
    // step samples: with x += v dt after v += a dt, the path through the
    // sampled positions moves at v + a dt / 2 where they are (a the forces'
    // acceleration along the normal). That path meets the surface at some
    // speed and leaves it at e times that speed; the bounce gives the
    // bodies the speed it has where they are. A bouncing pair needs no push
    // apart: that speed carries it out within the step.
    int prepareContactBounces(btPersistentManifold& manifold, float dt, float threshold,
                              btAlignedObjectArray<HeldBounce>& held)
    {
        int bouncing = 0;
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold.getContactPoint(i);
            if (!(point.m_combinedRestitution > 0.0f))
                continue;
            const PointMotion a = pointMotion(manifold.getBody0(), point.getPositionWorldOnA(), dt);
            const PointMotion b = pointMotion(manifold.getBody1(), point.getPositionWorldOnB(), dt);
            const btVector3& normal = point.m_normalWorldOnB;
            const float approach = normal.dot(a.velocity - b.velocity);
            if (!(approach < 0.0f))
                continue;
            const float forces = normal.dot(a.forcesChange - b.forcesChange);
            const float gap = point.getDistance();
            HeldBounce kept{&point, point.m_combinedRestitution, gap};
            if (gap > 0.0f && gap + (approach + forces) * dt > 0.0f)
            {
                // Not met within this step: no bounce yet.
                point.m_combinedRestitution = 0.0f;
                held.push_back(kept);
                continue;
            }
            // The sampled path's speed here, and where it meets the surface
            // (the bodies may be sunk in or still apart by the gap).
            const float speedHere = -(approach + 0.5f * forces);
            const float acceleration = forces / dt;
            const float atSurface2 = speedHere * speedHere - 2.0f * acceleration * gap;
            // Slower than the threshold where they meet, the contact rests.
            // A contact found ahead of the surface (within the offsets) is
            // judged by that speed too, not by the slower one it has now.
            if (!(speedHere > 0.0f) || !(atSurface2 > threshold * threshold))
            {
                point.m_combinedRestitution = 0.0f;
                held.push_back(kept);
                continue;
            }
            const float e = kept.restitution;
            const float leaving2 = e * e * atSurface2 + 2.0f * acceleration * gap;
            const float away = std::sqrt(std::max(0.0f, leaving2)) + 0.5f * forces;
            point.m_combinedRestitution = away > 0.0f ? away / -approach : 0.0f;
            point.m_distance1 = 0.0f;
            held.push_back(kept);
            ++bouncing;
        }
        return bouncing;
    }

    void holdContactBounces(btPersistentManifold& manifold, btAlignedObjectArray<HeldBounce>& held)
    {
        for (int i = 0; i < manifold.getNumContacts(); ++i)
        {
            btManifoldPoint& point = manifold.getContactPoint(i);
            if (!(point.m_combinedRestitution > 0.0f))
                continue;
            held.push_back(HeldBounce{&point, point.m_combinedRestitution, point.m_distance1});
            point.m_combinedRestitution = 0.0f;
        }
    }

    void restoreContactBounces(btAlignedObjectArray<HeldBounce>& held)
    {
        for (int i = 0; i < held.size(); ++i)
        {
            held[i].point->m_combinedRestitution = held[i].restitution;
            held[i].point->m_distance1 = held[i].distance;
        }
        held.resize(0);
    }
}
