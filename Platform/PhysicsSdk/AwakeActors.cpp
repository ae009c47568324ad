#include "Platform/PhysicsSdk/BulletLayer.h"

namespace physicssdk::detail
{
    // One pass over the world's moving bodies after each step: the engine's
    // write-back then visits the awake ones only, and a pyramid asleep on its
    // floor costs it nothing per body.
    void SceneImpl::collectAwakeActors()
    {
        for (int i = 0; i < m_AwakeActors.size(); ++i)
            coreOf(*m_AwakeActors[i]).awakeIndex = -1;
        m_AwakeActors.resize(0);
        m_WokenActors.resize(0);
        m_SleptActors.resize(0);
        btAlignedObjectArray<btRigidBody*>& bodies = m_World->getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i)
        {
            auto* core = static_cast<ActorCore*>(bodies[i]->getUserPointer());
            if (core == nullptr || !core->isDynamic())
                continue;
            // The same test as RigidDynamic::isSleeping.
            const bool awake = core->kinematic || bodies[i]->getActivationState() != ISLAND_SLEEPING;
            if (awake)
            {
                core->awakeIndex = m_AwakeActors.size();
                m_AwakeActors.push_back(&core->owner());
            }
            if (awake != core->awakeAfterStep)
                (awake ? m_WokenActors : m_SleptActors).push_back(&core->owner());
            core->awakeAfterStep = awake;
        }
        if (m_EventCallback == nullptr)
            return;
        if (m_WokenActors.size() > 0)
            m_EventCallback->onWake(&m_WokenActors[0], (uint32_t)m_WokenActors.size());
        if (m_SleptActors.size() > 0)
            m_EventCallback->onSleep(&m_SleptActors[0], (uint32_t)m_SleptActors.size());
    }

    void SceneImpl::forgetAwakeActor(ActorCore& core)
    {
        const int index = core.awakeIndex;
        core.awakeIndex = -1;
        if (index < 0)
            return;
        Actor* last = m_AwakeActors[m_AwakeActors.size() - 1];
        m_AwakeActors[index] = last;
        coreOf(*last).awakeIndex = index;
        m_AwakeActors.pop_back();
    }

    uint32_t SceneImpl::getAwakeActors(Actor* const*& actors, uint32_t& dynamicCount) const
    {
        dynamicCount = (uint32_t)m_World->getNonStaticRigidBodies().size();
        actors = m_AwakeActors.size() > 0 ? &m_AwakeActors[0] : nullptr;
        return (uint32_t)m_AwakeActors.size();
    }
}
