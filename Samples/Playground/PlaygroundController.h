#pragma once
// The playground character's animator controller: one layer over two
// states, "Idle" and "Moving", and a transition from the first to the second
// while the bool parameter "Landed" is set.
class AnimatorController;

extern const char* const kPlaygroundLandedParameter;

// A live controller as loaded from its stored form (the caller destroys it).
AnimatorController* MakePlaygroundController();
