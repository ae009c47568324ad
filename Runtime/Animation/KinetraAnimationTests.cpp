/*
 * Checks the animation interface at three levels: the module's start and end, direct calls on a
 * KinetraAnimation, and a skinned renderer that reaches it through the installed global. The
 * interface and the skin-matrix function are process-wide, so tests that replace them hold a
 * ModuleScope that puts the earlier values back. The fixtures supply an optimised human with a
 * small skeleton and a generic avatar with more than 65,536 nodes. Log captures tell a silent
 * refusal from a reported one.
 */
#include "Runtime/Animation/KinetraAnimation.h"

#include "Runtime/Animation/AnimatorSkinMatrices.h"
#include "Runtime/Animation/CharacterTestFixture.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Tests/AnimatorFixture.h"
#include "Runtime/Animation/Tests/HumanoidAnimatorFixture.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using NorvoEngine::Animation::BoundCurve;
using NorvoEngine::Animation::GenericAnimationBindingCache;
using NorvoEngine::Animation::GenericBinding;

namespace
{
// Differs from both null and the module's own function, so the test can show that cleanup clears
// the pointer whatever it holds.
void FakeSkinMatrices(void*) {}

// A binding that binds nothing: only its address matters here.
class NullBinding : public IAnimationBinding
{
public:
    float GetFloatValue(const BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const BoundCurve&, float) const override {}
    void SetPPtrValue(const BoundCurve&, int) const override {}
    int GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const core::string&, bool, GenericBinding&) const override { return false; }
    int BindValue(Object&, const GenericBinding&, BoundCurve&) const override { return -1; }
};

// Whatever the host had installed comes back after the test.
struct ModuleScope
{
    ModuleScope() : previous(GetIAnimation()), previousSkin(gCalculateAnimatorSkinMatricesFunc) {}
    ~ModuleScope()
    {
        SetIAnimation(previous);
        gCalculateAnimatorSkinMatricesFunc = previousSkin;
    }
    IAnimation* previous;
    CalculateAnimatorSkinMatricesFunc previousSkin;
};

struct OptimisedHumanFixture : animatortest::HumanoidAnimatorFixture
{
    // Reads the hash straight from the skeleton, so a test can ask for a node by index and expect
    // that same index back.
    std::uint32_t NodeHash(int node) const { return avatar->GetAsset()->m_AvatarSkeleton->m_ID[node]; }
    std::uint32_t NodeCount() const { return avatar->GetAsset()->m_AvatarSkeleton->m_Count; }

    KinetraAnimation animation;
};

// An optimised animator whose generic avatar has more nodes than a 16-bit
// bone index can name, and a skinned renderer below it, the module installed.
// The avatar is built over a hierarchy of its own: the animator's binding of
// its own few transforms stays cheap.
struct WideSkeletonFixture : animatortest::AnimatorFixture
{
    // The order matters: the interface and the skin function are in place before the renderer
    // exists, and the avatar is built before the animator receives it. The source hierarchy holds
    // the root, Skin, Hip and 65,536 further transforms, 65,539 in all, which puts nodes on both
    // sides of the 16-bit limit.
    WideSkeletonFixture()
    {
        SetIAnimation(&animation);
        gCalculateAnimatorSkinMatricesFunc = &DoCalculateAnimatorSkinMatrices;
        Norvo::GameObject& source = CreateGameObject("Source", "Transform", nullptr);
        sourceID = source.GetInstanceID();
        Transform& sourceRoot = *source.GetTransformPtr();
        Add("Skin", &sourceRoot);
        Add("Hip", &sourceRoot);
        for (int i = 0; i < 0x10000; ++i)
            Add(("B" + std::to_string(i)).c_str(), &sourceRoot);
        avatar = NewTestObject<Avatar>(true);
        BuildGenericAvatarOver(*avatar, source);

        Transform& skin = Add("Skin", nullptr, "SkinnedMeshRenderer");
        // PathHashesToIndices refuses an animator that still has its transform hierarchy, so
        // without this no case would reach the node limit.
        animator->SetHasTransformHierarchy(false);
        animator->SetAvatar(avatar);
        renderer = static_cast<SkinnedMeshRenderer*>(GameObjectOf(skin).QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
        mesh = NewTestObject<Mesh>(true);
        // One bind pose makes this a mesh with a single bone, matching the one hash and the one
        // pose each case uses.
        const Matrix4x4f bindPose = Matrix4x4f::identity;
        mesh->SetBindposes(&bindPose, 1);
        renderer->SetMesh(mesh);
    }
    ~WideSkeletonFixture() override
    {
        // Looked up by ID rather than through a kept pointer, so a source that is already gone is
        // skipped.
        if (Object* source = Object::IDToPointer(sourceID))
            DestroyObjectHighLevel(source, true);
    }

    const kinetra::skeleton::Skeleton& Skeleton() const { return *avatar->GetAsset()->m_AvatarSkeleton; }

    // As a member it is constructed before the constructor body replaces the globals, so it holds
    // the earlier values. It restores them before the base fixture is torn down.
    ModuleScope scope;
    KinetraAnimation animation;
    int sourceID = 0;
    Avatar* avatar = nullptr;
    SkinnedMeshRenderer* renderer = nullptr;
    Mesh* mesh = nullptr;
};
} // namespace

