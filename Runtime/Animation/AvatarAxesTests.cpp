/*
 * Checks the per-bone axes queries of Avatar and the editing of muscle limits, on avatars made
 * from synthetic constants. Most tests build an avatar with AvatarOf, fetch a bone's record inside
 * it with AxesOf and write known frames, signs, limits or a composition kind there. The getters
 * read that same record, so their answers can be compared with rotations worked out by hand. Cases
 * within a test share one record and build on what earlier steps left in it, so their order
 * matters.
 */
#include "Runtime/Animation/Avatar.h"

#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Tests/AvatarTestSupport.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Radians per degree, pi / 180: 30 degrees become about 0.5236.
const float kDegrees = 0.017453292f;

struct AvatarAxesFixture : TestFixtureBase
{
    // The map of paths is passed empty, since the tests address bones and muscles by number and
    // not by path.
    Avatar* AvatarOf(const avatartest::TestAvatarConstant& source)
    {
        Avatar* avatar = NewTestObject<Avatar>(true);
        avatar->SetAsset(source.constant, Avatar::TOSMap());
        return avatar;
    }

    // The axes record of a body bone inside the avatar's own constant; null when it has none.
    static math::Axes* FindAxes(Avatar& avatar, int bone)
    {
        // The lookup takes two hops: bone to skeleton node, then node to axes record. Either link
        // may be -1, and both cases end in null. The bone number indexes the table unchecked, so
        // only body bones may be passed; finger bones are reached through their hand instead.
        kinetra::skeleton::Skeleton& skeleton = *avatar.GetAsset()->m_Human->m_Skeleton;
        const int node = avatar.GetAsset()->m_Human->m_HumanBoneIndex[bone];
        const int axesId = node >= 0 ? skeleton.m_Node[node].m_AxesId : -1;
        return axesId >= 0 ? &skeleton.m_AxesArray[axesId] : nullptr;
    }
    static math::Axes& AxesOf(Avatar& avatar, int bone)
    {
        math::Axes* axes = FindAxes(avatar, bone);
        CHECK(axes != nullptr);
        static math::Axes none;
        return axes != nullptr ? *axes : none;
    }

    // Takes degrees, so the tables below stay readable. AboutZ(90) is about (0, 0, 0.7071,
    // 0.7071), because a quaternion holds the sine and cosine of half the angle.
    static Quaternionf AboutZ(float degrees) { return AxisAndAngleToQuaternion(Vector3f(0, 0, 1), degrees * kDegrees); }
    static Quaternionf AboutX(float degrees) { return AxisAndAngleToQuaternion(Vector3f(1, 0, 0), degrees * kDegrees); }
    static Quaternionf Of(const math::_float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }
};
} // namespace

