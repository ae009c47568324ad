/*
 * Drives HumanPoseHandler against a humanoid rig with an avatar built from it. Most checks write a
 * pose, read it back through the same handler and compare the two within small tolerances. Others
 * watch single transforms to see what moved and what stayed, or take the avatar or root away and
 * expect false. The fixture builds the avatar and keeps the builder's answer in built, which each
 * test requires before it goes on.
 */
#include "Runtime/Animation/HumanPoseHandler.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Tests/AvatarTestSupport.h"
#include "Runtime/Animation/testing/TestHumanoidRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/Human.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A pose in the form the handler takes. The handler receives a bare pointer to the muscles and no
// size, so the vector must keep kMuscleCount elements.
struct HumanPose92
{
    Vector3f bodyPosition = Vector3f(0, 0, 0);
    Quaternionf bodyRotation = Quaternionf::identity();
    std::vector<float> muscles = std::vector<float>(HumanTrait::kMuscleCount, 0.0f);
};

struct HumanPoseHandlerFixture : TestFixtureBase
{
    HumanPoseHandlerFixture()
    {
        avatar = NewTestObject<Avatar>(true);
        AvatarBuilder::Options options;
        options.avatarType = kHumanoid;
        options.readTransform = true;
        built = AvatarBuilder::BuildAvatar(*avatar, rig.Root(), false, rig.Description(), options).c_str();
    }

    static bool Get(HumanPoseHandler& handler, HumanPose92& pose)
    {
        return handler.GetHumanPose(pose.bodyPosition, pose.bodyRotation, pose.muscles.data());
    }
    static bool Set(HumanPoseHandler& handler, const HumanPose92& pose)
    {
        return handler.SetHumanPose(pose.bodyPosition, pose.bodyRotation, pose.muscles.data());
    }

    // Goes by the muscle's name, with matching case, so it needs no list of indices.
    static bool IsTwist(int muscle) { return std::string(HumanTrait::MuscleNameOf(muscle).c_str()).find("Twist") != std::string::npos; }

    // Every muscle at its own value within its range, fingers included.
    static HumanPose92 Bent(float scale, bool twists = false)
    {
        // The formula stays between -0.3 and 0.7 times scale, which keeps a scale of 1 or -1
        // inside -1 to 1. With scale 1, muscle 0 gets 0.2 and muscle 1 gets 0.2 + 0.5 * sin(0.7),
        // about 0.52. Twist muscles stay 0 unless asked for, because they come back less exactly.
        HumanPose92 pose;
        for (int m = 0; m < HumanTrait::kMuscleCount; ++m)
            pose.muscles[std::size_t(m)] = IsTwist(m) && !twists ? 0.0f : scale * (0.2f + 0.5f * std::sin(0.7f * float(m)));
        return pose;
    }

    // Twist muscles are shared out along each limb by the twist settings on
    // the way to the transforms, and read back within twistTolerance.
    static void CheckSamePose(const HumanPose92& expected, const HumanPose92& got, float twistTolerance = 1e-3f)
    {
        // The wider tolerance applies to twist muscles alone, so a loose twist can't hide an error
        // elsewhere.
        for (int m = 0; m < HumanTrait::kMuscleCount; ++m)
            CHECK_CLOSE(expected.muscles[std::size_t(m)], got.muscles[std::size_t(m)], IsTwist(m) ? twistTolerance : 1e-3f);
        CHECK_CLOSE(expected.bodyPosition.x, got.bodyPosition.x, 1e-4f);
        CHECK_CLOSE(expected.bodyPosition.y, got.bodyPosition.y, 1e-4f);
        CHECK_CLOSE(expected.bodyPosition.z, got.bodyPosition.z, 1e-4f);
        CHECK(CompareApproximately(expected.bodyRotation, got.bodyRotation, 1e-3f));
        // Reading returns a unit rotation, so the expected one has to be normalised by the caller
        // as well.
        CHECK_CLOSE(1.0f, Magnitude(got.bodyRotation), 1e-5f);
    }

    avatartest::TestHumanoidRig rig;
    Avatar* avatar;
    std::string built;
};
} // namespace

