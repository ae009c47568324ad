#pragma once
// The sixteen AnimationCurve calls, registered by the math area after its
// value-type calls.
void RegisterAnimationCurveBindings();
