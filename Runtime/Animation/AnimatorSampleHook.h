#pragma once
// How the legacy clip sampler reaches a game object's Animator without
// depending on it: the Animator installs the call when its class starts.
#include "Runtime/Core/Hook.h"

class AnimationClip;
namespace Norvo { class GameObject; }

// True when the game object's Animator posed it with the clip at time.
typedef bool (*AnimatorSampleHook)(Norvo::GameObject& gameObject, AnimationClip& clip, float time);

// Null until installed.
extern HookSlot<AnimatorSampleHook> gAnimatorSampleHook;
