/*
 * Checks the root search on small scenes whose scores can be counted by hand. The fixture turns a
 * list of paths and parent indices into a skeleton with full-path ids, and keeps the hash of each
 * last path part beside it for the flat mode. Tests build a scene with Add, then check the chosen
 * root and often the score behind it.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Tests/AnimatorTestScene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace NorvoEngine::Animation;

namespace
{
// A skeleton of node paths relative to its root (node 0, the empty path), parents first.
struct SkeletonFixture : animatortest::AnimatorTestScene
{
    ~SkeletonFixture() override { kinetra::skeleton::DestroySkeleton(skeleton, allocator); }

    // Call it once per test: names is appended to, and the destructor frees just the skeleton held
    // last.
    void Nodes(const std::vector<std::pair<std::string, int>>& nodes)
    {
        skeleton = kinetra::skeleton::CreateSkeleton(int(nodes.size()), 0, allocator);
        for (std::size_t i = 0; i < nodes.size(); ++i)
        {
            skeleton->m_ID[i] = ComputePathHash(nodes[i].first.c_str());
            skeleton->m_Node[i].m_ParentId = nodes[i].second;
            skeleton->m_Node[i].m_AxesId = -1;
            const std::size_t slash = nodes[i].first.rfind('/');
            // "Hips/Spine/Head" has its last slash at 10, so "Head" is hashed; without a slash the
            // whole path is.
            names.push_back(ComputePathHash(nodes[i].first.substr(slash == std::string::npos ? 0 : slash + 1).c_str()));
        }
    }

    kinetra::skeleton::Skeleton* skeleton = nullptr;
    std::vector<std::uint32_t> names;
};
} // namespace

SUITE(AvatarRootSearchTests)
{
    TEST_FIXTURE(SkeletonFixture, SkeletonUnderAnExtraParent_IsFoundAtItsOwnRoot)
    {
        Nodes({{"", -1}, {"Hips", 0}, {"Hips/Spine", 1}, {"Hips/LeftLeg", 1}, {"Hips/Spine/Head", 2}});
        Transform& armature = Add("Armature");
        Transform& hips = Add("Hips", &armature);
        Add("LeftLeg", &hips);
        Add("Head", &Add("Spine", &hips));
        Add("Prop");
        CHECK(FindAvatarRoot(skeleton, names.data(), *root, true) == &armature);
        // Hips, Spine, Head and LeftLeg count; node 0 does not, as the walk starts after it. The
        // scene root scores 0 because none of its direct children is called Hips.
        CHECK_EQUAL(4, HiearchyMatches(&armature, skeleton, 0, CRCBegin()));
        CHECK_EQUAL(0, HiearchyMatches(root, skeleton, 0, CRCBegin()));
    }

    TEST_FIXTURE(SkeletonFixture, EqualScores_TakeTheEarlierInPreOrder)
    {
        Nodes({{"", -1}, {"Hips", 0}});
        Transform& first = Add("First");
        Add("Hips", &first);
        Transform& second = Add("Second");
        Add("Hips", &second);
        // First and Second both score 1, and only a greater score replaces the best.
        CHECK(FindAvatarRoot(skeleton, names.data(), *root, true) == &first);
    }

    TEST_FIXTURE(SkeletonFixture, ChildrenOutOfSkeletonOrder_StillMatch)
    {
        Nodes({{"", -1}, {"A", 0}, {"B", 0}, {"C", 0}});
        Transform& holder = Add("Holder");
        Add("C", &holder);
        Add("A", &holder);
        Add("B", &holder);
        // The probes start at 0, 1 and 2: A is found at index 1, B at 2, and C after wrapping to
        // 0.
        CHECK_EQUAL(3, HiearchyMatches(&holder, skeleton, 0, CRCBegin()));
        std::uint32_t state = 0;
        CHECK(FindChildWithID(&holder, CRCBegin(), ComputePathHash("B"), state, 1) != nullptr);
        // state is unfinished, ready for a further path part, so it needs CRCDone before it equals
        // an id.
        CHECK_EQUAL(ComputePathHash("B"), CRCDone(state));
        CHECK(FindChildWithID(&holder, CRCBegin(), ComputePathHash("D"), state, 0) == nullptr);
    }

    TEST_FIXTURE(SkeletonFixture, NothingMatching_GivesNull)
    {
        Nodes({{"", -1}, {"Hips", 0}});
        Add("Other");
        CHECK(FindAvatarRoot(skeleton, names.data(), *root, true) == nullptr);
        CHECK(FindAvatarRoot(nullptr, nullptr, *root, true) == nullptr);
    }

    TEST_FIXTURE(SkeletonFixture, FlatHierarchy_TakesTheParentOfMostNodeNames)
    {
        Nodes({{"", -1}, {"Hips", 0}, {"Hips/Spine", 1}, {"Hips/Spine/Head", 2}});
        Transform& body = Add("Body");
        Add("Spine", &body);
        Add("Head", &body);
        Transform& other = Add("Other");
        Add("Hips", &other);
        // Body scores 2 through Spine and Head, Other 1 through Hips; the nesting in the
        // skeleton's paths plays no part.
        CHECK(FindAvatarRoot(skeleton, names.data(), *root, false) == &body);
        CHECK_EQUAL(2, HiearchyMatchesOpt(&body, skeleton, names.data()));
    }
}