SUITE(HumanPoseHandlerTests)
{
TEST_FIXTURE(HumanPoseHandlerFixture, SetThenGet_GivesThePoseBack)
{
    REQUIRE CHECK_EQUAL("", built);
    HumanPoseHandler handler(avatar, &rig.RootTransform());
    // The body position and rotation of the untouched rig are the base for the cases below, which
    // add their move and turn to it.
    HumanPose92 rest;
    REQUIRE CHECK(Get(handler, rest));
    const struct
    {
        const char* what;
        float bend;
        Vector3f move;
        Quaternionf turn;
    } cases[] = {
        {"rest", 0.0f, Vector3f(0, 0, 0), Quaternionf::identity()},
        {"bent", 1.0f, Vector3f(0, 0, 0), Quaternionf::identity()},
        {"bent the other way", -1.0f, Vector3f(0.1f, -0.2f, 0.3f), AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.5f)},
        {"slightly bent and turned", 0.3f, Vector3f(-0.5f, 0.1f, 0), AxisAndAngleToQuaternion(Vector3f(1, 0, 0), -0.3f)},
    };
    // The cases run on one handler without a reset in between, so each write must fully replace
    // the pose that the one before it left on the rig and in the work poses.
    for (const auto& c : cases)
    {
        HumanPose92 pose = Bent(c.bend);
        pose.bodyPosition = rest.bodyPosition + c.move;
        pose.bodyRotation = Normalize(c.turn * rest.bodyRotation);
        CHECK(Set(handler, pose));
        HumanPose92 back;
        REQUIRE CHECK(Get(handler, back));
        CheckSamePose(pose, back);
    }
}

TEST_FIXTURE(HumanPoseHandlerFixture, Twists_ComeBackAfterBeingSharedAlongTheLimbs)
{
    REQUIRE CHECK_EQUAL("", built);
    HumanPoseHandler handler(avatar, &rig.RootTransform());
    HumanPose92 rest;
    REQUIRE CHECK(Get(handler, rest));
    // Full, slight and reversed bends with the twist muscles included, checked at 3e-3 for those
    // and at the usual 1e-3 for the rest.
    for (float bend : {1.0f, 0.3f, -0.6f})
    {
        HumanPose92 pose = Bent(bend, true);
        pose.bodyPosition = rest.bodyPosition;
        pose.bodyRotation = rest.bodyRotation;
        CHECK(Set(handler, pose));
        HumanPose92 back;
        REQUIRE CHECK(Get(handler, back));
        CheckSamePose(pose, back, 3e-3f);
    }
}

TEST_FIXTURE(HumanPoseHandlerFixture, FingerMuscles_MoveOnlyTheirHand)
{
    REQUIRE CHECK_EQUAL("", built);
    HumanPoseHandler handler(avatar, &rig.RootTransform());
    HumanPose92 rest;
    REQUIRE CHECK(Get(handler, rest));
    const struct
    {
        const char* what;
        int first;
        const char* moved;
        const char* still;
    } cases[] = {
        {"left", HumanTrait::kFirstLeftFingerMuscle, "LeftIndexIntermediate", "RightIndexIntermediate"},
        {"right", HumanTrait::kFirstRightFingerMuscle, "RightIndexIntermediate", "LeftIndexIntermediate"},
    };
    for (const auto& c : cases)
    {
        // Back to rest first. Otherwise the fingers bent by the left case would still be bent when
        // the right case starts.
        CHECK(Set(handler, rest));
        Transform* moved = rig.Find(c.moved);
        Transform* still = rig.Find(c.still);
        REQUIRE CHECK(moved != nullptr && still != nullptr);
        // Local rotations leave out what the parents do, so a turning arm or wrist would not count
        // as a moved finger.
        const Quaternionf movedBefore = moved->GetLocalRotation();
        const Quaternionf stillBefore = still->GetLocalRotation();
        HumanPose92 pose = rest;
        // Covers the 20 muscles of one hand, the same number that the handler copies per hand.
        // Starting from rest, these are the values that change.
        for (int m = c.first; m < c.first + 20; ++m)
            pose.muscles[std::size_t(m)] = -0.5f;
        CHECK(Set(handler, pose));
        // The limits lie far apart: the moved finger must differ by more than 1e-2, the other
        // hand's must agree within 1e-4. Hands swapped on the way would fail both checks.
        CHECK(!CompareApproximately(movedBefore, moved->GetLocalRotation(), 1e-2f));
        CHECK(CompareApproximately(stillBefore, still->GetLocalRotation(), 1e-4f));
        HumanPose92 back;
        REQUIRE CHECK(Get(handler, back));
        CheckSamePose(pose, back);
    }
}

