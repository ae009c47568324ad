#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    namespace
    {
        // A moving body's place in its scene's awake list (-1: not in it) and
        // whether it was awake at the latest step's end, kept in its Bullet
        // body's spare words: the pass reads no line of a body's actor.
        int awakeIndexOf(const btRigidBody& body)
        {
            return body.getUserIndex2();
        }
        void setAwakeIndex(btRigidBody& body, int index)
        {
            body.setUserIndex2(index);
        }
        bool wasAwake(const btRigidBody& body)
        {
            return body.getUserIndex3() != 0;
        }
    }

    void SceneImpl::markNewBodyAwake(btRigidBody& body)
    {
        // No wake report at its first step.
        body.setUserIndex3(1);
        setAwakeIndex(body, -1);
    }

    // One pass over the world's moving bodies after each step: the engine's
    // write-back then visits the awake ones only, and a pyramid asleep on its
    // floor costs it nothing per body.
    void SceneImpl::collectAwakeActors()
    {
        m_AwakeBodies.resize(0);
        m_AwakeActorsListed = false;
        m_AwakeBodiesIndexed = false;
        m_WokenActors.resize(0);
        m_SleptActors.resize(0);
        btAlignedObjectArray<btRigidBody*>& bodies = m_World->getNonStaticRigidBodies();
        if (m_MovingWasAwake.size() != bodies.size())
            seedMovingWasAwake();
        uint32_t activeDynamic = 0;
        for (int i = 0; i < bodies.size(); ++i)
        {
            btRigidBody& body = *bodies[i];
            // RigidDynamic::isSleeping's test (a kinematic body never sleeps).
            const int state = body.getActivationState();
            const bool kinematic = body.isKinematicObject();
            const bool awake = state != ISLAND_SLEEPING || kinematic;
            activeDynamic += !kinematic && body.isActive();
            if (awake)
                m_AwakeBodies.push_back(&body);
            if (awake == (m_MovingWasAwake[i] != 0))
                continue;
            m_MovingWasAwake[i] = awake ? 1 : 0;
            body.setUserIndex3(awake ? 1 : 0);
            if (auto* core = static_cast<ActorCore*>(body.getUserPointer()))
                (awake ? m_WokenActors : m_SleptActors).push_back(&core->owner());
        }
        m_Statistics.nbActiveDynamicBodies = activeDynamic;
        if (m_EventCallback == nullptr)
            return;
        if (m_WokenActors.size() > 0)
            m_EventCallback->onWake(&m_WokenActors[0], (uint32_t)m_WokenActors.size());
        if (m_SleptActors.size() > 0)
            m_EventCallback->onSleep(&m_SleptActors[0], (uint32_t)m_SleptActors.size());
    }

    // The state at the last step's end, beside the moving bodies' list in
    // its order: the pass reads the line of a body's activation state alone.
    // The body's own word stays the record its places in that list are made
    // again from.
    void SceneImpl::seedMovingWasAwake()
    {
        btAlignedObjectArray<btRigidBody*>& bodies = m_World->getNonStaticRigidBodies();
        m_MovingWasAwake.resize(bodies.size());
        for (int i = 0; i < bodies.size(); ++i)
            m_MovingWasAwake[i] = wasAwake(*bodies[i]) ? 1 : 0;
    }

    void SceneImpl::movingBodyAdded(const btRigidBody& body)
    {
        m_MovingWasAwake.push_back(wasAwake(body) ? 1 : 0);
    }

    void SceneImpl::movingBodySwappedOut(int index)
    {
        const int last = m_MovingWasAwake.size() - 1;
        if (index < 0 || index > last)
            return;
        m_MovingWasAwake[index] = m_MovingWasAwake[last];
        m_MovingWasAwake.pop_back();
    }

    void SceneImpl::forgetAwakeActor(ActorCore& core)
    {
        // The places are written at the first removal after a step, not for
        // every awake body at every step; a place left from an older list
        // names another body's slot, or none.
        if (!m_AwakeBodiesIndexed)
        {
            for (int i = 0; i < m_AwakeBodies.size(); ++i)
                setAwakeIndex(*m_AwakeBodies[i], i);
            m_AwakeBodiesIndexed = true;
        }
        btRigidBody& body = core.body();
        const int index = awakeIndexOf(body);
        setAwakeIndex(body, -1);
        if (index < 0 || index >= m_AwakeBodies.size() || m_AwakeBodies[index] != &body)
            return;
        btRigidBody* last = m_AwakeBodies[m_AwakeBodies.size() - 1];
        m_AwakeBodies[index] = last;
        setAwakeIndex(*last, index);
        m_AwakeBodies.pop_back();
        m_AwakeActorsListed = false;
    }

    uint32_t SceneImpl::getNbAwakeActors(uint32_t& dynamicCount) const
    {
        dynamicCount = (uint32_t)m_World->getNonStaticRigidBodies().size();
        return (uint32_t)m_AwakeBodies.size();
    }

    uint32_t SceneImpl::getAwakeActors(Actor* const*& actors, uint32_t& dynamicCount) const
    {
        // The actors are read only for a caller that asks for them.
        if (!m_AwakeActorsListed)
        {
            m_AwakeActors.resize(0);
            for (int i = 0; i < m_AwakeBodies.size(); ++i)
                if (const auto* core = static_cast<const ActorCore*>(m_AwakeBodies[i]->getUserPointer()))
                    m_AwakeActors.push_back(&core->owner());
            m_AwakeActorsListed = true;
        }
        dynamicCount = (uint32_t)m_World->getNonStaticRigidBodies().size();
        actors = m_AwakeActors.size() > 0 ? &m_AwakeActors[0] : nullptr;
        return (uint32_t)m_AwakeActors.size();
    }
}
