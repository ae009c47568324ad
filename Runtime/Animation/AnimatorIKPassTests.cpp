#include "Runtime/Animation/AnimatorUpdatePipeline.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/Tests/HumanoidAnimatorFixture.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <UnitTest++/UnitTest++.h>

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

void TakeIK(void*, int, MessageData& data)
{
    s_IKLayers.push_back(data.GetData<int>());
    s_InIKPassDuringCallback = s_Animator != nullptr && s_Animator->IsInIKPass();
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
    ~IKFixture() override { s_Animator = nullptr; }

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
                human->UpdateWithDelta(0.1f);
                CHECK(s_IKLayers == test.layers);
                CHECK_EQUAL(!test.layers.empty(), s_InIKPassDuringCallback);
                CHECK(!human->IsInIKPass());
                CHECK_EQUAL(test.humanoid, !CompareApproximately(knocked, leg->GetLocalRotation(), 1e-3f));
            }
            human->SetRuntimeAnimatorController(nullptr);
            DestroyObjectHighLevel(receiver, true);
        }
    }
}
