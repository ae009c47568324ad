#pragma once
// Cuts a time window out of a clip's transform and float curves into
// another clip, optionally closing it with a loop key.
class AnimationClip;

// The times may come in either order. A sample rate that is not a positive
// finite number adds no loop key.
void ClipAnimation(AnimationClip& source, AnimationClip& destination, float startTime, float stopTime, bool loop);
// Replaces the destination's transform and float curves by copies of the source's.
void CopyAnimation(AnimationClip& source, AnimationClip& destination);