SUITE(KinetraAnimationTests)
{
    // The module installs its interface at start and takes it and the
    // skin-matrix function away at the end.
    TEST(Module_InstallsTheInterface_CleanupClearsBoth)
    {
        ModuleScope scope;
        // Starting from null proves that the pointer read below was set by the module's start.
        SetIAnimation(nullptr);
        InitializeModule_Animation();
        IAnimation* installed = GetIAnimation();
        CHECK(dynamic_cast<KinetraAnimation*>(installed) != nullptr);
        CHECK(gCalculateAnimatorSkinMatricesFunc == &DoCalculateAnimatorSkinMatrices);
        // A second start keeps the one instance.
        InitializeModule_Animation();
        CHECK_EQUAL(installed, GetIAnimation());

        gCalculateAnimatorSkinMatricesFunc = &FakeSkinMatrices;
        CleanupModule_Animation();
        CHECK(GetIAnimation() == nullptr);
        CHECK(gCalculateAnimatorSkinMatricesFunc == nullptr);
        // Cleaning up twice is harmless.
        CleanupModule_Animation();
        CHECK(GetIAnimation() == nullptr);
    }

    // Bones map onto an optimised animator's skeleton; the walk stops at the
    // first hash the skeleton lacks and names the avatar.
    TEST_FIXTURE(OptimisedHumanFixture, PathHashesToIndices_OptimisedAnimatorsOnly)
    {
        REQUIRE CHECK_EQUAL("", built);
        // The hashes of nodes 1 and 3 are read below, so the skeleton needs at least four nodes.
        REQUIRE CHECK(NodeCount() > 3u);
        const std::uint32_t a = NodeHash(1), b = 0xDEADBEEFu, c = NodeHash(3);
        // Differs from the node indices expected here and from 0xFFFF, so an entry that still
        // holds it was not written.
        const unsigned short untouched = 0x1234;
        struct Case
        {
            const char* name;
            bool hierarchy;
            bool withAvatar;
            std::vector<std::uint32_t> hashes;
            bool expected;
            std::vector<unsigned short> indices;
            const char* message;
        };
        // The first case asks for nodes 3, 1 and 0 to show that results follow the order of the
        // hashes, not of the skeleton. In "missing middle" entry 0 is already written, entry 1
        // becomes 0xFFFF and entry 2 keeps its old value, because the walk ends at the failure.
        const Case cases[] = {
            {"all found", false, true, {c, a, NodeHash(0)}, true, {3, 1, 0}, nullptr},
            {"count 0", false, true, {}, true, {}, nullptr},
            {"missing middle", false, true, {a, b, c}, false, {1, 0xFFFF, untouched}, "The input bones do not match the skeleton of the Avatar("},
            {"transform hierarchy", true, true, {a, c}, false, {untouched, untouched}, nullptr},
            {"no avatar", false, false, {a}, false, {untouched}, nullptr},
        };
        for (const Case& test : cases)
        {
            human->SetAvatar(test.withAvatar ? avatar : nullptr);
            human->SetHasTransformHierarchy(test.hierarchy);
            // The extra slot at the end catches a write past count; it also gives the count 0 case
            // a slot to check.
            std::vector<unsigned short> indices(test.hashes.size() + 1, untouched);
            logtest::LogCapture capture;
            CHECK_EQUAL(test.expected, animation.PathHashesToIndices(*human, test.hashes.data(), test.hashes.size(), indices.data()));
            for (size_t i = 0; i < test.indices.size(); ++i)
                CHECK_EQUAL(test.indices[i], indices[i]);
            // Nothing past count is written.
            CHECK_EQUAL(untouched, indices.back());
            if (test.message != nullptr)
            {
                // The avatar's name and the closing bracket are matched too, so the message has to
                // name this avatar.
                CHECK(capture.Text().find(test.message + std::string(avatar->GetName()) + ")") != std::string::npos);
            }
            else
                CHECK_EQUAL("", capture.Text());
        }
        // A component that is no animator answers false.
        const std::uint32_t hashes[1] = {a};
        unsigned short index = untouched;
        // A Transform is a component of another class, so the call returns before it touches the
        // output.
        CHECK(!animation.PathHashesToIndices(*rig.Root().GetTransformPtr(), hashes, 1, &index));
        CHECK_EQUAL(untouched, index);
    }

    // The pose fence is the animator's own; anything else gets a fence that
    // orders nothing.
    TEST_FIXTURE(OptimisedHumanFixture, PoseFence_IsTheAnimatorsOwn)
    {
        // Addresses are compared, not values: a caller stores its job in the fence, so a copy
        // would lose the ordering.
        CHECK_EQUAL(&human->GetSkeletonPoseFence(), &animation.GetReadWriteGlobalSpaceSkeletonPoseFence(human));
        JobFence& none = animation.GetReadWriteGlobalSpaceSkeletonPoseFence(nullptr);
        CHECK(none.IsNull());
        CHECK(&none != &human->GetSkeletonPoseFence());
        CHECK(animation.GetReadWriteGlobalSpaceSkeletonPoseFence(rig.Root().GetTransformPtr()).IsNull());
    }

    // Bindings reach the process cache's registered slots only.
    TEST(RegisterIAnimationBinding_ReachesTheCache)
    {
        GenericAnimationBindingCache* cache = NorvoEngine::Animation::GetGenericAnimationBindingCache();
        REQUIRE CHECK(cache != nullptr);
        const int slot = GenericAnimationBindingCache::kLastRegisteredCustomType;
        // Kept so that the process-wide cache can be given back its handler at the end.
        IAnimationBinding* previous = cache->GetCustomHandler(slot);
        NullBinding binding;
        IAnimationBinding* fake = &binding;
        KinetraAnimation animation;
        animation.RegisterIAnimationBinding(0x7FFF0, slot, fake);
        CHECK_EQUAL(fake, cache->GetCustomHandler(slot));
        // Slot 3 is not a registered custom slot, so the cache must not take the binding.
        animation.RegisterIAnimationBinding(0x7FFF0, 3, fake);
        CHECK(cache->GetCustomHandler(3) != fake);
        // The binding lives on this stack frame; left in the cache, its pointer would dangle after
        // the test.
        animation.RegisterIAnimationBinding(0x7FFF0, slot, previous);
    }

    // A bone on a node past what 16 bits name is refused with a warning
    // instead of skinning with the pose of the node its low bits name.
    TEST_FIXTURE(WideSkeletonFixture, BonesPastTheLastSixteenBitNode_AreRefusedWithAWarning)
    {
        // Nodes beyond 0x10000 must exist for the last case to have a hash to read.
        REQUIRE CHECK(Skeleton().m_Count > 0x10001u);
        const int hipNode = kinetra::skeleton::SkeletonFindNode(&Skeleton(), kinetra::processCRC32("Hip"));
        // A node above 0 is needed so that the last case wraps onto a bone other than the root.
        REQUIRE CHECK(hipNode > 0);
        struct Case
        {
            int node;
            bool bound;
        };
        // 0xFFFE is the last index that can be bound. 0xFFFF would fit into 16 bits but equals the
        // "not found" mark. 0x10000 + hipNode cut to 16 bits would be hipNode, so an unchecked
        // cast would quietly bind Hip.
        const Case cases[] = {{0xFFFE, true}, {0xFFFF, false}, {0x10000 + hipNode, false}};
        for (const Case& test : cases)
        {
            const std::uint32_t hash = Skeleton().m_ID[test.node];
            mesh->GetBoneNameHashes().assign(&hash, &hash + 1);
            // The mesh's hash has just changed; a binding cached in the previous case would
            // otherwise answer for this one.
            renderer->ClearCachedAnimatorBinding();
            logtest::LogCapture capture;
            Matrix4x4f pose;
            CHECK_EQUAL(test.bound, renderer->CalculateAnimatedPoses(&pose, 1));
            if (test.bound)
            {
                // The size is required before element 0 is read.
                REQUIRE CHECK_EQUAL(1u, renderer->GetOptBones().size());
                CHECK_EQUAL(test.node, int(renderer->GetOptBones()[0]));
                CHECK(capture.Text().find("The input bones") == std::string::npos);
                continue;
            }
            // The first case left one bone bound, so an empty list shows that a refusal also
            // removes the earlier binding.
            CHECK_EQUAL(0u, renderer->GetOptBones().size());
            // The limit appears in decimal: 0xFFFE is 65534, and the second case reports node
            // 65535.
            const std::string expected = "The input bones map onto node " + std::to_string(test.node) + " of the skeleton of the Avatar(" +
                                         std::string(avatar->GetName()) + "): a SkinnedMeshRenderer binds only nodes 0 to 65534";
            CHECK(capture.Text().find(expected) != std::string::npos);
        }
    }
}
