#pragma once
// What an animator's culling mode acts on: the renderers below it, whose
// visibility events keep its visible flag, and the renderers whose material
// properties it animates, whose property blocks it clears on deactivation.
// A renderer becoming visible brings a culled animator up to date at once.
class Animator;
class Renderer;

namespace AnimatorVisibilityCulling
{
// Recollects the renderers below the animator and recomputes its flag.
void InitializeVisibilityCulling(Animator& animator);
void ClearContainedRenderers(Animator& animator);
bool IsAnyRendererVisible(Animator& animator);
void RemoveContainedRenderer(Animator& animator, Renderer& renderer);
void SetVisibleRenderers(Animator& animator, bool visible);
// The object-event callback each listed renderer carries (user data: the animator).
void AnimatorVisibilityCallback(void* animator, void* renderer, int eventKind);
void CollectAnimatedRenderers(Animator& animator);
void ClearRelatedPropertyBlocks(Animator& animator);
} // namespace AnimatorVisibilityCulling