SUITE(AvatarAxesTests)
{
// A bone that leads to no axes record must still give a defined answer: length 0, identity
// rotations and limit signs of 1. The cases break the lookup at different points: no asset, no
// human, an unmapped bone, a missing hand, and a number outside the range.
TEST_FIXTURE(AvatarAxesFixture, BonesWithoutAxes_GiveNeutralAnswers)
{
    avatartest::TestAvatarConstant full;
    // The second flag leaves out optional bones, which is why the jaw and the chest have no node
    // in this avatar.
    avatartest::TestAvatarConstant noOptional(true, false);
    avatartest::TestAvatarConstant noLeftHand;
    // The hand is dropped from the source before AvatarOf builds from it, so the avatar never has
    // a left hand.
    noLeftHand.body.human->m_LeftHand.Reset();
    avatartest::TestAvatarConstant notHuman(false);
    Avatar* empty = NewTestObject<Avatar>(true);
    // Bones are numbered 0 to 53, with the left hand's fingers starting at 24. So 24 needs the
    // missing hand, and -1 and 54 lie just outside either end.
    const struct
    {
        const char* what;
        Avatar* avatar;
        int bone;
    } cases[] = {
        {"empty avatar", empty, kinetra::human::kHips},
        {"not human", AvatarOf(notHuman), kinetra::human::kLeftLowerArm},
        {"unmapped jaw", AvatarOf(noOptional), kinetra::human::kJaw},
        {"unmapped chest", AvatarOf(noOptional), kinetra::human::kChest},
        {"no left hand", AvatarOf(noLeftHand), 24},
        {"below the bones", AvatarOf(full), -1},
        {"past the bones", AvatarOf(full), 54},
    };
    for (const auto& c : cases)
    {
        Avatar& avatar = *c.avatar;
        CHECK_EQUAL(0.0f, avatar.GetAxisLength(c.bone));
        // A tolerance of 0 leaves no room for rounding: the neutral answer has to be the identity
        // itself.
        CHECK(CompareApproximately(Quaternionf::identity(), avatar.GetPreRotation(c.bone), 0.0f));
        CHECK(CompareApproximately(Quaternionf::identity(), avatar.GetPostRotation(c.bone), 0.0f));
        CHECK(avatar.GetLimitSign(c.bone) == Vector3f(1, 1, 1));
        CHECK(CompareApproximately(Quaternionf::identity(), avatar.GetZYRoll(c.bone, Vector3f(1, 1, 1)), 0.0f));
        // The two rotations passed in are not the identity, so an answer computed from them,
        // instead of the neutral one, would show.
        CHECK(CompareApproximately(Quaternionf::identity(), avatar.GetZYPostQ(c.bone, AboutZ(30), AboutX(20)), 0.0f));
    }
}

TEST_FIXTURE(AvatarAxesFixture, MappedBones_ReportTheirOwnAxesRecord)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    // Frames and lengths made distinct per bone, so a wrong lookup shows.
    for (int bone = 0; bone < kinetra::human::kLastBone; ++bone)
    {
        math::Axes& axes = AxesOf(avatar, bone);
        axes.m_Length = 0.01f * float(bone + 1);
        // These are half angles. For bone 10 the pair is sin(0.1) and cos(0.1), a turn of 0.2
        // radians about z, which is the 0.02 * 10 expected below. The post rotation doubles this
        // and turns about x, so swapping the two getters would fail.
        axes.m_PreQ = math::_float4(0.0f, 0.0f, std::sin(0.01f * float(bone)), std::cos(0.01f * float(bone)));
        axes.m_PostQ = math::_float4(std::sin(0.02f * float(bone)), 0.0f, 0.0f, std::cos(0.02f * float(bone)));
        // x is negative for odd bones and y for multiples of 3: bone 3 gets (-1, -1, 1) and bone 4
        // gets (1, 1, 1).
        axes.m_Sgn = math::_float4(bone % 2 ? -1.0f : 1.0f, bone % 3 ? 1.0f : -1.0f, 1.0f, 1.0f);
    }
    // Reading waits until all records are written. Two bones sharing one record would then both
    // see the later values, and the earlier bone would fail.
    for (int bone = 0; bone < kinetra::human::kLastBone; ++bone)
    {
        CHECK_EQUAL(0.01f * float(bone + 1), avatar.GetAxisLength(bone));
        // Dividing by kDegrees cancels the multiplication inside AboutZ, so the angle is in effect
        // given in radians.
        CHECK(CompareApproximately(AboutZ(0.02f * float(bone) / kDegrees), avatar.GetPreRotation(bone), 1e-5f));
        CHECK(CompareApproximately(AboutX(0.04f * float(bone) / kDegrees), avatar.GetPostRotation(bone), 1e-5f));
        CHECK(avatar.GetLimitSign(bone) == Vector3f(bone % 2 ? -1.0f : 1.0f, bone % 3 ? 1.0f : -1.0f, 1.0f));
    }
    // Finger bones go through their hand.
    const int leftIndexProximal = 24 + 3;
    // The index finger's first bone is 3 places into the left hand, and the same offset names it
    // in the test body. The node number from the source also fits the avatar's skeleton, where the
    // expected length is read.
    const int node = source.body.HandNode(true, 3);
    const kinetra::skeleton::Skeleton& skeleton = *avatar.GetAsset()->m_Human->m_Skeleton;
    CHECK_EQUAL(skeleton.m_AxesArray[skeleton.m_Node[node].m_AxesId].m_Length, avatar.GetAxisLength(leftIndexProximal));
    // Without this, the equality above would also hold if both sides were 0.
    CHECK(avatar.GetAxisLength(leftIndexProximal) > 0.0f);
}

