// The animation module's entries in the module lists.
#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/AnimationPlayableBindings.h"
#include "Runtime/Animation/ControllerAssetBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorUtilityBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/KinetraAnimation.h"
#include "Runtime/Animation/AvatarBindings.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"

// Declared by the component's own header, which this file need not pull in.
void RegisterClass_Animator();
void RegisterClass_Animation();

void RegisterModuleClasses_Animation(ClassRegistrationContext& context)
{
    RegisterClass_AnimationClip();
    ValidateRegisteredClassID(context, 74, "AnimationClip");
    RegisterClass_Avatar();
    ValidateRegisteredClassID(context, 90, "Avatar");
    RegisterClass_AnimatorController();
    ValidateRegisteredClassID(context, 91, "AnimatorController");
    RegisterClass_RuntimeAnimatorController();
    ValidateRegisteredClassID(context, 93, "RuntimeAnimatorController");
    RegisterClass_Animator();
    ValidateRegisteredClassID(context, 95, "Animator");
    RegisterClass_Animation();
    ValidateRegisteredClassID(context, 111, "Animation");
    RegisterClass_Motion();
    ValidateRegisteredClassID(context, 207, "Motion");
    RegisterClass_AnimatorOverrideController();
    ValidateRegisteredClassID(context, 221, "AnimatorOverrideController");
}

void RegisterModuleICalls_Animation()
{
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

void InitializeModule_Animation()
{
    InstallAnimationInterface();
}

void CleanupModule_Animation()
{
    RemoveAnimationInterface();
}
