#pragma once
// Test support: an Animator on the test humanoid rig with a humanoid avatar
// built from it (no controller yet), beside the animator fixture's scene.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/testing/TestHumanoidRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <string>

namespace animatortest
{
struct HumanoidAnimatorFixture : AnimatorFixture
{
    HumanoidAnimatorFixture()
    {
        avatar = NewTestObject<Avatar>(false);
        avatarID = avatar->GetInstanceID();
        AvatarBuilder::Options options;
        options.avatarType = kHumanoid;
        options.readTransform = true;
        built = AvatarBuilder::BuildAvatar(*avatar, rig.Root(), false, rig.Description(), options).c_str();
        human = static_cast<Animator*>(AddComponent(rig.Root(), "Animator", nullptr));
        human->SetAvatar(avatar);
    }
    ~HumanoidAnimatorFixture() override
    {
        DestroyObjectHighLevel(human, true);
        if (Object* object = Object::IDToPointer(avatarID))
            DestroyObjectHighLevel(object, true);
    }

    avatartest::TestHumanoidRig rig;
    Avatar* avatar = nullptr;
    int avatarID = 0;
    // Empty when the avatar was built.
    std::string built;
    Animator* human = nullptr;
};
} // namespace animatortest
