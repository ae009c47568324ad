/*
 * Builds avatars from small test rigs and compares the resulting constants with values worked out
 * independently, such as zlib checksums of transform paths. A table of broken setups pins the
 * exact error messages and shows that a failed build changes nothing; the other tests cover
 * skeleton nodes, limits, root motion, reference poses, repeated names and the map helpers. Most
 * tests create a rig, adjust a copy of its description, build through the fixture and then read
 * the avatar's asset. Many index the asset and a generated map side by side, which works only
 * while both keep the same pre-order.
 */
#include "Runtime/Animation/AvatarBuilder.h"

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/testing/TestHumanoidRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <UnitTest++/UnitTest++.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Degrees to radians: descriptions give limits in degrees and the built axes hold radians, so -30
// becomes about -0.5236.
const float kBuilderDegrees = 0.017453292f;

// Computes the expected hash with zlib itself, so the tests do not depend on the engine's own
// hashing to check node IDs.
std::uint32_t ZlibCrc(const std::string& text)
{
    return std::uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

// The names from below the topmost ancestor down to the transform.
std::string PathOf(const Transform& transform)
{
    std::string path;
    // The loop stops at the transform without a parent, so the topmost name never enters the path.
    // For Spine under Hips under Rig it yields "Spine", then "Hips/Spine", and ends at Rig.
    for (const Transform* walk = &transform; walk->GetParent() != nullptr; walk = walk->GetParent())
        path = path.empty() ? std::string(walk->GetName()) : std::string(walk->GetName()) + "/" + path;
    return path;
}

// Returns a pointer into the description's vector, so it must not be kept across a push_back or an
// erase. The result is null for an absent name, and the table cases below dereference it directly
// because their rig has those bones.
HumanBone* BoneNamed(HumanDescription& description, const char* humanName)
{
    for (HumanBone& bone : description.m_Human)
        if (bone.m_HumanName == humanName)
            return &bone;
    return nullptr;
}

void EraseBone(HumanDescription& description, const char* humanName)
{
    for (auto it = description.m_Human.begin(); it != description.m_Human.end(); ++it)
        if (it->m_HumanName == humanName)
        {
            // Erasing invalidates the loop's iterator, hence the immediate return. Only the first
            // entry of that name goes.
            description.m_Human.erase(it);
            return;
        }
}

std::vector<std::string> NamesOf(const AvatarBuilder::NamedTransformMap& map)
{
    std::vector<std::string> names;
    for (const AvatarBuilder::NamedTransform& entry : map)
        names.push_back(entry.name.c_str());
    return names;
}

AvatarBuilder::Options BuildOptions(AvatarType type, bool readTransform, bool useMask)
{
    AvatarBuilder::Options options;
    options.avatarType = type;
    options.readTransform = readTransform;
    options.useMask = useMask;
    return options;
}

// Reads the scene's transforms by default, unlike a plain Options. Without them, and with no
// skeleton bones in the description, all nodes would sit at the origin and the human build would
// fail on its scale.
AvatarBuilder::Options HumanOptions(bool readTransform = true, bool useMask = false)
{
    return BuildOptions(kHumanoid, readTransform, useMask);
}

AvatarBuilder::Options GenericOptions(AvatarType type = kGeneric, bool useMask = false)
{
    return BuildOptions(type, true, useMask);
}

struct AvatarBuilderFixture : TestFixtureBase
{
    Avatar* NewAvatar() { return NewTestObject<Avatar>(true); }

    static std::string Build(Avatar& avatar, const Norvo::GameObject& target, const HumanDescription& description,
                             AvatarBuilder::Options options)
    {
        // The returned message is a temporary; converting it to std::string copies the text before
        // the temporary is gone.
        return AvatarBuilder::BuildAvatar(avatar, target, false, description, options).c_str();
    }

    static const kinetra::skeleton::Skeleton& AvatarSkeleton(const Avatar& avatar) { return *avatar.GetAsset()->m_AvatarSkeleton; }
    static const kinetra::skeleton::Skeleton& HumanSkeleton(const Avatar& avatar)
    {
        return *avatar.GetAsset()->m_Human->m_Skeleton;
    }
    // Follows a human bone to its node in the human skeleton, then to that node's axes, which hold
    // the limit. The bone must be mapped and have axes: GetBoneId gives -1 for an unmapped bone,
    // and nothing here checks for it.
    static const math::Limit& LimitOf(const Avatar& avatar, int bone)
    {
        const kinetra::skeleton::Skeleton& skeleton = HumanSkeleton(avatar);
        const int node = HumanTrait::GetBoneId(avatar, bone);
        return skeleton.m_AxesArray[skeleton.m_Node[node].m_AxesId].m_Limit;
    }
};

// One failing build: the rig and description to change, the object to build on.
struct FailingBuild
{
    // The rig is held by reference while the description is a copy, so a case can edit the
    // description freely and the rig's own stays as it was.
    avatartest::TestHumanoidRig& rig;
    HumanDescription description;
    AvatarBuilder::Options options;
    Norvo::GameObject* target;
};
} // namespace

