#include "Runtime/Animation/AnimatorUpdatePipeline.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/AnimatorUtility.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Animation/Tests/HumanoidAnimatorFixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Animation/Director/AnimationPlayable.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"
#include "Runtime/kinetra/human/HumanPose.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <UnitTest++/UnitTest++.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
const ClassIDType kIKReceiverClassID = ClassIDType(54);

// A script component that implements the IK callback.
class IKReceiver : public messagetest::TestComponent<kIKReceiverClassID>
{
public:
    IKReceiver(MemLabelId label, ObjectCreationMode mode) : messagetest::TestComponent<kIKReceiverClassID>(label, mode) {}
    int CalculateSupportedMessages() override { return Norvo::kSupportsAnimatorIK; }
};

std::vector<int> s_IKLayers;
bool s_InIKPassDuringCallback = false;
Animator* s_Animator = nullptr;
// What a test's IK callback does with the animator, given the layer.
std::function<void(Animator&, int)> s_OnIK;

void TakeIK(void*, int, MessageData& data)
{
    s_IKLayers.push_back(data.GetData<int>());
    s_InIKPassDuringCallback = s_Animator != nullptr && s_Animator->IsInIKPass();
    if (s_Animator != nullptr && s_OnIK)
        s_OnIK(*s_Animator, data.GetData<int>());
}

// Two layers over one-state machines playing the first hip clip, with the
// layers' IK passes as given.
struct TwoLayerConstant
{
    TwoLayerConstant(bool firstIK, bool secondIK) : allocator(8192)
    {
        using namespace kinetra;
        const std::uint32_t types[1] = {kValueFloat};
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
        values->m_ValueArray[0].m_ID = 0x7401u;
        ValueArray* defaults = CreateValueArray(values, allocator);
        statemachine::StateMachineConstant* machines[2];
        animation::LayerConstant* layers[2];
        const bool ik[2] = {firstIK, secondIK};
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0u, allocator);
            const std::uint32_t stateID = 0x7501u + i;
            statemachine::StateConstant* state = statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1,
                                                                                   stateID, stateID, stateID, 0, true, allocator);
            machines[i] = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, allocator);
            layers[i] = animation::CreateLayerConstant(i, 0, allocator);
            layers[i]->m_Binding = 0x7601u + i;
            layers[i]->m_IKPass = ik[i];
        }
        constant = animation::CreateControllerConstant(2, layers, 2, machines, values, defaults, allocator);
    }

    kinetra::memory::ChainedAllocator allocator;
    kinetra::animation::ControllerConstant* constant = nullptr;
};

struct IKFixture : animatortest::HumanoidAnimatorFixture
{
    IKFixture()
    {
        for (const HumanBone& bone : rig.Description().m_Human)
            if (bone.m_HumanName == "LeftUpperLeg")
                leg = rig.Find(bone.m_BoneName.c_str());
    }
    ~IKFixture() override
    {
        s_Animator = nullptr;
        s_OnIK = nullptr;
    }

    Transform* Bone(const char* humanName) const
    {
        for (const HumanBone& bone : rig.Description().m_Human)
            if (bone.m_HumanName == humanName)
                return rig.Find(bone.m_BoneName.c_str());
        return nullptr;
    }

    // An IK receiver on the rig and a humanoid playing a controller whose
    // second layer has the IK pass; the callback runs s_OnIK.
    void StartIK()
    {
        handler.reset(new messagetest::ScopedMessageHandler());
        handler->Register(kIKReceiverClassID, kAnimatorIK, &TakeIK, kMessageParamInt);
        handler->Build();
        receiver = NewTestObject<IKReceiver>(false);
        rig.Root().AddComponentInternal(receiver);
        human->SetRuntimeAnimatorController(&Controller(false, true));
        s_Animator = human;
    }

    kinetra::human::HumanPose& Pose() { return *human->GetAvatarDataSet().m_AvatarOutput->m_HumanPose; }

    std::unique_ptr<messagetest::ScopedMessageHandler> handler;
    IKReceiver* receiver = nullptr;

    AnimatorController& Controller(bool firstIK, bool secondIK)
    {
        constants.emplace_back(new TwoLayerConstant(firstIK, secondIK));
        return Load(constants.back()->constant, {{0x7401u, "Blend"}, {0x7501u, "Base"}, {0x7502u, "Upper"}, {0x7601u, "Base"}, {0x7602u, "Upper"}});
    }