TEST_FIXTURE(HumanPoseHandlerFixture, SetHumanPose_MovesTheRigButNeverItsRoot)
{
    REQUIRE CHECK_EQUAL("", built);
    Transform& root = rig.RootTransform();
    const Vector3f rootPosition(1, 2, 3);
    const Quaternionf rootRotation = AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.7f);
    // A root away from the origin and turned shows whether the handler writes to the root and
    // whether it takes the root's transform into account.
    root.SetLocalPosition(rootPosition);
    root.SetLocalRotation(rootRotation);
    HumanPoseHandler handler(avatar, &root);
    HumanPose92 pose = Bent(0.5f);
    const Vector3f hipsBefore = rig.Find("Hips")->GetLocalPosition();
    pose.bodyPosition = Vector3f(0.5f, 0.75f, 0.125f);
    const Quaternionf turn = AxisAndAngleToQuaternion(Vector3f(1, 0, 0), 0.2f);
    // Not unit length: retargeting takes it as given, reading gives a unit one back.
    pose.bodyRotation = turn * 2.0f;
    CHECK(Set(handler, pose));
    // Compared exactly, since the root must not be written at all. A value that went through the
    // pose and back could differ slightly.
    CHECK(root.GetLocalPosition() == rootPosition);
    CHECK(CompareApproximately(rootRotation, root.GetLocalRotation(), 0.0f));
    // Without this check, a call that wrote nothing would pass the two above.
    CHECK(!(rig.Find("Hips")->GetLocalPosition() == hipsBefore));

    // Written below the root, the body is read back in the root's parent
    // space, positions in units of the human's scale.
    HumanPose92 back;
    REQUIRE CHECK(Get(handler, back));
    HumanPose92 expected = pose;
    // Writing takes the body relative to the root, reading includes the root. The root position is
    // in world units and is divided by the human scale; the body position is in scale units
    // already and is just rotated. With a scale of 2, the root would add (0.5, 1, 1.5).
    expected.bodyPosition = rootPosition / avatar->GetHumanScale() + RotateVectorByQuaternion(rootRotation, pose.bodyPosition);
    // Uses turn and not the doubled rotation that was written, because the length is lost on
    // reading. The root's rotation comes first, as the parent's.
    expected.bodyRotation = Normalize(rootRotation * turn);
    CheckSamePose(expected, back);
}

TEST_FIXTURE(HumanPoseHandlerFixture, NewConstant_IsPickedUpAndAGoneAvatarOrRootAnswersFalse)
{
    REQUIRE CHECK_EQUAL("", built);
    HumanPoseHandler handler(avatar, &rig.RootTransform());
    HumanPose92 pose = Bent(0.4f);
    HumanPose92 rest;
    REQUIRE CHECK(Get(handler, rest));
    pose.bodyPosition = rest.bodyPosition;
    pose.bodyRotation = rest.bodyRotation;

    // The avatar's own constant again, then a fresh build: the handler follows both.
    avatar->SetAsset(avatar->GetAsset(), avatar->GetTOS());
    // The handler was built before the change and is not told about it, so Prepare has to notice
    // the new constant inside this call.
    CHECK(Set(handler, pose));
    HumanPose92 back;
    CHECK(Get(handler, back));
    CheckSamePose(pose, back);
    AvatarBuilder::Options options;
    options.avatarType = kHumanoid;
    options.readTransform = true;
    REQUIRE CHECK_EQUAL("", AvatarBuilder::BuildAvatar(*avatar, rig.Root(), false, rig.Description(), options).c_str());
    // The same again after a complete rebuild of the avatar. The pose is written anew each time,
    // so the read-back tests the rebuilt work poses in both directions.
    CHECK(Set(handler, pose));
    CHECK(Get(handler, back));
    CheckSamePose(pose, back);

    // No longer human: nothing is read or written.
    avatartest::TestAvatarConstant generic(false);
    avatar->SetAsset(generic.constant, Avatar::TOSMap());
    // Taken before the refused write, to compare with afterwards.
    const Vector3f hips = rig.Find("Hips")->GetLocalPosition();
    HumanPose92 untouched;
    // 7 is a marker that no pose in these tests uses, so finding it again shows that the failed
    // read left the array alone.
    untouched.muscles[0] = 7.0f;
    CHECK(!Get(handler, untouched));
    CHECK_EQUAL(7.0f, untouched.muscles[0]);
    CHECK(!Set(handler, rest));
    CHECK(rig.Find("Hips")->GetLocalPosition() == hips);
}

