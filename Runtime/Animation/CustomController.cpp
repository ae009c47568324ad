// The one-state controller an animator samples a single clip with: one layer
// over the whole body, one looping state playing clip index 0, and the value
// layout of the animator's own controller so its parameters still apply.
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/HumanPose.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

// Builds the constant from the leaves up, because each creator takes pointers to the parts made
// before it: blend tree, state, state machine, layer, then the values and their defaults. The
// result belongs to the caller, who must hand it to DestroyCustomController with the same
// allocator. A null controller gives null before anything is allocated.
kinetra::animation::ControllerConstant* RuntimeAnimatorController::BuildCustomController(
    const AnimationClip& clip, const kinetra::animation::ControllerConstant* controller, kinetra::memory::Allocator& allocator)
{
    using namespace kinetra;
    if (controller == nullptr)
        return nullptr;
    // One hash of the clip's name serves as the state's name, path and full path id, so the three
    // always agree.
    const std::uint32_t stateID = processCRC32(clip.GetName());

    animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0u, allocator);
    statemachine::StateConstant* state = statemachine::CreateStateConstant(
        nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1, stateID, stateID, stateID, 0, true, allocator);
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, allocator);

    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    layer->m_BodyMask = human::FullBodyMask();
    layer->m_SkeletonMask.Reset();

    const ValueArrayConstant* sourceValues = controller->m_Values.Get();
    // The layout is copied, not shared, since DestroyCustomController frees the value array along
    // with the rest and the source controller must keep its own.
    ValueArrayConstant* values =
        CreateValueArrayConstantCopy(sourceValues, sourceValues != nullptr ? sourceValues->m_Count : 0u, allocator);
    // The defaults take their shape from the copied layout, which has to exist first. The source's
    // values are then copied over them only when the source has any.
    ValueArray* defaults = CreateValueArray(values, allocator);
    if (!controller->m_DefaultValues.IsNull() && defaults != nullptr)
        ValueArrayCopy(controller->m_DefaultValues.Get(), defaults);
    return animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);
}

// Frees children before parents, since the pointers to the children are read out of the parent's
// arrays. The constant itself goes last because its counts and arrays drive both loops.
void RuntimeAnimatorController::DestroyCustomController(kinetra::animation::ControllerConstant* constant, kinetra::memory::Allocator& allocator)
{
    using namespace kinetra;
    if (constant == nullptr)
        return;
    for (std::uint32_t m = 0; m < constant->m_StateMachineCount; ++m)
    {
        statemachine::StateMachineConstant* machine = constant->m_StateMachineArray[m].Get();
        // The null test sits in the loop condition, so a missing machine skips its states, and a
        // missing state below skips its blend trees.
        for (std::uint32_t s = 0; machine != nullptr && s < machine->m_StateConstantCount; ++s)
        {
            statemachine::StateConstant* state = machine->m_StateConstantArray[s].Get();
            for (std::uint32_t t = 0; state != nullptr && t < state->m_BlendTreeConstantCount; ++t)
                animation::DestroyBlendTreeConstant(state->m_BlendTreeConstantArray[t].Get(), allocator);
            statemachine::DestroyStateConstant(state, allocator);
        }
        statemachine::DestroyStateMachineConstant(machine, allocator);
    }
    for (std::uint32_t l = 0; l < constant->m_LayerCount; ++l)
        animation::DestroyLayerConstant(constant->m_LayerArray[l].Get(), allocator);
    DestroyValueArray(constant->m_DefaultValues.Get(), allocator);
    DestroyValueArrayConstant(constant->m_Values.Get(), allocator);
    animation::DestroyControllerConstant(constant, allocator);
}
