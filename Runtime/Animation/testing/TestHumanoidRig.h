#pragma once
// The test humanoid's T-pose as game objects under "Rig" (its root row), with
// the human description that maps every human bone to its transform by name.
// Variants leave out the optional bones or the fingers. The rig's game
// objects are destroyed with it.
#include "Runtime/Animation/HumanDescription.h"

#include <string>

class Transform;
namespace Norvo { class GameObject; }

namespace avatartest
{
// Tuning values unlike the defaults: twists 0.1 to 0.4 (arm, forearm, upper
// leg, leg), stretches 0.06 and 0.07, feet spacing 0.08, translation on.
void SetTestTuning(HumanDescription& description);

class TestHumanoidRig
{
public:
    explicit TestHumanoidRig(bool optionalBones = true, bool hands = true, const char* rootName = "Rig");
    ~TestHumanoidRig();
    TestHumanoidRig(const TestHumanoidRig&) = delete;
    TestHumanoidRig& operator=(const TestHumanoidRig&) = delete;

    Norvo::GameObject& Root() const { return *m_Root; }
    Transform& RootTransform() const;
    // The first transform of that name below (or at) the root; null when none.
    Transform* Find(const char* name) const;
    // A new child game object under parent.
    Transform& Add(const char* name, Transform& parent, float x, float y, float z);

    // Every mapped bone, in row order; an empty skeleton.
    HumanDescription Description() const { return m_Description; }
    // The same with the skeleton listing every transform but those named in skip.
    HumanDescription DescriptionWithSkeleton(const std::string& skip = std::string()) const;

private:
    Norvo::GameObject* m_Root;
    HumanDescription m_Description;
};
} // namespace avatartest
