// Poses the animator's hierarchy with one clip at one time through a private
// one-clip controller and its own data set, leaving the live data untouched.
#include "Runtime/Animation/Animator.h"

#include "Runtime/Animation/AnimatedValueWriting.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AvatarBinding.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/kinetra/animation/AnimationSet.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/AvatarEvaluation.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipMuscleEvaluation.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/human/HumanPose.h"

namespace
{
using namespace NorvoEngine::Animation;

// Pushes one evaluated output into the scene. Float and object-reference properties go first, then
// the human transforms, then the generic ones, and the apply step for the object's own transform
// ends it. The human and generic paths read different buffers: the TRS skeleton pose and the
// dynamic values.
void WriteSampledPose(Transform& own, const Animator::AvatarDataSet& avatar, const Animator::BindingsDataSet& bindings, bool human)
{
    const AnimatorGenericBindingConstant& generic = *bindings.m_GenericBindingConstant;
    const kinetra::animation::AvatarOutput& output = *avatar.m_AvatarOutput;
    SetGenericFloatPropertyValues(generic, *output.m_DynamicValues);
    SetGenericPPtrPropertyValues(generic, *output.m_DynamicValues);
    // A human avatar may have no binding constant or no TRS pose. Both are dereferenced in the
    // call, so either being null skips the human part alone and the generic values are still
    // written.
    if (human && avatar.m_AvatarBindingConstant != nullptr && output.m_SkeletonPoseTRS != nullptr)
        SetHumanTransformPropertyValues(*avatar.m_AvatarBindingConstant, *output.m_SkeletonPoseTRS, true);
    SetGenericTransformPropertyValues(generic, *output.m_DynamicValues, nullptr);
    // Runs after all the setters above, so that it covers the transforms they wrote.
    SetTransformPropertyApplyMainThread(own, &generic, avatar.m_AvatarBindingConstant);
}
} // namespace

