// The animation module's entries in the module lists.
#include "Runtime/Animation/AnimationBindings.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorOverrideController.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBindings.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Motion.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Controller.h"
#include "Runtime/kinetra/animation/MuscleCurveTable.h"

// Stand-ins of the class registration until their classes are built.
void RegisterClass_Animator();
void RegisterClass_Animation();

namespace
{
// The animation core's one-time tables, built before any clip is read.
void InitializeAnimationModuleTables(void*)
{
    kinetra::animation::InitializeMuscleClipTables();
    HumanTrait::InitializeClass();
}

void CleanupAnimationModuleTables(void*)
{
    HumanTrait::CleanupClass();
}

// The controller and avatar records' renames go into the global rename table, which exists once order 0 ran.
void InitializeAnimationControllerRenames(void*)
{
    kinetra::animation::ControllerConstant::InitializeClass();
    kinetra::statemachine::StateConstant::InitializeClass();
    kinetra::animation::AvatarConstant::InitializeClass();
}

RegisterRuntimeInitializeAndCleanup s_AnimationModuleTables(InitializeAnimationModuleTables, CleanupAnimationModuleTables, 0);
RegisterRuntimeInitializeAndCleanup s_AnimationControllerRenames(InitializeAnimationControllerRenames, nullptr, 1);
} // namespace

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
    ExportAnimationsBindings();
    ExportAvatarBindings();
    ExportHumanPoseHandlerBindings();
    ExportAvatarBuilderBindings();
}

void InitializeModule_Animation()
{
}

void CleanupModule_Animation()
{
}
