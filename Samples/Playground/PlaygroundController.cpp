#include "Samples/Playground/PlaygroundController.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Tests/ControllerTestAsset.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <string>

const char* const kPlaygroundLandedParameter = "Landed";

namespace
{
    const char* const kLayerName = "Base Layer";
    const char* const kIdleName = "Idle";
    const char* const kMovingName = "Moving";

    std::uint32_t Hash(const std::string& text)
    {
        return kinetra::processCRC32(text.c_str());
    }

    std::string FullPath(const char* state)
    {
        return std::string(kLayerName) + "." + state;
    }

    kinetra::statemachine::StateConstant* MakeState(const char* name, kinetra::statemachine::TransitionConstant** transitions,
                                                    std::uint32_t transitionCount, kinetra::memory::Allocator& allocator)
    {
        // No motion: the state machine alone is what the scene shows.
        return kinetra::statemachine::CreateStateConstant(transitions, transitionCount, 1.0f, 0, false, true, false, 0, 0.0f, 0,
                                                          nullptr, 0, Hash(name), Hash(FullPath(name)), Hash(FullPath(name)), 0,
                                                          true, allocator);
    }
}

AnimatorController* MakePlaygroundController()
{
    using namespace kinetra;
    memory::ChainedAllocator allocator(4096);
    const std::uint32_t types[1] = {kValueBool};
    ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
    values->m_ValueArray[0].m_ID = Hash(kPlaygroundLandedParameter);
    ValueArray* defaults = CreateValueArray(values, allocator);

    statemachine::ConditionConstant* landed =
        statemachine::CreateConditionConstant(statemachine::kConditionIf, Hash(kPlaygroundLandedParameter), 0.0f, allocator);
    const std::uint32_t transitionID = Hash(FullPath(kIdleName) + " -> " + FullPath(kMovingName));
    statemachine::TransitionConstant* toMoving = statemachine::CreateTransitionConstant(
        &landed, 1, 1, 0.1f, 0.0f, 0.0f, false, true, statemachine::kInterruptionNone, true, false, transitionID, transitionID, 0,
        allocator);
    statemachine::StateConstant* states[2] = {MakeState(kIdleName, &toMoving, 1, allocator),
                                              MakeState(kMovingName, nullptr, 0, allocator)};
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, 1, allocator);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    layer->m_Binding = Hash(kLayerName);
    animation::ControllerConstant* constant = animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);

    controllertest::ControllerAssetLists lists;
    for (const std::string& name : {std::string(kPlaygroundLandedParameter), std::string(kLayerName), std::string(kIdleName),
                                    std::string(kMovingName), FullPath(kIdleName), FullPath(kMovingName)})
        lists.tos.emplace_back(Hash(name), name);
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "Character", 4096, constant, lists),
                                     false);
    controller->SetName("Character");
    controller->AwakeFromLoad(kAwakeLoadedFromFile);
    return controller;
}
