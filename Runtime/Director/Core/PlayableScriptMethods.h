#pragma once
// The overrides a script playable class has of the four methods the engine
// calls; null where only the base playable class declares the method.
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

struct PlayableScriptMethods
{
    ScriptingMethodMono prepareFrame = ScriptingMethodMono::Null;
    ScriptingMethodMono processFrame = ScriptingMethodMono::Null;
    ScriptingMethodMono onSetTime = ScriptingMethodMono::Null;
    ScriptingMethodMono onSetPlayState = ScriptingMethodMono::Null;

    bool Any() const { return !prepareFrame.IsNull() || !processFrame.IsNull() || !onSetTime.IsNull() || !onSetPlayState.IsNull(); }
};

// The first class from klass upwards (itself included) that is neither
// generic nor a generic instance, stopping at the base playable class.
MonoClass* PlayableScriptLookupClass(MonoClass* klass);
// The four overrides of the class, searched up to the base playable class.
PlayableScriptMethods FindPlayableScriptMethods(MonoClass* klass);
