/*
 * Holds the sampler's hook slot, constant-initialised so that no late initialiser overwrites an
 * install.
 */
#include "Runtime/Animation/AnimatorSampleHook.h"

constinit HookSlot<AnimatorSampleHook> gAnimatorSampleHook;
