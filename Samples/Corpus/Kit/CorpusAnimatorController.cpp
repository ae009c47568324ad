/*
 * Turns plain lists of parameters, layers and clips into a live animator controller by first
 * building its constant. For each layer MakeMachine builds the states and transitions, taking each
 * state's blend tree from MakeMotion, and MakeLayer makes a layer that refers to that machine by
 * index. Parameters, states and layers refer to each other by name hash, so the texts are listed
 * beside the hashes as they are used. The finished constant and lists are written out as a stored
 * asset and read back into a new controller, which therefore goes through the loading path.
 */
#include "Samples/Corpus/Kit/CorpusAnimatorController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/kinetra/skeleton/Skeleton.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <algorithm>
#include <string>

namespace
{
    // A reference holds only if both sides hash exactly the same text: a transition's parameter
    // must be spelt as in the parameter list, and a mask path as the path under the animator.
    std::uint32_t NameHash(const std::string& text)
    {
        return kinetra::processCRC32(text.c_str());
    }

    // State "Idle" of layer "Base Layer" becomes "Base Layer.Idle", so two layers may hold states
    // of the same name and still be told apart by path.
    std::string StatePath(const CorpusAnimatorLayer& layer, const char* state)
    {
        return std::string(layer.name) + "." + state;
    }

    // No tree, one clip, or a 1-D or 2-D tree whose root blends one leaf per
    // clip.
    kinetra::animation::BlendTreeConstant* MakeMotion(const CorpusAnimatorState& state,
                                                      kinetra::memory::Allocator& allocator)
    {
        using namespace kinetra::animation;
        // MakeMachine gives a state no motion at all when it gets null here.
        if (state.clips.empty())
            return nullptr;
        const bool direct = !state.directParameters.empty();
        // Without a blend parameter only the first clip counts; further clips and the thresholds
        // are ignored.
        if (state.blendParameter == nullptr && !direct)
            return CreateBlendTreeConstant(std::uint32_t(state.clips[0]), allocator);
        const bool planar = state.blendParameterY != nullptr;
        std::vector<std::uint32_t> children;
        std::vector<Vector2f> positions;
        // Slot 0 is kept for the root, which can only be made once its children are known, so the
        // leaf of clip i is node i + 1: three clips give nodes 0 to 3 and the children 1, 2 and 3.
        std::vector<BlendTreeNodeConstant*> nodes(1, nullptr);
        // A leaf's duration scales its clip's time: 1 plays it as made.
        for (size_t i = 0; i < state.clips.size(); ++i)
        {
            // A points list shorter than the clips is allowed: a clip without a point sits at the
            // origin and is not mirrored.
            const bool mirror = planar && i < state.points.size() && state.points[i].mirror;
            children.push_back(std::uint32_t(i + 1));
            nodes.push_back(CreateBlendTreeNodeConstant(std::uint32_t(state.clips[i]), 1.0f, mirror, 0.0f, allocator));
            if (planar)
                positions.push_back(i < state.points.size() ? Vector2f(state.points[i].x, state.points[i].y)
                                                            : Vector2f(0.0f, 0.0f));
        }
        // The direct root is told only the number of clips, so there must be a parameter for each
        // clip, in clip order.
        std::vector<std::uint32_t> weights;
        for (const char* parameter : state.directParameters)
            weights.push_back(NameHash(parameter));
        // The direct kind is tested first and wins over any blend parameters the state also names.
        // For the 1-D root the thresholds, like the weights, carry no count of their own and must
        // be one to a clip.
        if (direct)
            nodes[0] = CreateBlendTreeNodeConstant(std::uint32_t(children.size()), children.data(), weights.data(),
                                                   false, allocator);
        else if (planar)
            nodes[0] = CreateBlendTreeNodeConstant(NameHash(state.blendParameter), NameHash(state.blendParameterY),
                                                   state.planarKind, std::uint32_t(children.size()), children.data(),
                                                   positions.data(), allocator);
        else
            nodes[0] = CreateBlendTreeNodeConstant(NameHash(state.blendParameter), std::uint32_t(children.size()),
                                                   children.data(), state.thresholds.data(), allocator);
        return CreateBlendTreeConstant(nodes.data(), std::uint32_t(nodes.size()), allocator);
    }