// Returns true only when the clip's curves were evaluated and written. The current controller's
// asset is an input of the private controller, so an animator without a controller refuses. Each
// later stage needs the results of the one before it: avatar data, controller, controller memory,
// bindings, evaluation, write.
bool Animator::Sample(AnimationClip& clip, float time)
{
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    if (clip.IsLegacy() || controller == nullptr || GetGameObjectPtr() == nullptr || GetGameObjectPtr()->GetTransformPtr() == nullptr)
        return false;
    // The data are cleared at the start of a call and not at its end, so the set built for the
    // last sample can still be read through the member afterwards.
    AutoKinetraDataSet& sample = m_SampleDataSet;
    sample.Reset();
    Avatar* avatar = GetAvatar();
    // A missing avatar is passed on as a null asset. Whether that gave a usable set is told only
    // by m_IsInitialized, which is why the flag is tested next.
    SetupAvatarDataSet(avatar != nullptr ? avatar->GetAsset() : nullptr, sample.m_AvatarDataSet, true);
    if (!sample.m_AvatarDataSet.m_IsInitialized)
        return false;
    // The controller, its memory and the bindings all come from the avatar set's allocator, so the
    // avatar set has to be set up before them.
    kinetra::memory::Allocator& allocator = sample.m_AvatarDataSet.m_Allocator;
    sample.m_ControllerConstant = RuntimeAnimatorController::BuildCustomController(clip, controller->GetAsset(), allocator);
    if (sample.m_ControllerConstant == nullptr)
        return false;
    sample.m_ControllerMemory = kinetra::animation::CreateControllerMemory(*sample.m_ControllerConstant, allocator);
    // Holds the one clip the private controller was built from. The evaluation further down counts
    // on this and uses entry 0 throughout.
    dynamic_array<AnimationClip*> clips(kMemTempAlloc);
    clips.push_back(&clip);
    sample.m_AnimationSetBindings = CreateAnimationSetBindings(sample.m_ControllerConstant, clips, allocator);
    if (sample.m_AnimationSetBindings == nullptr)
        return false;
    SetupBindingsDataSet(sample.m_ControllerConstant, sample.m_AnimationSetBindings, sample.m_BindingsDataSet, sample.m_AvatarDataSet);
    const BindingsDataSet& bindings = sample.m_BindingsDataSet;
    AvatarDataSet& set = sample.m_AvatarDataSet;
    // The setup call returns nothing, so its results are tested here. The code below and
    // WriteSampledPose dereference these pointers without testing them again.
    if (bindings.m_GenericBindingConstant == nullptr || bindings.m_AnimationSetMemory == nullptr || set.m_AvatarOutput->m_DynamicValues == nullptr)
        return false;

    Transform& own = *GetGameObjectPtr()->GetTransformPtr();
    const bool human = kinetra::animation::AvatarIsHuman(set.m_AvatarConstant);
    const kinetra::animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    const kinetra::animation::AnimationSet* animationSet = sample.m_AnimationSetBindings->set;
    // The null tests stand before the reads they protect. Having no run-time asset, no clip data
    // or an empty set all count as having no curves.
    if (muscle == nullptr || muscle->m_Clip.IsNull() || animationSet == nullptr || animationSet->m_ClipCount == 0 ||
        bindings.m_AnimationSetMemory->m_ClipCount == 0)
    {
        // Without curves a humanoid still takes its neutral pose.
        if (human && set.m_AvatarOutput->m_HumanPose != nullptr && set.m_AvatarOutput->m_BaseLayerHumanPose != nullptr)
        {
            // All muscles 0 and the body at the root.
            kinetra::human::HumanPoseClear(*set.m_AvatarOutput->m_BaseLayerHumanPose);
            kinetra::human::HumanPoseClear(*set.m_AvatarOutput->m_HumanPose);
            // The avatar steps carry the cleared human pose on to the skeleton output that
            // WriteSampledPose reads, so they have to run between the clearing and the write.
            kinetra::animation::EvaluateAvatarRetarget(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory,
                                                       set.m_AvatarWorkspace, true);
            kinetra::animation::EvaluateAvatarEnd(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory,
                                                  set.m_AvatarWorkspace);
            WriteSampledPose(own, set, bindings, true);
        }
        // Also reached after the neutral pose was written, so for a humanoid a false result does
        // not mean that the hierarchy was left alone.
        return false;
    }

    kinetra::animation::ClipMemory& clipMemory = *bindings.m_AnimationSetMemory->m_ClipMemory[0];
    kinetra::animation::ClipOutput& clipOutput = *bindings.m_AnimationSetMemory->m_ClipOutput;
    kinetra::animation::ClipInput input;
    input.m_Time = time;
    // The curves take the time as given, while the muscle evaluation below takes it as a fraction
    // of the duration.
    kinetra::animation::EvaluateClip(muscle->m_Clip.Get(), &input, &clipMemory, &clipOutput);
    kinetra::animation::AvatarOutput& output = *set.m_AvatarOutput;
    const kinetra::animation::ControllerBindingConstant& controllerBinding = *bindings.m_GenericBindingConstant->controllerBinding;
    kinetra::ValueArrayMask& mask = *output.m_DynamicValuesMask;
    // Starts with no value marked, so that marks found after the next call come from this clip.
    kinetra::SetValueMask(&mask, false);
    kinetra::animation::ValuesFromClip(*controllerBinding.m_DefaultValueArray, *muscle, clipOutput, animationSet->m_ClipConstant[0].m_Bindings,
                                       animationSet->m_IntegerRemapStride, *output.m_DynamicValues, mask, false);

    if (human && output.m_BaseLayerHumanPose != nullptr && output.m_HumanPose != nullptr)
    {
        // Required by both muscle evaluations, but nothing reads it afterwards, so the clip's root
        // motion is dropped with the block.
        kinetra::animation::MotionOutput motion;
        kinetra::animation::MotionOutputClear(&motion);
        const float duration = clip.GetAverageDuration();
        kinetra::animation::ClipMuscleInput muscleInput{};
        // The fraction is neither wrapped nor clamped here: time 0.5 in a clip of length 2 gives
        // 0.25, and time 3 gives 1.5. A clip of zero length gives 0 and avoids the division.
        muscleInput.m_Time = duration != 0.0f ? time / duration : 0.0f;
        // Equal times make this a single pose with no step between two moments.
        muscleInput.m_PreviousTime = muscleInput.m_Time;
        muscleInput.m_Direction = 1.0f;
        kinetra::animation::EvaluateClipMusclePrevTime(*muscle, muscleInput, motion, clipMemory);
        kinetra::animation::EvaluateClipMuscle(*muscle, muscleInput, clipOutput.m_Values, motion, *output.m_BaseLayerHumanPose, clipMemory);
        // The muscle evaluation fills only the base layer's pose. With a single clip that is the
        // whole result, so it is copied to the final pose before the avatar steps run.
        kinetra::human::HumanPoseCopy(*output.m_HumanPose, *output.m_BaseLayerHumanPose);
        kinetra::animation::EvaluateAvatarRetarget(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory,
                                                   set.m_AvatarWorkspace, true);
        kinetra::animation::EvaluateAvatarEnd(set.m_AvatarConstant, set.m_AvatarInput, set.m_AvatarOutput, set.m_AvatarMemory, set.m_AvatarWorkspace);
    }

    WriteSampledPose(own, set, bindings, human);
    return true;
}
