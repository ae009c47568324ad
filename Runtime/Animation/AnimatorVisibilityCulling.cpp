#include "Runtime/Animation/AnimatorVisibilityCulling.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animation/AnimatorUpdatePipeline.h"
#include "Runtime/Animation/Director/AnimatorControllerPlayable.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Director/Core/PlayableController.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/kinetra/animation/Avatar.h"
#include "Runtime/kinetra/animation/Controller.h"

#include <algorithm>

namespace
{
// The custom binding type of renderer material properties.
const int kRendererMaterialBindingType = 22;

Renderer* ResolveRenderer(int instanceID)
{
    Object* object = InstanceIDToObject(instanceID);
    return object != nullptr && object->IsDerivedFrom(Renderer::kClassID) ? static_cast<Renderer*>(object) : nullptr;
}

void RecomputeContainedRenderersRecurse(Animator& animator, Transform& transform)
{
    Norvo::GameObject* gameObject = transform.GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        if (Norvo::Component* component = gameObject->QueryComponentImplementation(Renderer::kClassID))
        {
            animator.GetContainedRenderers().push_back(component->GetInstanceID());
            component->AddEvent(&AnimatorVisibilityCulling::AnimatorVisibilityCallback, &animator);
        }
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        if (Transform* child = transform.GetChild(i))
            RecomputeContainedRenderersRecurse(animator, *child);
    }
}
} // namespace

namespace AnimatorVisibilityCulling
{
void InitializeVisibilityCulling(Animator& animator)
{
    Norvo::GameObject* gameObject = animator.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    ClearContainedRenderers(animator);
    if (animator.GetCullingMode() == Animator::kAnimatorCullNone)
    {
        animator.SetVisible(true);
        return;
    }
    if (Transform* transform = gameObject->GetTransformPtr())
        RecomputeContainedRenderersRecurse(animator, *transform);
    animator.SetVisible(IsAnyRendererVisible(animator));
}

void ClearContainedRenderers(Animator& animator)
{
    dynamic_array<int>& renderers = animator.GetContainedRenderers();
    for (int instanceID : renderers)
    {
        if (Renderer* renderer = ResolveRenderer(instanceID))
            renderer->RemoveEvent(&AnimatorVisibilityCallback, &animator);
    }
    renderers.clear_and_free();
}

bool IsAnyRendererVisible(Animator& animator)
{
    for (int instanceID : animator.GetContainedRenderers())
    {
        // A stale id counts as invisible.
        Renderer* renderer = ResolveRenderer(instanceID);
        if (renderer != nullptr && renderer->IsInScene() && renderer->IsVisibleInScene())
            return true;
    }
    return false;
}

void RemoveContainedRenderer(Animator& animator, Renderer& renderer)
{
    dynamic_array<int>& renderers = animator.GetContainedRenderers();
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        if (renderers[i] != renderer.GetInstanceID())
            continue;
        renderers[i] = renderers.back();
        renderers.pop_back();
        return;
    }
}

void SetVisibleRenderers(Animator& animator, bool visible)
{
    const bool became = visible && !animator.IsVisible();
    animator.SetVisible(visible);
    if (!became || !IsWorldPlaying())
        return;
    TimeManager* time = GetTimeManagerPtr();
    PlayableController* controller = animator.GetPlayableController();
    if (time == nullptr || time->GetDeltaTime() == 0.0f || controller == nullptr)
        return;
    if (!animator.IsInitialized())
        animator.CreateObject();
    if (kinetra::animation::ControllerInput* input = animator.GetControllerInput())
        input->m_Speed = animator.GetSpeed();
    if (!animator.IsInitialized())
        return;
    kinetra::animation::AvatarMemory& memory = *animator.GetAvatarDataSet().m_AvatarMemory;
    const bool firstPass = animator.GetCullingMode() == Animator::kAnimatorCullSkipUpdate || memory.m_FirstEval;
    memory.m_FirstEval = true;
    memory.m_SkeletonPoseOutputReady = false;
    if (animator.GetControllerPlayable() == nullptr)
        return;
    controller->Tick(time->GetDeltaTime());
    DirectorJobArray jobs(kMemTempAlloc);
    DirectorJob job;
    job.controller = controller;
    job.player = &animator;
    job.port = 0;
    job.playable = animator.GetControllerPlayable();
    jobs.push_back(job);
    AnimatorUpdatePipeline::UpdateAvatars(jobs, firstPass, true, true);
}

void AnimatorVisibilityCallback(void* userData, void* sender, int eventKind)
{
    Animator& animator = *static_cast<Animator*>(userData);
    switch (eventKind)
    {
    case kEventWillDestroy:
        if (sender != nullptr)
            RemoveContainedRenderer(animator, *static_cast<Renderer*>(static_cast<Object*>(sender)));
        SetVisibleRenderers(animator, IsAnyRendererVisible(animator));
        break;
    case kEventBecameInvisible:
        SetVisibleRenderers(animator, IsAnyRendererVisible(animator));
        break;
    case kEventBecameVisible:
        SetVisibleRenderers(animator, true);
        break;
    default:
        break;
    }
}

void CollectAnimatedRenderers(Animator& animator)
{
    const NorvoEngine::Animation::AnimatorGenericBindingConstant* generic = animator.GetBindingsDataSet().m_GenericBindingConstant;
    NorvoEngine::Animation::GenericAnimationBindingCache* cache = NorvoEngine::Animation::GetGenericAnimationBindingCache();
    if (generic == nullptr || cache == nullptr)
        return;
    const IAnimationBinding* materialBinding = cache->GetCustomHandler(kRendererMaterialBindingType);
    if (materialBinding == nullptr)
        return;
    // Every rebind collects again: a renderer already listed stays listed once.
    dynamic_array<int>& renderers = animator.GetAnimatedRenderers();
    for (std::uint32_t i = 0; i < generic->floatCurveCount; ++i)
    {
        const BoundCurve& curve = generic->floatCurves[i];
        if (curve.customHandler != materialBinding || curve.owner == nullptr)
            continue;
        const int instanceID = curve.owner->GetInstanceID();
        if (std::find(renderers.begin(), renderers.end(), instanceID) == renderers.end())
            renderers.push_back(instanceID);
    }
}

void ClearRelatedPropertyBlocks(Animator& animator)
{
    dynamic_array<int>& renderers = animator.GetAnimatedRenderers();
    for (int instanceID : renderers)
    {
        if (Renderer* renderer = ResolveRenderer(instanceID))
            renderer->ClearCustomProperties();
    }
    renderers.clear_and_free();
}
} // namespace AnimatorVisibilityCulling
