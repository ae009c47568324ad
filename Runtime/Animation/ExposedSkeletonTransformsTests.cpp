#include "Runtime/Animation/ExposedSkeletonTransforms.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/Tests/HumanoidAnimatorFixture.h"
#include "Runtime/Animation/Tests/OptimizedCharacterFixture.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Math/Simd/Xform.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using animatortest::OptimizedCharacterFixture;
using animatortest::TransformKey;

namespace exposedtest
{
// The case and the vector to three decimals, so a failing row names itself.
std::string Text(const char* name, const Vector3f& v)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s (%.3f %.3f %.3f)", name, v.x + 0.0f, v.y + 0.0f, v.z + 0.0f);
    return text;
}

std::string Text(const Vector3f& v)
{
    return Text("", v);
}

bool SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    // q and -q are one rotation.
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return std::fabs(d - 1.0f) < 1e-4f;
}

Vector3f TranslationOf(const math::affineX& x)
{
    return Vector3f(float(x.t.x), float(x.t.y), float(x.t.z));
}

struct ExposedFixture : OptimizedCharacterFixture
{
    // Hip held at (1, 2, 3), with a scale of 2 when asked; else no clip of
    // the controller animates a scale.
    void Play(bool scaled)
    {
        if (scaled)
            walk = Clip("grow", {TransformKey("Hip", 1), TransformKey("Hip", 3)}, 0, {1.0f, 2.0f, 3.0f, 2.0f, 2.0f, 2.0f});
        else
        {
            walk = Clip("hold", {TransformKey("Hip", 1)}, 0, {1.0f, 2.0f, 3.0f});
            run = walk;
        }
        animator->SetRuntimeAnimatorController(&TriggerController());
    }

    Transform& ExposedKnee()
    {
        Transform* found = FindRelativeTransformWithPath(*root, "Knee", false);
        REQUIRE CHECK(found != nullptr);
        return *found;
    }
};

// The humanoid animator playing the trigger controller, with its left upper leg.
struct HumanoidPoseFixture : animatortest::HumanoidAnimatorFixture
{
    HumanoidPoseFixture()
    {
        for (const HumanBone& bone : rig.Description().m_Human)
            if (bone.m_HumanName == "LeftUpperLeg")
                leg = rig.Find(bone.m_BoneName.c_str());
        human->SetRuntimeAnimatorController(&TriggerController());
    }

    Transform* leg = nullptr;
};
} // namespace exposedtest

using exposedtest::SameRotation;
using exposedtest::Text;
using exposedtest::TranslationOf;
using exposedtest::ExposedFixture;
using exposedtest::HumanoidPoseFixture;

