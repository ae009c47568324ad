#pragma once
// The arrays the script calls of animators, controller playables and
// controller assets answer with, built from native lists.
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <vector>

class AnimationClip;
class AnimatorControllerParameter;
class NorvoStr;

// A new script string with the text's bytes.
MonoString* ScriptString(const NorvoStr& text);
// Records of the clip-info class, one per entry.
MonoArray* ScriptClipInfoArray(const dynamic_array<AnimatorClipInfo>& clips);
// New AnimatorControllerParameter objects, one per entry.
MonoArray* ScriptParameterArray(const std::vector<AnimatorControllerParameter>& parameters);
// AnimationClip objects, loaded when needed; null where a clip is missing.
MonoArray* ScriptClipArray(const dynamic_array<PPtr<AnimationClip>>& clips);
