/*
 * Keeps the global list of light probe groups by linking and unlinking a node embedded in each
 * group, so joining or leaving the list copies no group.
 */
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

namespace
{
    // Its destructor unlinks whatever is still linked without touching it.
    List<ListNode<LightProbeGroup>> gAllLightProbeGroups;
}

// Only the base class's data is serialized; membership of the list is runtime state.
template<class TransferFunction>
void LightProbeGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbeGroup)

LightProbeGroup::LightProbeGroup(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this) {}

LightProbeGroup::~LightProbeGroup() = default;

void LightProbeGroup::AddToManager()
{
    // A node sits in one list position at a time, so it is unlinked before it is appended; for a
    // node that is not linked this does nothing.
    m_Node.RemoveFromList();
    gAllLightProbeGroups.push_back(m_Node);
}

void LightProbeGroup::RemoveFromManager() { m_Node.RemoveFromList(); }

List<ListNode<LightProbeGroup>>& GetLightProbeGroups() { return gAllLightProbeGroups; }

void LightProbeGroup::RegisterClass() { RegisterObjectClass<LightProbeGroup>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION(LightProbeGroup)