SUITE(ExposedSkeletonTransforms)
{
    TEST_FIXTURE(ExposedFixture, AnExposedBoneFollowsItsAnimatedParentWhateverTheRootTransform)
    {
        struct Case
        {
            const char* name;
            Vector3f rootPosition;
            Quaternionf rootRotation;
            Vector3f rootScale;
        };
        const float half = std::sqrt(0.5f);
        const Case cases[] = {
            {"at rest", Vector3f::zero, Quaternionf::identity(), Vector3f::one},
            {"moved and turned", Vector3f(5.0f, 0.0f, -2.0f), Quaternionf(0.0f, half, 0.0f, half), Vector3f::one},
            {"turned and scaled", Vector3f(0.0f, 3.0f, 0.0f), Quaternionf(half, 0.0f, 0.0f, half), Vector3f(2.0f, 2.0f, 2.0f)},
        };
        Optimize();
        Play(true);
        for (const Case& test : cases)
        {
            root->SetLocalTRS(test.rootPosition, test.rootRotation, test.rootScale);
            animator->Rebind();
            Transform& exposed = ExposedKnee();
            exposed.SetLocalPosition(Vector3f::zero);
            exposed.SetLocalScale(Vector3f::one);
            animator->UpdateWithDelta(0.1f);
            // The knee's rest offset (0, 0, 1) scaled by the hip's 2, from the held hip.
            CHECK_EQUAL(Text(test.name, Vector3f(1.0f, 2.0f, 5.0f)), Text(test.name, exposed.GetLocalPosition()));
            CHECK(SameRotation(exposed.GetLocalRotation(), Quaternionf::identity()));
            CHECK_EQUAL(Text(test.name, Vector3f(2.0f, 2.0f, 2.0f)), Text(test.name, exposed.GetLocalScale()));
        }
    }

    TEST_FIXTURE(ExposedFixture, AnExposedBoneWhoseScaleIsNotAnimatedKeepsItsScale)
    {
        Optimize();
        Play(false);
        Transform& exposed = ExposedKnee();
        exposed.SetLocalScale(Vector3f(3.0f, 3.0f, 3.0f));
        animator->UpdateWithDelta(0.1f);
        CHECK_EQUAL(Text(Vector3f(1.0f, 2.0f, 4.0f)), Text(exposed.GetLocalPosition()));
        CHECK_EQUAL(Text(Vector3f(3.0f, 3.0f, 3.0f)), Text(exposed.GetLocalScale()));
    }

    // A skinned mesh whose root bone lies below another bone follows that
    // bone: the mesh names it by its path, as its skinning resolves it.
    TEST_FIXTURE(ExposedFixture, ASkinnedMeshFollowsItsRootBoneNamedByItsPath)
    {
        MakeAvatar();
        Transform& body = Add("Body", root, "SkinnedMeshRenderer");
        SkinnedMeshRenderer* renderer =
            static_cast<SkinnedMeshRenderer*>(GameObjectOf(body).QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
        REQUIRE CHECK(renderer != nullptr);
        Mesh* mesh = NewTestObject<Mesh>(true);
        mesh->SetRootBoneNameHash(kinetra::processCRC32("Hip/Knee", std::strlen("Hip/Knee")));
        renderer->SetMesh(mesh);
        OptimizeTransformHierarchy(GameObjectOf(*root), nullptr, 0);
        Play(false);
        body.SetLocalPosition(Vector3f::zero);
        animator->UpdateWithDelta(0.1f);
        // The knee's rest offset (0, 0, 1) from the held hip.
        CHECK_EQUAL(Text(Vector3f(1.0f, 2.0f, 4.0f)), Text(body.GetLocalPosition()));
    }

    // The write step puts an exposed bone where its node is, also when it
    // stands closer to there than a comparison would notice.
    TEST_FIXTURE(ExposedFixture, AnExposedBoneAStepAwayFromItsNode_IsPutExactlyOnIt)
    {
        Optimize();
        Play(false);
        Transform& exposed = ExposedKnee();
        exposed.SetLocalPosition(Vector3f(1.0f, 2.0f, 4.000004f));
        animator->UpdateWithDelta(0.1f);
        CHECK_CLOSE(4.0f, exposed.GetLocalPosition().z, 1e-6f);
    }

    TEST_FIXTURE(ExposedFixture, TheWriteStepLeavesTheGlobalPoseForSkinning)
    {
        Optimize(false);
        Play(false);
        kinetra::skeleton::SkeletonPoseT<math::affineX>* temporary = nullptr;

        // Before the first write step: the rest pose, in a pose of its own.
        REQUIRE CHECK(animator->IsInitialized());
        kinetra::skeleton::SkeletonPoseT<math::affineX>* pose = animator->GetGlobalSpaceSkeletonPose(&temporary);
        REQUIRE CHECK(pose != nullptr);
        CHECK(pose == temporary && pose != OutputPose());
        CHECK_EQUAL(Text(Vector3f(0.0f, 1.0f, 1.0f)), Text(TranslationOf(pose->m_X[Node("Hip/Knee")])));
        Animator::FreeGlobalSpaceSkeletonPose(temporary);

        animator->UpdateWithDelta(0.1f);
        pose = animator->GetGlobalSpaceSkeletonPose(&temporary);
        CHECK(temporary == nullptr);
        REQUIRE CHECK(pose == OutputPose() && pose != nullptr);
        CHECK_EQUAL(Text(Vector3f(1.0f, 2.0f, 3.0f)), Text(TranslationOf(pose->m_X[Node("Hip")])));
        CHECK_EQUAL(Text(Vector3f(1.0f, 2.0f, 4.0f)), Text(TranslationOf(pose->m_X[Node("Hip/Knee")])));
    }

    TEST_FIXTURE(ExposedFixture, AnAnimatorWithItsHierarchyHasNoGlobalPose)
    {
        MakeAvatar();
        Play(false);
        animator->UpdateWithDelta(0.1f);
        kinetra::skeleton::SkeletonPoseT<math::affineX> stale;
        kinetra::skeleton::SkeletonPoseT<math::affineX>* temporary = &stale;
        CHECK(animator->GetGlobalSpaceSkeletonPose(&temporary) == nullptr);
        CHECK(temporary == nullptr);
    }

    // A human bone moved by less than a comparison notices before the frame
    // still gets the pose the frame computes for it.
    TEST_FIXTURE(HumanoidPoseFixture, AHumanBoneAStepAwayFromItsPose_IsPutExactlyOnIt)
    {
        REQUIRE CHECK_EQUAL("", built);
        REQUIRE CHECK(leg != nullptr);
        human->UpdateWithDelta(0.1f);
        const Vector3f written = leg->GetLocalPosition();
        leg->SetLocalPosition(written + Vector3f(0.000004f, 0.0f, 0.0f));
        human->UpdateWithDelta(0.0f);
        CHECK_CLOSE(written.x, leg->GetLocalPosition().x, 1e-6f);
    }

    TEST_FIXTURE(HumanoidPoseFixture, HumanNodesKeepTheRetargetedPose)
    {
        REQUIRE CHECK_EQUAL("", built);
        REQUIRE CHECK(leg != nullptr);
        human->UpdateWithDelta(0.1f);
        Transform& rigRoot = rig.RootTransform();
        const Vector3f written = rigRoot.InverseTransformPoint(leg->GetPosition());
        const NorvoStr path = CalculateTransformPath(*leg, &rigRoot);
        const int node = kinetra::skeleton::SkeletonFindNode(avatar->GetAsset()->m_AvatarSkeleton.Get(), kinetra::processCRC32(path.c_str(), path.size()));
        REQUIRE CHECK(node > 0);

        OptimizeTransformHierarchy(rig.Root(), nullptr, 0);
        REQUIRE CHECK(!human->GetHasTransformHierarchy());
        // A rest pose the retargeting does not read: were the leg taken from it, it would land far away.
        avatar->GetAsset()->m_DefaultPose->m_X[node].t = math::_float4(100.0f, 100.0f, 100.0f, 0.0f);
        human->UpdateWithDelta(0.1f);
        kinetra::skeleton::SkeletonPoseT<math::affineX>* temporary = nullptr;
        const kinetra::skeleton::SkeletonPoseT<math::affineX>* pose = human->GetGlobalSpaceSkeletonPose(&temporary);
        REQUIRE CHECK(pose != nullptr && temporary == nullptr);
        const math::affineX relative = math::invMul(pose->m_X[0], pose->m_X[node]);
        CHECK_EQUAL(Text(written), Text(TranslationOf(relative)));
    }

    // The write with nothing bound: every bone at rest, so the exposed ones
    // go back to where optimisation left them.
    TEST_FIXTURE(CharacterTestFixture, AtRestTwoExposedBonesStayAtTheirFormerWorldPositions)
    {
        const NorvoStr paths[2] = {NorvoStr("b1/b1_1/b1_1_1"), NorvoStr("b2/b2_1")};
        MakeCharacter(paths, 2);
        OptimizeTransformHierarchy(*m_Root, paths, 2);
        Animator& animator = *static_cast<Animator*>(m_Root->QueryComponentImplementation(Animator::kClassID));
        animator.CreateObject();
        Animator::AvatarDataSet& set = animator.GetAvatarDataSet();
        REQUIRE CHECK(set.m_AvatarBindingConstant != nullptr && set.m_AvatarOutput->m_SkeletonPoseAffine != nullptr);
        // The avatar was built over every transform: the renderers' objects are nodes and follow their poses too.
        CHECK_EQUAL(6u, set.m_AvatarBindingConstant->exposedCount);

        Transform& rootTr = *m_Root->GetTransformPtr();
        Transform* exposed[3] = {FindRelativeTransformWithPath(rootTr, "b1_1_1", false), FindRelativeTransformWithPath(rootTr, "b2_1", false),
                                 FindRelativeTransformWithPath(rootTr, "mr1", false)};
        REQUIRE CHECK(exposed[0] != nullptr && exposed[1] != nullptr && exposed[2] != nullptr);
        for (Transform* transform : exposed)
            transform->SetLocalPosition(Vector3f(-9.0f, -9.0f, -9.0f));
        NorvoEngine::Animation::AnimatorGenericBindingConstant nothingBound{};
        NorvoEngine::Animation::ComputeFlattenedSkeletonPose(*set.m_AvatarConstant, nullptr, nullptr, *set.m_AvatarMemory,
                                                             *set.m_AvatarOutput->m_SkeletonPoseAffine);
        NorvoEngine::Animation::SetExposedSkeletonTransforms(nothingBound, *set.m_AvatarOutput->m_SkeletonPoseAffine, *set.m_AvatarBindingConstant);
        rootTr.SendTransformChangedToModifiedTransforms();
        CHECK_EQUAL(Text(Vector3f(3.0f, 1.0f, 0.0f)), Text(exposed[0]->GetPosition()));
        CHECK_EQUAL(Text(Vector3f(5.0f, 1.0f, 0.0f)), Text(exposed[1]->GetPosition()));
        CHECK_EQUAL(Text(Vector3f(3.0f, 1.5f, 0.0f)), Text(exposed[2]->GetPosition()));
    }
}
