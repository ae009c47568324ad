#pragma once
// A T-posed humanoid for tests: a skeleton of a root, the 24 body bones and
// 15 phalanges per hand (hips 1.0 above the ground, facing +z, left side at
// -x), made into a human with hands the way avatar building does: masses
// adjusted, body axes, colliders and both hands' axes set up. Variants leave
// out the optional bones or the hands.
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <string>
#include <vector>

namespace kinetra
{
namespace testing
{
// One node of the T-pose: its parent row, its global position (left side at
// -x; right rows mirror it), and the body bone or hand bone it stands for.
struct TestHumanoidRow
{
    std::string name;
    int parent;
    float position[3];
    int bone;     // body bone, or -1
    int handBone; // hand bone, or -1
    bool optional;
};

// Row 0 is the root; parents come before their children.
std::vector<TestHumanoidRow> TestHumanoidRows();

struct TestHumanoid
{
    explicit TestHumanoid(bool optionalBones = true, bool hands = true);
    ~TestHumanoid();

    TestHumanoid(const TestHumanoid&) = delete;
    TestHumanoid& operator=(const TestHumanoid&) = delete;

    // Skeleton node of a body bone, -1 when left out.
    int Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
    // Skeleton node of a hand bone, -1 without hands.
    int HandNode(bool left, int handBone) const;

    memory::KinetraAllocator allocator;
    skeleton::Skeleton* skeleton;
    // The reference pose, local (owned by the human) and global.
    skeleton::SkeletonPose* localPose;
    skeleton::SkeletonPose* globalPose;
    human::Human* human;
    hand::Hand* leftHand;
    hand::Hand* rightHand;
};
} // namespace testing
} // namespace kinetra
