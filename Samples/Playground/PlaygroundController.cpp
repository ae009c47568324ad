/*
 * Makes two animator controllers and the clips they play, entirely in code. A controller is first
 * laid out as kinetra constants in a local allocator, then written out as an asset and read back
 * into a real AnimatorController, which is awakened last. States, parameters and layers are known
 * by the CRC-32 of their names, so the same string has to be used wherever one is referred to, and
 * a table of hashes and names goes with the asset. Clips are referred to by instance ID, so they
 * must be made before their controller.
 */
#include "Samples/Playground/PlaygroundController.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/MuscleClipBuilder.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Animation/testing/ControllerTestAsset.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/Crc32.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <string>

const char* const kPlaygroundLandedParameter = "Landed";
const char* const kPlaygroundSpeedParameter = "Speed";
// The tint clip holds these two channels; it has no curve for blue or alpha.
const float kPlaygroundTintRed = 0.5f;
const float kPlaygroundTintGreen = 0.25f;

namespace
{
    const char* const kLayerName = "Base Layer";
    const char* const kIdleName = "Idle";
    const char* const kMovingName = "Moving";
    const char* const kTintName = "Tint";

    std::uint32_t Hash(const std::string& text)
    {
        return kinetra::processCRC32(text.c_str());
    }

    std::string FullPath(const char* state)
    {
        return std::string(kLayerName) + "." + state;
    }

    // A state without a tree has no motion.
    kinetra::statemachine::StateConstant* MakeState(const char* name, kinetra::statemachine::TransitionConstant** transitions,
                                                    std::uint32_t transitionCount, kinetra::animation::BlendTreeConstant* tree,
                                                    kinetra::memory::Allocator& allocator)
    {
        // The tree goes in as an array of one, or as null with a count of 0. The name is hashed
        // alone and again with its layer in front.
        return kinetra::statemachine::CreateStateConstant(transitions, transitionCount, 1.0f, 0, false, true, false, 0, 0.0f, 0,
                                                          tree != nullptr ? &tree : nullptr, tree != nullptr ? 1 : 0, Hash(name),
                                                          Hash(FullPath(name)), Hash(FullPath(name)), 0, true, allocator);
    }

    // The root blends its two leaves, clips 0 and 1 of the controller, by
    // the speed parameter between thresholds 0 and 1.
    kinetra::animation::BlendTreeConstant* MakeSpeedBlendTree(kinetra::memory::Allocator& allocator)
    {
        using namespace kinetra::animation;
        const std::uint32_t children[2] = {1, 2};
        const float thresholds[2] = {0.0f, 1.0f};
        // The root's children are indices into this array. The leaves' 0 and 1 index the
        // controller's clip list, so walk is alone at speed 0, run at speed 1, and 0.5 mixes them
        // equally.
        BlendTreeNodeConstant* nodes[3] = {
            CreateBlendTreeNodeConstant(Hash(kPlaygroundSpeedParameter), 2, children, thresholds, allocator),
            CreateBlendTreeNodeConstant(0u, 1.0f, false, 0.0f, allocator),
            CreateBlendTreeNodeConstant(1u, 1.0f, false, 0.0f, allocator)};
        return CreateBlendTreeConstant(nodes, 3, allocator);
    }
}

AnimationClip* MakePlaygroundBlendClip(const char* name)
{
    // Its curves, none, live in the clip's own blob once it is read; the
    // written form only needs them to be there.
    static kinetra::animation::Clip s_NoCurves;
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    clip->SetName(name);
    kinetra::animation::ClipMuscleConstant& muscle = clip->EnsureMuscleClip();
    // Static, because the clip keeps this pointer after the method returns; clips made here share
    // the one object.
    muscle.m_Clip = &s_NoCurves;
    muscle.m_StartTime = 0.0f;
    muscle.m_StopTime = 1.0f;
    muscle.m_LoopTime = true;
    clip->SetMuscleClipSize(1);
    return clip;
}

AnimatorController* MakePlaygroundController(AnimationClip& walk, AnimationClip& run)
{
    using namespace kinetra;
    // Holds the constants only until they are written out below; they go away with it on return.
    memory::ChainedAllocator allocator(4096);
    const std::uint32_t types[2] = {kValueBool, kValueFloat};
    ValueArrayConstant* values = CreateValueArrayConstant(types, 2, allocator);
    values->m_ValueArray[0].m_ID = Hash(kPlaygroundLandedParameter);
    values->m_ValueArray[1].m_ID = Hash(kPlaygroundSpeedParameter);
    ValueArray* defaults = CreateValueArray(values, allocator);

    // Met while Landed is true; a bool test has no use for the 0.0f threshold.
    statemachine::ConditionConstant* landed =
        statemachine::CreateConditionConstant(statemachine::kConditionIf, Hash(kPlaygroundLandedParameter), 0.0f, allocator);
    const std::uint32_t transitionID = Hash(FullPath(kIdleName) + " -> " + FullPath(kMovingName));
    // One condition, and state 1, Moving, as the destination. Moving has no transition of its own,
    // so nothing leads back to Idle.
    statemachine::TransitionConstant* toMoving = statemachine::CreateTransitionConstant(
        &landed, 1, 1, 0.1f, 0.0f, 0.0f, false, true, statemachine::kInterruptionNone, true, false, transitionID, transitionID, 0,
        allocator);
    statemachine::StateConstant* states[2] = {MakeState(kIdleName, &toMoving, 1, nullptr, allocator),
                                              MakeState(kMovingName, nullptr, 0, MakeSpeedBlendTree(allocator), allocator)};
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, 1, allocator);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    // Has to be the name that FullPath puts in front of the states.
    layer->m_Binding = Hash(kLayerName);
    animation::ControllerConstant* constant = animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);

    controllertest::ControllerAssetLists lists;
    // A hash cannot be turned back into its name, so a new state or parameter needs its name here
    // as well, a state both alone and with its layer.
    for (const std::string& name : {std::string(kPlaygroundLandedParameter), std::string(kPlaygroundSpeedParameter),
                                    std::string(kLayerName), std::string(kIdleName), std::string(kMovingName), FullPath(kIdleName),
                                    FullPath(kMovingName)})
        lists.tos.emplace_back(Hash(name), name);
    // Walk comes first: the blend tree's leaves pick clips by their place in this list.
    lists.clips = {walk.GetInstanceID(), run.GetInstanceID()};
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    // The round trip gives the controller data of its own, so it does not point into the allocator
    // that is about to go.
    controllertest::ReadObjectStream(*controller, controllertest::WriteControllerAsset(false, "Character", 4096, constant, lists),
                                     false);
    controller->SetName("Character");
    controller->AwakeFromLoad(kAwakeLoadedFromFile);
    return controller;
}

