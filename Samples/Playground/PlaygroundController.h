#pragma once
// The playground character's animator controller: one layer over two
// states, "Idle" and "Moving", and a transition from the first to the second
// while the bool parameter "Landed" is set. "Moving" plays a 1-D blend tree
// over the clips "Walk" (at 0) and "Run" (at 1) by the float parameter
// "Speed".
class AnimationClip;
class AnimatorController;
namespace kinetra
{
    namespace memory
    {
        class Allocator;
    }
}

extern const char* const kPlaygroundLandedParameter;
extern const char* const kPlaygroundSpeedParameter;

// A kinetra clip of a second without curves (the caller destroys it): the
// blend tree's weights are what the scene shows of it.
AnimationClip* MakePlaygroundBlendClip(const char* name);

// A live controller as loaded from its stored form, over the two clips (the
// caller destroys it; the clips must outlive it).
AnimatorController* MakePlaygroundController(AnimationClip& walk, AnimationClip& run);

// A clip of a second that holds the red and green of "_Color" of the mesh
// renderer beside the animator at kPlaygroundTintRed and kPlaygroundTintGreen,
// its curves built as the tools build them into curves (which must outlive
// the clip's writing).
extern const float kPlaygroundTintRed;
extern const float kPlaygroundTintGreen;
AnimationClip* MakePlaygroundTintClip(kinetra::memory::Allocator& curves);

// A live controller of one layer whose one state, "Tint", plays the clip.
AnimatorController* MakePlaygroundTintController(AnimationClip& tint);