TEST_FIXTURE(HumanPoseHandlerFixture, MissingParts_AnswerFalse)
{
    REQUIRE CHECK_EQUAL("", built);
    HumanPose92 pose;
    {
        // A null avatar or root is accepted by the constructor and shows up as false from the
        // calls.
        HumanPoseHandler noAvatar(nullptr, &rig.RootTransform());
        CHECK(!Get(noAvatar, pose));
        CHECK(!Set(noAvatar, pose));
        HumanPoseHandler noRoot(avatar, nullptr);
        CHECK(!Get(noRoot, pose));
        CHECK(!Set(noRoot, pose));
    }
    {
        // The avatar destroyed under the handler.
        Avatar* doomed = NewTestObject<Avatar>(false);
        doomed->SetAsset(avatar->GetAsset(), avatar->GetTOS());
        HumanPoseHandler handler(doomed, &rig.RootTransform());
        // Has to succeed first, so that the false results below come from the destruction and not
        // from a faulty setup.
        CHECK(Get(handler, pose));
        DestroySingleObject(doomed);
        CHECK(!Get(handler, pose));
        CHECK(!Set(handler, pose));
    }
    {
        // The root destroyed under the handler.
        auto other = std::make_unique<avatartest::TestHumanoidRig>();
        HumanPoseHandler handler(avatar, &other->RootTransform());
        CHECK(Get(handler, pose));
        other.reset();
        CHECK(!Get(handler, pose));
        CHECK(!Set(handler, pose));
    }
}

TEST_FIXTURE(HumanPoseHandlerFixture, UnmappedHumanNodes_AreSkippedWhenWriting)
{
    REQUIRE CHECK_EQUAL("", built);
    // The human node of the left lower arm loses its avatar node.
    kinetra::animation::AvatarConstant& constant = *avatar->GetAsset();
    // The index must be above 0, because entry 0 maps the human root and is used by HumanRootNode,
    // and below the count to stay inside the array.
    const int lowerArm = HumanTrait::GetBoneId(*avatar, kinetra::human::kLeftLowerArm);
    REQUIRE CHECK(lowerArm > 0 && std::uint32_t(lowerArm) < constant.m_HumanSkeletonIndexCount);
    // Changed in the avatar's own constant before the handler exists. SetHumanPose reads this
    // array from the constant on each write, so the -1 reaches the final copy.
    constant.m_HumanSkeletonIndexArray[lowerArm] = -1;
    HumanPoseHandler handler(avatar, &rig.RootTransform());
    HumanPose92 rest;
    REQUIRE CHECK(Get(handler, rest));
    HumanPose92 pose = Bent(0.5f);
    pose.bodyPosition = rest.bodyPosition;
    pose.bodyRotation = rest.bodyRotation;
    Transform& otherArm = *rig.Find("RightLowerArm");
    const Quaternionf before = otherArm.GetLocalRotation();
    CHECK(Set(handler, pose));
    // The opposite arm must still move, which shows that a skipped entry does not stop the copy of
    // the other nodes.
    CHECK(!CompareApproximately(before, otherArm.GetLocalRotation(), 1e-3f));
}
}
