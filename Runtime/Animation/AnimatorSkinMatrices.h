#pragma once
// Skin matrices of a renderer whose bones were optimised away, from its
// animator's global skeleton pose. The animation module installs this as
// the skinned mesh renderers' matrix function.

// task: a CalculateSkinMatricesTask, which this fills and then frees (with
// its mesh data reference). Any thread; it only reads the animator.
void DoCalculateAnimatorSkinMatrices(void* task);