    Transform* leg = nullptr;
    std::vector<std::unique_ptr<TwoLayerConstant>> constants;
};
} // namespace

SUITE(AnimatorIKPassTests)
{
    // The IK callback runs once a frame per layer with an IK pass, on
    // humanoids only, inside the IK pass; the bones are written either way.
    TEST_FIXTURE(IKFixture, IKCallback_OncePerIKLayer_OnHumanoidsOnly)
    {
        REQUIRE CHECK_EQUAL("", built);
        REQUIRE CHECK(leg != nullptr);
        struct Case
        {
            const char* name;
            bool humanoid;
            bool firstIK;
            bool secondIK;
            std::vector<int> layers;
        };
        const Case cases[] = {
            {"second layer only", true, false, true, {1}},
            {"both layers", true, true, true, {0, 1}},
            {"no layer", true, false, false, {}},
            {"generic avatar", false, true, true, {}},
        };
        for (const Case& test : cases)
        {
            messagetest::ScopedMessageHandler handler;
            handler.Register(kIKReceiverClassID, kAnimatorIK, &TakeIK, kMessageParamInt);
            handler.Build();
            IKReceiver* receiver = NewTestObject<IKReceiver>(false);
            rig.Root().AddComponentInternal(receiver);
            human->SetAvatar(test.humanoid ? avatar : nullptr);
            human->SetRuntimeAnimatorController(&Controller(test.firstIK, test.secondIK));
            REQUIRE CHECK(human->IsInitialized());
            CHECK_EQUAL(test.humanoid, human->IsHuman());
            s_Animator = human;

            for (int frame = 0; frame < 2; ++frame)
            {
                s_IKLayers.clear();
                s_InIKPassDuringCallback = false;
                // A bone knocked out of pose is put back by the write-back.
                const Quaternionf knocked = NormalizeSafe(Quaternionf(0.5f, 0.5f, 0.5f, 0.1f));
                leg->SetLocalRotation(knocked);
                // The retargeted pose is written before the first callback;
                // the write after the IK is what the bone-rotation test shows.
                std::vector<bool> writtenBeforeCallback;
                s_OnIK = [&](Animator&, int) { writtenBeforeCallback.push_back(!CompareApproximately(knocked, leg->GetLocalRotation(), 1e-3f)); };
                human->UpdateWithDelta(0.1f);
                s_OnIK = nullptr;
                CHECK(writtenBeforeCallback == std::vector<bool>(test.layers.size(), true));
                CHECK(s_IKLayers == test.layers);
                CHECK_EQUAL(!test.layers.empty(), s_InIKPassDuringCallback);
                CHECK(!human->IsInIKPass());
                CHECK_EQUAL(test.humanoid, !CompareApproximately(knocked, leg->GetLocalRotation(), 1e-3f));
            }
            human->SetRuntimeAnimatorController(nullptr);
            DestroyObjectHighLevel(receiver, true);
        }
    }

    // Goals, hints and the look-at hold only inside the IK pass: outside it
    // setters leave the pose alone and getters read neutral values; indices
    // other than 0 to 3 are ignored even inside.
    TEST_FIXTURE(IKFixture, GoalsAndHints_OnlyInsideTheIKPass_ValidIndicesOnly)
    {
        REQUIRE CHECK_EQUAL("", built);
        human->SetRuntimeAnimatorController(&Controller(false, true));
        REQUIRE CHECK(human->IsInitialized());
        REQUIRE CHECK(human->IsHuman());
        const Vector3f position(0.25f, 1.5f, -0.75f);
        const Quaternionf rotation = NormalizeSafe(Quaternionf(0.1f, 0.7f, -0.2f, 0.6f));
        for (int goal = -1; goal <= Animator::kGoalCount; ++goal)
        {
            for (const bool inPass : {false, true})
            {
                human->SetStateFlag(Animator::kInIKPass, inPass);
                const bool effective = inPass && goal >= 0 && goal < Animator::kGoalCount;
                const kinetra::human::HumanPose before = Pose();
                human->SetGoalPosition(goal, position);
                human->SetGoalRotation(goal, rotation);
                human->SetGoalWeightPosition(goal, 0.4f);
                human->SetGoalWeightRotation(goal, 0.6f);
                human->SetHintPosition(goal, position * 2.0f);
                human->SetHintWeightPosition(goal, 0.8f);
                CHECK_EQUAL(effective, CompareApproximately(position, human->GetGoalPosition(goal)));
                CHECK_EQUAL(effective, CompareApproximately(rotation, human->GetGoalRotation(goal), 1e-4f));
                CHECK_EQUAL(effective ? 0.4f : 0.0f, human->GetGoalWeightPosition(goal));
                CHECK_EQUAL(effective ? 0.6f : 0.0f, human->GetGoalWeightRotation(goal));
                CHECK_EQUAL(effective, CompareApproximately(position * 2.0f, human->GetHintPosition(goal)));
                CHECK_EQUAL(effective ? 0.8f : 0.0f, human->GetHintWeightPosition(goal));
                if (!effective)
                {
                    // Nothing of the pose moved, and outside the pass even a
                    // set goal reads as zero.
                    for (int g = 0; g < Animator::kGoalCount; ++g)
                    {
                        CHECK_EQUAL(before.m_GoalArray[g].m_WeightT, Pose().m_GoalArray[g].m_WeightT);
                        CHECK_EQUAL(float(before.m_GoalArray[g].m_X.t.x), float(Pose().m_GoalArray[g].m_X.t.x));
                    }
                    CHECK(CompareApproximately(Vector3f::zero, human->GetGoalPosition(goal)));
                }
                else
                    CHECK_EQUAL(0.0f, float(Pose().m_GoalArray[goal].m_X.t.w));
            }
        }
        human->SetStateFlag(Animator::kInIKPass, false);
        CHECK_EQUAL(0.0f, human->GetGoalWeightPosition(0));
    }

    // A goal set from the callback pulls the hand to it; the weights and the
    // look-at last one frame and read zero in the next frame's pass.
    TEST_FIXTURE(IKFixture, GoalFromTheCallback_MovesTheHand_WeightsLastOneFrame)
    {
        REQUIRE CHECK_EQUAL("", built);
        Transform* hand = Bone("LeftHand");
        REQUIRE CHECK(hand != nullptr);
        StartIK();
        REQUIRE CHECK(human->IsInitialized());
        human->UpdateWithDelta(0.1f);
        const Vector3f rest = hand->GetPosition();
        const Vector3f target = rest + Vector3f(0.15f, 0.2f, 0.25f);

        struct Seen
        {
            float goalWeight = -1.0f;
            Vector4f lookAtWeight;
        };
        std::vector<Seen> seen;
        bool reach = true;
        s_OnIK = [&](Animator& animator, int) {
            Seen frame;
            frame.goalWeight = animator.GetGoalWeightPosition(2);
            const math::float4 w = animator.GetAvatarDataSet().m_AvatarOutput->m_HumanPose->m_LookAtWeight;
            frame.lookAtWeight = Vector4f(w.x, w.y, w.z, w.w);
            seen.push_back(frame);
            if (!reach)
                return;
            animator.SetGoalPosition(2, target);
            animator.SetGoalWeightPosition(2, 1.0f);
            animator.SetLookAtPosition(target);
            animator.SetLookAtHeadWeight(1.0f);
            animator.SetLookAtClampWeight(0.5f);
        };
        human->UpdateWithDelta(0.1f);
        const float reached = Magnitude(hand->GetPosition() - target);
        CHECK(reached < 0.5f * Magnitude(rest - target));

        reach = false;
        human->UpdateWithDelta(0.1f);
        REQUIRE CHECK_EQUAL(size_t(2), seen.size());
        CHECK_EQUAL(0.0f, seen[0].goalWeight);
        // The request of the frame before is gone.
        CHECK_EQUAL(0.0f, seen[1].goalWeight);
        CHECK_EQUAL(0.0f, seen[1].lookAtWeight.x);
        CHECK_EQUAL(0.0f, seen[1].lookAtWeight.z);
        // Without the request the hand is back near its rest.
        CHECK(Magnitude(hand->GetPosition() - rest) < 0.25f * Magnitude(rest - target));
    }

    // The body transform of a humanoid's pose; neutral on a generic rig and
    // without a valid data set.
    TEST_FIXTURE(IKFixture, BodyTransform_HumanoidOnly)
    {
        REQUIRE CHECK_EQUAL("", built);
        human->SetRuntimeAnimatorController(&Controller(false, true));
        const Vector3f position(0.5f, 1.0f, 2.0f);
        const Quaternionf rotation = NormalizeSafe(Quaternionf(0.0f, 0.6f, 0.0f, 0.8f));
        const struct
        {
            const char* name;
            bool humanoid;
        } cases[] = {{"humanoid", true}, {"generic", false}};
        for (const auto& c : cases)
        {
            human->SetAvatar(c.humanoid ? avatar : nullptr);
            REQUIRE CHECK(human->IsInitialized());
            human->SetBodyPosition(position);
            // A zero rotation from a script never reaches the pose.
            human->SetBodyRotation(Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
            CHECK(CompareApproximately(Quaternionf::identity(), human->GetBodyRotation()));
            human->SetBodyRotation(Quaternionf(rotation.x * 2.0f, rotation.y * 2.0f, rotation.z * 2.0f, rotation.w * 2.0f));
            CHECK_EQUAL(c.humanoid, CompareApproximately(position, human->GetBodyPosition()));
            CHECK_EQUAL(c.humanoid, CompareApproximately(rotation, human->GetBodyRotation(), 1e-5f));
            if (!c.humanoid)
            {
                CHECK(CompareApproximately(Vector3f::zero, human->GetBodyPosition()));
                CHECK(CompareApproximately(Quaternionf::identity(), human->GetBodyRotation()));
            }
        }
    }

    // Bones map through the avatar to the rig's transforms; unknown bones
    // and transforms outside the skeleton give null and false.
    TEST_FIXTURE(IKFixture, BoneTransforms_ThroughTheAvatar)
    {
        REQUIRE CHECK_EQUAL("", built);
        human->SetRuntimeAnimatorController(&Controller(false, true));
        REQUIRE CHECK(human->IsInitialized());
        const struct
        {
            int bone;
            const char* humanName;
        } cases[] = {
            {0, "Hips"}, {1, "LeftUpperLeg"}, {17, "LeftHand"}, {18, "RightHand"}, {24, "Left Thumb Proximal"}, {53, "Right Little Distal"},
            {-1, nullptr}, {54, nullptr}, {1000, nullptr},
        };
        for (const auto& c : cases)
        {
            Transform* expected = c.humanName != nullptr ? Bone(c.humanName) : nullptr;
            if (c.humanName != nullptr)
                REQUIRE CHECK(expected != nullptr);
            CHECK_EQUAL(expected, human->GetBoneTransform(c.bone));
            if (expected != nullptr)
                CHECK(human->IsBoneTransform(expected));
        }
        Transform& stray = *CreateGameObject("Stray", "Transform", nullptr).GetTransformPtr();
        CHECK(!human->IsBoneTransform(&stray));
        CHECK(!human->IsBoneTransform(nullptr));
        DestroyObjectHighLevel(stray.GetGameObjectPtr(), true);

        // A generic animator has no human bones.
        human->SetAvatar(nullptr);
        CHECK(human->GetBoneTransform(1) == nullptr);
        human->SetAvatar(avatar);

        // Flattened with the left hand exposed: the hand answers, the
        // bones that went with the hierarchy do not.
        Transform* hand = Bone("LeftHand");
        REQUIRE CHECK(hand != nullptr);
        const std::string handName = hand->GetName();
        const NorvoStr path = CalculateTransformPath(*hand, rig.Root().GetTransformPtr());
        OptimizeTransformHierarchy(rig.Root(), &path, 1);
        REQUIRE CHECK(!human->GetHasTransformHierarchy());
        human->CreateObject();
        REQUIRE CHECK(human->IsInitialized());
        Transform* exposed = human->GetBoneTransform(17);
        REQUIRE CHECK(exposed != nullptr);
        CHECK_EQUAL(handName, exposed->GetName());
        CHECK(exposed->GetParent() == rig.Root().GetTransformPtr());
        CHECK(human->IsBoneTransform(exposed));
        CHECK(human->GetBoneTransform(1) == nullptr);
        CHECK(human->GetBoneTransform(18) == nullptr);
        CHECK(!human->IsBoneTransform(rig.Root().GetTransformPtr()));
    }

    // Foot settings live in the avatar data set: neutral without one.
    TEST_FIXTURE(IKFixture, FootSettings_AndMuscleValues)
    {
        REQUIRE CHECK_EQUAL("", built);
        // Without a data set even the default pivot activity of 1 reads 0.
        human->ClearObject();
        REQUIRE CHECK(!human->GetAvatarDataSet().m_IsInitialized);
        CHECK_EQUAL(0.0f, human->GetFeetPivotActive());
        CHECK_EQUAL(0.0f, human->GetPivotWeight());
        human->SetFeetPivotActive(0.3f);
        human->SetStabilizeFeet(true);
        CHECK(!human->GetStabilizeFeet());

        human->SetRuntimeAnimatorController(&Controller(false, true));
        REQUIRE CHECK(human->IsInitialized());
        CHECK_EQUAL(1.0f, human->GetFeetPivotActive());
        CHECK_EQUAL(0.5f, human->GetPivotWeight());
        CHECK(!human->GetStabilizeFeet());
        human->SetFeetPivotActive(0.3f);
        human->SetStabilizeFeet(true);
        CHECK_EQUAL(0.3f, human->GetFeetPivotActive());
        CHECK(human->GetStabilizeFeet());
        CHECK_EQUAL(avatar->GetLeftFeetBottomHeight(), human->GetLeftFeetBottomHeight());
        CHECK_EQUAL(avatar->GetRightFeetBottomHeight(), human->GetRightFeetBottomHeight());
        CHECK(avatar->GetLeftFeetBottomHeight() > 0.0f);

        // A muscle the table holds answers true with 0 before any sampling.
        const std::uint32_t known = kinetra::animation::s_ClipMuscleIndexIDArray[10].id;
        REQUIRE CHECK(kinetra::animation::FindMuscleIndex(known) != -1);
        float value = -1.0f;
        CHECK(human->GetMuscleValue(int(known), &value));
        CHECK_EQUAL(0.0f, value);
        value = -1.0f;
        CHECK(!human->GetMuscleValue(0x1234567, &value));
        CHECK_EQUAL(0.0f, value);

        human->SetAvatar(nullptr);
        CHECK_EQUAL(0.0f, human->GetLeftFeetBottomHeight());
        value = -1.0f;
        CHECK(!human->GetMuscleValue(int(known), &value));
        CHECK_EQUAL(0.0f, value);
    }

    // A bone rotation set from the callback reaches the written bone; the
    // next frame's retargeting puts the animated one back.
    // The IK callback is not shielded from destruction: a script may destroy
    // the animator there. The rest of the batch is still posed, the dead
    // animator is left alone by the remaining job groups and writes.
    TEST_FIXTURE(IKFixture, IKCallbackDestroyingItsAnimator_TheBatchGoesOnWithoutIt)
    {
        REQUIRE CHECK_EQUAL("", built);
        StartIK();
        // The generic animator's controller holds the hip at a pose.
        walk = Clip("pose", {animatortest::TransformKey("Hip", 1)}, 0, {1.0f, 2.0f, 3.0f});
        animator->SetRuntimeAnimatorController(&TriggerController());
        REQUIRE CHECK(human->GetPlayableController() != nullptr);
        REQUIRE CHECK(animator->GetPlayableController() != nullptr);
        const int humanID = human->GetInstanceID();
        int callbacks = 0;
        s_OnIK = [&](Animator& target, int) {
            ++callbacks;
            DestroyObjectHighLevel(&target, true);
            s_Animator = nullptr;
        };
        DirectorJobArray jobs(kMemTempAlloc);
        for (Animator* player : {human, animator})
            jobs.push_back(animatortest::ClockedJob(*player, 0.1f));
        hip->SetLocalPosition(Vector3f::zero);
        Animator::BatchedFKPass(jobs);
        Animator::BatchedIKPass(jobs);
        CHECK_EQUAL(1, callbacks);
        CHECK(Object::IDToPointer(humanID) == nullptr);
        human = nullptr;
        CHECK(CompareApproximately(Vector3f(1.0f, 2.0f, 3.0f), hip->GetLocalPosition(), 1e-4f));
    }

    TEST_FIXTURE(IKFixture, BoneLocalRotation_FromTheCallbackReachesTheBone)
    {
        REQUIRE CHECK_EQUAL("", built);
        REQUIRE CHECK(leg != nullptr);
        StartIK();
        human->UpdateWithDelta(0.1f);
        const Quaternionf animated = leg->GetLocalRotation();
        const Quaternionf bent = NormalizeSafe(Quaternionf(0.5f, 0.0f, 0.0f, 0.85f));
        bool bend = true;
        s_OnIK = [&](Animator& animator, int) {
            if (bend)
                animator.SetBoneLocalRotation(1, bent);
            // Out of range: ignored.
            animator.SetBoneLocalRotation(-1, bent);
            animator.SetBoneLocalRotation(54, bent);
        };
        human->UpdateWithDelta(0.1f);
        CHECK(!CompareApproximately(animated, leg->GetLocalRotation(), 1e-2f));
        bend = false;
        human->UpdateWithDelta(0.1f);
        CHECK(CompareApproximately(animated, leg->GetLocalRotation(), 1e-3f));
    }
}