// The curve data is allocated from curves and the clip goes on using it, so the caller must keep
// that allocator as long as the clip. If a step fails, the clip comes back named but without
// curves, rather than as null.
AnimationClip* MakePlaygroundTintClip(kinetra::memory::Allocator& curves)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
    clip->SetName(kTintName);
    const struct
    {
        const char* attribute;
        float value;
    } channels[] = {{"material._Color.r", kPlaygroundTintRed}, {"material._Color.g", kPlaygroundTintGreen}};
    // Declared outside the loop so that both curves still exist when the builder is prepared and
    // built.
    AnimationCurveTpl<float> held[2];
    KinetraClipBuilder builder;
    const RendererMaterialAnimationBinding material;
    for (int i = 0; i < 2; ++i)
    {
        // Two equal keys keep the channel flat: red is 0.5 from 0 to 1 second.
        held[i].GetKeys().push_back(KeyframeTpl<float>(0.0f, channels[i].value));
        held[i].GetKeys().push_back(KeyframeTpl<float>(1.0f, channels[i].value));
        GenericBinding binding;
        binding.path = NorvoEngine::Animation::ComputePathHash("");
        binding.classID = std::uint16_t(MeshRenderer::kClassID);
        binding.customType = std::uint8_t(RendererMaterialAnimationBinding::kCustomBindingType);
        if (!material.GenerateBinding(channels[i].attribute, false, binding))
            return clip;
        AddGenericCurveToClipBuilder(held[i], binding, builder, false);
    }
    builder.startTime = 0.0f;
    builder.stopTime = 1.0f;
    if (!PrepareClipBuilder(builder))
        return clip;
    NorvoEngine::Animation::AnimationClipBindingConstant bindings;
    kinetra::animation::ClipMuscleConstant* built = BuildMuscleClip(builder, AnimationClipSettings(), false, bindings,
                                                                    curves);
    if (built == nullptr)
        return clip;
    PatchMuscleClipWithInfo(nullptr, AnimationClipSettings(), false, built, curves);
    // Set after the patch, which is given default settings, and before the copy below, since a
    // later change to built would not reach the clip.
    built->m_LoopTime = true;
    // The bindings say which property each built curve drives, so they have to go into the clip
    // along with the curves.
    clip->GetBindingConstant().genericBindings = bindings.genericBindings;
    clip->EnsureMuscleClip() = *built;
    clip->SetMuscleClipSize(1);
    return clip;
}

AnimatorController* MakePlaygroundTintController(AnimationClip& tint)
{
    using namespace kinetra;
    memory::ChainedAllocator allocator(4096);
    // No parameters, but the controller constant still takes a values array and its defaults.
    ValueArrayConstant* values = CreateValueArrayConstant(nullptr, 0, allocator);
    ValueArray* defaults = CreateValueArray(values, allocator);
    // A tree of a single leaf that plays clip 0, the tint. With no transitions the controller
    // stays in this state.
    statemachine::StateConstant* states[1] = {
        MakeState(kTintName, nullptr, 0, animation::CreateBlendTreeConstant(0u, allocator), allocator)};
    statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 1, 0, nullptr, 0,
                                                                                           nullptr, 0, 1, allocator);
    animation::LayerConstant* layer = animation::CreateLayerConstant(0, 0, allocator);
    layer->m_Binding = Hash(kLayerName);
    animation::ControllerConstant* constant = animation::CreateControllerConstant(1, &layer, 1, &machine, values,
                                                                                  defaults, allocator);

    controllertest::ControllerAssetLists lists;
    for (const std::string& name : {std::string(kLayerName), std::string(kTintName), FullPath(kTintName)})
        lists.tos.emplace_back(Hash(name), name);
    lists.clips = {tint.GetInstanceID()};
    AnimatorController* controller = CreateObjectFromCode<AnimatorController>();
    controllertest::ReadObjectStream(
        *controller, controllertest::WriteControllerAsset(false, kTintName, 4096, constant, lists), false);
    controller->SetName(kTintName);
    controller->AwakeFromLoad(kAwakeLoadedFromFile);
    return controller;
}
