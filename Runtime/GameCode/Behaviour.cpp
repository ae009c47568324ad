/*
 * Keeps a behaviour's membership in its update managers in step with its enable flag and its game
 * object's active state. Loading, switching and deactivation all compare the wanted state with
 * m_AddedToManager and call the concrete class's virtuals only on a change. Of the two flags only
 * m_Enabled is serialized; membership is worked out again on awake.
 */
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/GameCode/BehaviourManager.h"

namespace
{
    // The enable flag: hidden, and marked as the behaviours' switch.
    const TransferMetaFlags kEnabledMetaFlags = TransferMetaFlags(0x100) | kMetaHidden;
}

Behaviour::Behaviour(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode), m_Enabled(1), m_AddedToManager(0)
{
}

Behaviour::~Behaviour()
{
    ThreadedCleanup();
}

void Behaviour::RegisterClass()
{
    // The parent has to be known before this class names it as its base.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Behaviour)), &ProduceNothing, true, false);
}

void Behaviour::InitializeClass()
{
    CreateInstanceBehaviourManager();
    CreateInstanceFixedBehaviourManager();
    CreateInstanceLateBehaviourManager();
    CreateInstanceUpdateManager();
}

void Behaviour::CleanupClass()
{
    ReleaseInstanceBehaviourManager();
    ReleaseInstanceFixedBehaviourManager();
    ReleaseInstanceLateBehaviourManager();
    ReleaseInstanceUpdateManager();
}

bool Behaviour::IsGameObjectActive() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled == GetEnabled())
        return;
    m_Enabled = enabled ? 1 : 0;
    // On an inactive object this joins nothing: the flag is just stored, and takes effect at the
    // next update with an active state.
    UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::UpdateEnabledState(bool active)
{
    // The flag is written before the virtual runs, so a re-entrant call sees
    // the new state.
    if (!active)
    {
        // m_Enabled is left alone, so an enabled behaviour rejoins when its object becomes active
        // again.
        if (m_AddedToManager != 0)
        {
            m_AddedToManager = 0;
            RemoveFromManager();
        }
        return;
    }
    const uint8_t want = m_Enabled != 0 ? 1 : 0;
    // Repeated calls with the same state end here, so a node already linked is not moved to the
    // back of its list.
    if (want == m_AddedToManager)
        return;
    m_AddedToManager = want;
    if (want != 0)
        AddToManager();
    else
        RemoveFromManager();
}

void Behaviour::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsGameObjectActive());
}

void Behaviour::Deactivate(Norvo::DeactivateOperation)
{
    if (m_AddedToManager == 0)
        return;
    // Cleared before the virtual call, so a nested Deactivate returns at the check above.
    m_AddedToManager = 0;
    RemoveFromManager();
}

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Behaviour)
