#pragma once
// The reference pose of an additive clip: the values a reference clip has at
// one time, laid out like the additive clip's own values, so that playing it
// adds its difference from that pose.
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/memory/Allocator.h"

class AnimationClip;
namespace NorvoEngine { namespace Animation { struct AnimationSetBindings; } }

// bindings are the set bindings of (the constant's clip, the reference clip).
// The pose gets one zeroed entry per delta value of the constant, from
// allocator; every position, rotation, scale, float and muscle value both
// clips drive (a rotation in the same form in both) takes the reference's
// value at time. Without usable bindings the pose stays zero.
void InitClipMuscleAdditivePose(kinetra::animation::ClipMuscleConstant& constant, const kinetra::animation::ClipMuscleConstant& reference,
                                const NorvoEngine::Animation::AnimationSetBindings* bindings, float time,
                                kinetra::memory::Allocator& allocator);

// What the muscle clip builder calls (gReferencePoseBuilderHook): the two
// clips' set bindings around InitClipMuscleAdditivePose.
void BuildClipReferencePose(AnimationClip& clip, AnimationClip& reference, kinetra::animation::ClipMuscleConstant& constant,
                            const kinetra::animation::ClipMuscleConstant& referenceConstant, float time,
                            kinetra::memory::Allocator& allocator);