// A muscle value scales the limit on its own side: positive values scale the maximum and negative
// ones the minimum, and the axis sign then turns the result around. With z limits of -40 and 50
// degrees, 0.5 gives 25 and -1 gives -40; with a sign of -1, the value 1 gives -50.
TEST_FIXTURE(AvatarAxesFixture, ZYRoll_TurnsByTheLimitOnTheSideOfEachMuscle)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    math::Axes& axes = AxesOf(avatar, kinetra::human::kLeftLowerArm);
    axes.m_Limit.m_Min = math::_float4(0.0f, -20.0f * kDegrees, -40.0f * kDegrees, 0.0f);
    axes.m_Limit.m_Max = math::_float4(0.0f, 30.0f * kDegrees, 50.0f * kDegrees, 0.0f);
    const struct
    {
        float sgnZ;
        Vector3f muscles;
        Quaternionf expected;
    } cases[] = {
        {1.0f, Vector3f(0, 0, 0), Quaternionf::identity()},
        {1.0f, Vector3f(0, 0, 1), AboutZ(50)},
        {1.0f, Vector3f(0, 0, -1), AboutZ(-40)},
        {1.0f, Vector3f(0, 0, 0.5f), AboutZ(25)},
        {-1.0f, Vector3f(0, 0, 1), AboutZ(-50)},
        {-1.0f, Vector3f(0, 0, -1), AboutZ(40)},
        // The x limit is 0 on both sides: the twist muscle turns nothing.
        {1.0f, Vector3f(1, 0, 0), Quaternionf::identity()},
        {1.0f, Vector3f(-1, 0, 0), Quaternionf::identity()},
        {1.0f, Vector3f(0, 1, 0), AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 30.0f * kDegrees)},
        {1.0f, Vector3f(0, -1, 0), AxisAndAngleToQuaternion(Vector3f(0, 1, 0), -20.0f * kDegrees)},
    };
    for (const auto& c : cases)
    {
        axes.m_Sgn = math::_float4(1.0f, 1.0f, c.sgnZ, 1.0f);
        // Whatever the record's own composition.
        for (unsigned type : {unsigned(math::kAxesZYRoll), unsigned(math::kAxesEulerXYZ)})
        {
            // GetZYRoll is named after one composition, so its answer must not change when the
            // record is set to another kind.
            axes.m_Type = type;
            CHECK(CompareApproximately(c.expected, avatar.GetZYRoll(kinetra::human::kLeftLowerArm, c.muscles), 1e-3f));
        }
    }
    // Any mapped bone at rest is the identity.
    for (int bone = 0; bone < kinetra::human::kLastBone; ++bone)
        CHECK(CompareApproximately(Quaternionf::identity(), avatar.GetZYRoll(bone, Vector3f(0, 0, 0)), 1e-6f));
}

// One rule covers all cases: with the joint rotation taken as conj(pre) * local * post, the result
// is parent * pre * swing, where swing is the joint without its turn about x. For a pure twist
// that leaves parent * pre; for a pure swing it equals global * post.
TEST_FIXTURE(AvatarAxesFixture, ZYPostQ_TakesOutTheTwistAndKeepsTheSwing)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    const int bone = kinetra::human::kLeftLowerArm;
    math::Axes& axes = AxesOf(avatar, bone);
    // Half angles again: the pre rotation is 0.4 radians about y and the post rotation -0.6 about
    // z. With different axes, a frame that is left out or applied on the wrong side changes the
    // result.
    axes.m_PreQ = math::_float4(0.0f, std::sin(0.2f), 0.0f, std::cos(0.2f));
    axes.m_PostQ = math::_float4(0.0f, 0.0f, std::sin(-0.3f), std::cos(-0.3f));
    const Quaternionf pre = avatar.GetPreRotation(bone);
    const Quaternionf post = avatar.GetPostRotation(bone);
    const Quaternionf parent = Normalize(AboutZ(35) * AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.4f));
    const struct
    {
        const char* what;
        Quaternionf joint;
        bool twistOnly;
    } cases[] = {
        {"twist only", AboutX(40), true},
        {"other twist", AboutX(-75), true},
        {"swing only", AboutZ(30), false},
        {"swing about y", AxisAndAngleToQuaternion(Vector3f(0, 1, 0), 0.5f), false},
    };
    // Swings survive where the limits map both ways: the tangent kinds with
    // limits on every used side, the Euler kind only unlimited.
    const math::Limit wide(math::_float4(-60.0f * kDegrees), math::_float4(60.0f * kDegrees));
    // The swings tested, 30 degrees and 0.5 radians (about 28.6 degrees), lie inside the 60 degree
    // limits. The twist of -75 lies outside them and is still expected to vanish.
    const struct
    {
        unsigned type;
        math::Limit limit;
        float tolerance;
    } records[] = {{math::kAxesZYRoll, wide, 1e-4f},
                   {math::kAxesRollZY, wide, 1e-4f},
                   {math::kAxesZYRoll, math::Limit(), 1e-4f},
                   // The Euler angles come from the fast arc functions.
                   {math::kAxesEulerXYZ, math::Limit(), 1e-3f}};
    for (const auto& record : records)
    {
        axes.m_Type = record.type;
        axes.m_Limit = record.limit;
        for (const auto& c : cases)
        {
            // The bone's global rotation whose joint rotation is the case's.
            const Quaternionf local = pre * c.joint * Conjugate(post);
            const Quaternionf global = parent * local;
            const Quaternionf expected = c.twistOnly ? Normalize(parent * pre) : Normalize(global * post);
            CHECK(CompareApproximately(expected, avatar.GetZYPostQ(bone, parent, global), record.tolerance));
        }
    }
    // A twist is taken out for every kind and limit, the Euler kind's mapped one included.
    axes.m_Type = math::kAxesEulerXYZ;
    axes.m_Limit = wide;
    // Only the twist is tried with this record, since swings are expected to survive the Euler
    // kind only without limits.
    const Quaternionf twisted = parent * (pre * AboutX(40) * Conjugate(post));
    CHECK(CompareApproximately(Normalize(parent * pre), avatar.GetZYPostQ(bone, parent, twisted), 1e-4f));
}

