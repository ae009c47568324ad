// What tools read of the controller an Animator plays: its animation set
// bindings, and the blend tree a state plays on a layer with the workspace
// the state machine evaluates it in.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"

NorvoEngine::Animation::AnimationSetBindings* Animator::GetAnimationSetBindings() const
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    return controller != nullptr ? controller->GetAnimationSetBindings() : nullptr;
}

void Animator::GetRootBlendTreeConstantAndWorkspace(int layerIndex, int stateID, const kinetra::animation::BlendTreeNodeConstant*& constant,
                                                    kinetra::animation::BlendTreeWorkspace*& workspace)
{
    using namespace kinetra;
    if (GetRuntimeAnimatorController() == nullptr || m_ControllerPlayable == nullptr || !m_ControllerPlayable->ValidateLayerIndex(layerIndex))
        return;
    const AnimatorControllerPlayable::Memory& memory = m_ControllerPlayable->GetMemory();
    const animation::ControllerConstant& controller = *memory.m_ControllerConstant;
    const animation::LayerConstant* layer = controller.m_LayerArray[std::uint32_t(layerIndex)].Get();
    if (layer == nullptr || layer->m_StateMachineIndex >= controller.m_StateMachineCount || memory.m_ControllerWorkspace == nullptr)
        return;
    const statemachine::StateMachineConstant* machine = controller.m_StateMachineArray[layer->m_StateMachineIndex].Get();
    const statemachine::StateMachineWorkspace* machineWorkspace = memory.m_ControllerWorkspace->m_StateMachineWorkspaces[layer->m_StateMachineIndex];
    if (machine == nullptr || machineWorkspace == nullptr || machineWorkspace->m_StateWorkspace == nullptr)
        return;
    const statemachine::StateWorkspace& stateWorkspace = *machineWorkspace->m_StateWorkspace;
    const std::uint32_t motionSet = layer->m_StateMachineMotionSetIndex;
    if (motionSet >= stateWorkspace.m_MotionSetCount)
        return;
    const std::uint32_t id = std::uint32_t(stateID);
    // Every state is looked at: of states sharing the id the last one answers.
    for (std::uint32_t i = 0; i < machine->m_StateConstantCount; ++i)
    {
        const statemachine::StateConstant* state = statemachine::GetStateConstant(*machine, i);
        if (state == nullptr || (state->m_FullPathID != id && state->m_PathID != id && state->m_NameID != id))
            continue;
        // A state without motion on this layer's motion set has no tree to show.
        const animation::BlendTreeConstant* tree = statemachine::GetBlendTreeConstant(*state, motionSet);
        if (tree == nullptr || tree->m_NodeCount == 0 || tree->m_NodeArray.IsNull())
            continue;
        constant = tree->m_NodeArray[0].Get();
        workspace = stateWorkspace.m_BlendTreeWorkspaceArray[motionSet];
    }
}
