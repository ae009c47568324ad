/*
 * Checks the root-motion adjustment on a two-node skeleton whose second node is driven by one
 * position, one rotation and one scale. The fixture builds the avatar, the value layout and the
 * scratch poses. The tests make value arrays from transforms, run the adjustment and read the bone
 * back, covering turned motion, looping and absent inputs.
 */
#include "Runtime/Animation/Director/AnimationRootMotion.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/MotionOutput.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
    // A generic avatar whose root-motion skeleton is its root and one animated
    // bone (the root-motion node), the bone's position, rotation and scale
    // being values 0 of their runs.
    struct RootMotionAvatar
    {
        // The avatar only refers to the skeleton, default pose and index array held by the
        // fixture, so these must stay alive while a test uses it.
        RootMotionAvatar()
        {
            // Two nodes is the smallest skeleton the adjustment accepts; with one it returns
            // early.
            rootSkeleton = skeleton::CreateSkeleton(2, 0, allocator);
            rootSkeleton->m_Node[0].m_ParentId = -1;
            rootSkeleton->m_Node[1].m_ParentId = 0;
            defaults = skeleton::CreateSkeletonPose<math::trsX>(rootSkeleton, allocator);
            defaults->m_X[0] = math::trsIdentity();
            defaults->m_X[1] = math::trsIdentity();
            avatar.m_RootMotionSkeleton = rootSkeleton;
            avatar.m_DefaultPose = defaults;
            avatar.m_RootMotionSkeletonIndexArray = nodes;
            avatar.m_RootMotionSkeletonIndexCount = 2;
            avatar.m_RootMotionBoneIndex = 1;
            const std::uint32_t types[3] = {kValuePosition, kValueQuaternion, kValueScale};
            layout = CreateValueArrayConstant(types, 3, allocator);
            pose = skeleton::CreateSkeletonPose<math::trsX>(rootSkeleton, allocator);
            globalPose = skeleton::CreateSkeletonPose<math::trsX>(rootSkeleton, allocator);
        }
        // Values and poses go before the layout and skeleton they were created from.
        ~RootMotionAvatar()
        {
            for (ValueArray* values : made)
                DestroyValueArray(values, allocator);
            skeleton::DestroySkeletonPose(globalPose, allocator);
            skeleton::DestroySkeletonPose(pose, allocator);
            DestroyValueArrayConstant(layout, allocator);
            skeleton::DestroySkeletonPose(defaults, allocator);
            skeleton::DestroySkeleton(rootSkeleton, allocator);
        }

        // The returned array stays owned by the fixture through the made list, so a test must not
        // destroy it.
        ValueArray* Bone(const math::trsX& x)
        {
            ValueArray* values = CreateValueArray(layout, allocator);
            values->m_PositionValues[0] = x.t;
            values->m_QuaternionValues[0] = x.q;
            values->m_ScaleValues[0] = x.s;
            made.push_back(values);
            return values;
        }
        // Reads back the same slot 0 that Bone writes, so a transform makes the round trip through
        // the values.
        static math::trsX BoneOf(const ValueArray& values)
        {
            return math::trsX(values.m_PositionValues[0], values.m_QuaternionValues[0], values.m_ScaleValues[0]);
        }

        kinetratest::SkeletonCountingAllocator allocator;
        skeleton::Skeleton* rootSkeleton = nullptr;
        skeleton::SkeletonPose* defaults = nullptr;
        std::int32_t nodes[2] = {0, 1};
        // The root maps to no values, marked by -1, while the bone uses index 0 of each run.
        SkeletonTQSMap map[2] = {{-1, -1, -1}, {0, 0, 0}};
        AvatarConstant avatar;
        ValueArrayConstant* layout = nullptr;
        skeleton::SkeletonPose* pose = nullptr;
        skeleton::SkeletonPose* globalPose = nullptr;
        std::vector<ValueArray*> made;
    };

    // The scale is one in every transform built here, so the scale check in the first test can
    // expect it unchanged.
    math::trsX Moved(float x, float y, float z, math::_float4 q = math::quatIdentity())
    {
        return math::trsX(math::_float4(x, y, z, 0.0f), q, math::_float4(1.0f));
    }

    const float kQuarterTurn = 1.5707963f;
}