TEST_FIXTURE(AvatarAxesFixture, SetMuscleMinMax_EditsOneComponentOfOneBonesLimits)
{
    avatartest::TestAvatarConstant source;
    Avatar& avatar = *AvatarOf(source);
    const int bone = kinetra::human::kLeftLowerArm;
    math::Axes& axes = AxesOf(avatar, bone);
    // A copy, not a reference, so it keeps the old limits while the record is edited.
    const math::Limit before = axes.m_Limit;

    // Left Forearm Stretch: degree of freedom z of the left lower arm.
    avatar.SetMuscleMinMax(39, -10.0f, 10.0f);
    // Limits go in as degrees and are stored as radians: -10 becomes about -0.1745. The comparison
    // is exact, so the conversion must use the same factor as kDegrees.
    CHECK_EQUAL(-10.0f * kDegrees, axes.m_Limit.m_Min.z);
    CHECK_EQUAL(10.0f * kDegrees, axes.m_Limit.m_Max.z);
    CHECK_EQUAL(before.m_Min.x, axes.m_Limit.m_Min.x);
    CHECK_EQUAL(before.m_Min.y, axes.m_Limit.m_Min.y);
    CHECK_EQUAL(before.m_Max.x, axes.m_Limit.m_Max.x);
    CHECK_EQUAL(before.m_Max.y, axes.m_Limit.m_Max.y);
    // This test does not set the bone's axis sign, so it is read from the record before the
    // expected direction is chosen.
    const float sign = axes.m_Sgn.z < 0.0f ? -1.0f : 1.0f;
    CHECK(CompareApproximately(AboutZ(10.0f * sign), avatar.GetZYRoll(bone, Vector3f(0, 0, 1)), 1e-3f));

    // Values are stored as given, unbounded and in either order.
    avatar.SetMuscleMinMax(39, 200.0f, -400.0f);
    CHECK_EQUAL(200.0f * kDegrees, axes.m_Limit.m_Min.z);
    CHECK_EQUAL(-400.0f * kDegrees, axes.m_Limit.m_Max.z);

    // Left Forearm Twist In-Out: degree of freedom x.
    avatar.SetMuscleMinMax(40, -5.0f, 6.0f);
    CHECK_EQUAL(-5.0f * kDegrees, axes.m_Limit.m_Min.x);
    CHECK_EQUAL(6.0f * kDegrees, axes.m_Limit.m_Max.x);
    // The z limit still holds the 200 degrees from the earlier call, which shows that editing x
    // leaves z alone.
    CHECK_EQUAL(200.0f * kDegrees, axes.m_Limit.m_Min.z);
}

// The avatar is serialised before and after the call and the bytes are compared, so a change to
// any written field shows, not just one to the limits of a particular bone.
TEST_FIXTURE(AvatarAxesFixture, SetMuscleMinMax_WithoutTheMusclesBoneChangesNothing)
{
    avatartest::TestAvatarConstant noLeftHand;
    noLeftHand.body.human->m_LeftHand.Reset();
    avatartest::TestAvatarConstant full;
    const struct
    {
        const char* what;
        const avatartest::TestAvatarConstant* source;
        int muscle;
    } cases[] = {
        {"left thumb without a left hand", &noLeftHand, 52},
        {"left little without a left hand", &noLeftHand, 71},
        {"below the muscles", &full, -1},
        {"past the muscles", &full, 92},
    };
    for (const auto& c : cases)
    {
        Avatar& avatar = *AvatarOf(*c.source);
        // Taken from the same avatar that is then edited, so the comparison does not depend on two
        // avatars being written alike.
        const std::vector<std::uint8_t> before = avatartest::WriteAvatar(avatar, false);
        avatar.SetMuscleMinMax(c.muscle, -33.0f, 33.0f);
        CHECK(avatartest::WriteAvatar(avatar, false) == before);
    }
}
}
