#pragma once
// The animation module's script classes, looked up by name in the engine
// assembly when first asked for and again after every assembly load. A
// missing class stays null; the records every assembly must have log an
// error when missing.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct AnimationScriptingClasses
{
    MonoClass* animationEvent;
    MonoClass* animationState;
    MonoClass* animator;
    MonoClass* animatorClipInfo;
    MonoClass* animatorStateInfo;
    MonoClass* animatorTransitionInfo;
    MonoClass* animatorControllerPlayable;
    MonoClass* humanBone;
    MonoClass* skeletonBone;
};

const AnimationScriptingClasses& GetAnimationScriptingClasses();
// Null until first built.
const AnimationScriptingClasses* GetAnimationScriptingClassesPtr();
// Tests: drops the table and its registration with the scripting runtime.
void ForgetAnimationScriptingClassesForTests();
