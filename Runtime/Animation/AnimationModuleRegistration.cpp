// The animation module's entries in the module lists.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationPlayableBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/AnimatorUtilityBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBindings.h"
#include "Runtime/Animation/ControllerAssetBindings.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/MotionBindings.h"
#include "Runtime/Modules/StaticModules.h"

// Names the native classes of this module to the class registry through the given context. A new
// class of the module needs a line here as well as its header above.
void RegisterModuleClasses_Animation(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, AnimationClip);
    NORVO_MODULE_CLASS(context, Avatar);
    NORVO_MODULE_CLASS(context, AnimatorController);
    NORVO_MODULE_CLASS(context, RuntimeAnimatorController);
    NORVO_MODULE_CLASS(context, Animator);
    NORVO_MODULE_CLASS(context, Animation);
    NORVO_MODULE_CLASS(context, Motion);
    NORVO_MODULE_CLASS(context, AnimatorOverrideController);
}

// Each export function registers the internal calls of its own binding unit;
// ExportAnimationMixerPlayableBindings, for one, adds a single row. A new unit has to be added
// here, or its script methods find no native function when they are called.
void RegisterModuleICalls_Animation()
{
    ExportMotionBindings();
    ExportRuntimeAnimatorControllerBindings();
    ExportAnimatorBindings();
    ExportAnimatorUtilityBindings();
    ExportAnimatorControllerParameterBindings();
    ExportAnimationsBindings();
    ExportAvatarBuilderBindings();
    ExportAvatarBindings();
    ExportAnimatorOverrideControllerBindings();
    ExportAnimationPlayableBindings();
    ExportAnimationMixerPlayableBindings();
    ExportAnimationClipPlayableBindings();
    ExportAnimatorControllerPlayableBindings();
    ExportHumanPoseHandlerBindings();
}

// Pairs with CleanupModule_Animation, which removes the interface installed here.
void InitializeModule_Animation()
{
    InstallAnimationInterface();
}

// Takes back only what InitializeModule_Animation did. The classes and internal calls registered
// above are not unregistered here.
void CleanupModule_Animation()
{
    RemoveAnimationInterface();
}
