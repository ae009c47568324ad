/*
 * Exercises an avatar through its public calls: giving it a constant and a string table, reading
 * bones, colliders and foot heights back, tuning it and destroying it. Fixtures create avatars
 * from a test constant, and the checks compare the answers with the source or with values saved
 * beforehand. Bone numbers run through three ranges: 0 to 23 for the body, 24 to 38 for the left
 * hand and 39 to 53 for the right; the numbers tried outside them give -1. The last test registers
 * a user with an avatar and follows the messages it receives.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Tests/AvatarTestSupport.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/human/Human.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace
{
typedef messagetest::TestComponent<ClassIDType(95)> AvatarUser;

struct AvatarFixture : TestFixtureBase
{
    Avatar* NewAvatar() { return NewTestObject<Avatar>(true); }

    Avatar* AvatarOf(const avatartest::TestAvatarConstant& source, const Avatar::TOSMap& tos = Avatar::TOSMap())
    {
        Avatar* avatar = NewAvatar();
        avatar->SetAsset(source.constant, tos);
        return avatar;
    }

    // The order is that of SetParameter's numbers, 0 for m_ArmTwist to 6 for m_FeetSpacing, so the
    // index of a value is its parameter number. The avatar must hold a human.
    static std::vector<float> Parameters(const Avatar& avatar)
    {
        const kinetra::human::Human& human = *avatar.GetAsset()->m_Human;
        return {human.m_ArmTwist,    human.m_ForeArmTwist, human.m_UpperLegTwist, human.m_LegTwist,
                human.m_ArmStretch, human.m_LegStretch,   human.m_FeetSpacing};
    }
};

// Users are test components dispatched as animators.
struct AvatarUserFixture : AvatarFixture
{
    AvatarUserFixture()
    {
        // Each delivered message appends an 'A' to the component's record, so the length of the
        // record is the number of messages.
        handler.Register(ClassIDType(95), kDidModifyAvatar, &messagetest::Record<'A'>);
        handler.Build();
    }

    messagetest::ScopedMessageHandler handler;
};
} // namespace

SUITE(AvatarTests)
{
TEST_FIXTURE(AvatarFixture, FreshAvatar_IsEmptyWithNeutralAnswers)
{
    Avatar& avatar = *NewAvatar();
    CHECK(!avatar.IsValid());
    CHECK(!avatar.IsHuman());
    CHECK(!avatar.HasRootMotion());
    CHECK(avatar.GetAsset() == nullptr);
    CHECK_EQUAL(0u, avatar.GetAvatarSize());
    CHECK(avatar.GetTOS().empty());
    CHECK_EQUAL(1.0f, avatar.GetHumanScale());
    CHECK_EQUAL(0.0f, avatar.GetLeftFeetBottomHeight());
    CHECK_EQUAL(0.0f, avatar.GetRightFeetBottomHeight());
    // The first and last body bone, the first left finger bone and the last right one.
    for (int bone : {0, 23, 24, 53})
    {
        CHECK_EQUAL(-1, HumanTrait::GetBoneId(avatar, bone));
        CHECK_EQUAL(-1, HumanTrait::GetColliderId(avatar, bone));
    }
    avatar.SetParameter(0, 2.0f);
    CHECK(!avatar.IsValid());
}

TEST_FIXTURE(AvatarFixture, SetAsset_KeepsAnIndependentCopyOfConstantAndTable)
{
    Avatar* avatar = nullptr;
    std::vector<int> expectedIds;
    float scale = 0.0f, leftFoot = 0.0f, rightFoot = 0.0f;
    {
        avatartest::TestAvatarConstant source;
        const Avatar::TOSMap tos = {{7u, "Rig/Hips"}, {3u, "Rig"}};
        avatar = AvatarOf(source, tos);
        CHECK(avatar->GetAsset() != source.constant);
        // Body, left hand, right hand is the order in which BoneIds is compared below. The values
        // are collected here because source is destroyed at the end of this block.
        for (int bone = 0; bone < kinetra::human::kLastBone; ++bone)
            expectedIds.push_back(source.body.Node(bone));
        for (int bone = 0; bone < 15; ++bone)
            expectedIds.push_back(source.body.HandNode(true, bone));
        for (int bone = 0; bone < 15; ++bone)
            expectedIds.push_back(source.body.HandNode(false, bone));
        scale = source.body.human->m_Scale;
        leftFoot = kinetra::human::HumanGetFootHeight(source.body.human, true);
        rightFoot = kinetra::human::HumanGetFootHeight(source.body.human, false);
    }
    // The source is gone; the avatar answers from its own copy.
    CHECK(avatar->IsValid());
    CHECK(avatar->IsHuman());
    CHECK(!avatar->HasRootMotion());
    CHECK(avatar->GetAvatarSize() > 0u);
    CHECK(avatartest::BoneIds(*avatar) == expectedIds);
    CHECK_EQUAL(scale, avatar->GetHumanScale());
    CHECK_EQUAL(leftFoot, avatar->GetLeftFeetBottomHeight());
    CHECK_EQUAL(rightFoot, avatar->GetRightFeetBottomHeight());
    // Without this, two neutral heights of 0 would compare equal and prove nothing.
    CHECK(leftFoot > 0.0f);
    REQUIRE CHECK_EQUAL(2u, avatar->GetTOS().size());
    CHECK_EQUAL("Rig", avatar->GetTOS().at(3u).c_str());
    CHECK_EQUAL("Rig/Hips", avatar->GetTOS().at(7u).c_str());
}

TEST_FIXTURE(AvatarFixture, SetAsset_OfItsOwnConstantAndTableKeepsBoth)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source, {{11u, "Rig/Hips/Spine"}});
    const std::vector<int> ids = avatartest::BoneIds(avatar);
    const float scale = avatar.GetHumanScale();
    const std::uint32_t size = avatar.GetAvatarSize();
    const std::uint32_t generation = avatar.GetConstantGeneration();

    // The constant passed in lives in the avatar's own storage, so SetAsset has to copy it before
    // releasing that storage.
    avatar.SetAsset(avatar.GetAsset(), avatar.GetTOS());
    CHECK(avatar.IsHuman());
    CHECK(avatartest::BoneIds(avatar) == ids);
    CHECK_EQUAL(scale, avatar.GetHumanScale());
    CHECK_EQUAL(size, avatar.GetAvatarSize());
    REQUIRE CHECK_EQUAL(1u, avatar.GetTOS().size());
    CHECK_EQUAL("Rig/Hips/Spine", avatar.GetTOS().begin()->second.c_str());
    // Replacing a constant by an equal one still counts as a change, by exactly one step.
    CHECK_EQUAL(generation + 1, avatar.GetConstantGeneration());

    // A null constant empties the avatar.
    avatar.SetAsset(nullptr, Avatar::TOSMap());
    CHECK(!avatar.IsValid());
    CHECK_EQUAL(0u, avatar.GetAvatarSize());
    CHECK(avatar.GetTOS().empty());
}

TEST_FIXTURE(AvatarFixture, NonHumanAvatar_IsValidButAnswersNeutrally)
{
    avatartest::TestAvatarConstant source(false);
    Avatar& avatar = *AvatarOf(source);
    CHECK(avatar.IsValid());
    CHECK(!avatar.IsHuman());
    CHECK_EQUAL(1.0f, avatar.GetHumanScale());
    CHECK_EQUAL(0.0f, avatar.GetLeftFeetBottomHeight());
    for (int bone = -1; bone <= HumanTrait::kBoneCount; ++bone)
    {
        CHECK_EQUAL(-1, HumanTrait::GetBoneId(avatar, bone));
        CHECK(!HumanTrait::HasCollider(avatar, bone));
    }
    avatar.SetParameter(0, 2.0f);
    CHECK(!avatar.IsHuman());

    // Root motion is a property of the constant, human or not.
    avatar.GetAsset()->m_RootMotionBoneIndex = 0;
    // Index 0 is a real bone, so zero must not be read as absent.
    CHECK(avatar.HasRootMotion());
}

TEST_FIXTURE(AvatarFixture, HumanWithoutALeftHand_ResolvesOnlyTheRightFingers)
{
    avatartest::TestAvatarConstant source;
    // Removed from the source before AvatarOf copies it, so the avatar never has a left hand.
    source.body.human->m_LeftHand.Reset();
    Avatar& avatar = *AvatarOf(source);
    for (int bone = 24; bone <= 38; ++bone)
        CHECK_EQUAL(-1, HumanTrait::GetBoneId(avatar, bone));
    for (int bone = 39; bone <= 53; ++bone)
    {
        // Right-hand bones are numbered on from 39: bone 53 is finger bone 14.
        CHECK_EQUAL(source.body.HandNode(false, bone - 39), HumanTrait::GetBoneId(avatar, bone));
        // Rules out that both sides agree on -1.
        CHECK(HumanTrait::GetBoneId(avatar, bone) >= 0);
    }
    CHECK_EQUAL(source.body.Node(0), HumanTrait::GetBoneId(avatar, 0));
    CHECK_EQUAL(-1, HumanTrait::GetBoneId(avatar, 54));
}

TEST_FIXTURE(AvatarFixture, Colliders_OnlyForBodyBones)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    int withCollider = 0;
    for (int bone = 0; bone < 24; ++bone)
    {
        CHECK_EQUAL(source.body.human->m_ColliderIndex[bone], HumanTrait::GetColliderId(avatar, bone));
        withCollider += HumanTrait::HasCollider(avatar, bone) ? 1 : 0;
    }
    // At least one real collider is needed, or equal -1 entries would satisfy the loop above.
    CHECK(withCollider > 0);
    // Both ends of each hand's range, then one past the last bone and one before the first.
    for (int bone : {24, 38, 39, 53, 54, -1})
    {
        CHECK_EQUAL(-1, HumanTrait::GetColliderId(avatar, bone));
        CHECK(!HumanTrait::HasCollider(avatar, bone));
    }
}

TEST_FIXTURE(AvatarFixture, SetParameter_StoresOneTuningValueAndIgnoresOthers)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    // Parameters 0 to 6 exist; -1, 7 and 8 must change nothing.
    for (int parameter = -1; parameter <= 8; ++parameter)
    {
        // Read anew on each pass, so values stored earlier must survive later calls.
        std::vector<float> expected = Parameters(avatar);
        // Gives 0.375 for parameter 0 and 1.125 for 6. Each pass has its own value, exact in a
        // float, so a store into the wrong slot shows and equality is reliable.
        const float value = 0.25f + 0.125f * float(parameter + 1);
        if (parameter >= 0 && parameter <= 6)
            expected[std::size_t(parameter)] = value;
        avatar.SetParameter(parameter, value);
        CHECK(Parameters(avatar) == expected);
    }
}

TEST_FIXTURE(AvatarFixture, CheckConsistency_RebuildsAShortHumanIndexArray)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    kinetra::animation::AvatarConstant& constant = *avatar.GetAsset();
    const std::uint32_t count = constant.m_HumanSkeletonIndexCount;
    // The array maps human skeleton nodes, one entry per node; a shorter count marks it as
    // incomplete.
    REQUIRE CHECK(count == constant.m_Human->m_Skeleton->m_Count);
    const std::vector<std::int32_t> entries(constant.m_HumanSkeletonIndexArray.Get(), constant.m_HumanSkeletonIndexArray.Get() + count);

    // A whole array is left as it is.
    const std::int32_t* whole = constant.m_HumanSkeletonIndexArray.Get();
    avatar.CheckConsistency();
    CHECK(constant.m_HumanSkeletonIndexArray.Get() == whole);

    // Only the count is lowered, to empty, partial and one short; CheckConsistency has to act on
    // the count alone and restore the same entries.
    for (std::uint32_t shortCount : {0u, 3u, count - 1})
    {
        constant.m_HumanSkeletonIndexCount = shortCount;
        avatar.CheckConsistency();
        REQUIRE CHECK_EQUAL(count, constant.m_HumanSkeletonIndexCount);
        const std::vector<std::int32_t> rebuilt(constant.m_HumanSkeletonIndexArray.Get(),
                                                constant.m_HumanSkeletonIndexArray.Get() + count);
        CHECK(rebuilt == entries);
    }
}

TEST_FIXTURE(AvatarUserFixture, Users_HearOfReplacementLoadAndDestruction)
{
    avatartest::TestAvatarConstant source;
    Avatar* avatar = NewTestObject<Avatar>(false);
    AvatarUser& user = *NewTestObject<AvatarUser>(true);
    UserListNode node(&user);
    avatar->GetObjectUsers().AddUser(node);

    // heard is the whole record so far, not one step's share, so the steps depend on their order.
    // Setting, loading and emptying add one 'A' each; changing a parameter or a muscle limit adds
    // none.
    const struct
    {
        const char* what;
        void (*act)(Avatar&, const avatartest::TestAvatarConstant&);
        const char* heard;
    } steps[] = {
        {"set", [](Avatar& a, const avatartest::TestAvatarConstant& s) { a.SetAsset(s.constant, Avatar::TOSMap()); }, "A"},
        {"parameter", [](Avatar& a, const avatartest::TestAvatarConstant&) { a.SetParameter(0, 3.0f); }, "A"},
        {"limits", [](Avatar& a, const avatartest::TestAvatarConstant&) { a.SetMuscleMinMax(0, -10.0f, 10.0f); }, "A"},
        {"awake", [](Avatar& a, const avatartest::TestAvatarConstant&) { a.AwakeFromLoad(kAwakeLoadedFromFile); }, "AA"},
        {"empty", [](Avatar& a, const avatartest::TestAvatarConstant&) { a.SetAsset(nullptr, Avatar::TOSMap()); }, "AAA"},
    };
    for (const auto& step : steps)
    {
        step.act(*avatar, source);
        CHECK_EQUAL(step.heard, messagetest::CallbacksOf(user));
    }
    DestroySingleObject(avatar);
    CHECK_EQUAL("AAAA", messagetest::CallbacksOf(user));
    // node lives on this stack, so the destroyed avatar must not leave it linked.
    CHECK(!node.IsInList());
}
}
