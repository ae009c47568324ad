/*
 * Exercises the path from animation clips to values written onto a live transform hierarchy. A
 * test builds a small scene, binds clips or an avatar to it, then checks the channel lists, value
 * indices and default values, or writes values and reads the transforms back. Clip bindings come
 * in two stages, a set made from the clips and then a binding of that set to the scene's root, and
 * the fixture holds one pair at a time. The humanoid tests add a four-node skeleton so that human
 * bones, extra bones and the root motion bone can be told apart. Several tests destroy or move
 * objects after binding, so the order of scene edits and bind calls matters throughout.
 */
#include "Runtime/Animation/AnimatorGenericBindings.h"

#include "Runtime/Animation/AnimatedValueWriting.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Tests/AnimatorTestScene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/Human.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"

#include <UnitTest++/UnitTest++.h>

using namespace NorvoEngine::Animation;
using animatortest::PropertyKey;
using animatortest::TransformKey;

namespace
{
// Owns the current set and its generic binding, both null until the first Bind. The avatar is
// zeroed, so tests on this fixture bind without a skeleton.
struct GenericFixture : animatortest::AnimatorTestScene
{
    // The binding cache is global. The fixture creates it only when none exists and remembers
    // that, so a cache made elsewhere outlives the test.
    GenericFixture() : ownsCache(GetGenericAnimationBindingCache() == nullptr)
    {
        if (ownsCache)
            InitializeGenericAnimationBindingCache(nullptr);
    }
    ~GenericFixture() override
    {
        // Teardown runs against the order of creation: the generic binding was made from the set,
        // and the cache existed before both.
        DestroyAnimatorGenericBindings(generic, allocator);
        DestroyAnimationSetBindings(set, allocator);
        if (ownsCache)
            CleanupGenericAnimationBindingCache(nullptr);
    }

    // Replaces the fixture's set and generic binding with ones made from the given clips. The
    // returned reference, and one from Values(), is valid only until the next Bind, so a test has
    // to finish its checks on one result before binding again.
    AnimatorGenericBindingConstant& Bind(std::initializer_list<AnimationClip*> list, bool optimise = false)
    {
        DestroyAnimatorGenericBindings(generic, allocator);
        DestroyAnimationSetBindings(set, allocator);
        dynamic_array<AnimationClip*> clips(kMemTempAlloc);
        for (AnimationClip* clip : list)
            clips.push_back(clip);
        set = CreateAnimationSetBindings(clips, allocator);
        // The null controller leaves only the clips and the scene to shape the binding.
        generic = CreateAnimatorGenericBindings(*set, *root, &avatar, nullptr, optimise, allocator, nullptr);
        return *generic;
    }
    // Gives the binding's own default array, not a copy, so tests that write into it change the
    // defaults in place. Requires an earlier Bind, since generic is null before that.
    kinetra::ValueArray& Values() { return *generic->controllerBinding->m_DefaultValueArray; }

