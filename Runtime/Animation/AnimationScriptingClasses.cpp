/*
 * Builds one shared table of script class pointers the first time it is asked for and hands it out
 * by reference. The first request also registers the build and cleanup functions as a pair with
 * the scripting runtime, which can then rebuild the table through them. The pointer getter neither
 * builds nor registers, so it can return null.
 */
#include "Runtime/Animation/AnimationScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"

namespace
{
const char* const kAnimationScriptAssembly = "NorvoEngine.dll";
AnimationScriptingClasses* s_AnimationScriptingClasses = nullptr;
bool s_AnimationScriptingClassesRegistered = false;

void CleanupAnimationScriptingClasses()
{
    NORVO_DELETE(s_AnimationScriptingClasses, kMemScriptManager);
}

void InitializeAnimationScriptingClasses()
{
    // Drops the table of an earlier run first, since this function also serves as the registered
    // rebuild callback.
    CleanupAnimationScriptingClasses();
    AnimationScriptingClasses* classes = NORVO_NEW(AnimationScriptingClasses, kMemScriptManager)();
    const char* const engine = "NorvoEngine";
    classes->animationEvent = RequireType(kAnimationScriptAssembly, engine, "AnimationEvent");
    classes->animationState = OptionalType(kAnimationScriptAssembly, engine, "AnimationState");
    classes->animator = OptionalType(kAnimationScriptAssembly, engine, "Animator");
    classes->animatorClipInfo = OptionalType(kAnimationScriptAssembly, engine, "AnimatorClipInfo");
    classes->animatorStateInfo = RequireType(kAnimationScriptAssembly, engine, "AnimatorStateInfo");
    classes->animatorTransitionInfo = RequireType(kAnimationScriptAssembly, engine, "AnimatorTransitionInfo");
    classes->animatorControllerPlayable =
        OptionalType(kAnimationScriptAssembly, "NorvoEngine.Experimental.Director", "AnimatorControllerPlayable");
    classes->humanBone = RequireType(kAnimationScriptAssembly, engine, "HumanBone");
    classes->skeletonBone = RequireType(kAnimationScriptAssembly, engine, "SkeletonBone");
    // Assigned after the lookups, so the shared pointer does not point at a half-filled table.
    s_AnimationScriptingClasses = classes;
}
} // namespace

const AnimationScriptingClasses& GetAnimationScriptingClasses()
{
    if (s_AnimationScriptingClasses == nullptr)
        InitializeAnimationScriptingClasses();
    if (!s_AnimationScriptingClassesRegistered)
    {
        // Set before the call, so that a nested request made during registration would not
        // register the pair twice.
        s_AnimationScriptingClassesRegistered = true;
        SetupModuleScriptingClasses(&InitializeAnimationScriptingClasses, &CleanupAnimationScriptingClasses);
    }
    return *s_AnimationScriptingClasses;
}

const AnimationScriptingClasses* GetAnimationScriptingClassesPtr()
{
    return s_AnimationScriptingClasses;
}

void ForgetAnimationScriptingClassesForTests()
{
    if (s_AnimationScriptingClassesRegistered)
        RemoveModuleScriptingClassesForTesting(&InitializeAnimationScriptingClasses, &CleanupAnimationScriptingClasses);
    // With the flag cleared, the next GetAnimationScriptingClasses call registers the pair again.
    s_AnimationScriptingClassesRegistered = false;
    CleanupAnimationScriptingClasses();
}
