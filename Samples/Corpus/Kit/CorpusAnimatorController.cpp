#include "Samples/Corpus/Kit/CorpusAnimatorController.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <string>

namespace
{
    const char* const kCorpusLayerName = "Base Layer";

    std::uint32_t NameHash(const std::string& text)
    {
        return kinetra::processCRC32(text.c_str());
    }

    std::string StatePath(const char* state)
    {
        return std::string(kCorpusLayerName) + "." + state;
    }
}

AnimatorController* MakeCorpusAnimatorController(const char* name,
                                                 const std::vector<CorpusAnimatorParameter>& parameters,
                                                 const std::vector<const char*>& states,
                                                 const std::vector<CorpusAnimatorTransition>& transitions)
{
    using namespace kinetra;
    memory::ChainedAllocator allocator(8192);
    std::vector<std::uint32_t> types;
    for (const CorpusAnimatorParameter& parameter : parameters)
        types.push_back(parameter.type);
    ValueArrayConstant* values = CreateValueArrayConstant(types.data(), std::uint32_t(types.size()), allocator);
    for (size_t i = 0; i < parameters.size(); ++i)
        values->m_ValueArray[i].m_ID = NameHash(parameters[i].name);
    ValueArray* defaults = CreateValueArray(values, allocator);

    std::vector<statemachine::StateConstant*> built;
    for (size_t state = 0; state < states.size(); ++state)
    {
        std::vector<statemachine::TransitionConstant*> leaving;
        for (const CorpusAnimatorTransition& transition : transitions)
        {
            if (transition.from != int(state))
                continue;
            const bool exitTime = transition.parameter == nullptr;
            statemachine::ConditionConstant* condition =
                exitTime ? nullptr
                         : statemachine::CreateConditionConstant(transition.condition, NameHash(transition.parameter),
                                                                 transition.threshold, allocator);
            const std::uint32_t id = NameHash(StatePath(states[state]) + " -> " + StatePath(states[transition.to]));
            leaving.push_back(statemachine::CreateTransitionConstant(
                exitTime ? nullptr : &condition, exitTime ? 0 : 1, std::uint32_t(transition.to), 0.0f, 0.0f,
                exitTime ? 1.0f : 0.0f, exitTime, true, statemachine::kInterruptionNone, true, false, id, id, 0,
                allocator));
        }
        const std::string path = StatePath(states[state]);
        built.push_back(statemachine::CreateStateConstant(leaving.data(), std::uint32_t(leaving.size()), 1.0f, 0, false,
                                                          true, false, 0, 0.0f, 0, nullptr, 0, NameHash(states[state]),
                                                          NameHash(path), NameHash(path), 0, true, allocator));
    }
    statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(
        built.data(), std::uint32_t(built.size()), 0, nullptr, 0, nullptr, 0, 1, allocator);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    layer->m_Binding = NameHash(kCorpusLayerName);
    animation::ControllerConstant* constant = animation::CreateControllerConstant(1, &layer, 1, &machine, values,
                                                                                  defaults, allocator);

    controllertest::ControllerAssetLists lists;
    lists.tos.emplace_back(NameHash(kCorpusLayerName), kCorpusLayerName);
    for (const CorpusAnimatorParameter& parameter : parameters)
        lists.tos.emplace_back(NameHash(parameter.name), parameter.name);
    for (const char* state : states)
    {
        lists.tos.emplace_back(NameHash(state), state);
        lists.tos.emplace_back(NameHash(StatePath(state)), StatePath(state));
    }
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controllertest::ReadObjectStream(*controller,
                                     controllertest::WriteControllerAsset(false, name, 8192, constant, lists), false);
    controller->SetName(name);
    controller->AwakeFromLoad(kAwakeLoadedFromFile);
    return controller;
}