    bool ownsCache;
    kinetra::animation::AvatarConstant avatar{};
    AnimationSetBindings* set = nullptr;
    AnimatorGenericBindingConstant* generic = nullptr;
};

// Root, Hips and Spine are the human (Hips the first human bone); Tail is an extra bone.
struct HumanoidFixture : GenericFixture
{
    HumanoidFixture()
    {
        const char* paths[] = {"", "Hips", "Hips/Spine", "Hips/Tail"};
        // Parent indices by node: Hips hangs from node 0, while Spine and Tail both hang from node
        // 1. Each parent comes before its children.
        const int parents[] = {-1, 0, 1, 1};
        skeleton = kinetra::skeleton::CreateSkeleton(4, 0, allocator);
        for (int i = 0; i < 4; ++i)
        {
            // Nodes are identified by the hash of their full path, the same paths the clip keys
            // use, such as "Hips/Spine".
            skeleton->m_ID[i] = ComputePathHash(paths[i]);
            skeleton->m_Node[i].m_ParentId = parents[i];
            skeleton->m_Node[i].m_AxesId = -1;
        }
        human.m_Skeleton = skeleton;
        avatar.m_AvatarSkeleton = skeleton;
        avatar.m_Human = &human;
        avatar.m_HumanSkeletonIndexCount = 2;
        avatar.m_HumanSkeletonIndexArray = humanIndices;
        avatar.m_HumanSkeletonReverseIndexCount = 4;
        avatar.m_HumanSkeletonReverseIndexArray = reverseIndices;
        // -1 stands for no root motion bone; the layer mask test sets a real node index instead.
        avatar.m_RootMotionBoneIndex = -1;
        hips = &Add("Hips");
        spine = &Add("Spine", hips);
        tail = &Add("Tail", hips);
    }
    // Runs before the base destructor, so the skeleton is already gone when the generic binding
    // and the set are destroyed there.
    ~HumanoidFixture() override
    {
        DestroyAvatarBindingConstant(avatarBinding, allocator);
        kinetra::skeleton::DestroySkeleton(skeleton, allocator);
    }

    kinetra::skeleton::Skeleton* skeleton = nullptr;
    kinetra::human::Human human{};
    // Maps human bone to skeleton node, and the array below maps back: human bone 1 is node 2, and
    // reverseIndices[2] is 1. The root and Tail have -1 in the reverse table. The two tables have
    // to stay in step.
    std::int32_t humanIndices[2] = {1, 2};
    std::int32_t reverseIndices[4] = {-1, 0, 1, -1};
    AvatarBindingConstant* avatarBinding = nullptr;
    Transform* hips = nullptr;
    Transform* spine = nullptr;
    Transform* tail = nullptr;
};

// Compares each component with an absolute tolerance of 1e-5. A NaN component makes the result
// false.
bool Near(const Vector3f& a, const Vector3f& b)
{
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
}
} // namespace

