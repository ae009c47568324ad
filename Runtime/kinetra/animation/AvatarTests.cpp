/*
 * Exercises avatar constants and the records derived from them: creation, validation, upgrade of
 * older data, and the memory, input, output, workspace and node-state records. Most tests start
 * from a small rig that builds one constant over a test humanoid, then read it, damage it or pass
 * it to a create function. The upgrade test fills constants by hand instead, because it needs
 * records that lack what the upgrade builds. Tests that hand out records use a counting allocator
 * and end by checking that nothing is still live, so a destroy function that forgets an array
 * fails here.
 */
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/kinetra/human/testing/TestHumanoid.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::SkeletonCountingAllocator;

namespace
{
// Bundles the humanoid with the constant built over it. The constant points at the skeleton, poses
// and human held by body, so body has to outlive it.
struct AvatarTestRig
{
    // Passing false hands over a null human while keeping the same skeleton and poses, which gives
    // a generic avatar. No root-motion skeleton is given, and -1 stands for no root-motion bone.
    explicit AvatarTestRig(bool human = true)
        : constant(CreateAvatarConstant(body.skeleton, body.globalPose, body.localPose, human ? body.human : nullptr, nullptr, -1,
                                        math::trsIdentity(), body.allocator))
    {
    }
    // The destructor body runs before the members are destroyed, so body.allocator is still alive
    // when the constant is given back to it.
    ~AvatarTestRig() { DestroyAvatarConstant(constant, body.allocator); }

    // Must stay declared before constant: members are initialised in declaration order, and the
    // constructor reads body to build the constant.
    testing::TestHumanoid body;
    AvatarConstant* constant;
};
} // namespace