    // States keep their order in the layer, because a transition names its two ends by index in
    // that list.
    kinetra::statemachine::StateMachineConstant* MakeMachine(const CorpusAnimatorLayer& layer,
                                                             kinetra::memory::Allocator& allocator)
    {
        using namespace kinetra;
        std::vector<statemachine::StateConstant*> built;
        for (size_t state = 0; state < layer.states.size(); ++state)
        {
            std::vector<statemachine::TransitionConstant*> leaving;
            // The whole list is scanned for each state, so the transitions leaving one state stay
            // in the order they were given. One whose source is no state of the layer is never
            // picked up.
            for (const CorpusAnimatorTransition& transition : layer.transitions)
            {
                if (transition.from != int(state))
                    continue;
                // A transition without a parameter gets no condition and an exit time of 1, the
                // end of the state's motion; one with a parameter gets a single condition and no
                // exit time.
                const bool exitTime = transition.parameter == nullptr;
                statemachine::ConditionConstant* condition = exitTime ? nullptr
                                                                      : statemachine::CreateConditionConstant(
                                                                            transition.condition,
                                                                            NameHash(transition.parameter),
                                                                            transition.threshold, allocator);
                // The id is the hash of a text such as "Base Layer.Idle -> Base Layer.Run", made
                // from the two ends alone. The target index must be a valid one, as its name is
                // read here.
                const std::uint32_t id = NameHash(StatePath(layer, layer.states[state].name) + " -> " +
                                                  StatePath(layer, layer.states[size_t(transition.to)].name));
                leaving.push_back(statemachine::CreateTransitionConstant(
                    exitTime ? nullptr : &condition, exitTime ? 0 : 1, std::uint32_t(transition.to),
                    transition.duration, 0.0f, exitTime ? 1.0f : 0.0f, exitTime, true, statemachine::kInterruptionNone,
                    true, false, id, id, 0, allocator));
            }
            const CorpusAnimatorState& description = layer.states[state];
            const std::string path = StatePath(layer, description.name);
            animation::BlendTreeConstant* motion = MakeMotion(description, allocator);
            // Motions and conditions are passed as arrays, here of one pointer given by its
            // address, or as null with a count of 0.
            built.push_back(statemachine::CreateStateConstant(
                leaving.data(), std::uint32_t(leaving.size()), 1.0f, 0, false, true, false, 0, 0.0f, 0,
                motion != nullptr ? &motion : nullptr, motion != nullptr ? 1 : 0, NameHash(description.name),
                NameHash(path), NameHash(path), 0, true, allocator));
        }
        return statemachine::CreateStateMachineConstant(built.data(), std::uint32_t(built.size()), 0, nullptr, 0,
                                                        nullptr, 0, 1, allocator);
    }

    // The machine number is the position of the layer's own machine in the controller's list,
    // which the caller keeps equal to the layer's index.
    kinetra::animation::LayerConstant* MakeLayer(const CorpusAnimatorLayer& layer, std::uint32_t machine,
                                                 kinetra::memory::Allocator& allocator)
    {
        using namespace kinetra;
        animation::LayerConstant* built = animation::CreateLayerConstant(machine, 0, allocator);
        built->m_Binding = NameHash(layer.name);
        built->m_DefaultWeight = layer.weight;
        // A layer without an avatar mask moves the whole human body.
        built->m_BodyMask = human::FullBodyMask();
        // Each listed path gets the full weight of 1. With an empty list the skeleton mask stays
        // as the layer was created, and no transform is singled out.
        if (!layer.mask.empty())
        {
            std::vector<skeleton::SkeletonMaskElement> elements;
            for (const char* path : layer.mask)
                elements.push_back({NameHash(path), 1.0f});
            built->m_SkeletonMask = skeleton::CreateSkeletonMask(std::uint32_t(elements.size()), elements.data(),
                                                                 allocator);
        }
        return built;
    }
}