SUITE(AnimationRootMotionTests)
{
    TEST_FIXTURE(RootMotionAvatar, AdjustPoseForMotion_ExpressesTheBoneRelativeToTheMotion)
    {
        struct Case
        {
            const char* name;
            math::trsX motion;
            math::trsX bone;
            math::trsX expected;
        };
        // In the turned case the offset (5, 0, 1) - (5, 0, 0) = (0, 0, 1) is rotated back by a
        // quarter turn to (-1, 0, 0), and the unturned bone gains the opposite turn. In the last
        // case the two turns cancel, and an offset along the turn axis stays (0, 2, 0).
        const Case cases[] = {
            {"no motion", math::trsIdentity(), Moved(5, 0, 1), Moved(5, 0, 1)},
            {"moved", Moved(5, 0, 0), Moved(5, 0, 1), Moved(0, 0, 1)},
            // A quarter turn about y: what lay ahead (+z) of the motion now lies at -x of it.
            {"moved and turned", Moved(5, 0, 0, kinetratest::SkeletonTestAxisAngle(0, 1, 0, kQuarterTurn)), Moved(5, 0, 1),
             Moved(-1, 0, 0, kinetratest::SkeletonTestAxisAngle(0, 1, 0, -kQuarterTurn))},
            {"motion carrying the bone's own turn", Moved(0, 0, 0, kinetratest::SkeletonTestAxisAngle(0, 1, 0, kQuarterTurn)),
             Moved(0, 2, 0, kinetratest::SkeletonTestAxisAngle(0, 1, 0, kQuarterTurn)), Moved(0, 2, 0)},
        };
        for (const Case& test : cases)
        {
            ValueArray* values = Bone(test.bone);
            AdjustPoseForMotion(avatar, map, test.motion, *values, *pose, *globalPose);
            const math::trsX bone = BoneOf(*values);
            const bool near = kinetratest::SkeletonTestNear(bone.t, test.expected.t, 1e-5f) &&
                              kinetratest::SkeletonTestSameRotation(bone.q, test.expected.q, 1e-5f);
            if (!near)
                CHECK_EQUAL(test.name, "");
            CHECK(kinetratest::SkeletonTestNear(bone.s, math::_float4(1.0f), 1e-5f));
        }
    }

    // Along x, the current value becomes 4 - 1 = 3 either way. With looping the start becomes 2 -
    // 2 = 0 and the stop 3 - 1 = 2; without it they keep 2 and 3. Start and stop use different
    // motions, so swapping them would show.
    TEST_FIXTURE(RootMotionAvatar, ComputeRootMotion_AdjustsStartAndStopValuesOnlyWhenLooping)
    {
        for (bool loop : {true, false})
        {
            MotionOutput motion;
            MotionOutputClear(&motion);
            motion.m_MotionX = Moved(1, 0, 0);
            motion.m_MotionStartX = Moved(2, 0, 0);
            motion.m_MotionStopX = Moved(1, 0, 0);
            ValueArray* values = Bone(Moved(4, 0, 0));
            ValueArray* starts = Bone(Moved(2, 0, 0));
            ValueArray* stops = Bone(Moved(3, 0, 0));
            ComputeRootMotion(avatar, map, motion, *values, starts, stops, *pose, *globalPose, loop);
            CHECK_CLOSE(3.0f, float(BoneOf(*values).t.x), 1e-5f);
            CHECK_CLOSE(loop ? 0.0f : 2.0f, float(BoneOf(*starts).t.x), 1e-5f);
            CHECK_CLOSE(loop ? 2.0f : 3.0f, float(BoneOf(*stops).t.x), 1e-5f);
        }
    }

    // Both early returns must leave x at 5; had the adjustment run, the motion of 5 would have
    // brought it to 0. The map is tested first, while the skeleton is still present, so each call
    // lacks just one input or has only the skeleton missing.
    TEST_FIXTURE(RootMotionAvatar, AdjustPoseForMotion_LeavesValuesWithoutARootMotionSkeletonOrMap)
    {
        ValueArray* values = Bone(Moved(5, 0, 1));
        AdjustPoseForMotion(avatar, nullptr, Moved(5, 0, 0), *values, *pose, *globalPose);
        CHECK_CLOSE(5.0f, float(BoneOf(*values).t.x), 1e-6f);
        // Only the avatar's reference is dropped; the fixture still frees the skeleton through its
        // own pointer.
        avatar.m_RootMotionSkeleton.Reset();
        AdjustPoseForMotion(avatar, map, Moved(5, 0, 0), *values, *pose, *globalPose);
        CHECK_CLOSE(5.0f, float(BoneOf(*values).t.x), 1e-6f);
    }
}
