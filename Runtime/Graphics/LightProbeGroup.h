#pragma once
// Marks a game object as a group of light probes. Enabled groups on active
// game objects are linked into one global list, in the order they were
// (re)linked, which the realtime GI runtime walks.
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Utilities/LinkedList.h"

class LightProbeGroup : public Behaviour
{
    DECLARE_OBJECT_CLASS(LightProbeGroup, Behaviour, 220)
    DECLARE_OBJECT_SERIALIZE()
public:
    LightProbeGroup(MemLabelId label, ObjectCreationMode mode);
    ~LightProbeGroup() override;

    // Relinking moves the group to the end of the list.
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    ListNode<LightProbeGroup> m_Node;
};

List<ListNode<LightProbeGroup>>& GetLightProbeGroups();

void RegisterClass_LightProbeGroup();