// Parameters come first, then the layers with their machines, then the constant over both, and
// last the stored asset, since each step points at what the one before it made.
AnimatorController* MakeCorpusAnimatorController(const char* name,
                                                 const std::vector<CorpusAnimatorParameter>& parameters,
                                                 const std::vector<CorpusAnimatorLayer>& layers,
                                                 const std::vector<AnimationClip*>& clips)
{
    using namespace kinetra;
    // The whole constant is built in this allocator, which is local to the call, so nothing may
    // keep a pointer into it afterwards; the controller gets its data from the written stream.
    memory::ChainedAllocator allocator(16384);
    std::vector<std::uint32_t> types;
    for (const CorpusAnimatorParameter& parameter : parameters)
        types.push_back(parameter.type);
    ValueArrayConstant* values = CreateValueArrayConstant(types.data(), std::uint32_t(types.size()), allocator);
    // The array is created from the types alone, so the ids are filled in afterwards, by the same
    // index.
    for (size_t i = 0; i < parameters.size(); ++i)
        values->m_ValueArray[i].m_ID = NameHash(parameters[i].name);
    // No starting value is set for a parameter here; each begins at what a fresh value array
    // holds.
    ValueArray* defaults = CreateValueArray(values, allocator);

    std::vector<statemachine::StateMachineConstant*> machines;
    std::vector<animation::LayerConstant*> builtLayers;
    controllertest::ControllerAssetLists lists;
    for (const CorpusAnimatorParameter& parameter : parameters)
        lists.tos.emplace_back(NameHash(parameter.name), parameter.name);
    for (size_t index = 0; index < layers.size(); ++index)
    {
        const CorpusAnimatorLayer& layer = layers[index];
        // A machine and a layer are added in each round, so the layer at an index always uses the
        // machine at that index.
        machines.push_back(MakeMachine(layer, allocator));
        builtLayers.push_back(MakeLayer(layer, std::uint32_t(index), allocator));
        lists.tos.emplace_back(NameHash(layer.name), layer.name);
        for (const CorpusAnimatorState& state : layer.states)
        {
            const std::string path = StatePath(layer, state.name);
            lists.tos.emplace_back(NameHash(state.name), state.name);
            lists.tos.emplace_back(NameHash(path), path);
            if (state.behaviours.empty())
                continue;
            // A range names a run of the index list by start and count. If the first state has two
            // behaviours and the next has one, their ranges are start 0 with count 2, then start 2
            // with count 1.
            lists.ranges.push_back({NameHash(path), std::int32_t(index), std::uint32_t(lists.indices.size()),
                                    std::uint32_t(state.behaviours.size())});
            for (const Object* behaviour : state.behaviours)
            {
                // The index is taken before the behaviour is added, so it is the place the
                // behaviour is about to fill.
                lists.indices.push_back(std::uint32_t(lists.behaviours.size()));
                lists.behaviours.push_back(behaviour->GetInstanceID());
            }
        }
    }
    animation::ControllerConstant* constant = animation::CreateControllerConstant(
        std::uint32_t(builtLayers.size()), builtLayers.data(), std::uint32_t(machines.size()), machines.data(), values,
        defaults, allocator);
    // The order must stay as given, because the states' clip numbers are positions in this list.
    for (AnimationClip* clip : clips)
        lists.clips.push_back(clip->GetInstanceID());
    // The ranges are a map, stored in the order of its keys.
    std::sort(lists.ranges.begin(), lists.ranges.end(),
              [](const controllertest::BehaviourRange& a, const controllertest::BehaviourRange& b) {
                  // Sorting moves whole ranges, and each carries its own start, so the index list
                  // needs no change.
                  return a.stateID != b.stateID ? a.stateID < b.stateID : a.layer < b.layer;
              });

    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controllertest::ReadObjectStream(*controller,
                                     controllertest::WriteControllerAsset(false, name, 16384, constant, lists), false);
    controller->SetName(name);
    // Waking comes after the read and the naming, once the controller holds its data.
    controller->AwakeFromLoad(kAwakeLoadedFromFile);
    return controller;
}

// Each state is given only its name, so it plays no clip, and the transitions' numbers are
// positions in the list of names.
AnimatorController* MakeCorpusAnimatorController(const char* name,
                                                 const std::vector<CorpusAnimatorParameter>& parameters,
                                                 const std::vector<const char*>& states,
                                                 const std::vector<CorpusAnimatorTransition>& transitions)
{
    CorpusAnimatorLayer layer{"Base Layer", {}, transitions};
    for (const char* state : states)
        layer.states.push_back({state});
    return MakeCorpusAnimatorController(name, parameters, {layer});
}
