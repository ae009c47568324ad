/*
 * Builds a crowd of identical characters that all run one two-layer controller, and steps them
 * frame by frame. The controller constant is put together by hand, with four generated clips
 * blended in pairs, one pair per layer. The scene's constructor makes the clips, loads the
 * controller and then adds the characters, whose bones carry the names the clips are bound to.
 * After stepping, one method counts the animators that run and another sums up the bone positions,
 * so that results can be compared.
 */
#include "Runtime/Animation/Tests/AnimatorCrowdScene.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/DenseClipBuilder.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/kinetra/animation/BlendTree.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/statemachine/StateMachine.h"

#include <cmath>

namespace animatortest
{

// Each layer gets its own state machine with a single state, whose blend tree mixes two clips by
// the shared kMixParam parameter.
FourClipConstant::FourClipConstant() : allocator(8192)
{
    using namespace kinetra;
    const std::uint32_t types[1] = {kValueFloat};
    ValueArrayConstant* values = CreateValueArrayConstant(types, 1, allocator);
    // The same ID is used by the blend tree roots and by SetFloat; the blend follows the parameter
    // only while they agree.
    values->m_ValueArray[0].m_ID = kMixParam;
    ValueArray* defaults = CreateValueArray(values, allocator);
    statemachine::StateMachineConstant* machines[2];
    animation::LayerConstant* layers[2];
    const std::uint32_t states[2] = {kBaseState, kUpperState};
    const std::uint32_t bindings[2] = {kBaseLayer, kUpperLayer};
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        // Children are positions in the nodes array below: the root is 0 and its two clip leaves
        // are 1 and 2.
        const std::uint32_t children[2] = {1, 2};
        const float thresholds[2] = {0.0f, 1.0f};
        // The leaves name clips by index: layer 0 takes clips 0 and 1, layer 1 takes 2 and 3. The
        // controller therefore has to be loaded with four clips in that order.
        animation::BlendTreeNodeConstant* nodes[3] = {animation::CreateBlendTreeNodeConstant(kMixParam, 2, children, thresholds, allocator),
                                                      animation::CreateBlendTreeNodeConstant(2 * i, 1.0f, false, 0.0f, allocator),
                                                      animation::CreateBlendTreeNodeConstant(2 * i + 1, 1.0f, false, 0.0f, allocator)};
        animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(nodes, 3, allocator);
        statemachine::StateConstant* state = statemachine::CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1,
                                                                               states[i], states[i], states[i], 0, true, allocator);
        machines[i] = statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, allocator);
        layers[i] = animation::CreateLayerConstant(i, 0, allocator);
        layers[i]->m_Binding = bindings[i];
    }
    // At half weight the upper layer leaves part of the base layer's motion visible, so both
    // layers affect the result.
    layers[1]->m_DefaultWeight = 0.5f;
    constant = animation::CreateControllerConstant(2, layers, 2, machines, values, defaults, allocator);
}

AnimatorCrowdScene::AnimatorCrowdScene(int animatorCount, int boneCount)
{
    std::vector<GenericBinding> bindings;
    // One position binding per bone, keyed by the name the character's child gets below. The two
    // must match for a clip to find its bone, hence the shared BoneName.
    for (int bone = 0; bone < boneCount; ++bone)
        bindings.push_back(TransformKey(BoneName(bone).c_str(), kPositionChannel));
    std::vector<AnimationClip*> clips;
    const float reaches[4] = {1.0f, 2.0f, 0.5f, 1.5f};
    for (int clip = 0; clip < 4; ++clip)
        clips.push_back(MovingClip(("moves" + std::to_string(clip)).c_str(), bindings, reaches[clip]));
    AnimatorController& controller = Load(fourClips.constant,
                                          {{FourClipConstant::kMixParam, "Mix"},
                                           {FourClipConstant::kBaseState, "Base"},
                                           {FourClipConstant::kUpperState, "Upper"},
                                           {FourClipConstant::kBaseLayer, "Base"},
                                           {FourClipConstant::kUpperLayer, "Upper"}},
                                          clips);
    for (int i = 0; i < animatorCount; ++i)
    {
        Transform& character = Add("Character");
        // The list runs through all characters in turn, boneCount entries for each.
        for (int bone = 0; bone < boneCount; ++bone)
            bones.push_back(&Add(BoneName(bone).c_str(), &character));
        Animator* crowdAnimator = static_cast<Animator*>(AddComponent(GameObjectOf(character), "Animator", nullptr));
        crowdAnimator->SetRuntimeAnimatorController(&controller);
        // Midway between the thresholds 0 and 1, so both clips of each layer take part in the
        // blend.
        crowdAnimator->SetFloat(int(FourClipConstant::kMixParam), 0.5f);
        animators.push_back(crowdAnimator);
    }
}

std::string AnimatorCrowdScene::BoneName(int bone)
{
    return "Bone" + std::to_string(bone);
}

// Makes a one-second looping clip whose bones move along x at steady speeds scaled by reach.
AnimationClip* AnimatorCrowdScene::MovingClip(const char* name, const std::vector<GenericBinding>& bindings, float reach)
{
    AnimationClip* clip = Clip(name, bindings, 0);
    kinetra::animation::ClipMuscleConstant& muscle = *clip->GetMuscleClip();
    kinetra::animation::DenseClip& dense = muscle.m_Clip->m_DenseClip;
    // A position binding takes three curves, one for each of x, y and z.
    const std::uint32_t curves = std::uint32_t(bindings.size()) * 3;
    CreateDenseClip(dense, curves, 0.0f, 1.0f, 30.0f, allocator);
    for (int frame = 0; frame < dense.m_FrameCount; ++frame)
        for (std::uint32_t curve = 0; curve < curves; curve += 3)
            dense.m_SampleArray[frame * curves + curve] = reach * float(frame) * float(1 + curve % 7) / 30.0f;
    // The range matches the second of samples above, and looping keeps the bones moving when a run
    // lasts longer.
    muscle.m_StartTime = 0.0f;
    muscle.m_StopTime = 1.0f;
    muscle.m_LoopTime = true;
    return clip;
}

void AnimatorCrowdScene::Frames(int frames, float frameDelta)
{
    DirectorJobArray jobs(kMemTempAlloc);
    jobs.reserve(animators.size());
    for (int frame = 0; frame < frames; ++frame)
    {
        // The jobs are collected anew each frame, so an animator that has gained or lost its
        // playable controller is followed; the array's storage is reused.
        jobs.clear();
        for (Animator* crowdAnimator : animators)
        {
            if (crowdAnimator->GetPlayableController() != nullptr)
                jobs.push_back(ClockedJob(*crowdAnimator, frameDelta));
        }
        // Both passes take the whole batch: the FK pass is called for all the jobs before the IK
        // pass is called for any.
        Animator::BatchedFKPass(jobs);
        Animator::BatchedIKPass(jobs);
    }
}

// Equals the number of animators when the whole crowd is running; one that is not initialized or
// has no playable controller is left out.
int AnimatorCrowdScene::Playing() const
{
    int playing = 0;
    for (Animator* crowdAnimator : animators)
        playing += crowdAnimator->IsInitialized() && crowdAnimator->GetPlayableController() != nullptr ? 1 : 0;
    return playing;
}

float AnimatorCrowdScene::Checksum() const
{
    float sum = 0.0f;
    // Only x is summed, the axis the clips write. Absolute values keep opposite offsets from
    // cancelling out, and the fixed bone order keeps the rounding the same between equal runs.
    for (Transform* bone : bones)
        sum += std::fabs(bone->GetLocalPosition().x);
    return sum;
}
} // namespace animatortest
