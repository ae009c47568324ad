#pragma once
// A joint that welds its body to the connected body (or the world) in the
// relative pose they have when the joint is set up.
#include "Runtime/Dynamics/Joint.h"

class FixedJoint : public Joint
{
    DECLARE_OBJECT_CLASS(FixedJoint, Joint, 138)
    DECLARE_OBJECT_SERIALIZE()
public:
    FixedJoint(MemLabelId label, ObjectCreationMode mode);
    ~FixedJoint() override;

    void Reset() override;
    void Create() override;
    void ApplySetupAxesToDesc(int flags) override;
};

void RegisterClass_FixedJoint();