SUITE(KinetraAvatarRecords)
{
TEST(Constant_MapsTheHumanOntoTheAvatarAndBack)
{
    AvatarTestRig rig;
    const AvatarConstant& c = *rig.constant;
    // The human is built on the avatar's own skeleton, so both maps have one entry per node and
    // map i to i. REQUIRE stops the test on a wrong count, since the loop below would otherwise
    // index past the arrays.
    REQUIRE CHECK_EQUAL(rig.body.skeleton->m_Count, c.m_HumanSkeletonIndexCount);
    REQUIRE CHECK_EQUAL(rig.body.skeleton->m_Count, c.m_HumanSkeletonReverseIndexCount);
    for (std::uint32_t i = 0; i < c.m_HumanSkeletonIndexCount; ++i)
    {
        CHECK_EQUAL(int(i), c.m_HumanSkeletonIndexArray[i]);
        CHECK_EQUAL(int(i), c.m_HumanSkeletonReverseIndexArray[i]);
    }
    // The rig has a human and passes no root-motion skeleton, so the separate root-motion map
    // stays empty.
    CHECK_EQUAL(0u, c.m_RootMotionSkeletonIndexCount);
    CHECK(IsValidAvatarConstant(c));
    CHECK(AvatarIsHuman(&c));
}

TEST(Constant_RootMotionMapOnlyWithoutAHuman)
{
    testing::TestHumanoid body;
    // The same root-motion arguments are passed in both rounds, so the human alone decides the
    // outcome: without it the map covers the whole skeleton, with it the count is 0. Both results
    // have to pass validation.
    const bool humans[2] = {false, true};
    for (bool withHuman : humans)
    {
        AvatarConstant* c = CreateAvatarConstant(body.skeleton, body.globalPose, body.localPose, withHuman ? body.human : nullptr,
                                                 body.skeleton, 1, math::trsIdentity(), body.allocator);
        CHECK_EQUAL(withHuman ? 0u : body.skeleton->m_Count, c->m_RootMotionSkeletonIndexCount);
        CHECK(IsValidAvatarConstant(*c));
        DestroyAvatarConstant(c, body.allocator);
    }
}

TEST(Validity_RejectsIndicesThatLeadOutside)
{
    // One kind of damage and its undo. Plain function pointers are enough because the lambdas
    // capture nothing.
    struct Case
    {
        const char* what;
        void (*damage)(AvatarTestRig&);
        void (*repair)(AvatarTestRig&);
    };
    // Static, because a lambda without captures can still use static locals. One slot of each kind
    // serves all the cases, as a case is repaired before the next one overwrites the slot.
    static int saved;
    static float savedFloat;
    static float savedMass[human::kLastBone];
    // Each entry breaks a single rule and leaves the rest of the constant intact, so a rejection
    // can be traced to that rule. The out-of-range entries use numbers such as 1000 or 40000, far
    // beyond what the rig holds, while the two short cases take just one element off a count. The
    // NaN case matters beside the zero case because NaN fails every ordered comparison, so a test
    // written as scale <= 0 would let it through.
    const Case cases[] = {
        {"parent cycle", [](AvatarTestRig& r) { saved = r.body.skeleton->m_Node[2].m_ParentId; r.body.skeleton->m_Node[2].m_ParentId = 5; },
         [](AvatarTestRig& r) { r.body.skeleton->m_Node[2].m_ParentId = saved; }},
        {"parent itself", [](AvatarTestRig& r) { saved = r.body.skeleton->m_Node[3].m_ParentId; r.body.skeleton->m_Node[3].m_ParentId = 3; },
         [](AvatarTestRig& r) { r.body.skeleton->m_Node[3].m_ParentId = saved; }},
        {"axes out of range", [](AvatarTestRig& r) { saved = r.body.skeleton->m_Node[4].m_AxesId; r.body.skeleton->m_Node[4].m_AxesId = 1000; },
         [](AvatarTestRig& r) { r.body.skeleton->m_Node[4].m_AxesId = saved; }},
        {"map entry past the avatar", [](AvatarTestRig& r) { saved = r.constant->m_HumanSkeletonIndexArray[3]; r.constant->m_HumanSkeletonIndexArray[3] = 40000; },
         [](AvatarTestRig& r) { r.constant->m_HumanSkeletonIndexArray[3] = saved; }},
        {"short map", [](AvatarTestRig& r) { r.constant->m_HumanSkeletonIndexCount -= 1; },
         [](AvatarTestRig& r) { r.constant->m_HumanSkeletonIndexCount += 1; }},
        {"bone past the skeleton", [](AvatarTestRig& r) { saved = r.body.human->m_HumanBoneIndex[10]; r.body.human->m_HumanBoneIndex[10] = 9999; },
         [](AvatarTestRig& r) { r.body.human->m_HumanBoneIndex[10] = saved; }},
        {"required bone missing", [](AvatarTestRig& r) { saved = r.body.human->m_HumanBoneIndex[0]; r.body.human->m_HumanBoneIndex[0] = -1; },
         [](AvatarTestRig& r) { r.body.human->m_HumanBoneIndex[0] = saved; }},
        {"hand bone past the skeleton", [](AvatarTestRig& r) { saved = r.body.leftHand->m_HandBoneIndex[4]; r.body.leftHand->m_HandBoneIndex[4] = 500; },
         [](AvatarTestRig& r) { r.body.leftHand->m_HandBoneIndex[4] = saved; }},
        {"collider past the array", [](AvatarTestRig& r) { saved = r.body.human->m_ColliderIndex[2]; r.body.human->m_ColliderIndex[2] = 300; },
         [](AvatarTestRig& r) { r.body.human->m_ColliderIndex[2] = saved; }},
        {"root-motion bone past the avatar", [](AvatarTestRig& r) { r.constant->m_RootMotionBoneIndex = 2000; },
         [](AvatarTestRig& r) { r.constant->m_RootMotionBoneIndex = -1; }},
        {"zero scale", [](AvatarTestRig& r) { savedFloat = r.body.human->m_Scale; r.body.human->m_Scale = 0.0f; },
         [](AvatarTestRig& r) { r.body.human->m_Scale = savedFloat; }},
        {"NaN scale", [](AvatarTestRig& r) { savedFloat = r.body.human->m_Scale; r.body.human->m_Scale = std::numeric_limits<float>::quiet_NaN(); },
         [](AvatarTestRig& r) { r.body.human->m_Scale = savedFloat; }},
        {"no mass", [](AvatarTestRig& r) { for (int b = 0; b < human::kLastBone; ++b) { savedMass[b] = r.body.human->m_HumanBoneMass[b]; r.body.human->m_HumanBoneMass[b] = 0.0f; } },
         [](AvatarTestRig& r) { for (int b = 0; b < human::kLastBone; ++b) r.body.human->m_HumanBoneMass[b] = savedMass[b]; }},
        {"short pose", [](AvatarTestRig& r) { r.body.globalPose->m_Count -= 1; },
         [](AvatarTestRig& r) { r.body.globalPose->m_Count += 1; }},
    };
    AvatarTestRig rig;
    for (const Case& c : cases)
    {
        // Checked before each damage, so that an incomplete repair in one case stops the test at
        // the next instead of making the later rejections meaningless. The check after the loop
        // does the same for the last case.
        REQUIRE CHECK(IsValidAvatarConstant(*rig.constant));
        c.damage(rig);
        CHECK(!IsValidAvatarConstant(*rig.constant));
        c.repair(rig);
    }
    CHECK(IsValidAvatarConstant(*rig.constant));
}

TEST(Upgrade_RebuildsRootMotionAndReverseMapsOfOlderData)
{
    // Holds the arrays that the upgrades build. They are not destroyed one by one, so their memory
    // stays with this allocator until the test ends.
    memory::ChainedAllocator allocator(4096);
    testing::TestHumanoid body;
    // Version 1 with a root-motion bone: the root-motion skeleton is the avatar's own.
    AvatarConstant v1;
    v1.m_AvatarSkeleton = body.skeleton;
    v1.m_AvatarSkeletonPose = body.globalPose;
    v1.m_RootMotionBoneIndex = 1;
    // The second argument is the version that the data was stored with. For version 1 with bone 1
    // the upgrade has to supply the root-motion skeleton, its pose and the index map.
    AvatarConstantUpgrade(&v1, 1, allocator);
    REQUIRE CHECK(!v1.m_RootMotionSkeleton.IsNull());
    REQUIRE CHECK_EQUAL(body.skeleton->m_Count, v1.m_RootMotionSkeleton->m_Count);
    for (std::uint32_t i = 0; i < body.skeleton->m_Count; ++i)
    {
        CHECK_EQUAL(body.skeleton->m_ID[i], v1.m_RootMotionSkeleton->m_ID[i]);
        CHECK_EQUAL(body.skeleton->m_Node[i].m_ParentId, v1.m_RootMotionSkeleton->m_Node[i].m_ParentId);
        CHECK_EQUAL(int(i), v1.m_RootMotionSkeletonIndexArray[i]);
        // The tolerance is 0: the pose is expected as an exact copy of the avatar's global pose.
        CHECK(kinetratest::SkeletonTestNear(body.globalPose->m_X[i], v1.m_RootMotionSkeletonPose->m_X[i], 0.0f));
    }
    CHECK(IsValidAvatarConstant(v1));
    // Version 1 without one, and version 2 with one: nothing to rebuild.
    AvatarConstant none, v2root;
    none.m_AvatarSkeleton = body.skeleton;
    v2root.m_AvatarSkeleton = body.skeleton;
    v2root.m_RootMotionBoneIndex = 1;
    AvatarConstantUpgrade(&none, 1, allocator);
    // Version 2 data is taken to carry its own root-motion skeleton, so a root-motion bone alone
    // does not start a rebuild.
    AvatarConstantUpgrade(&v2root, 2, allocator);
    CHECK(none.m_RootMotionSkeleton.IsNull() && v2root.m_RootMotionSkeleton.IsNull());

    // Version 2 map human 0 -> avatar 3, 1 -> none, 2 -> far outside: reverse -1 except entry 3.
    testing::TestHumanoid small(false, false);
    // The map runs from human node to avatar node, and the reverse map from avatar node to human
    // node. Entry 0 holds 3, so reverse entry 3 becomes 0. Entry 1 holds -1 and entry 2 holds 40,
    // which no node of the small skeleton has, so neither may write anything.
    std::int32_t map[3] = {3, -1, 40};
    AvatarConstant v2;
    v2.m_AvatarSkeleton = small.skeleton;
    v2.m_Human = small.human;
    v2.m_HumanSkeletonIndexArray = map;
    v2.m_HumanSkeletonIndexCount = 3;
    AvatarConstantUpgrade(&v2, 2, allocator);
    REQUIRE CHECK_EQUAL(small.skeleton->m_Count, v2.m_HumanSkeletonReverseIndexCount);
    for (std::uint32_t j = 0; j < small.skeleton->m_Count; ++j)
        CHECK_EQUAL(j == 3 ? 0 : -1, v2.m_HumanSkeletonReverseIndexArray[j]);
    // No avatar skeleton: nothing is read or built.
    AvatarConstant bare;
    // Both triggers for a rebuild are present, a human and a root-motion bone, so the missing
    // avatar skeleton is what has to stop the upgrade.
    bare.m_Human = small.human;
    bare.m_RootMotionBoneIndex = 0;
    AvatarConstantUpgrade(&bare, 0, allocator);
    CHECK(bare.m_RootMotionSkeleton.IsNull());
    CHECK_EQUAL(0u, bare.m_HumanSkeletonReverseIndexCount);
}

TEST(InitializeClass_TakesTheOlderNamesOfTheFirstFields)
{
    AvatarConstant::InitializeClass();
    // Pairs a current field name with the name that older data used for it. The lookup goes by
    // class and current name and yields the set of accepted old names.
    const struct
    {
        const char* current;
        const char* old;
    } renames[] = {{"m_AvatarSkeleton", "m_Skeleton"}, {"m_AvatarSkeletonPose", "m_SkeletonPose"}};
    for (const auto& r : renames)
    {
        const AllowNameConversions::OldNames* names = GetGlobalAllowNameConversions()->Find("AvatarConstant", r.current);
        REQUIRE CHECK(names != nullptr);
        CHECK(names->count(r.old) == 1);
    }
    // A field that was not renamed must have no entry at all, so the lookup gives null and not an
    // empty set.
    CHECK(GetGlobalAllowNameConversions()->Find("AvatarConstant", "m_DefaultPose") == nullptr);
}

TEST(Records_StartingValues)
{
    AvatarTestRig rig;
    // Separate from the rig's allocator, so that live counts the records made in this test and
    // nothing of the rig.
    SkeletonCountingAllocator counting;
    AvatarMemory* memory = CreateAvatarMemory(rig.constant, counting);
    CHECK_EQUAL(0.5f, memory->m_PivotWeight);
    CHECK(memory->m_FirstEval && !memory->m_SkeletonPoseOutputReady);
    CHECK(kinetratest::SkeletonTestNear(memory->m_AvatarX, math::trsIdentity(), 0.0f));
    AvatarInput* input = CreateAvatarInput(rig.constant, counting);
    CHECK_EQUAL(-1, input->m_TargetIndex);
    CHECK_EQUAL(1.0f, input->m_TargetTime);
    CHECK_EQUAL(1.0f, input->m_FeetPivotActive);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(rig.constant, counting);
    REQUIRE CHECK(workspace->m_HumanWorkPose != nullptr);
    CHECK_EQUAL(rig.body.skeleton->m_Count, workspace->m_HumanLocalPose->m_Count);
    DestroyAvatarWorkspace(workspace, counting);
    DestroyAvatarInput(input, counting);
    DestroyAvatarMemory(memory, counting);
    CHECK_EQUAL(0, counting.live);
}

TEST(Output_PartsFollowTheAvatarKindAndSettings)
{
    // The first three columns are the inputs, the last four the parts expected. The rows follow
    // four rules: TRS needs a human and a kept hierarchy, affine needs a hierarchy that is not
    // kept, motion needs a human or applied root motion, and the poses need a human. For example,
    // a generic avatar with a kept hierarchy and no root motion gets none of the four.
    const struct
    {
        bool human, keepsHierarchy, applyRootMotion;
        bool trs, affine, motion, poses;
    } cases[] = {
        {false, false, false, false, true, false, false},
        {false, false, true, false, true, true, false},
        {false, true, false, false, false, false, false},
        {true, true, false, true, false, true, true},
        {true, false, false, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        AvatarTestRig rig(c.human);
        SkeletonCountingAllocator counting;
        AvatarOutput* out = CreateAvatarOutput(rig.constant, c.keepsHierarchy, c.applyRootMotion, counting);
        CHECK_EQUAL(c.trs, out->m_SkeletonPoseTRS != nullptr);
        CHECK_EQUAL(c.affine, out->m_SkeletonPoseAffine != nullptr);
        CHECK_EQUAL(c.motion, out->m_MotionOutput != nullptr);
        CHECK_EQUAL(c.poses, out->m_HumanPose != nullptr && out->m_BaseLayerHumanPose != nullptr);
        DestroyAvatarOutput(out, counting);
        CHECK_EQUAL(0, counting.live);
    }
    // A generic avatar read from a file holds a human record without bones:
    // it gets none of the humanoid records either.
    for (bool keepsHierarchy : {false, true})
    {
        testing::TestHumanoid body;
        SkeletonCountingAllocator counting;
        // A human with a skeleton of zero nodes is a non-null pointer, so this shows that the kind
        // of avatar is decided by what the human contains and not by whether the pointer is set.
        skeleton::Skeleton* noBones = skeleton::CreateSkeleton(0, 0, body.allocator);
        human::Human* empty = human::CreateHuman(noBones, nullptr, 0, 0, body.allocator);
        AvatarConstant* generic = CreateAvatarConstant(body.skeleton, body.globalPose, body.localPose, empty, nullptr,
                                                       -1, math::trsIdentity(), body.allocator);
        REQUIRE CHECK(!AvatarIsHuman(generic));
        AvatarOutput* out = CreateAvatarOutput(generic, keepsHierarchy, false, counting);
        CHECK(out->m_SkeletonPoseTRS == nullptr);
        CHECK_EQUAL(!keepsHierarchy, out->m_SkeletonPoseAffine != nullptr);
        CHECK(out->m_MotionOutput == nullptr);
        CHECK(out->m_HumanPose == nullptr && out->m_BaseLayerHumanPose == nullptr);
        DestroyAvatarOutput(out, counting);
        CHECK_EQUAL(0, counting.live);
        // The constant goes first because it points at the human, which in turn points at the
        // empty skeleton. The test made all three and gives each back itself.
        DestroyAvatarConstant(generic, body.allocator);
        human::DestroyHuman(empty, body.allocator);
        skeleton::DestroySkeleton(noBones, body.allocator);
    }
    // A human without an avatar skeleton gets no work poses.
    testing::TestHumanoid body;
    AvatarConstant* bare = CreateAvatarConstant(nullptr, nullptr, nullptr, body.human, nullptr, -1, math::trsIdentity(), body.allocator);
    AvatarWorkspace* workspace = CreateAvatarWorkspace(bare, body.allocator);
    CHECK(workspace->m_HumanLocalPose == nullptr && workspace->m_HumanGlobalPose == nullptr);
    DestroyAvatarWorkspace(workspace, body.allocator);
    DestroyAvatarConstant(bare, body.allocator);
}

TEST(NodeState_BaseLayerPoseOnlyWhenLayersLeaveTheMassCentre)
{
    SkeletonCountingAllocator counting;
    ValueArrayConstant* values = CreateValueArrayConstant(kValueFloat, 3, counting);
    // The three flags differ between the states: the second asks for the human records, and the
    // third, when set beside it, leaves out the base-layer pose.
    AnimationNodeState* both = CreateAnimationNodeState(*values, false, true, false, counting);
    AnimationNodeState* one = CreateAnimationNodeState(*values, false, true, true, counting);
    AnimationNodeState* generic = CreateAnimationNodeState(*values, false, false, false, counting);
    CHECK(both->m_BaseLayerHumanPose != nullptr && one->m_BaseLayerHumanPose == nullptr && one->m_HumanPose != nullptr);
    CHECK(generic->m_MotionOutput == nullptr && generic->m_HumanPose == nullptr);
    // Different values in the two poses show which one is copied: reading 0.75 from the target
    // means m_HumanPose was the source, while 0.25 would mean the base layer. The target has no
    // base-layer pose, so the copy must also cope with a part that one side lacks.
    both->m_HumanPose->m_DoFArray[5] = 0.75f;
    both->m_BaseLayerHumanPose->m_DoFArray[5] = 0.25f;
    CopyAnimationNodeState(both, one, false, true, human::FullBodyMask());
    CHECK_EQUAL(0.75f, one->m_HumanPose->m_DoFArray[5]);
    DestroyAnimationNodeState(both, counting);
    DestroyAnimationNodeState(one, counting);
    DestroyAnimationNodeState(generic, counting);
    DestroyValueArrayConstant(values, counting);
    CHECK_EQUAL(0, counting.live);
}
}