SUITE(AvatarBuilderTests)
{
// Each case starts from a working setup, spoils one thing and expects one exact message. The build
// is tried on an avatar that already holds a good constant and on an empty one, because a failure
// must leave both as they were.
TEST_FIXTURE(AvatarBuilderFixture, Problems_AreReportedAsOneMessageAndLeaveTheAvatarAlone)
{
    // A second hierarchy in the same scene. It gives the last root-motion case a transform that
    // exists but lies outside the built object, so a search of the whole scene would wrongly find
    // it.
    avatartest::TestHumanoidRig other(false, false, "Other");
    const struct
    {
        const char* what;
        void (*change)(FailingBuild&);
        const char* message;
    } cases[] = {
        {"no spine", [](FailingBuild& b) { EraseBone(b.description, "Spine"); },
         "AvatarBuilder 'Rig': Required human bone 'Spine' not found"},
        {"two heads",
         [](FailingBuild& b) {
             // The original Head comes first in the list and this one later, so the expected text
             // names 'Jaw' before 'Head'.
             b.description.m_Human.push_back(HumanBone("Head"));
             b.description.m_Human.back().m_BoneName = "Jaw";
         },
         "AvatarBuilder 'Rig': Found duplicate human bone 'Head' with transform 'Jaw' and 'Head'"},
        {"an unnamed head after a named one",
         [](FailingBuild& b) { b.description.m_Human.push_back(HumanBone("Head")); },
         "AvatarBuilder 'Rig': Found duplicate human bone 'Head' with transform '' and 'Head'"},
        {"one transform for two bones", [](FailingBuild& b) { BoneNamed(b.description, "Chest")->m_BoneName = "Spine"; },
         "AvatarBuilder 'Rig': Found duplicate transform 'Spine' for human bone 'Chest' and 'Spine'"},
        {"no hips transform", [](FailingBuild& b) { BoneNamed(b.description, "Hips")->m_BoneName = "Pelvis"; },
         "AvatarBuilder 'Rig': Transform 'Pelvis' for human bone 'Hips' not found"},
        {"no spine transform", [](FailingBuild& b) { BoneNamed(b.description, "Spine")->m_BoneName = "Backbone"; },
         "AvatarBuilder 'Rig': Transform 'Backbone' for human bone 'Spine' not found"},
        {"hips without parent", [](FailingBuild& b) { b.target = b.rig.Find("Hips")->GetGameObjectPtr(); },
         "AvatarBuilder 'Hips': Hips bone 'Hips' must have a parent"},
        {"hips parent filtered out",
         [](FailingBuild& b) {
             // The skeleton names everything but the rig's root, and the mask turns that list into
             // the filter. The hips are still found, so the check gets as far as their parent.
             b.description = b.rig.DescriptionWithSkeleton("Rig");
             b.options.useMask = true;
         },
         "AvatarBuilder 'Rig': Hips bone parent 'Rig' must be included in the HumanDescription Skeleton"},
        {"arms crossed",
         [](FailingBuild& b) {
             // Both names stay unique and present, so only the ancestry check can object. The left
             // lower arm now lies on the right side, where LeftUpperArm is not above it.
             BoneNamed(b.description, "LeftLowerArm")->m_BoneName = "RightLowerArm";
             BoneNamed(b.description, "RightLowerArm")->m_BoneName = "LeftLowerArm";
         },
         "AvatarBuilder 'Rig': Transform 'LeftUpperArm' is not an ancestor of 'RightLowerArm'"},
        {"mapped transform's parent filtered out",
         [](FailingBuild& b) {
             // The hips' parent is still mapped here, so this case reaches the final parent check.
             // Neck is the entry reported because it is the first in map order whose parent was
             // filtered out.
             b.description = b.rig.DescriptionWithSkeleton("Chest");
             b.options.useMask = true;
         },
         "AvatarBuilder 'Rig': Transform 'Neck' parent 'Chest' must be included in the HumanDescription Skeleton"},
        {"no root motion transform",
         [](FailingBuild& b) {
             // A blank description would fail the human checks, but these are skipped for a
             // generic avatar, which leaves the root-motion name as the only thing to fail.
             b.description = HumanDescription();
             b.description.m_RootMotionBoneName = "Nowhere";
             b.options = GenericOptions();
         },
         "AvatarBuilder 'Rig': Cannot find root motion transform 'Nowhere'"},
        {"root motion transform outside the rig",
         [](FailingBuild& b) {
             b.description = HumanDescription();
             b.description.m_RootMotionBoneName = "Other";
             b.options = GenericOptions();
         },
         "AvatarBuilder 'Rig': Cannot find root motion transform 'Other'"},
        {"every node at the origin",
         [](FailingBuild& b) { b.options.readTransform = false; },
         "AvatarBuilder 'Rig': Human scale must be positive"},
    };
    for (const auto& c : cases)
    {
        avatartest::TestHumanoidRig rig;
        Transform& hips = *rig.Find("Hips");
        Avatar& avatar = *NewAvatar();
        REQUIRE CHECK_EQUAL("", Build(avatar, rig.Root(), rig.Description(), HumanOptions()));
        // The constant's address and the generation counter are both kept: together they show that
        // the failing build neither replaced the constant nor counted as a change.
        const kinetra::animation::AvatarConstant* built = avatar.GetAsset();
        const std::uint32_t generation = avatar.GetConstantGeneration();

        FailingBuild failing{rig, rig.Description(), HumanOptions(), &rig.Root()};
        c.change(failing);
        // The change function only picks the target; the hips are detached here. They have to be
        // without a parent during the build and are put back afterwards, so that the rig is whole
        // again.
        if (failing.target != &rig.Root())
            hips.SetParent(nullptr, kWorldPositionStays);
        CHECK_EQUAL(c.message, Build(avatar, *failing.target, failing.description, failing.options));
        CHECK(avatar.GetAsset() == built);
        CHECK_EQUAL(generation, avatar.GetConstantGeneration());
        CHECK(avatar.IsHuman());
        if (failing.target != &rig.Root())
            hips.SetParent(&rig.RootTransform(), kWorldPositionStays);

        // A failing first build leaves an empty avatar empty.
        Avatar& empty = *NewAvatar();
        // The hips were reattached after the first attempt, so they are detached again to meet the
        // same condition for the empty avatar.
        if (failing.target != &rig.Root())
            hips.SetParent(nullptr, kWorldPositionStays);
        CHECK_EQUAL(c.message, Build(empty, *failing.target, failing.description, failing.options));
        CHECK(!empty.IsValid());
        if (failing.target != &rig.Root())
            hips.SetParent(&rig.RootTransform(), kWorldPositionStays);
    }
}

TEST_FIXTURE(AvatarBuilderFixture, EmptyBoneNamesForOneHumanBone_PassTheDescriptionCheck)
{
    avatartest::TestHumanoidRig rig;
    HumanDescription description = rig.Description();
    // With both Jaw entries unnamed, the duplicate search passes over each as a starting point and
    // finds no twin. The table above has the opposite case, where a named Head followed by an
    // unnamed one is rejected. The bone then has no transform, so its ID is -1.
    BoneNamed(description, "Jaw")->m_BoneName = "";
    description.m_Human.push_back(HumanBone("Jaw"));
    NorvoStr message;
    CHECK(AvatarBuilder::IsValidHumanDescription(description, message));
    CHECK_EQUAL("", message.c_str());
    Avatar& avatar = *NewAvatar();
    CHECK_EQUAL("", Build(avatar, rig.Root(), description, HumanOptions()));
    CHECK_EQUAL(-1, HumanTrait::GetBoneId(avatar, kinetra::human::kJaw));
}

TEST_FIXTURE(AvatarBuilderFixture, HumanBuild_NodesCarryPathHashesAndTheTableThePaths)
{
    // Runs once with the rig as the topmost object and once below another one. In the second run
    // all paths gain the rig's name, for example "Rig/Hips" in place of "Hips", although the built
    // object is the same.
    for (int underWorld = 0; underWorld < 2; ++underWorld)
    {
        avatartest::TestHumanoidRig rig;
        Norvo::GameObject* world = nullptr;
        if (underWorld != 0)
        {
            world = &CreateGameObject("World", "Transform", nullptr);
            rig.RootTransform().SetParent(world->GetTransformPtr(), kWorldPositionStays);
        }
        HumanDescription description = rig.Description();
        avatartest::SetTestTuning(description);
        Avatar& avatar = *NewAvatar();
        REQUIRE CHECK_EQUAL("", Build(avatar, rig.Root(), description, HumanOptions()));
        REQUIRE CHECK(avatar.IsHuman());
        CHECK(!avatar.HasRootMotion());

        // Generated with the same type and mask as the build, so entry i of this map describes
        // node i of the avatar's skeleton. The count checks that follow must hold before the loop
        // indexes both.
        AvatarBuilder::NamedTransformMap map;
        CHECK_EQUAL("", AvatarBuilder::GenerateAvatarMap(rig.Root(), map, description, false, kHumanoid, false).c_str());
        const kinetra::animation::AvatarConstant& constant = *avatar.GetAsset();
        const kinetra::skeleton::Skeleton& skeleton = AvatarSkeleton(avatar);
        REQUIRE CHECK_EQUAL(map.size(), std::size_t(skeleton.m_Count));
        REQUIRE CHECK_EQUAL(map.size(), std::size_t(constant.m_SkeletonNameIDCount));
        CHECK_EQUAL(map.size(), avatar.GetTOS().size());
        CHECK_EQUAL(&rig.RootTransform(), map[0].transform);
        for (std::size_t i = 0; i < map.size(); ++i)
        {
            const Transform& transform = *map[i].transform;
            const std::string path = PathOf(transform);
            CHECK_EQUAL(path, std::string(map[i].path.c_str()));
            CHECK_EQUAL(ZlibCrc(path), skeleton.m_ID[i]);
            // The name ID hashes only the last path segment, while the node ID hashes the whole
            // path: for "Hips/Spine" the name ID comes from "Spine".
            const std::size_t slash = path.rfind('/');
            CHECK_EQUAL(ZlibCrc(slash == std::string::npos ? path : path.substr(slash + 1)), constant.m_SkeletonNameIDArray[i]);
            const auto entry = avatar.GetTOS().find(skeleton.m_ID[i]);
            REQUIRE CHECK(entry != avatar.GetTOS().end());
            CHECK_EQUAL(path, std::string(entry->second.c_str()));
            // The parent is searched for among the mapped transforms, so the built object keeps -1
            // even when it has a parent in the scene.
            int parent = -1;
            for (std::size_t j = 0; j < map.size(); ++j)
                if (map[j].transform == transform.GetParent())
                    parent = int(j);
            CHECK_EQUAL(parent, skeleton.m_Node[i].m_ParentId);
        }
        // The empty path of a topmost game object hashes to 0.
        CHECK_EQUAL(underWorld != 0 ? ZlibCrc("Rig") : 0u, skeleton.m_ID[0]);
        CHECK_EQUAL(underWorld != 0 ? ZlibCrc("Rig") : 0u, constant.m_SkeletonNameIDArray[0]);

        // The human skeleton starts at the hips' parent; each bone is its transform's node.
        const kinetra::skeleton::Skeleton& human = HumanSkeleton(avatar);
        CHECK_EQUAL(skeleton.m_ID[0], human.m_ID[0]);
        CHECK_EQUAL(-1, human.m_Node[0].m_ParentId);
        for (const HumanBone& bone : description.m_Human)
        {
            // Turns the human name into its bone index by search; -1 would mean that the
            // description uses a name HumanTrait does not know.
            int index = -1;
            for (int b = 0; b < HumanTrait::kBoneCount; ++b)
                if (HumanTrait::BoneNameOf(b) == bone.m_HumanName)
                    index = b;
            REQUIRE CHECK(index >= 0);
            const int node = HumanTrait::GetBoneId(avatar, index);
            // Node 0 belongs to the hips' parent, so a mapped bone must have a node above it.
            REQUIRE CHECK(node > 0);
            CHECK_EQUAL(ZlibCrc(PathOf(*rig.Find(bone.m_BoneName.c_str()))), human.m_ID[node]);
            CHECK(human.m_Node[node].m_AxesId >= 0);
        }
        const kinetra::human::Human& model = *constant.m_Human;
        CHECK_EQUAL(0.1f, model.m_ArmTwist);
        CHECK_EQUAL(0.2f, model.m_ForeArmTwist);
        CHECK_EQUAL(0.3f, model.m_UpperLegTwist);
        CHECK_EQUAL(0.4f, model.m_LegTwist);
        CHECK_EQUAL(0.06f, model.m_ArmStretch);
        CHECK_EQUAL(0.07f, model.m_LegStretch);
        CHECK_EQUAL(0.08f, model.m_FeetSpacing);
        CHECK(model.m_HasTDoF && model.m_HasLeftHand && model.m_HasRightHand);
        CHECK(avatar.GetHumanScale() > 0.5f);

        if (world != nullptr)
        {
            // The rig is taken out before its parent is destroyed, so that the destruction does
            // not reach the rig's objects, which the fixture's rig still refers to.
            rig.RootTransform().SetParent(nullptr, kWorldPositionStays);
            DestroyObjectHighLevel(world, true);
        }
    }
}

TEST_FIXTURE(AvatarBuilderFixture, Limits_OnlyModifiedOnesReplaceTheSetup)
{
    avatartest::TestHumanoidRig rig;
    // An avatar built from the unchanged description supplies the limits expected wherever an edit
    // is not marked as modified.
    Avatar& plain = *NewAvatar();
    REQUIRE CHECK_EQUAL("", Build(plain, rig.Root(), rig.Description(), HumanOptions()));

    HumanDescription description = rig.Description();
    const struct
    {
        const char* humanName;
        int bone;
        bool modified;
        Vector3f minimum, maximum;
    } limits[] = {
        {"LeftUpperArm", kinetra::human::kLeftUpperArm, true, Vector3f(-30, -40, -50), Vector3f(10, 20, 30)},
        {"RightLowerLeg", kinetra::human::kRightLowerLeg, false, Vector3f(-1, -2, -3), Vector3f(1, 2, 3)},
        {"Left Index Proximal", 24 + 3, true, Vector3f(0, -15, -25), Vector3f(0, 15, 35)},
        {"Right Little Distal", 39 + 14, false, Vector3f(-9, -9, -9), Vector3f(9, 9, 9)},
    };
    // All four bones receive new ranges, but only two are flagged. The unflagged ranges, such as
    // -1 to 1 on the right lower leg, must have no effect on the result. Body and finger bones
    // both appear, one flagged and one not in each group.
    for (const auto& l : limits)
    {
        HumanBone* bone = BoneNamed(description, l.humanName);
        REQUIRE CHECK(bone != nullptr);
        bone->m_Limit.m_Min = l.minimum;
        bone->m_Limit.m_Max = l.maximum;
        bone->m_Limit.m_Modified = l.modified;
    }
    Avatar& edited = *NewAvatar();
    REQUIRE CHECK_EQUAL("", Build(edited, rig.Root(), description, HumanOptions()));
    for (const auto& l : limits)
    {
        const math::Limit& got = LimitOf(edited, l.bone);
        const math::Limit& setup = LimitOf(plain, l.bone);
        // The expected value uses the same float multiplication as the conversion from degrees,
        // and the comparison is exact; a different order of operations could differ in the last
        // bit.
        const math::_float4 minimum = l.modified ? math::_float4(l.minimum.x * kBuilderDegrees, l.minimum.y * kBuilderDegrees, l.minimum.z * kBuilderDegrees, 0.0f)
                                                 : setup.m_Min;
        const math::_float4 maximum = l.modified ? math::_float4(l.maximum.x * kBuilderDegrees, l.maximum.y * kBuilderDegrees, l.maximum.z * kBuilderDegrees, 0.0f)
                                                 : setup.m_Max;
        CHECK_EQUAL(float(minimum.x), float(got.m_Min.x));
        CHECK_EQUAL(float(minimum.y), float(got.m_Min.y));
        CHECK_EQUAL(float(minimum.z), float(got.m_Min.z));
        CHECK_EQUAL(float(maximum.x), float(got.m_Max.x));
        CHECK_EQUAL(float(maximum.y), float(got.m_Max.y));
        CHECK_EQUAL(float(maximum.z), float(got.m_Max.z));
    }
}

TEST_FIXTURE(AvatarBuilderFixture, GenericBuild_RootMotionChainFromTheTopmostNode)
{
    avatartest::TestHumanoidRig rig;
    const struct
    {
        const char* what;
        AvatarType type;
        const char* rootMotion;
        const char* skip;
        // The paths expected in the root-motion skeleton, from its top node down to the named
        // transform. An empty list means that the avatar has no root motion.
        std::vector<std::string> chain;
    } cases[] = {
        {"none", kGeneric, "", nullptr, {}},
        {"hips", kGeneric, "Hips", nullptr, {"", "Hips"}},
        {"lower arm", kGeneric, "LeftLowerArm", nullptr,
         {"", "Hips", "Hips/Spine", "Hips/Spine/Chest", "Hips/Spine/Chest/LeftShoulder", "Hips/Spine/Chest/LeftShoulder/LeftUpperArm",
          "Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm"}},
        // The filter leaves the game object out: the walk ends at the parentless hips.
        {"filtered root", kGeneric, "Spine", "Rig", {"Hips", "Hips/Spine"}},
        // Any other type does not ask for the transform.
        {"other type, missing", AvatarType(1), "Nowhere", nullptr, {}},
    };
    for (const auto& c : cases)
    {
        HumanDescription description = c.skip != nullptr ? rig.DescriptionWithSkeleton(c.skip) : HumanDescription();
        // The rig's description also lists human bones; a generic build is tested here with the
        // skeleton and the root-motion name alone.
        description.m_Human.clear();
        description.m_RootMotionBoneName = c.rootMotion;
        Avatar& avatar = *NewAvatar();
        REQUIRE CHECK_EQUAL("", Build(avatar, rig.Root(), description, GenericOptions(c.type, c.skip != nullptr)));
        CHECK(avatar.IsValid());
        CHECK(!avatar.IsHuman());
        const kinetra::animation::AvatarConstant& constant = *avatar.GetAsset();
        CHECK_EQUAL(!c.chain.empty(), avatar.HasRootMotion());
        if (c.chain.empty())
        {
            CHECK_EQUAL(-1, constant.m_RootMotionBoneIndex);
            CHECK(constant.m_RootMotionSkeleton.IsNull());
            continue;
        }
        const kinetra::skeleton::Skeleton& skeleton = AvatarSkeleton(avatar);
        // The bone index refers to the avatar's full skeleton, not to the shorter chain checked
        // next.
        CHECK_EQUAL(ZlibCrc(c.chain.back()), skeleton.m_ID[constant.m_RootMotionBoneIndex]);
        REQUIRE CHECK(!constant.m_RootMotionSkeleton.IsNull());
        const kinetra::skeleton::Skeleton& chain = *constant.m_RootMotionSkeleton;
        REQUIRE CHECK_EQUAL(c.chain.size(), std::size_t(chain.m_Count));
        for (std::size_t j = 0; j < c.chain.size(); ++j)
        {
            CHECK_EQUAL(ZlibCrc(c.chain[j]), chain.m_ID[j]);
            // The chain has no branches, so each node's parent is the one before it, and the first
            // node gets -1.
            CHECK_EQUAL(int(j) - 1, chain.m_Node[j].m_ParentId);
        }
        // The transform's global reference pose.
        const Vector3f position = rig.Find(c.rootMotion)->GetPosition();
        // The scene's world position serves as the expected value. In the filtered case the chain
        // starts at the hips, so the two agree only while the rig's root adds no offset of its
        // own.
        CHECK_CLOSE(position.x, float(constant.m_RootMotionBoneX.t.x), 1e-5f);
        CHECK_CLOSE(position.y, float(constant.m_RootMotionBoneX.t.y), 1e-5f);
        CHECK_CLOSE(position.z, float(constant.m_RootMotionBoneX.t.z), 1e-5f);
    }
}

TEST_FIXTURE(AvatarBuilderFixture, ReferencePose_SkeletonBonesOverrideTheScene)
{
    avatartest::TestHumanoidRig rig;
    auto boneAt = [](const char* name, float y) {
        SkeletonBone bone;
        bone.m_Name = name;
        bone.m_Position = Vector3f(0, y, 0);
        return bone;
    };
    const struct
    {
        const char* what;
        // The skeleton bones to apply, in order, since the position in the list matters: the first
        // may set only the root, later ones set the node they name, and the last of a repeated
        // name wins. Thus Rig 5, Hips 2, Hips 3 gives a root height of 5 and a hips height of 3.
        std::vector<SkeletonBone> skeleton;
        bool readTransform;
        // Expected heights of nodes 0, 1 and 2, which are Rig, Hips and Spine in the rig's
        // pre-order.
        float rootY, hipsY, spineY;
    } cases[] = {
        {"scene only", {}, true, 0.0f, 1.0f, 0.1f},
        {"identity", {}, false, 0.0f, 0.0f, 0.0f},
        {"first names the root", {boneAt("Rig", 5), boneAt("Hips", 2)}, true, 5.0f, 2.0f, 0.1f},
        {"later one wins", {boneAt("Rig", 5), boneAt("Hips", 2), boneAt("Hips", 3)}, false, 5.0f, 3.0f, 0.0f},
        // Only the first bone may set the root; a later one of its name sets nothing.
        {"first is not the root", {boneAt("Spine", 4), boneAt("Rig", 6)}, true, 0.0f, 1.0f, 0.1f},
    };
    for (const auto& c : cases)
    {
        HumanDescription description;
        description.m_Skeleton = c.skeleton;
        AvatarBuilder::Options options = GenericOptions();
        options.readTransform = c.readTransform;
        Avatar& avatar = *NewAvatar();
        REQUIRE CHECK_EQUAL("", Build(avatar, rig.Root(), description, options));
        const kinetra::skeleton::SkeletonPose& reference = *avatar.GetAsset()->m_AvatarSkeletonPose;
        CHECK_CLOSE(c.rootY, float(reference.m_X[0].t.y), 1e-6f);
        CHECK_CLOSE(c.hipsY, float(reference.m_X[1].t.y), 1e-6f);
        CHECK_CLOSE(c.spineY, float(reference.m_X[2].t.y), 1e-6f);
        // The default pose is always the scene's.
        const kinetra::skeleton::SkeletonPose& scene = *avatar.GetAsset()->m_DefaultPose;
        // Holds in the identity case too, so the default pose does not follow the readTransform
        // option or the skeleton bones.
        CHECK_CLOSE(1.0f, float(scene.m_X[1].t.y), 1e-6f);
    }
}

TEST_FIXTURE(AvatarBuilderFixture, TransformsSharingABonesName_OnlyTheFirstPlaysIt)
{
    const struct
    {
        const char* what;
        const char* parent;
        const char* name;
    } cases[] = {
        {"a second head below the hips", "LeftHand", "Head"},
        {"a second hips outside them", "Rig", "Hips"},
        {"a second head outside the hips", "Rig", "Head"},
    };
    avatartest::TestHumanoidRig reference;
    Avatar& plain = *NewAvatar();
    REQUIRE CHECK_EQUAL("", Build(plain, reference.Root(), reference.Description(), HumanOptions()));
    for (const auto& c : cases)
    {
        avatartest::TestHumanoidRig rig;
        // Looked up before the second transform of that name is added, so the pointer surely means
        // the original.
        Transform* first = rig.Find(c.name);
        rig.Add(c.name, *rig.Find(c.parent), 0.3f, 0.2f, 0.1f);
        Avatar& avatar = *NewAvatar();
        REQUIRE CHECK_EQUAL("", Build(avatar, rig.Root(), rig.Description(), HumanOptions()));
        const kinetra::skeleton::Skeleton& human = HumanSkeleton(avatar);
        // Equal node and axes counts show that the extra transform adds nothing to the human
        // skeleton, even when it lies below the hips.
        CHECK_EQUAL(HumanSkeleton(plain).m_Count, human.m_Count);
        CHECK_EQUAL(HumanSkeleton(plain).m_AxesCount, human.m_AxesCount);
        for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
            CHECK_EQUAL(HumanTrait::GetBoneId(plain, bone), HumanTrait::GetBoneId(avatar, bone));
        const int bone = std::string(c.name) == "Head" ? kinetra::human::kHead : kinetra::human::kHips;
        CHECK_EQUAL(ZlibCrc(PathOf(*first)), human.m_ID[HumanTrait::GetBoneId(avatar, bone)]);
    }
}

TEST_FIXTURE(AvatarBuilderFixture, TPoseMatch_ReportsEachMovedNodeOnce)
{
    avatartest::TestHumanoidRig rig;
    Avatar& avatar = *NewAvatar();
    REQUIRE CHECK_EQUAL("", Build(avatar, rig.Root(), rig.Description(), HumanOptions()));
    AvatarBuilder::NamedTransformMap map;
    AvatarBuilder::GenerateAvatarMap(rig.Root(), map, rig.Description(), false, kHumanoid, false);

    // The position report starts with text to show that the function appends to it and does not
    // clear it.
    NorvoStr positions = "before\n", rotations;
    CHECK(AvatarBuilder::TPoseMatch(*avatar.GetAsset(), map, positions, rotations));
    CHECK_EQUAL("before\n", positions.c_str());
    CHECK_EQUAL("", rotations.c_str());

    // 1.5 mm at the avatar's scale.
    Transform& lowerLeg = *rig.Find("LeftLowerLeg");
    const Vector3f at = lowerLeg.GetLocalPosition();
    // The offset is multiplied by the human scale because the report divides it out again. A shift
    // of 0.0015 times the scale is therefore reported as 1.5 mm whatever the rig's size.
    lowerLeg.SetLocalPosition(at + Vector3f(0.0015f * avatar.GetHumanScale(), 0, 0));
    positions = "before\n";
    CHECK(!AvatarBuilder::TPoseMatch(*avatar.GetAsset(), map, positions, rotations));
    const std::string report = positions.c_str();
    const std::string prefix = "before\n\t'LeftLowerLeg' : position error = ";
    REQUIRE CHECK_EQUAL(prefix, report.substr(0, prefix.size()));
    CHECK_CLOSE(1.5, std::strtod(report.c_str() + prefix.size(), nullptr), 1e-3);
    // Takes everything from the first " mm" to the end, so a second reported node would make this
    // fail.
    CHECK_EQUAL(" mm\n", report.substr(report.find(" mm")));
    CHECK_EQUAL("", rotations.c_str());
    // Put back so that the next mismatch can come only from the map's size.
    lowerLeg.SetLocalPosition(at);

    // A map of another size is not the one built from.
    AvatarBuilder::NamedTransformMap shorter(map.begin(), map.end() - 1);
    CHECK(!AvatarBuilder::TPoseMatch(*avatar.GetAsset(), shorter, positions, rotations));
    // Nothing to match without a human.
    HumanDescription generic;
    Avatar& other = *NewAvatar();
    REQUIRE CHECK_EQUAL("", Build(other, rig.Root(), generic, GenericOptions()));
    // The same shortened map is accepted here: without a human there is no pose to compare, and
    // its size does not matter.
    CHECK(AvatarBuilder::TPoseMatch(*other.GetAsset(), shorter, positions, rotations));
}

TEST_FIXTURE(AvatarBuilderFixture, RemoveAllNoneHumanLeaf_TakesOneLevelPerPass)
{
    avatartest::TestHumanoidRig rig(false, false);
    AvatarBuilder::NamedTransformMap original;
    // Collected before the props are added, to be the list that the removal has to arrive at.
    AvatarBuilder::GetAllChildren(rig.RootTransform(), original, {});
    Transform& prop = rig.Add("Prop", *rig.Find("LeftHand"), 0.1f, 0, 0);
    rig.Add("Gem", prop, 0.1f, 0, 0);
    rig.Add("Cape", *rig.Find("Spine"), 0, 0, -0.1f);
    AvatarBuilder::NamedTransformMap map;
    AvatarBuilder::GetAllChildren(rig.RootTransform(), map, {});
    const HumanDescription description = rig.Description();
    CHECK(AvatarBuilder::RemoveAllNoneHumanLeaf(map, description));
    // Three transforms were added. The first pass takes Gem and Cape, but Prop still had a child
    // and stays, so one extra is left; the second pass takes Prop and the third finds nothing.
    CHECK_EQUAL(original.size() + 1, map.size());
    CHECK(AvatarBuilder::RemoveAllNoneHumanLeaf(map, description));
    CHECK(!AvatarBuilder::RemoveAllNoneHumanLeaf(map, description));
    CHECK(NamesOf(map) == NamesOf(original));
}

TEST_FIXTURE(AvatarBuilderFixture, Collecting_AncestorsTopDownAndDescendantsInPreOrder)
{
    avatartest::TestHumanoidRig rig(false, false);
    Transform& lowerArm = *rig.Find("LeftLowerArm");
    const struct
    {
        const char* what;
        // The filter's order has no influence: Spine, LeftLowerArm, Hips still comes out as Hips,
        // Spine, LeftLowerArm, from the top of the hierarchy down.
        std::vector<NorvoStr> filter;
        bool includeSelf;
        std::vector<std::string> names;
    } ancestors[] = {
        {"all", {}, true, {"Rig", "Hips", "Spine", "LeftUpperArm", "LeftLowerArm"}},
        {"without self", {}, false, {"Rig", "Hips", "Spine", "LeftUpperArm"}},
        {"filtered", {"Spine", "LeftLowerArm", "Hips"}, true, {"Hips", "Spine", "LeftLowerArm"}},
    };
    for (const auto& c : ancestors)
    {
        AvatarBuilder::NamedTransformMap map;
        AvatarBuilder::GetAllParent(lowerArm, map, c.filter, c.includeSelf);
        CHECK(NamesOf(map) == c.names);
        // Paths stay complete even when the filter drops ancestors, since they come from the
        // hierarchy and not from the map's entries.
        for (const AvatarBuilder::NamedTransform& entry : map)
            CHECK_EQUAL(PathOf(*entry.transform), std::string(entry.path.c_str()));
    }

    // A transform the filter leaves out still has its children visited.
    AvatarBuilder::NamedTransformMap below;
    AvatarBuilder::GetAllChildren(*rig.Find("LeftUpperArm"), below, {"LeftLowerArm", "LeftHand"});
    CHECK(NamesOf(below) == std::vector<std::string>({"LeftLowerArm", "LeftHand"}));
    // Stops the test before below[1] is read if the map came out shorter.
    REQUIRE CHECK_EQUAL(2u, below.size());
    CHECK_EQUAL("Hips/Spine/LeftUpperArm/LeftLowerArm/LeftHand", std::string(below[1].path.c_str()));
}
}