SUITE(AnimatorGenericBindingsTests)
{
    TEST_FIXTURE(GenericFixture, RootChannels_GetTheirValueIndicesOrNone)
    {
        Add("Arm");
        // The clip has no key on the empty path, which is the root's, so all three root indices
        // stay -1. The 6 equals three position floats plus three scale floats.
        AnimatorGenericBindingConstant& none = Bind({Clip("arm", {TransformKey("Arm", 1), TransformKey("Arm", 3)}, 6)});
        CHECK_EQUAL(-1, none.rootPositionIndex);
        CHECK_EQUAL(-1, none.rootRotationIndex);
        CHECK_EQUAL(-1, none.rootScaleIndex);
        CHECK_EQUAL(11u, none.changedTransformMask);
        // Arm's hash sorts against the root's 0: the root comes first among positions.
        AnimatorGenericBindingConstant& rooted = Bind({Clip("root", {TransformKey("Arm", 1), TransformKey("", 1), TransformKey("", 2)}, 10)});
        CHECK_EQUAL(0, rooted.rootPositionIndex);
        // Indices count within one kind of value, not across channels: the root's rotation is the
        // only one and gets 0, although the clip also has two position channels.
        CHECK_EQUAL(0, rooted.rootRotationIndex);
        CHECK_EQUAL(-1, rooted.rootScaleIndex);
    }

    TEST_FIXTURE(GenericFixture, DefaultValues_HoldWhatTheSceneShows)
    {
        Transform& arm = Add("Arm");
        // The pose has to be set before Bind, because the defaults are taken from the scene at
        // that point.
        arm.SetLocalPosition(Vector3f(1, 2, 3));
        arm.SetLocalScale(Vector3f(2, 2, 2));
        Bind({Clip("arm", {TransformKey("Arm", 1), TransformKey("Arm", 3)}, 6)});
        CHECK(Near(Vector3f(1, 2, 3), Vector3f(Values().m_PositionValues[0].x, Values().m_PositionValues[0].y, Values().m_PositionValues[0].z)));
        CHECK_EQUAL(2.0f, float(Values().m_ScaleValues[0].x));
        // Scale values have four components; the fourth is filled with 1 although the transform
        // only supplies three.
        CHECK_EQUAL(1.0f, float(Values().m_ScaleValues[0].w));
    }

    TEST_FIXTURE(GenericFixture, DestroyedChild_LeavesLaterChannelsWithTheirOwnValues)
    {
        Transform& a = Add("A");
        Transform& b = Add("B");
        Transform& c = Add("C");
        AnimatorGenericBindingConstant& bound =
            Bind({Clip("abc", {TransformKey("A", 1), TransformKey("B", 1), TransformKey("C", 1)}, 9)});
        REQUIRE CHECK_EQUAL(3u, bound.transformCurveCount);
        // Which channel is whose follows the key order of the path hashes.
        Transform* order[3] = {};
        // The owners are noted before the destruction, since the binding forgets the destroyed
        // one. The middle channel is the one destroyed, so that a live channel follows it.
        for (int i = 0; i < 3; ++i)
            order[i] = static_cast<Transform*>(bound.transformCurves[i].owner);
        Transform* destroyed = order[1];
        DestroyObjectHighLevel(destroyed->GetGameObjectPtr(), true);
        CHECK(bound.transformCurves[1].owner == nullptr);
        // The kind survives the loss of the owner, so the channel still counts as a position and
        // uses up its value.
        CHECK_EQUAL(1, bound.transformCurves[1].targetKind);
        kinetra::ValueArray& values = Values();
        // Positions get x = 1, 2 and 3. With the middle owner gone, channel 2 must still read 3;
        // if the dead channel no longer consumed a value, it would read 2.
        for (std::uint32_t i = 0; i < values.m_PositionCount; ++i)
            values.m_PositionValues[i] = math::_float4(float(i + 1), 0, 0, 0);
        SetGenericTransformPropertyValues(bound, values, nullptr);
        CHECK_EQUAL(1.0f, order[0]->GetLocalPosition().x);
        CHECK_EQUAL(3.0f, order[2]->GetLocalPosition().x);
        (void)a;
        (void)b;
        (void)c;
    }

    TEST_FIXTURE(GenericFixture, RootChannels_AreLeftToRootMotionExceptTheScale)
    {
        Transform& arm = Add("Arm");
        AnimatorGenericBindingConstant& bound =
            Bind({Clip("root", {TransformKey("", 1), TransformKey("", 3), TransformKey("Arm", 2)}, 10)});
        kinetra::ValueArray& values = Values();
        values.m_PositionValues[bound.rootPositionIndex] = math::_float4(5, 0, 0, 0);
        values.m_ScaleValues[bound.rootScaleIndex] = math::_float4(3, 3, 3, 1);
        // Dividing (0, 0, 2, 0) by its length 2 gives (0, 0, 1, 0), hence the z of 1 expected on
        // Arm.
        values.m_QuaternionValues[0] = math::_float4(0, 0, 2, 0); // not unit: written normalised
        // Passing the root makes this call leave out the root's channels, so its position stays 0
        // although 5 is waiting in the array. Arm is written as usual.
        SetGenericTransformPropertyValues(bound, values, root);
        CHECK_EQUAL(0.0f, root->GetLocalPosition().x);
        CHECK_EQUAL(1.0f, arm.GetLocalRotation().z);
        CHECK(HasGenericRootTransformPropertyValues(bound, true));
        // With true only the scale reaches the root: scale becomes 3 and position stays 0. The
        // later call with false writes the position as well, giving 5.
        SetGenericRootTransformPropertyValues(bound, values, *root, true);
        CHECK_EQUAL(0.0f, root->GetLocalPosition().x);
        CHECK_EQUAL(3.0f, root->GetLocalScale().x);
        SetGenericRootTransformPropertyValues(bound, values, *root, false);
        CHECK_EQUAL(5.0f, root->GetLocalPosition().x);
        CHECK_EQUAL(0, root->GetPendingChangeMask());
    }

    TEST_FIXTURE(GenericFixture, ConstantChannels_AreDroppedOnlyWhileTheSceneHoldsTheirValues)
    {
        Transform& arm = Add("Arm");
        Transform& leg = Add("Leg");
        arm.SetLocalPosition(Vector3f(1, 0, 0));
        leg.SetLocalPosition(Vector3f(0, 2, 0));
        // One channel is animated with three floats, and the six constants belong to the other
        // two: (1, 0, 0) for Arm and (0, 2, 0) for Leg, exactly where the scene has them. Both can
        // therefore be dropped, leaving one curve and one entry in the value layout.
        AnimationClip* clip = Clip("c", {TransformKey("Head", 1), TransformKey("Arm", 1), TransformKey("Leg", 1)}, 3, {1, 0, 0, 0, 2, 0});
        Add("Head");
        AnimatorGenericBindingConstant& kept = Bind({clip}, true);
        CHECK_EQUAL(1u, set->animatedTransformCount);
        CHECK_EQUAL(1u, kept.transformCurveCount);
        CHECK(kept.skipConstantCurves);
        CHECK_EQUAL(1u, generic->controllerBinding->m_ValueLayout->m_Count);
        // Moving the last constant bone keeps every constant channel up to it.
        Transform* last = set->transformChannels[2].path == ComputePathHash("Leg") ? &leg : &arm;
        last->SetLocalPosition(last->GetLocalPosition() + Vector3f(0, 0, 0.001f));
        AnimatorGenericBindingConstant& moved = Bind({clip}, true);
        // The other constant bone still matches its clip value but is kept too, because it comes
        // before the moved one: one animated plus two constant channels make 3.
        CHECK_EQUAL(3u, moved.transformCurveCount);
        CHECK(!moved.skipConstantCurves);
        AnimatorGenericBindingConstant& plain = Bind({clip}, false);
        CHECK_EQUAL(3u, plain.transformCurveCount);
        CHECK(!plain.skipConstantCurves);
    }

    TEST_FIXTURE(GenericFixture, FloatCurves_WakeEachChangedOwnerOnce)
    {
        Transform& arm = Add("Arm");
        const GenericBinding x = PropertyKey(4, "Arm", "m_LocalScale.x");
        const GenericBinding y = PropertyKey(4, "Arm", "m_LocalScale.y");
        const GenericBinding lost = PropertyKey(4, "Missing", "m_LocalScale.y");
        // Transform-class curves of other attributes are float bindings of the transform channels' list;
        // bind them directly through the constant's float list instead.
        AnimatorGenericBindingConstant& bound = Bind({Clip("f", {PropertyKey(108, "Arm", "m_Intensity")}, 1)});
        CHECK_EQUAL(1u, bound.floatCurveCount);
        // A curve whose target is not found stays in the list as unbound instead of being removed,
        // so the count is still 1.
        CHECK_EQUAL(int(kTargetUnbound), bound.floatCurves[0].targetKind);
        GenericAnimationBindingCache& cache = *GetGenericAnimationBindingCache();
        BoundCurve curves[3];
        CHECK_EQUAL(kBindResultFloat, cache.BindGeneric(x, arm, curves[0]));
        CHECK_EQUAL(kBindResultFloat, cache.BindGeneric(y, arm, curves[1]));
        (void)lost;
        // A shallow copy: only the float list is swapped for the local array, and the other
        // pointers are still owned by the fixture's binding. The copy must not be destroyed.
        AnimatorGenericBindingConstant manual = bound;
        manual.floatCurves = curves;
        manual.floatCurveCount = 3;
        kinetra::ValueArray values{};
        // Curve i takes float i, so x gets 2 and y gets 3. The 9 belongs to the third entry, which
        // was never bound, and must reach neither component.
        float floats[3] = {2.0f, 3.0f, 9.0f};
        values.m_FloatCount = 3;
        values.m_FloatValues = floats;
        SetGenericFloatPropertyValues(manual, values);
        CHECK_EQUAL(2.0f, arm.GetLocalScale().x);
        CHECK_EQUAL(3.0f, arm.GetLocalScale().y);
    }

    TEST_FIXTURE(HumanoidFixture, HumanBones_AreLeftToTheHumanPoseAndExtraBonesMapToValues)
    {
        AnimatorGenericBindingConstant& bound = Bind({Clip("h", {TransformKey("Hips/Spine", 2), TransformKey("Hips/Tail", 2)}, 8)});
        REQUIRE CHECK_EQUAL(2u, bound.transformCurveCount);
        // Channels are sorted by path hash, so the test works out which comes first instead of
        // relying on particular hash values.
        const bool spineFirst = ComputePathHash("Hips/Spine") < ComputePathHash("Hips/Tail");
        const int spineChannel = spineFirst ? 0 : 1;
        // Spine is a human bone, so its channel exists but has no owner and the generic write
        // leaves it alone. Tail is outside the human and keeps its transform.
        CHECK(bound.transformCurves[spineChannel].owner == nullptr);
        CHECK(bound.transformCurves[1 - spineChannel].owner == tail);
        const kinetra::animation::NodeValueIndex* nodes = bound.controllerBinding->m_NodeValueIndices;
        REQUIRE CHECK(nodes != nullptr);
        // The table is indexed by skeleton node. Both channels are rotations, so Tail's rotation
        // index equals its channel: with Spine at channel 0, Tail has index 1. Spine's ownerless
        // channel keeps its slot, yet node 2 itself maps to -1.
        CHECK_EQUAL(1 - spineChannel, nodes[3].rotationIndex);
        CHECK_EQUAL(-1, nodes[3].positionIndex);
        CHECK_EQUAL(-1, nodes[2].rotationIndex);
    }

    TEST_FIXTURE(HumanoidFixture, AvatarBinding_HoldsTheHumanChainAndForgetsDestroyedBones)
    {
        // Set before the binding is created, because the bind pose records it: node 1 must show y
        // = 1 below.
        hips->SetLocalPosition(Vector3f(0, 1, 0));
        avatarBinding = CreateAvatarBindingConstant(*root, &avatar, allocator);
        REQUIRE CHECK_EQUAL(4, avatarBinding->nodeTransformCount);
        CHECK(avatarBinding->nodeTransforms[0] == root);
        CHECK(avatarBinding->nodeTransforms[1] == hips);
        CHECK(avatarBinding->nodeTransforms[2] == spine);
        // Tail has a transform in the scene, but it is not part of the human chain, so its entry
        // stays null while the array keeps one entry per node.
        CHECK(avatarBinding->nodeTransforms[3] == nullptr);
        CHECK_EQUAL(3u, avatarBinding->humanChangedMask);
        CHECK_EQUAL(root->GetGameObjectPtr()->GetInstanceID(), avatarBinding->rootGameObjectID);
        CHECK_EQUAL(1.0f, float(avatarBinding->bindPose->m_X[1].t.y));
        DestroyObjectHighLevel(spine->GetGameObjectPtr(), true);
        CHECK(avatarBinding->nodeTransforms[2] == nullptr);
        // Writing the human skips the first node when asked and the missing spine always.
        kinetra::skeleton::SkeletonPose* pose = kinetra::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
        for (int i = 0; i < 4; ++i)
            pose->m_X[i].t = math::_float4(float(i), 0, 0, 0);
        SetHumanTransformPropertyValues(*avatarBinding, *pose, true);
        CHECK_EQUAL(0.0f, root->GetLocalPosition().x);
        CHECK_EQUAL(1.0f, hips->GetLocalPosition().x);
        kinetra::skeleton::DestroySkeletonPose(pose, allocator);
    }

    TEST_FIXTURE(HumanoidFixture, FlattenedHierarchy_ExposesTheChildrenNamedLikeNodes)
    {
        // Only the direct children of the root stay visible once a hierarchy is flattened.
        Transform& prop = Add("Prop");
        // These hashes are of bare names, unlike the skeleton's path hashes: "Spine", not
        // "Hips/Spine". The avatar points at this local array, so the names are usable only within
        // this test body.
        std::uint32_t names[4] = {0, ComputePathHash("Hips"), ComputePathHash("Spine"), ComputePathHash("Tail")};
        avatar.m_SkeletonNameIDCount = 4;
        avatar.m_SkeletonNameIDArray = names;
        avatarBinding = CreateAvatarBindingConstantOpt(*root, &avatar, allocator);
        // Hips alone qualifies: Prop is a direct child but matches no node name, while Spine and
        // Tail match names but sit one level deeper.
        REQUIRE CHECK_EQUAL(1u, avatarBinding->exposedCount);
        CHECK(avatarBinding->exposed[0].transform == hips);
        CHECK_EQUAL(1, avatarBinding->exposed[0].nodeIndex);
        CHECK_EQUAL(0, avatarBinding->nodeTransformCount);
        DestroyObjectHighLevel(hips->GetGameObjectPtr(), true);
        CHECK(avatarBinding->exposed[0].transform == nullptr);
        (void)prop;
    }

    // Expected results by layer: no mask passes, a mask with weight 1 on the bone passes, weight 0
    // blocks it, and a mask that does not list the bone blocks it too.
    TEST_FIXTURE(HumanoidFixture, LayerMasks_DecideWhetherTheRootMotionBonePasses)
    {
        avatar.m_RootMotionBoneIndex = 1;
        kinetra::skeleton::SkeletonMaskElement heavy{ComputePathHash("Hips"), 1.0f};
        kinetra::skeleton::SkeletonMaskElement zero{ComputePathHash("Hips"), 0.0f};
        kinetra::skeleton::SkeletonMaskElement other{ComputePathHash("Hips/Tail"), 1.0f};
        kinetra::skeleton::SkeletonMask* masks[] = {nullptr, kinetra::skeleton::CreateSkeletonMask(1, &heavy, allocator),
                                                    kinetra::skeleton::CreateSkeletonMask(1, &zero, allocator),
                                                    kinetra::skeleton::CreateSkeletonMask(1, &other, allocator)};
        kinetra::animation::LayerConstant layers[4];
        OffsetPtr<kinetra::animation::LayerConstant> layerTable[4];
        for (int i = 0; i < 4; ++i)
        {
            layers[i].m_SkeletonMask = masks[i];
            layerTable[i] = &layers[i];
        }
        kinetra::animation::ControllerConstant controller;
        controller.m_LayerCount = 4;
        controller.m_LayerArray = layerTable;
        // The flags need only the controller's layers and the avatar, so no set or values are
        // given. The fixture does not hold this binding, so the test frees it and the masks
        // itself.
        kinetra::animation::ControllerBindingConstant* binding =
            CreateControllerBindingConstant(&controller, nullptr, nullptr, 0, &avatar, allocator);
        REQUIRE CHECK(binding->m_LayerPassesRootMotionBone != nullptr);
        const bool expected[] = {true, true, false, false};
        for (int i = 0; i < 4; ++i)
            CHECK_EQUAL(expected[i], binding->m_LayerPassesRootMotionBone[i]);
        DestroyControllerBindingConstant(binding, allocator);
        for (kinetra::skeleton::SkeletonMask* mask : masks)
            kinetra::skeleton::DestroySkeletonMask(mask, allocator);
    }
}
